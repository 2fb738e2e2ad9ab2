// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/HtmlSourceMap.h"

#include <gumbo.h>

#include <algorithm>

namespace {

// Records where the bytes of an HTML text stand, by walking gumbo's parse tree and turning the
// source pointers in its nodes into byte offsets. The constructor first looks for a numeric
// reference past Unicode, then parses, lets CSourceWalker fill the vectors, and sorts them for the
// binary searches made on them. Tags the parser dropped leave no node, so AddMarkupInText scans
// the text runs for them with a small tokenizer. DecodeAttributeValues uses the same parser the
// other way round, on a tag built from attribute values, to get them decoded.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsHtmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A parse of html; gumbo's pieces point into html, which must outlive it.
class CGumboParse {
public:
    explicit CGumboParse(std::string_view html) : Options(kGumboDefaultOptions) {
        // Every parse error keeps a copy of the open elements: on deeply nested markup they
        // would take gigabytes. Nothing here reads them.
        Options.max_errors = 0;
        // The options go in by pointer and are needed again to free the output, so the object
        // keeps them as a member.
        Output = gumbo_parse_with_options(&Options, html.data(), html.size());
    }
    ~CGumboParse() { gumbo_destroy_output(&Options, Output); }
    CGumboParse(const CGumboParse&) = delete;
    CGumboParse& operator=(const CGumboParse&) = delete;

    const GumboNode* Document() const { return Output->document; }

private:
    GumboOptions Options;
    GumboOutput* Output;
};

// A tag's own text: the parser counts a "</>" before it (which makes no token) as part of it.
std::string_view TagText(const GumboStringPiece& original) {
    // An element the parser adds by itself, such as an implied <tbody>, has no source text; it
    // gets an empty view instead of one on a null pointer.
    std::string_view text(original.data ? original.data : "", original.data ? original.length : 0);
    while (text.starts_with("</>"))
        text.remove_prefix(3);
    return text;
}

// The name in a tag's text ("<p class=x>", "</p>").
std::string_view NameIn(std::string_view tag) {
    // The name begins after "</" or "<": for "<p class=x>" start is 1 and the blank at 2 ends it,
    // giving "p"; for "</p>" start is 2 and the '>' ends it.
    std::size_t start = tag.starts_with("</") ? 2 : tag.starts_with("<") ? 1 : 0;
    std::size_t end = start;
    while (end < tag.size() && !IsHtmlBlank(tag[end]) && tag[end] != '/' && tag[end] != '>')
        ++end;
    return tag.substr(start, end - start);
}

// gumbo has names for the tags it knows. It marks the others as unknown, so their name has to come
// from the source.
std::string TagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    return Lower(NameIn(TagText(element.original_tag)));
}

// Elements whose content the parser reads as text to its end tag, so no tag is dropped in it.
bool HoldsOnlyText(const std::string& element) {
    for (const char* name :
         {"textarea", "title", "xmp", "iframe", "noembed", "noframes", "plaintext"})
        if (element == name)
            return true;
    return false;
}

// Elements whose content and attributes take no value: script and style are code.
bool TakesNoValue(const std::string& name) {
    return name == "script" || name == "style";
}

