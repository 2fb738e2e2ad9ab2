// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf16Text.h"

#include <glib.h>

#include <memory>

namespace {

// Converts between UTF-8 and UTF-16 through glib, mending faulty input before each conversion
// because glib's converters refuse it. The buffers glib allocates are owned by a unique_ptr that
// releases them with g_free, and the results are copied into standard strings. The UTF-8 check
// stands apart and changes nothing.
struct CGFree {
    void operator()(void* p) const { g_free(p); }
};
template <typename T>
using CGlibText = std::unique_ptr<T, CGFree>;

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    CGlibText<gchar> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    glong written = 0;
    // A length of -1 reads up to the terminator; that is the whole text, as the step before has
    // turned embedded NULs into U+FFFD.
    CGlibText<gunichar2> wide(g_utf8_to_utf16(valid.get(), -1, nullptr, &written, nullptr));
    if (!wide)
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(wide.get()),
                          static_cast<std::size_t>(written));
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // Unpaired surrogates are the one fault UTF-16 can hold; glib refuses them.
    std::u16string clean(text);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const bool high = clean[i] >= 0xD800 && clean[i] <= 0xDBFF;
        const bool low = clean[i] >= 0xDC00 && clean[i] <= 0xDFFF;
        // A proper pair such as D83D DE00 is stepped over whole; otherwise its low half would be
        // taken for an unpaired one next.
        if (high && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] <= 0xDFFF)
            ++i;
        else if (high || low)
            clean[i] = kReplacement;
    }
    glong written = 0;
    CGlibText<gchar> narrow(g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(clean.data()),
                                            static_cast<glong>(clean.size()), nullptr, &written,
                                            nullptr));
    if (!narrow)
        return {};
    return std::string(narrow.get(), static_cast<std::size_t>(written));
}

bool IsWellFormedUtf8(std::string_view text) {
    // glib takes a NUL for a fault: each stretch between them is checked by itself.
    for (std::size_t start = 0;;) {
        const std::size_t nul = text.find('\0', start);
        const std::size_t end = nul == std::string_view::npos ? text.size() : nul;
        if (!g_utf8_validate(text.data() + start, static_cast<gssize>(end - start), nullptr))
            return false;
        if (nul == std::string_view::npos)
            return true;
        start = nul + 1;
    }
}
