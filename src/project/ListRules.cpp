// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListRules.h"

#include <utility>

#include "project/RecordStatus.h"

void CListLineSplitter::Feed(std::string_view piece) {
    if (Type == ListTypeTab)
        FeedTab(piece);
    else if (Type == ListTypeComma)
        FeedComma(piece);
}

void CListLineSplitter::FeedTab(std::string_view piece) {
    while (!piece.empty()) {
        const std::size_t tab = piece.find('\t');
        std::string_view part = piece.substr(0, tab);
        // One leading double quote is not part of the value.
        if (ValueStart && !part.empty()) {
            ValueStart = false;
            if (part.front() == '"')
                part.remove_prefix(1);
        }
        if (Current.size() + part.size() > Kept)
            Overflow = true;
        AppendKept(Current, part, Kept);
        if (tab == std::string_view::npos)
            return;
        EndTabValue();
        piece.remove_prefix(tab + 1);
    }
}

void CListLineSplitter::EndTabValue() {
    // Nor is one trailing double quote; a value cut short is long past the limit anyway.
    if (!Overflow && !Current.empty() && Current.back() == '"')
        Current.pop_back();
    Values.push_back(std::move(Current));
    Current.clear();
    ValueStart = true;
    Overflow = false;
}

void CListLineSplitter::Store() {
    Values.push_back(std::move(Current));
    Current.clear();
}

void CListLineSplitter::FeedComma(std::string_view piece) {
    std::size_t i = 0;
    while (i < piece.size()) {
        if (SkipNext) {
            SkipNext = false;
            ++i;
        } else if (Quoted) {
            const std::size_t quote = piece.find('"', i);
            AppendKept(Current, piece.substr(i, quote - i), Kept);
            if (quote == std::string_view::npos)
                return;
            Store();
            Quoted = false;
            SkipNext = true;
            i = quote + 1;
        } else {
            const std::size_t special = piece.find_first_of("\",", i);
            AppendKept(Current, piece.substr(i, special - i), Kept);
            if (special == std::string_view::npos)
                return;
            if (piece[special] == '"')
                Quoted = true;
            else
                Store();
            i = special + 1;
        }
    }
}

std::vector<std::string> CListLineSplitter::Finish(bool endedByLineFeed) {
    if (Type == ListTypeTab) {
        EndTabValue();
    } else if (Type == ListTypeComma) {
        // The value in progress is stored when anything was appended since the last store. A
        // line feed counts as appended (and is dropped again) unless it was the skipped
        // character.
        if (endedByLineFeed ? !SkipNext : !Current.empty())
            Store();
    }
    return std::move(Values);
}

std::vector<std::string> SplitTabLine(std::string_view line) {
    CListLineSplitter splitter(ListTypeTab, kKeepAllValue);
    splitter.Feed(line);
    return splitter.Finish();
}

std::vector<std::string> SplitCommaLine(std::string_view line, bool endedByLineFeed) {
    CListLineSplitter splitter(ListTypeComma, kKeepAllValue);
    splitter.Feed(line);
    return splitter.Finish(endedByLineFeed);
}

std::vector<std::string> SplitListLine(std::string_view line, int listType, bool endedByLineFeed) {
    if (listType != ListTypeTab && listType != ListTypeComma)
        return {};
    CListLineSplitter splitter(listType, kKeepAllValue);
    splitter.Feed(line);
    return splitter.Finish(endedByLineFeed);
}
