// SPDX-License-Identifier: GPL-3.0-or-later
// Any HTML template merged with any values: the merge, parsed as a browser parses it (gumbo),
// has the elements and attributes of the template, tag for tag and name for name, so no value
// adds or drops one; a <script> or <style> text reads the same with the values as with empty
// ones, and so does an event handler; and every address with a javascript:, vbscript: or data:
// scheme (in a link, image, form, srcset, refresh or style url()) is one the template makes
// with empty values too, so none of them comes from a value.
// The input is the template, then the values of [[V]] and [[W]], cut by 0x1F.
#include <gumbo.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "FuzzSupport.h"
#include "message/HtmlTemplate.h"
#include "message/LinkTargets.h"

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

struct CAttribute {
    std::string Name;
    int Namespace = 0;
    std::string Value;
};

struct CElement {
    std::size_t Offset = 0;  // of its tag in the source
    std::string Name;
    int Namespace = 0;
    std::vector<CAttribute> Attributes;  // by name
    std::string Text;                    // a <script>'s or <style>'s
};

// The name of an element's tag: gumbo counts a "</>" before it as part of its text.
std::string TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    std::string_view tag(element.original_tag.data, element.original_tag.length);
    while (tag.starts_with("</>"))
        tag.remove_prefix(3);
    tag.remove_prefix(tag.starts_with("<") ? 1 : 0);
    return Lower(tag.substr(0, tag.find_first_of(" \t\n\r\f/>")));
}

// Every element the source's tags made (not those the parser implied), once each though the
// parser may copy one, in source order.
std::vector<CElement> Elements(const std::string& html) {
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    std::vector<CElement> elements;
    std::vector<const GumboNode*> stack{output->document};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            const GumboElement& element = node->v.element;
            children = &element.children;
            const char* tag = element.original_tag.data;
            const std::string name = TagName(element);
            if (tag && tag >= html.data() && tag < html.data() + html.size()) {
                CElement found;
                found.Offset = static_cast<std::size_t>(tag - html.data());
                found.Name = name;
                found.Namespace = element.tag_namespace;
                for (unsigned i = 0; i < element.attributes.length; ++i) {
                    const auto* a = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                    found.Attributes.push_back({a->name, a->attr_namespace, a->value});
                }
                std::sort(found.Attributes.begin(), found.Attributes.end(),
                          [](const CAttribute& a, const CAttribute& b) {
                              return std::tie(a.Name, a.Namespace) < std::tie(b.Name, b.Namespace);
                          });
                if (name == "script" || name == "style")
                    for (unsigned i = 0; i < element.children.length; ++i) {
                        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
                        if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                            found.Text += child->v.text.text;
                    }
                elements.push_back(std::move(found));
            }
        }
        if (children)
            for (unsigned i = 0; i < children->length; ++i)
                stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    gumbo_destroy_output(&options, output);
    std::sort(elements.begin(), elements.end(),
              [](const CElement& a, const CElement& b) { return a.Offset < b.Offset; });
    elements.erase(
        std::unique(elements.begin(), elements.end(),
                    [](const CElement& a, const CElement& b) { return a.Offset == b.Offset; }),
        elements.end());
    return elements;
}

bool SameShape(const std::vector<CElement>& a, const std::vector<CElement>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Name != b[i].Name || a[i].Namespace != b[i].Namespace ||
            a[i].Attributes.size() != b[i].Attributes.size())
            return false;
        for (std::size_t k = 0; k < a[i].Attributes.size(); ++k)
            if (a[i].Attributes[k].Name != b[i].Attributes[k].Name ||
                a[i].Attributes[k].Namespace != b[i].Attributes[k].Namespace)
                return false;
    }
    return true;
}

