// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/HtmlPlaceholderPlace.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Decides where in an HTML template a placeholder stands and what a value put there must be
// checked for. PlaceOf takes the spans a CHtmlSourceMap holds and runs through its refusals in a
// fixed order, so the first one that matches gives the reason shown to the user. For an attribute
// value it returns an index into the map's Attributes, and the caller hands that attribute to
// AttributeCheckOf to learn which check applies. The lookups are binary searches, so they depend
// on the map's vectors being sorted by Start.
bool IsOneOf(const std::string& name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The span of spans (sorted by Start, none overlapping) that holds [start, end), if any.
template <class Span>
const Span* SpanAround(const std::vector<Span>& spans, std::size_t start, std::size_t end) {
    // upper_bound finds the first span that begins after start, so the one before it is the last
    // that begins at or before start. With spans [5, 9) and [20, 30), a placeholder [22, 28) picks
    // the second and fits, as 28 <= 30.
    auto after = std::upper_bound(spans.begin(), spans.end(), start,
                                  [](std::size_t at, const Span& span) { return at < span.Start; });
    if (after == spans.begin())
        return nullptr;
    const Span& span = *std::prev(after);
    // A placeholder that begins in the span but runs past its end is in no span; one that ends
    // exactly at End still fits.
    return end <= span.End ? &span : nullptr;
}

// True when start lies in the doctype that begins html.
bool StartsWithDoctype(std::string_view html, std::size_t start) {
    // Blanks before the doctype are skipped; 9 is the length of "<!doctype".
    const std::size_t open = html.find_first_not_of(" \t\n\r\f");
    if (open == std::string_view::npos || html.size() - open < 9)
        return false;
    std::string word(html.substr(open, 9));
    for (char& c : word)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    // A doctype without a '>' makes find return npos, so it reaches to the end of html.
    return word == "<!doctype" && start < html.find('>', open);
}

CCoreText MarkupWhere(const CHtmlSourceMap& map, std::string_view html, std::size_t start) {
    // Tags and comments do not nest: the one around start is among those that begin last
    // before it (a tag the parser copied is there more than once).
    auto after = std::upper_bound(
        map.Markup.begin(), map.Markup.end(), start,
        [](std::size_t at, const CHtmlMarkupSpan& span) { return at < span.Start; });
    const std::size_t last = after == map.Markup.begin() ? 0 : std::prev(after)->Start;
    while (after != map.Markup.begin() && std::prev(after)->Start == last) {
        const CHtmlMarkupSpan& markup = *--after;
        // A copy that ends at or before start does not hold it; another copy with the same Start
        // may.
        if (start >= markup.End)
            continue;
        if (markup.What.Id == TextId::HtmlMarkupStartTag)
            return start < markup.NameEnd ? CCoreText(TextId::HtmlInTagName)
                                          : CCoreText(TextId::HtmlInAttributeNameOf, markup.What);
        return CCoreText(TextId::HtmlInside, markup.What);
    }
    if (StartsWithDoctype(html, start))
        return CCoreText(TextId::HtmlInDoctype);
    return CCoreText(TextId::HtmlInMarkup);
}

}  // namespace

CHtmlPlace PlaceOf(const CHtmlSourceMap& map, std::string_view html, std::size_t start,
                   std::size_t length) {
    const std::size_t end = start + length;
    // Tested before any span is looked up, since the spans from this offset on cannot be relied
    // on.
    if (start >= map.UnreadableFrom)
        return {CHtmlPlace::Kind::Refused, 0,
                CCoreText(TextId::HtmlAfterUnknownReference, map.UnreadableReference)};
    for (const auto& [from, to] : map.Noscripts)
        if (start >= from && start < to)
            return {CHtmlPlace::Kind::Refused, 0, CCoreText(TextId::HtmlInsideElement, "noscript")};
    if (const CHtmlAttributeSpan* attribute = SpanAround(map.Attributes, start, end))
        return {CHtmlPlace::Kind::Attribute,
                static_cast<std::size_t>(attribute - map.Attributes.data()),
                {}};
    // Attribute values are ruled out by now, so a placeholder outside a single text run is in
    // markup or crosses a border.
    const CHtmlTextSpan* text = SpanAround(map.Texts, start, end);
    if (!text)
        return {CHtmlPlace::Kind::Refused, 0, MarkupWhere(map, html, start)};
    if (!text->Inside.empty())
        return {CHtmlPlace::Kind::Refused, 0, CCoreText(TextId::HtmlInsideElement, text->Inside)};
    if ((start >= 1 && html[start - 1] == '<') ||
        (start >= 2 && html[start - 2] == '<' && html[start - 1] == '/'))
        return {CHtmlPlace::Kind::Refused, 0, CCoreText(TextId::HtmlRightAfterTagOpen)};
    // Entries compare by Start alone, so the End given to this search key does not matter.
    const auto markup = std::upper_bound(map.MarkupInText.begin(), map.MarkupInText.end(),
                                         CHtmlMarkupInText{start, start});
    if (markup != map.MarkupInText.begin() && start < std::prev(markup)->End)
        return {CHtmlPlace::Kind::Refused, 0,
                CCoreText(TextId::HtmlInside, CCoreText(std::prev(markup)->What))};
    return {CHtmlPlace::Kind::Text, 0, {}};
}

CCoreText AttributeWhere(const CHtmlAttributeSpan& attribute) {
    return CCoreText(TextId::HtmlInAttribute, attribute.Name, attribute.Element);
}

// Sets where just for Refused. The comparisons are case-sensitive and count on the lower-case
// names the map stores. The order matters: a refusal for the surrounding element comes before what
// the attribute's own name would allow.
AttributeCheck AttributeCheckOf(const CHtmlAttributeSpan& attribute, CCoreText& where) {
    const std::string& name = attribute.Name;
    const std::string& element = attribute.Element;
    if (!attribute.Inside.empty()) {
        where = CCoreText(TextId::HtmlInsideElement, attribute.Inside);
        return AttributeCheck::Refused;
    }
    // Event handlers are script; srcdoc is a document of its own; an SVG animation can turn
    // any attribute, a link's among them, into what its values say.
    if (name.rfind("on", 0) == 0 || name == "srcdoc" ||
        IsOneOf(element, {"animate", "set", "animatemotion", "animatetransform", "animatecolor"})) {
        where = AttributeWhere(attribute);
        return AttributeCheck::Refused;
    }
    if (element == "meta") {
        // The charset decides how every escaped value is read; other http-equiv headers set
        // cookies, policies and the like.
        if (name == "content" && (!attribute.HasHttpEquiv || attribute.HttpEquiv == "refresh"))
            return AttributeCheck::Refresh;
        // Reached for content when http-equiv is present and is not "refresh". Other attributes of
        // a <meta> go on to the general rules below.
        if (name == "content") {
            where = CCoreText(TextId::HtmlInMetaContent, attribute.HttpEquiv);
            return AttributeCheck::Refused;
        }
        if (name == "charset" || name == "http-equiv") {
            where = AttributeWhere(attribute);
            return AttributeCheck::Refused;
        }
    }
    if (name == "style")
        return AttributeCheck::Style;
    if (IsOneOf(name, {"srcset", "imagesrcset"}))
        return AttributeCheck::Srcset;
    if (IsOneOf(name, {"href", "src", "action", "formaction", "data", "poster", "background",
                       "cite", "xlink:href", "xml:base", "longdesc", "lowsrc", "dynsrc", "codebase",
                       "classid", "manifest", "icon", "usemap", "profile"}))
        return AttributeCheck::Url;
    return AttributeCheck::None;
}
