#include "message/Placeholders.h"

#include <algorithm>

namespace {

// Position of the "]]" that closes the placeholder opened at start, or npos when a "[" comes
// first or the text ends.
std::size_t FindPlaceholderEnd(const std::string& text, std::size_t start) {
    const std::size_t n = text.size();
    for (std::size_t k = start + 2; k < n; ++k) {
        if (text[k] == '[')
            return std::string::npos;
        if (text[k] == ']' && k + 1 < n && text[k + 1] == ']')
            return k;
    }
    return std::string::npos;
}

int FindField(const std::string& name, const std::string* fieldNames, int fieldCount) {
    for (int j = 0; j < fieldCount; ++j)
        if (fieldNames[j] == name)
            return j;
    return -1;
}

}  // namespace

std::string ReplacePlaceholders(const std::string& text, const std::string* fieldNames,
                                int fieldCount, const CRecordValues& record) {
    std::string result;
    result.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n) {
        if (text[p] != '[') {
            // Plain text up to the next bracket goes out as it is.
            const std::size_t next = std::min(text.find('[', p), n);
            result.append(text, p, next - p);
            p = next;
            continue;
        }
        if (p + 1 < n && text[p + 1] == '[') {
            const std::size_t end = FindPlaceholderEnd(text, p);
            if (end != std::string::npos) {
                const int column =
                    FindField(text.substr(p + 2, end - (p + 2)), fieldNames, fieldCount);
                if (column >= 0) {
                    result += record.Value(column);
                    p = end + 2;
                    continue;
                }
            }
        }
        // Not a placeholder: this character goes out as typed; the next one may start one.
        result += text[p];
        ++p;
    }
    return result;
}
