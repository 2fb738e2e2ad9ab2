// SPDX-License-Identifier: GPL-3.0-or-later
// The plain alternative of an HTML body, from any bytes: it ends, holds no NUL, is UTF-8 when
// the HTML is, has no blank at a line end, no line end at its start or end and never two empty
// lines in a row; a text without markup comes out as its words; and what a script, style,
// title, noscript or template element holds never shows, whatever stands around it. The input
// is a flag byte (which element), then the HTML before and after that element, cut by 0x1F.
#include <libxml/HTMLparser.h>

#include <cctype>
#include <memory>

#include "FuzzSupport.h"
#include "HtmlReference.h"
#include "message/HtmlBody.h"

namespace {

void CheckLayout(const std::string& html, const std::string& text) {
    FUZZ_CHECK(text.find('\0') == std::string::npos);
    if (IsValidUtf8(html))
        FUZZ_CHECK(IsValidUtf8(text));
    FUZZ_CHECK(!text.starts_with('\n') && !text.ends_with('\n') && !text.ends_with(' '));
    FUZZ_CHECK(text.find(" \n") == std::string::npos);
    FUZZ_CHECK(text.find("\n\n\n") == std::string::npos);
}

// A text with no tag, reference or control byte is one paragraph of its words.
void CheckWordsOnly(const std::string& html, const std::string& text) {
    for (const char c : html) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '<' || c == '&' || (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
            byte > 0x7E)
            return;
    }
    std::string words;
    bool blank = false;
    for (const char c : html) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !words.empty();
        } else {
            if (blank)
                words += ' ';
            words += c;
            blank = false;
        }
    }
    FUZZ_CHECK(text == words);
}

struct CXmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

// True when libxml2 reads html with an element name holding exactly the text content, so
// the element really is one (the HTML before it did not swallow it into a comment or value).
bool HoldsElementWithText(const std::string& html, const char* name, const char* content) {
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_NONET | HTML_PARSE_NODEFDTD;
    std::unique_ptr<xmlDoc, CXmlDocFree> doc(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options));
    if (!doc)
        return false;
    // Without recursion: the tree may be deeper than the stack.
    std::vector<const xmlNode*> pending = {xmlDocGetRootElement(doc.get())};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            const xmlNode* child = node->children;
            if (std::string_view(reinterpret_cast<const char*>(node->name)) == name && child &&
                !child->next &&
                (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
                child->content &&
                std::string_view(reinterpret_cast<const char*>(child->content)) == content)
                return true;
            if (child)
                pending.push_back(child);
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string whole(reinterpret_cast<const char*>(data), size);
    const std::string text = HtmlToPlainText(whole);
    CheckLayout(whole, text);
    CheckWordsOnly(whole, text);

    const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
    static constexpr const char* kHidden[] = {"script", "style", "title", "noscript", "template"};
    const unsigned char flags = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]);
    const std::string name = kHidden[flags % std::size(kHidden)];
    // A character reference around could spell a marker out where it shows.
    if (parts[1].find("&#") != std::string::npos || parts[2].find("&#") != std::string::npos)
        return 0;
    const auto around = [&](const char* content) {
        return parts[1] + "<" + name + ">" + content + "</" + name + ">" + parts[2];
    };
    const std::string one = around("hiddenmarkerone");
    const std::string two = around("hiddenmarkertwo");
    const std::string textOne = HtmlToPlainText(one);
    CheckLayout(one, textOne);
    if (HoldsElementWithText(one, name.c_str(), "hiddenmarkerone") &&
        HoldsElementWithText(two, name.c_str(), "hiddenmarkertwo"))
        FUZZ_CHECK(textOne == HtmlToPlainText(two));
    return 0;
}
