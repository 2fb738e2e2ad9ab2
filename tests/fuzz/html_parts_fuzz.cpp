// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces an HTML body is put together from: a fragment goes in whole, just before the last
// "</body" (any case) or at the end, the HTML around it unchanged; a text becomes one
// paragraph of its lines, each escaped, joined by <br> and a line feed, the blank lines at its
// start left out. The input is the HTML and the fragment or text, cut by 0x1F.
#include "FuzzSupport.h"
#include "HtmlReference.h"
#include "message/HtmlBody.h"

namespace {

std::size_t LastBodyEnd(const std::string& html) {
    static constexpr std::string_view kTag = "</body";
    for (std::size_t at = html.size(); at-- > 0;) {
        bool same = at + kTag.size() <= html.size();
        for (std::size_t k = 0; same && k < kTag.size(); ++k) {
            char c = html[at + k];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            same = c == kTag[k];
        }
        if (same)
            return at;
    }
    return std::string::npos;
}

// text's lines, each ended by CR LF, CR or LF but the last, which has none and is left out
// when empty.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 2);
    const std::string& html = parts[0];
    const std::string& fragment = parts[1];

    const std::size_t end = LastBodyEnd(html);
    const std::size_t at = end == std::string::npos ? html.size() : end;
    FUZZ_CHECK(InsertBeforeBodyEnd(html, fragment) ==
               html.substr(0, at) + fragment + html.substr(at));

    const std::string paragraph = TextAsHtmlParagraph(fragment);
    FUZZ_CHECK(paragraph.starts_with("<p>") && paragraph.ends_with("</p>\n"));
    std::string_view inner = std::string_view(paragraph).substr(3, paragraph.size() - 8);
    std::vector<std::string> lines = LinesOf(fragment);
    while (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::size_t cut = inner.find("<br>\n");
        if (k + 1 == lines.size()) {
            FUZZ_CHECK(cut == std::string_view::npos);
            cut = inner.size();
        }
        FUZZ_CHECK(cut != std::string_view::npos);
        FUZZ_CHECK(UnescapeOwnReferences(inner.substr(0, cut)) == lines[k]);
        inner.remove_prefix(std::min(inner.size(), cut + 5));
    }
    FUZZ_CHECK(inner.empty());
    return 0;
}
