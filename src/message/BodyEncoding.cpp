#include "message/BodyEncoding.h"

namespace {

// The longest line a mail may carry, its CR LF not counted.
constexpr std::size_t kMaxLineLength = 998;

}  // namespace

std::string NormalizeLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            result += text[i];
        }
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
