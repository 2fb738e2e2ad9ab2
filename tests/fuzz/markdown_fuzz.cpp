// SPDX-License-Identifier: GPL-3.0-or-later
// Markdown templates with values merged in: whatever the template and the value, cmark-gfm's
// safe mode gives only the tags GitHub-flavoured Markdown makes (raw HTML becomes a comment), text
// and attribute values with no raw < > or ", and no link or image to javascript:, vbscript:, file:
// or data: other than a picture; and a value within a line renders as exactly its characters, with
// no emphasis, link (autolinks included) or HTML of its own. The input is the template before the
// value, the value and the template after it, cut by 0x1F.
#include <algorithm>
#include <optional>

#include "FuzzSupport.h"
#include "HtmlReference.h"
#include "message/MarkdownBody.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the tag of cmark's at html[at] ('<' there), 0 for anything else. Its attribute
// values go to urls when they are link targets.
std::size_t CmarkTagAt(std::string_view html, std::size_t at, std::vector<std::string>& urls) {
    static constexpr std::string_view kPlain[] = {
        "<p>",
        "</p>",
        "<em>",
        "</em>",
        "<strong>",
        "</strong>",
        "<code>",
        "</code>",
        "<pre>",
        "</pre>",
        "<ul>",
        "</ul>",
        "<ol>",
        "</ol>",
        "<li>",
        "</li>",
        "<br />",
        "<hr />",
        "<blockquote>",
        "</blockquote>",
        "</a>",
        "<h1>",
        "</h1>",
        "<h2>",
        "</h2>",
        "<h3>",
        "</h3>",
        "<h4>",
        "</h4>",
        "<h5>",
        "</h5>",
        "<h6>",
        "</h6>",
        "<!-- raw HTML omitted -->",
        "<table>",
        "</table>",
        "<thead>",
        "</thead>",
        "<tbody>",
        "</tbody>",
        "<tr>",
        "</tr>",
        "<th>",
        "</th>",
        "<td>",
        "</td>",
        "<del>",
        "</del>",
        "<input type=\"checkbox\" disabled=\"\" />",
        "<input type=\"checkbox\" checked=\"\" disabled=\"\" />",
    };
    const std::string_view rest = html.substr(at);
    for (std::string_view tag : kPlain)
        if (rest.starts_with(tag))
            return tag.size();
    // A quoted attribute value: no raw < > or " in it.
    std::size_t i = 0;
    auto value = [&](std::string_view name, bool url) {
        if (rest.substr(i, name.size() + 2) != std::string(name) + "=\"")
            return false;
        i += name.size() + 2;
        const std::size_t close = rest.find('"', i);
        if (close == std::string_view::npos)
            return false;
        const std::string_view text = rest.substr(i, close - i);
        if (text.find_first_of("<>") != std::string_view::npos)
            return false;
        if (url)
            urls.emplace_back(text);
        i = close + 1;
        return true;
    };
    auto word = [&](std::string_view text) {
        if (!rest.substr(i).starts_with(text))
            return false;
        i += text.size();
        return true;
    };
    if (word("<ol start=\"")) {
        const std::size_t from = i;
        while (i < rest.size() && IsDigit(rest[i]))
            ++i;
        return i > from && word("\">") ? i : 0;
    }
    if (word("<code class=\"language-")) {
        const std::size_t close = rest.find('"', i);
        if (close == std::string_view::npos ||
            rest.substr(i, close - i).find_first_of("<>") != std::string_view::npos)
            return 0;
        i = close + 1;
        return word(">") ? i : 0;
    }
    for (std::string_view cell : {"<th align=\"", "<td align=\""}) {
        if (word(cell)) {
            for (std::string_view side : {"left\">", "center\">", "right\">"})
                if (word(side))
                    return i;
            return 0;
        }
    }
    if (word("<a ")) {
        if (!value("href", true))
            return 0;
        if (rest.substr(i).starts_with(" title=") && !(word(" ") && value("title", false)))
            return 0;
        return word(">") ? i : 0;
    }
    if (word("<img ")) {
        if (!value("src", true) || !word(" ") || !value("alt", false))
            return 0;
        if (rest.substr(i).starts_with(" title=") && !(word(" ") && value("title", false)))
            return 0;
        return word(" />") ? i : 0;
    }
    return 0;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A link target as cmark writes it, read back: no byte a browser would drop in it, so its
// start is its scheme.
void CheckTarget(const std::string& url) {
    std::string target;
    for (std::size_t i = 0; i < url.size(); ++i) {
        static constexpr std::pair<std::string_view, char> kReferences[] = {
            {"&amp;", '&'}, {"&#x27;", '\''}, {"&quot;", '"'}};
        bool found = false;
        for (const auto& [reference, c] : kReferences) {
            if (std::string_view(url).substr(i).starts_with(reference)) {
                target += c;
                i += reference.size() - 1;
                found = true;
                break;
            }
        }
        if (!found)
            target += url[i];
    }
    FUZZ_CHECK(std::none_of(target.begin(), target.end(),
                            [](char c) { return static_cast<unsigned char>(c) <= 0x20; }));
    std::string lower;
    for (char c : target)
        lower += Lower(c);
    for (std::string_view scheme : {"javascript:", "vbscript:", "file:"})
        FUZZ_CHECK(!lower.starts_with(scheme));
    if (lower.starts_with("data:"))
        FUZZ_CHECK(lower.starts_with("data:image/png") || lower.starts_with("data:image/gif") ||
                   lower.starts_with("data:image/jpeg") || lower.starts_with("data:image/webp"));
}

void CheckOnlyCmarkMarkup(const std::string& html) {
    std::vector<std::string> urls;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t tag = CmarkTagAt(html, i, urls);
            if (tag == 0)
                std::fprintf(stderr, "no tag of cmark's at %zu: %s\n", i, html.c_str() + i);
            FUZZ_CHECK(tag > 0);
            i += tag;
        } else {
            FUZZ_CHECK(html[i] != '>' && html[i] != '"');
            ++i;
        }
    }
    for (const std::string& url : urls)
        CheckTarget(url);
}

// value as cmark writes the text of it: each run of line break bytes a blank, NUL left out
// (after the runs are found: a NUL between two line breaks leaves two blanks).
std::string TextOf(std::string_view value) {
    std::string text;
    bool lastWasBreak = false;
    for (char c : value) {
        if (c == '\0') {
            lastWasBreak = false;
            continue;
        }
        const bool lineBreak = c == '\r' || c == '\n';
        if (lineBreak && lastWasBreak)
            continue;
        lastWasBreak = lineBreak;
        switch (c) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            default:
                text += lineBreak ? ' ' : c;
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
    const std::string& value = parts[1];
    std::string markdown = parts[0];
    AppendMarkdownEscaped(value, markdown);
    markdown += parts[2];
    CheckOnlyCmarkMarkup(RenderMarkdown(markdown));

    if (!IsValidUtf8(value))
        return 0;
    std::string line = "Dear ";
    AppendMarkdownEscaped(value, line);
    line += " and all";
    FUZZ_CHECK(RenderMarkdown(line) == "<p>Dear " + TextOf(value) + " and all</p>\n");
    return 0;
}
