// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "project/RecordValues.h"

// text with every "[[name]]" whose name is one of fieldNames replaced by record's value in
// that column (the leftmost column when names repeat). Anything that is not such a
// placeholder is kept exactly as it stands.
std::string ReplacePlaceholders(const std::string& text, const std::vector<std::string>& fieldNames,
                                const CRecordValues& record);

// True when text holds a placeholder that names one of fieldNames (its merge takes list data).
bool NamesAField(const std::string& text, const std::vector<std::string>& fieldNames);

// Appends value to out as the target text needs it (escaped for HTML, for a header, ...).
using ValueWriter = void (*)(std::string_view value, std::string& out);
// ReplacePlaceholders with every value written by writeValue; the text around stays as it is.
std::string ReplacePlaceholders(const std::string& text, const std::vector<std::string>& fieldNames,
                                const CRecordValues& record, ValueWriter writeValue);

// Where one value stands in a merged text: its bytes [Begin, End).
struct CValueSpan {
    std::size_t Begin;
    std::size_t End;
};

// A text split once at its placeholders, so that merging it with many records only joins its
// pieces and the records' values: the text's bytes are looked at once, not once a record.
class CSplitText {
public:
    CSplitText() = default;
    // text split by the merge's rule for fieldNames (see ReplacePlaceholders).
    CSplitText(std::string_view text, const std::vector<std::string>& fieldNames);

    // The merged text appended to out; writeValue (when given) writes each value.
    void AppendMerged(const CRecordValues& record, std::string& out,
                      ValueWriter writeValue = nullptr) const;
    std::string Merged(const CRecordValues& record, ValueWriter writeValue = nullptr) const;
    // The merged text with each value as it is, and where each value stands in it.
    std::string Merged(const CRecordValues& record, std::vector<CValueSpan>& valueSpans) const;
    // True when a placeholder names a field (the merge takes list data).
    bool NamesAField() const { return !Fields.empty(); }
    bool Empty() const { return Literal.empty() && Fields.empty(); }

private:
    struct CField {
        std::size_t LiteralEnd;  // the text before this value is Literal up to here
        int Column;
    };
    std::string Literal;  // the text with its placeholders taken out
    std::vector<CField> Fields;
};

// Where the placeholder opened by the "[[" at start ends: the position of its "]]", or npos
// when a "[" comes first or the text ends.
std::size_t PlaceholderEnd(std::string_view text, std::size_t start);