// A document keeps its children in another member of the node's union than elements and templates
// do. Pass no other node type: text and comments have no children there.
const GumboVector& Children(const GumboNode* node) {
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

class CSourceWalker {
public:
    CSourceWalker(std::string_view html, CHtmlSourceMap& map) : Html(html), Map(map) {}

    // Visits the nodes in tree order, passing down to each child its parent's name and the script
    // or style around it. Offsets are stored instead of pointers, so the map does not depend on
    // the parse after the walk.
    void Walk(const GumboNode* root) {
        // A stack, not recursion: nesting as deep as the parser allows must not run out of it.
        struct CItem {
            const GumboNode* Node;
            std::string Parent;  // the element the node is in
            std::string Inside;  // the element taking no value around it
        };
        std::vector<CItem> stack{{root, "", ""}};
        while (!stack.empty()) {
            // Taken out before the children are pushed, as push_back may move the stack's storage.
            const CItem item = std::move(stack.back());
            stack.pop_back();
            const GumboNode* node = item.Node;
            switch (node->type) {
                case GUMBO_NODE_DOCUMENT:
                case GUMBO_NODE_ELEMENT:
                case GUMBO_NODE_TEMPLATE: {
                    std::string name;
                    std::string inside = item.Inside;
                    if (node->type != GUMBO_NODE_DOCUMENT) {
                        name = TagName(node->v.element);
                        // The outermost such element is kept: something nested in it does not
                        // replace the name. It is set before Element is called, so the attributes
                        // of a <script> tag itself count as inside it.
                        if (inside.empty() && TakesNoValue(name))
                            inside = name;
                        Element(node->v.element, name, inside);
                    }
                    const GumboVector& children = Children(node);
                    // Pushed last to first, so that the first child is popped next and the nodes
                    // come in document order.
                    for (unsigned i = children.length; i-- > 0;)
                        stack.push_back(
                            {static_cast<const GumboNode*>(children.data[i]), name, inside});
                    break;
                }
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_WHITESPACE:
                    if (Within(node->v.text.original_text)) {
                        const std::size_t start = Offset(node->v.text.original_text.data);
                        const std::size_t end = End(node->v.text.original_text);
                        Map.Texts.push_back({start, end, item.Parent, item.Inside});
                        // In a <textarea>, "<b>" is plain text, so a scan for dropped tags would
                        // report markup that is not there.
                        if (!HoldsOnlyText(item.Parent))
                            AddMarkupInText(Html, start, end, Map.MarkupInText);
                    }
                    break;
                case GUMBO_NODE_CDATA:
                    AddMarkup(node->v.text.original_text, 0, CCoreText(TextId::HtmlMarkupCdata));
                    break;
                case GUMBO_NODE_COMMENT:
                    AddMarkup(node->v.text.original_text, 0, CCoreText(TextId::HtmlMarkupComment));
                    break;
            }
        }
    }

private:
    // Where the "</noscript" after start begins, in any letter case.
    std::size_t NoscriptEnd(std::size_t start) const {
        // Takes the next end tag in the bytes, whatever the tree says, since a reader that takes
        // the content as text stops there. Without one the range runs to the end of the text.
        constexpr std::string_view kEnd = "</noscript";
        for (std::size_t at = Html.find("</", start); at != std::string_view::npos;
             at = Html.find("</", at + 1))
            if (Lower(Html.substr(at, kEnd.size())) == kEnd)
                return at;
        return Html.size();
    }

    bool Within(const GumboStringPiece& piece) const {
        // True when piece lies in Html. Offset and End give a usable position just for pieces that
        // pass this, so test it first.
        return piece.data && piece.data >= Html.data() &&
               piece.length <= Html.size() - static_cast<std::size_t>(piece.data - Html.data());
    }
    std::size_t Offset(const char* at) const { return static_cast<std::size_t>(at - Html.data()); }
    std::size_t End(const GumboStringPiece& piece) const {
        return Offset(piece.data) + piece.length;
    }

    // nameLength counts from the piece's start to the end of the tag's name; 0 is passed for
    // markup other than start tags, whose NameEnd is not read. Pieces that are empty or not from
    // the source are dropped.
    void AddMarkup(const GumboStringPiece& piece, std::size_t nameLength, CCoreText what) {
        if (Within(piece) && piece.length > 0)
            Map.Markup.push_back(
                {Offset(piece.data), End(piece), Offset(piece.data) + nameLength, std::move(what)});
    }

    void Element(const GumboElement& element, const std::string& name, const std::string& inside) {
        const std::string_view tag = TagText(element.original_tag);
        const GumboStringPiece tagPiece{tag.data(), tag.size()};
        const std::string_view tagName = NameIn(tag);
        // For "<p class=x>" the name begins 1 byte into the tag and is 1 long, so NameEnd is Start
        // + 2.
        AddMarkup(tagPiece, static_cast<std::size_t>(tagName.data() - tag.data()) + tagName.size(),
                  CCoreText(TextId::HtmlMarkupStartTag, name));
        if (name == "noscript" && Within(tagPiece)) {
            const std::size_t start = Offset(tag.data());
            Map.Noscripts.emplace_back(start, NoscriptEnd(start));
        }
        const GumboStringPiece& endTag = element.original_end_tag;
        // An element may be closed by something other than an end tag, so the piece counts just
        // when it begins with "</". The length test comes first, as both bytes are read.
        if (Within(endTag) && endTag.length > 2 && endTag.data[0] == '<' && endTag.data[1] == '/')
            AddMarkup(endTag, 0, CCoreText(TextId::HtmlMarkupEndTag, name));

        // A pass of its own, before the spans are made: in <meta content=... http-equiv=...> the
        // content comes first and still needs the http-equiv value.
        std::string httpEquiv;
        bool hasHttpEquiv = false;
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            if (Lower(attribute->name) == "http-equiv") {
                hasHttpEquiv = true;
                httpEquiv = Lower(attribute->value);
                const std::size_t first = httpEquiv.find_first_not_of(" \t\n\r\f");
                // " Refresh " becomes "refresh". A value of blanks alone is emptied here, and the
                // next erase then has nothing to remove: npos + 1 is 0.
                httpEquiv.erase(0, first == std::string::npos ? httpEquiv.size() : first);
                httpEquiv.erase(httpEquiv.find_last_not_of(" \t\n\r\f") + 1);
            }
        }
        for (unsigned i = 0; i < element.attributes.length; ++i) {
            const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
            const GumboStringPiece& value = attribute->original_value;
            // An attribute without a value has its name there.
            if (!Within(value) || value.data == attribute->original_name.data ||
                !Within(attribute->original_name))
                continue;
            // The parser's start of a value typed without quotes lies after a character
            // reference at its start: it is found from the '=' instead.
            std::size_t start = End(attribute->original_name);
            while (start < Html.size() && IsHtmlBlank(Html[start]))
                ++start;
            if (start >= Html.size() || Html[start] != '=')
                continue;
            ++start;
            while (start < Html.size() && IsHtmlBlank(Html[start]))
                ++start;
            const std::size_t end = End(value);
            // No bytes, or a start beyond the parser's own: the walk and the parser disagree, so
            // no span is recorded and a placeholder there will not count as in an attribute.
            if (end <= start || start > Offset(value.data))
                continue;
            CHtmlAttributeSpan span;
            span.Start = start;
            span.End = end;
            const char first = Html[start];
            if (first == '"' || first == '\'') {
                // The closing quote must be there and match, and a lone quote cannot be both. ""
                // passes and gives an empty span with Start equal to End.
                if (end - start < 2 || Html[end - 1] != first)
                    continue;
                span.Quote = first;
                ++span.Start;
                --span.End;
            }
            span.Element = name;
            // Taken from the source: for attributes in SVG or MathML the parser's own name lacks
            // the prefix, so "xlink:href" would come out as "href".
            span.Name = Lower(
                std::string_view(attribute->original_name.data, attribute->original_name.length));
            // Stored with every attribute of the tag, so AttributeCheckOf can judge a content
            // attribute without seeing its neighbours.
            span.HttpEquiv = httpEquiv;
            span.HasHttpEquiv = hasHttpEquiv;
            span.Inside = inside;
            Map.Attributes.push_back(std::move(span));
        }
    }

    std::string_view Html;
    CHtmlSourceMap& Map;
};

}  // namespace

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where the first numeric reference of html that names no character starts, npos when none.
std::size_t FirstReferencePastUnicode(std::string_view html) {
    // Goes through each "&#" in turn; references with a value up to 0x10FFFF are passed over.
    // "&#1114111;" is exactly 0x10FFFF and passes, "&#1114112;" is returned.
    for (std::size_t at = html.find("&#"); at != std::string_view::npos;
         at = html.find("&#", at + 2)) {
        std::size_t i = at + 2;
        const bool hex = i < html.size() && (html[i] == 'x' || html[i] == 'X');
        i += hex ? 1 : 0;
        // Leading zeros add nothing to the value, however many there are.
        while (i < html.size() && html[i] == '0')
            ++i;
        unsigned long value = 0;
        for (; i < html.size() && (hex ? IsHexDigit(html[i]) : html[i] >= '0' && html[i] <= '9');
             ++i) {
            const char c = html[i];
            // Setting bit 0x20 makes a letter lower case, so 'F' and 'f' both give 15. Digits sort
            // before letters in ASCII, which is what the first test uses.
            const unsigned long digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * (hex ? 16 : 10) + digit;
            // Stopping at the first value past the limit also keeps the sum small: at most
            // 0x10FFFF * 16 + 15 before the test, which fits in 32 bits.
            if (value > 0x10FFFF)
                return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

CHtmlSourceMap::CHtmlSourceMap(std::string_view html) {
    UnreadableFrom = FirstReferencePastUnicode(html);
    if (UnreadableFrom != std::string_view::npos) {
        // Collects the reference for the message, without its ';', and cuts it to 12 bytes. "&#"
        // with 14 digits is 16 long and shows as "&#", 10 digits and "...".
        std::size_t end = UnreadableFrom + 2;
        while (end < html.size() && (IsHexDigit(html[end]) || html[end] == 'x' || html[end] == 'X'))
            ++end;
        const std::size_t length = end - UnreadableFrom;
        UnreadableReference =
            std::string(html.substr(UnreadableFrom, std::min<std::size_t>(length, 12))) +
            (length > 12 ? "..." : "");
    }
    const CGumboParse parse(html);
    CSourceWalker(html, *this).Walk(parse.Document());
    // Tree order is not source order: the parser moves text typed straight into a <table> to
    // before the table. The searches by offset need source order.
    auto byStart = [](const auto& a, const auto& b) { return a.Start < b.Start; };
    std::stable_sort(Attributes.begin(), Attributes.end(), byStart);
    // Copies of an element bring the same value twice. With one entry per value, its index tells
    // whether two placeholders share a value, which the template builder relies on. Copies in
    // Markup stay; MarkupWhere steps through them.
    Attributes.erase(std::unique(Attributes.begin(), Attributes.end(),
                                 [](const CHtmlAttributeSpan& a, const CHtmlAttributeSpan& b) {
                                     return a.Start == b.Start && a.End == b.End;
                                 }),
                     Attributes.end());
    std::stable_sort(Texts.begin(), Texts.end(), byStart);
    std::stable_sort(Markup.begin(), Markup.end(), byStart);
    std::sort(MarkupInText.begin(), MarkupInText.end());
}

namespace {

// Where the tag that opens at text[open] ends: after its '>', or at the text's end.
std::size_t TagEnd(std::string_view text, std::size_t open) {
    // The tokenizer's states for a tag, cut down to what decides where it ends.
    enum class State {
        Name,
        BeforeAttribute,
        Attribute,
        AfterAttribute,
        BeforeValue,
        Quoted,
        Unquoted,
        AfterQuoted
    };
    // A '>' between quotes does not end a tag: in <a title="x>y"> the first one is read in Quoted
    // and passed over, the second ends the tag.
    State state = State::Name;
    char quote = 0;
    // Starts at the name, after "<" or "</". There must be a character after open; AddMarkupInText
    // makes sure of it.
    std::size_t k = open + (text[open + 1] == '/' ? 2 : 1);
    for (; k < text.size(); ++k) {
        const char c = text[k];
        // Has to come before the test for '>', which would otherwise end the tag inside a quoted
        // value.
        if (state == State::Quoted) {
            if (c == quote)
                state = State::AfterQuoted;
            continue;
        }
        if (c == '>')
            return k + 1;
        const bool blank = IsHtmlBlank(c);
        switch (state) {
            // A '/' ends a tag's name but is part of a value without quotes, as in href=a/b.
            case State::Name:
            case State::Unquoted:
                if (blank || (state == State::Name && c == '/'))
                    state = State::BeforeAttribute;
                break;
            // An '=' here begins an attribute name, not a value. So in <a ="x> the quote belongs
            // to the name, opens nothing, and the '>' ends the tag.
            case State::BeforeAttribute:
                if (!blank && c != '/')
                    state = State::Attribute;
                break;
            case State::Attribute:
                if (blank)
                    state = State::AfterAttribute;
                else if (c == '/')
                    state = State::BeforeAttribute;
                else if (c == '=')
                    state = State::BeforeValue;
                break;
            case State::AfterAttribute:
                if (c == '=')
                    state = State::BeforeValue;
                else if (c == '/')
                    state = State::BeforeAttribute;
                else if (!blank)
                    state = State::Attribute;
                break;
            // A quote opens a quoted value just as the first character after the '='; further on,
            // in Unquoted, it is a plain character.
            case State::BeforeValue:
                if (c == '"' || c == '\'') {
                    quote = c;
                    state = State::Quoted;
                } else if (!blank) {
                    state = State::Unquoted;
                }
                break;
            case State::AfterQuoted:
                state = blank || c == '/' ? State::BeforeAttribute : State::Attribute;
                break;
            // Dealt with before the switch.
            case State::Quoted:
                break;
        }
    }
    return text.size();
}

}  // namespace

void AddMarkupInText(std::string_view text, std::size_t from, std::size_t to,
                     std::vector<CHtmlMarkupInText>& markup) {
    for (std::size_t i = from; i < to;) {
        // The search and the tag's end go by the whole text, as markup may reach past to; the span
        // is cut at to when it is stored.
        const std::size_t open = text.find('<', i);
        // A '<' that is the run's last character begins no markup here, and the reads after it
        // stay in the text.
        if (open == std::string_view::npos || open + 1 >= to)
            return;
        const char next = text[open + 1];
        std::size_t end = 0;
        TextId what = TextId::HtmlMarkupTag;
        // Tested before the general '!' case, which would end the section at its first '>' instead
        // of at "]]>".
        if (text.substr(open, 9) == "<![CDATA[") {
            what = TextId::HtmlMarkupCdata;
            // In SVG or MathML: the parser may count it in the text around it. Its end may
            // be a placeholder's "]]".
            const std::size_t close = text.find("]]>", open + 9);
            end = close == std::string_view::npos ? text.size() : close + 3;
        } else if (next == '!' || next == '?') {
            // A doctype out of place; comments are nodes of their own.
            const std::size_t close = text.find('>', open);
            end = close == std::string_view::npos ? text.size() : close + 1;
        } else if (IsAsciiLetter(next) ||
                   (next == '/' && open + 2 < text.size() && IsAsciiLetter(text[open + 2]))) {
            end = TagEnd(text, open);
        } else {
            // A '<' before anything else, as in "a < b", is text; the scan goes on right after it.
            i = open + 1;
            continue;
        }
        markup.push_back({open, std::min(end, to), what});
        // Goes on after the whole tag, so a '<' in one of its attribute values is not reported as
        // markup of its own, and the spans of a run do not overlap.
        i = end;
    }
}

// For the values a&amp;b between double quotes and c without quotes, the tag is <a v0="a&amp;b"
// v1=_c>, and the result is "a&b" and "c". quotes needs an entry for each value.
std::vector<std::string> DecodeAttributeValues(const std::vector<std::string_view>& values,
                                               const std::vector<char>& quotes) {
    // One tag with every value as an attribute of its own, read by the same parser.
    std::string html = "<a";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The names must differ, as the parser drops a repeated attribute; the number in them also
        // leads back to the value's index.
        html += " v" + std::to_string(i) + "=";
        // A value without quotes gets a first character of its own, so that one starting with
        // a quote stays unquoted.
        const char quote = quotes[i];
        html += quote ? std::string(1, quote) : std::string("_");
        html += values[i];
        if (quote)
            html += quote;
    }
    html += ">";
    const CGumboParse parse(html);
    std::vector<std::string> decoded(values.size());
    std::vector<const GumboNode*> stack{parse.Document()};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        // Text and other leaves have no children to look at.
        if (node->type != GUMBO_NODE_DOCUMENT && node->type != GUMBO_NODE_ELEMENT)
            continue;
        if (node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == GUMBO_TAG_A) {
            const GumboVector& attributes = node->v.element.attributes;
            for (unsigned i = 0; i < attributes.length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(attributes.data[i]);
                const std::size_t index = std::stoul(std::string(attribute->name).substr(1));
                if (index < decoded.size())
                    decoded[index] = attribute->value;
            }
            // Takes off the "_" put before values without quotes.
            for (std::size_t i = 0; i < decoded.size(); ++i)
                if (!quotes[i] && !decoded[i].empty())
                    decoded[i].erase(0, 1);
            return decoded;
        }
        const GumboVector& children = Children(node);
        for (unsigned i = 0; i < children.length; ++i)
            stack.push_back(static_cast<const GumboNode*>(children.data[i]));
    }
    // Without an <a> in the tree, the values stay empty, but there are still as many as were
    // passed in.
    return decoded;
}