// The scheme of url as a browser reads it, lower case; none for a relative one.
std::optional<std::string> SchemeOf(std::string_view url) {
    std::string cleaned;
    for (char c : url)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c;
    std::size_t start = 0;
    while (start < cleaned.size() && static_cast<unsigned char>(cleaned[start]) <= 0x20)
        ++start;
    std::string scheme;
    for (std::size_t k = start; k < cleaned.size(); ++k) {
        const char c = Lower(std::string(1, cleaned[k]))[0];
        if (c == ':' && !scheme.empty())
            return scheme;
        const bool letter = c >= 'a' && c <= 'z';
        if (!(letter ||
              (k > start && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return std::nullopt;
        scheme += c;
    }
    return std::nullopt;
}

bool RunsScript(std::string_view url) {
    const std::optional<std::string> scheme = SchemeOf(url);
    return scheme && (*scheme == "javascript" || *scheme == "vbscript" || *scheme == "data");
}

bool IsCssBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The address of a url() whose "url(" text follows: a string's text, or what runs to a blank
// or ')'.
std::string UrlIn(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsCssBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
        const char quote = text[i];
        const std::size_t end = text.find_first_of(std::string{quote, '\n', '\r', '\f'}, i + 1);
        return std::string(text.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ')' && !IsCssBlank(text[end]))
        ++end;
    return std::string(text.substr(i, end - i));
}

// What of css can run script: each url() whose address does, its quotes and blanks taken off,
// and each expression() with its argument.
std::vector<std::string> CssScripts(const std::string& css) {
    const std::string lower = Lower(css);
    // Which characters stand in a string, where no function starts.
    std::vector<bool> inString(css.size());
    char quote = 0;
    for (std::size_t i = 0; i < css.size(); ++i) {
        const char c = css[i];
        if (quote) {
            inString[i] = true;
            if (c == quote || c == '\n' || c == '\r' || c == '\f')
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
    std::vector<std::string> scripts;
    for (const char* function : {"url(", "expression("}) {
        const std::string_view name(function);
        for (std::size_t at = lower.find(name); at != std::string::npos;
             at = lower.find(name, at + 1)) {
            // "xurl(" is a function of another name.
            const char before = at > 0 ? lower[at - 1] : ' ';
            if (inString[at] || (before >= 'a' && before <= 'z') ||
                (before >= '0' && before <= '9') || before == '-' || before == '_' ||
                static_cast<unsigned char>(before) >= 0x80)
                continue;
            // Inside url() a '(' makes a bad address, no function.
            const std::size_t url = at == 0 ? std::string::npos : lower.rfind("url(", at - 1);
            if (url != std::string::npos && lower.find(')', url) > at)
                continue;
            const std::size_t end = lower.find(')', at);
            std::string argument = css.substr(
                at + name.size(), end == std::string::npos ? end : end - at - name.size());
            if (name == "url(") {
                argument = UrlIn(css.substr(at + name.size()));
                if (!RunsScript(argument))
                    continue;
            }
            scripts.push_back(std::move(argument));
        }
    }
    return scripts;
}

// What of the attribute can run script, or send the reader to what does.
std::vector<std::string> Scripts(const CElement& element, const CAttribute& attribute) {
    const std::string& name = attribute.Name;
    if (name.rfind("on", 0) == 0)
        return {attribute.Value};
    if (name == "style")
        return CssScripts(attribute.Value);
    std::vector<std::string> scripts;
    auto add = [&scripts](std::string_view url) {
        if (RunsScript(url))
            scripts.emplace_back(url);
    };
    if (name == "srcset" || name == "imagesrcset") {
        for (std::string_view url : SrcsetUrls(attribute.Value))
            add(url);
    } else if (element.Name == "meta" && name == "content") {
        if (const std::optional<std::string_view> url = RefreshUrl(attribute.Value))
            add(*url);
    } else {
        static const char* const kAddresses[] = {
            "href",    "src",        "action", "formaction", "data",   "poster", "background",
            "cite",    "xlink:href", "base",   "longdesc",   "lowsrc", "dynsrc", "codebase",
            "classid", "manifest",   "icon",   "usemap",     "profile"};
        if (std::find(std::begin(kAddresses), std::end(kAddresses), name) != std::end(kAddresses))
            add(attribute.Value);
    }
    return scripts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
    const std::string& html = parts[0];
    // A <frameset> replaces the body, or is dropped, as text before it is missing or not: a
    // value decides that, and mail has no frames.
    if (Lower(html).find("<frameset") != std::string::npos)
        return 0;
    const CHtmlTemplate merge(html, {"V", "W"});
    CRecordValues record;
    record.Values = {parts[1], parts[2]};
    const std::string merged = merge.Merged(record);
    const std::string empty = merge.Merged(CRecordValues());

    const std::vector<CElement> typed = Elements(html);
    const std::vector<CElement> withValues = Elements(merged);
    const std::vector<CElement> withoutValues = Elements(empty);
    FUZZ_CHECK(SameShape(withValues, typed));
    FUZZ_CHECK(SameShape(withoutValues, typed));

    // A value may hide the template's own script (in a srcset's descriptors, say), never add.
    for (std::size_t i = 0; i < withValues.size(); ++i) {
        const CElement& element = withValues[i];
        FUZZ_CHECK(element.Text == withoutValues[i].Text);
        for (std::size_t k = 0; k < element.Attributes.size(); ++k) {
            const std::vector<std::string> own =
                Scripts(withoutValues[i], withoutValues[i].Attributes[k]);
            for (const std::string& script : Scripts(element, element.Attributes[k]))
                FUZZ_CHECK(std::find(own.begin(), own.end(), script) != own.end());
        }
    }
    return 0;
}
