// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/BodyEncoding.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "message/MimeLibrary.h"

namespace {

// The longest line a mail may carry, its CR LF not counted.
constexpr std::size_t kMaxLineLength = 998;

// True when a byte in [begin, end) has its high bit set; eight bytes at a time.
bool HoldsHighBit(const char* begin, const char* end) {
    std::uint64_t bits = 0;
    for (; end - begin >= 8; begin += 8) {
        std::uint64_t word;
        std::memcpy(&word, begin, sizeof word);
        bits |= word;
    }
    for (; begin < end; ++begin)
        bits |= static_cast<unsigned char>(*begin);
    return (bits & 0x8080808080808080ull) != 0;
}

void AppendWithCrLf(const char* begin, const char* end, std::string& out) {
    while (begin < end) {
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end - begin));
        if (!lf) {
            out.append(begin, end);
            return;
        }
        out.append(begin, lf);
        out += "\r\n";
        begin = lf + 1;
    }
}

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
    const char* const end = lfText.data() + lfText.size();
    if (std::memchr(lfText.data(), '\0', lfText.size()))
        return BodyTransferEncoding::QuotedPrintable;
    for (const char* line = lfText.data(); line < end;) {
        const char* lf = static_cast<const char*>(std::memchr(line, '\n', end - line));
        const char* lineEnd = lf ? lf : end;
        if (static_cast<std::size_t>(lineEnd - line) > kMaxLineLength)
            return BodyTransferEncoding::QuotedPrintable;
        line = lineEnd + 1;
    }
    if (!HoldsHighBit(lfText.data(), end))
        return BodyTransferEncoding::SevenBit;
    return allow8Bit ? BodyTransferEncoding::EightBit : BodyTransferEncoding::QuotedPrintable;
}

const char* BodyEncodingName(BodyTransferEncoding encoding) {
    switch (encoding) {
        case BodyTransferEncoding::SevenBit:
            return "7bit";
        case BodyTransferEncoding::EightBit:
            return "8bit";
        case BodyTransferEncoding::QuotedPrintable:
            break;
    }
    return "quoted-printable";
}

void AppendEncodedBody(const std::string& lfText, BodyTransferEncoding encoding, std::string& out) {
    if (encoding != BodyTransferEncoding::QuotedPrintable) {
        AppendWithCrLf(lfText.data(), lfText.data() + lfText.size(), out);
        return;
    }
    EnsureMimeLibrary();
    GMimeEncoding state;
    g_mime_encoding_init_encode(&state, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    thread_local std::vector<char> encoded;
    encoded.resize(g_mime_encoding_outlen(&state, lfText.size()));
    const std::size_t length =
        g_mime_encoding_flush(&state, lfText.data(), lfText.size(), encoded.data());
    AppendWithCrLf(encoded.data(), encoded.data() + length, out);
}
