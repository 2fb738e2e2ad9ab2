// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CsvRecordStream.h"

#include <utility>

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

// A CRLF inside a value is one line break; a lone carriage return stays.
void CCsvRecordStream::Append(char c) {
    if (HeldReturn) {
        HeldReturn = false;
        if (c != '\n' && Value.size() < Kept)
            Value += '\r';
    }
    if (c == '\r')
        HeldReturn = true;
    else if (Value.size() < Kept)
        Value += c;
}

void CCsvRecordStream::EndValue() {
    if (HeldReturn && Value.size() < Kept)
        Value += '\r';
    HeldReturn = false;
    Values.push_back(std::move(Value));
    Value.clear();
    Quoted = false;
    Now = FieldNotBegun;
}

bool CCsvRecordStream::Feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (Now == Ended)
            return false;
        // A value that is full only needs its end found.
        if (Now == FieldBegun && Value.size() >= Kept) {
            const char stops[] = {'\r', '\n', Delimiter};
            const std::size_t special =
                Quoted ? bytes.find('"', i) : bytes.find_first_of(std::string_view(stops, 3), i);
            if (special == std::string_view::npos)
                return true;
            i = special;
        }
        const char c = bytes[i++];
        switch (Now) {
            case RowNotBegun:
            case FieldNotBegun:
                if (IsLineEnd(c)) {
                    // Line ends before a record belong to none; after a delimiter they end it.
                    if (Now == FieldNotBegun) {
                        EndValue();
                        Now = Ended;
                    }
                } else if (c == Delimiter) {
                    EndValue();
                } else if (c == '"') {
                    Quoted = true;
                    Now = FieldBegun;
                } else {
                    Quoted = false;
                    Now = FieldBegun;
                    Append(c);
                }
                break;
            case FieldBegun:
                if (Quoted && c == '"') {
                    Now = QuoteInQuoted;
                } else if (!Quoted && c == Delimiter) {
                    EndValue();
                } else if (!Quoted && IsLineEnd(c)) {
                    EndValue();
                    Now = Ended;
                } else {
                    Append(c);
                }
                break;
            case QuoteInQuoted:
                if (c == Delimiter) {
                    EndValue();
                } else if (IsLineEnd(c)) {
                    EndValue();
                    Now = Ended;
                } else {
                    // A doubled quote is one; a stray one before other text is kept, and the
                    // value goes on quoted.
                    Append('"');
                    if (c != '"')
                        Append(c);
                    Now = FieldBegun;
                }
                break;
            case Ended:
                return false;
        }
    }
    return Now != Ended;
}

std::vector<std::string> CCsvRecordStream::Finish() {
    if (Now == FieldNotBegun || Now == FieldBegun || Now == QuoteInQuoted)
        EndValue();
    Now = Ended;
    return std::move(Values);
}
