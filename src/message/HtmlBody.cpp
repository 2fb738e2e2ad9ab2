// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/HtmlBody.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Deeper nesting than this is no letter; its text is left out rather than recursed into.
constexpr int kMaxDepth = 256;

struct CXmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

bool NameIs(const xmlNode* node, const char* name) {
    return node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool NameIsOneOf(const xmlNode* node, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [node](const char* name) { return NameIs(node, name); });
}

std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Writes text as a browser lays it out: blanks collapse, blocks start new lines.
class CPlainTextWriter {
public:
    void Text(const char* text) {
        for (const char* c = text; *c; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            if (Preformatted > 0) {
                if (*c == '\n') {
                    Out += '\n';
                    continue;
                }
                Flush();
                Out += *c;
            } else if (std::isspace(byte)) {
                Space = !Out.empty();
            } else {
                Flush();
                Out += *c;
            }
        }
    }
    // Ends the line (lines = 1) or the paragraph (2) before whatever comes next.
    void Break(int lines) {
        Breaks = std::max(Breaks, lines);
        Space = false;
    }
    void LineBreak() {
        Out += '\n';
        Breaks = 0;
        Space = false;
    }
    std::size_t Size() const { return Out.size(); }
    std::string TextFrom(std::size_t start) const { return Out.substr(start); }
    int Preformatted = 0;

    std::string Finish() {
        std::string result;
        std::size_t start = 0;
        // Blanks at line ends go; more than one empty line in a row becomes one.
        int newlines = 0;
        while (start <= Out.size()) {
            std::size_t end = Out.find('\n', start);
            if (end == std::string::npos)
                end = Out.size();
            std::string line = Out.substr(start, end - start);
            line.erase(line.find_last_not_of(' ') + 1);
            if (line.empty()) {
                ++newlines;
            } else {
                if (!result.empty())
                    result.append(std::min(newlines, 2), '\n');
                result += line;
                newlines = 1;
            }
            start = end + 1;
        }
        return result;
    }

private:
    void Flush() {
        if (!Out.empty() && Breaks > 0)
            Out.append(static_cast<std::size_t>(Breaks), '\n');
        else if (Space)
            Out += ' ';
        Breaks = 0;
        Space = false;
    }

    std::string Out;
    int Breaks = 0;
    bool Space = false;
};

struct CListState {
    bool Numbered = false;
    int Next = 1;
};

class CHtmlTextWalker {
public:
    explicit CHtmlTextWalker(CPlainTextWriter& writer) : Writer(writer) {}

    void Walk(const xmlNode* node, int depth) {
        if (depth > kMaxDepth)
            return;
        for (; node; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                if (node->content)
                    Writer.Text(reinterpret_cast<const char*>(node->content));
            } else if (node->type == XML_ELEMENT_NODE) {
                Element(node, depth);
            }
        }
    }

private:
    void Element(const xmlNode* node, int depth) {
        if (NameIsOneOf(node, {"head", "script", "style", "title", "template", "noscript"}))
            return;
        if (NameIs(node, "br")) {
            Writer.LineBreak();
            return;
        }
        if (NameIs(node, "img")) {
            Writer.Text(Attribute(node, "alt").c_str());
            return;
        }
        if (NameIs(node, "hr")) {
            Writer.Break(2);
            Writer.Text("----------");
            Writer.Break(2);
            return;
        }
        const bool paragraph = NameIsOneOf(node, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "ul",
                                                  "ol", "table", "blockquote", "pre", "dl"});
        const bool line =
            NameIsOneOf(node, {"div", "tr", "li", "dt", "dd", "section", "article", "header",
                               "footer", "nav", "aside", "main", "address", "figure", "form"});
        const int breaks = paragraph ? 2 : line ? 1 : 0;
        if (breaks)
            Writer.Break(NameIs(node, "ul") || NameIs(node, "ol") ? (Lists.empty() ? 2 : 1)
                                                                  : breaks);
        if (NameIs(node, "li"))
            ListItem();
        if ((NameIs(node, "td") || NameIs(node, "th")) && node->prev)
            Writer.Text(" | ");
        if (NameIs(node, "ul") || NameIs(node, "ol"))
            Lists.push_back({NameIs(node, "ol"), 1});
        const bool pre = NameIs(node, "pre");
        Writer.Preformatted += pre ? 1 : 0;
        const std::size_t start = Writer.Size();

        Walk(node->children, depth + 1);

        Writer.Preformatted -= pre ? 1 : 0;
        if (NameIs(node, "ul") || NameIs(node, "ol"))
            Lists.pop_back();
        if (NameIs(node, "a"))
            LinkTarget(node, start);
        if (breaks)
            Writer.Break(NameIs(node, "ul") || NameIs(node, "ol") ? (Lists.empty() ? 2 : 1)
                                                                  : breaks);
    }

    void ListItem() {
        std::string marker(Lists.empty() ? 0 : 2 * (Lists.size() - 1), ' ');
        if (!Lists.empty() && Lists.back().Numbered)
            marker += std::to_string(Lists.back().Next++) + ".";
        else
            marker += "-";
        // The indent is kept: it stands where a line starts, so no blank collapses it.
        Writer.Preformatted++;
        Writer.Text(marker.c_str());
        Writer.Preformatted--;
        Writer.Text(" ");
    }

    void LinkTarget(const xmlNode* node, std::size_t start) {
        std::string target = Attribute(node, "href");
        if (target.empty() || target.front() == '#')
            return;
        std::string text = Writer.TextFrom(start);
        if (target.rfind("mailto:", 0) == 0 && text.find(target.substr(7)) != std::string::npos)
            return;
        if (text.find(target) != std::string::npos)
            return;
        Writer.Text((" <" + target + ">").c_str());
    }

    CPlainTextWriter& Writer;
    std::vector<CListState> Lists;
};

}  // namespace

void AppendHtmlEscaped(std::string_view value, std::string& out) {
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
}

std::string HtmlToPlainText(const std::string& html) {
    if (html.empty())
        return {};
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NODEFDTD;
    std::unique_ptr<xmlDoc, CXmlDocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
    if (!doc)
        return {};
    CPlainTextWriter writer;
    CHtmlTextWalker(writer).Walk(xmlDocGetRootElement(doc.get()), 0);
    return writer.Finish();
}

std::string InsertBeforeBodyEnd(const std::string& html, const std::string& fragment) {
    std::string lower = html;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t end = lower.rfind("</body");
    if (end == std::string::npos)
        return html + fragment;
    return html.substr(0, end) + fragment + html.substr(end);
}

std::string HtmlDocument(const std::string& fragment) {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n" +
           fragment + "</body>\n</html>\n";
}

std::string TextAsHtmlParagraph(const std::string& text) {
    std::string html = "<p>";
    std::size_t start = text.find_first_not_of("\r\n");
    bool first = true;
    while (start != std::string::npos && start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (!first)
            html += "<br>\n";
        AppendHtmlEscaped(std::string_view(text).substr(start, end - start), html);
        first = false;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return html + "</p>\n";
}
