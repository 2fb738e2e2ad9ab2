#include "message/TextCharset.h"

#include <glib.h>

#include "message/MimeLibrary.h"

namespace {

std::string Convert(const std::string& text, const char* from) {
    gsize written = 0;
    GCharPtr converted(g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8", from,
                                 nullptr, &written, nullptr));
    if (!converted)
        return {};
    return std::string(converted.get(), written);
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
    // g_utf8_validate refuses NUL bytes, so each stretch between them is checked alone.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        if (!g_utf8_validate(text.data() + start, static_cast<gssize>(end - start), nullptr))
            return false;
        start = end + 1;
    }
    return true;
}

const char* BodyCharset(const std::string& text) {
    return IsValidUtf8(text) ? "utf-8" : "windows-1252";
}

std::string ToUtf8(const std::string& text) {
    if (IsValidUtf8(text))
        return text;
    std::string converted = Convert(text, "WINDOWS-1252");
    if (converted.empty())
        converted = Convert(text, "ISO-8859-1");
    return converted;
}
