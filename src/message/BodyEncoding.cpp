#include "message/BodyEncoding.h"

#include <algorithm>

namespace {

// The longest line a mail may carry, its CR LF not counted.
constexpr std::size_t kMaxLineLength = 998;

}  // namespace

std::string NormalizeLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t cr = std::min(text.find('\r', start), text.size());
        result.append(text, start, cr - start);
        if (cr == text.size())
            break;
        result += '\n';
        start = cr + 1;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    return result;
}

BodyTransferEncoding ChooseBodyEncoding(const std::string& lfText, bool allow8Bit) {
    bool ascii = true;
    std::size_t lineLength = 0;
    for (char c : lfText) {
        if (c == '\n') {
            lineLength = 0;
            continue;
        }
        if (c == '\0' || ++lineLength > kMaxLineLength)
            return BodyTransferEncoding::QuotedPrintable;
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
    }
    if (ascii)
        return BodyTransferEncoding::SevenBit;
    return allow8Bit ? BodyTransferEncoding::EightBit : BodyTransferEncoding::QuotedPrintable;
}
