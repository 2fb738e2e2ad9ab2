// SPDX-License-Identifier: GPL-3.0-or-later
// A value merged into an HTML template right after a prefix: what the value adds is its
// characters written as references, so it can end no attribute value and start no tag, or
// nothing; and where the prefix has just begun an href or src value (as an HTML tokenizer reads
// it), the link the value makes is relative or of a scheme a mail may link to, so no list data
// can make a link run a script. A value the template refuses a place gets nothing. The input
// is a flag byte (a prefix ending), then the prefix and the value, cut by 0x1F.
#include <algorithm>
#include <optional>

#include "FuzzSupport.h"
#include "HtmlReference.h"
#include "message/HtmlBody.h"
#include "message/HtmlTemplate.h"

namespace {

bool IsHtmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (at + word.size() > text.size())
        return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (Lower(text[at + k]) != word[k])
            return false;
    return true;
}

enum class State {
    Data,
    TagOpen,
    EndTagOpen,
    TagName,
    BeforeAttrName,
    AttrName,
    AfterAttrName,
    BeforeAttrValue,
    ValueDoubleQuoted,
    ValueSingleQuoted,
    ValueUnquoted,
    AfterQuotedValue,
    SelfClosing,
    BogusComment,
    PlainText,
};

// Where an HTML tokenizer stands after a template's text: in which state, in which
// attribute (lower case) of a start tag, with what of its value read so far.
struct CTokenizerEnd {
    State At = State::Data;
    bool EndTag = false;
    std::string Attribute;
    std::string ValueSoFar;
    bool ValueHasReference = false;
};

// The tokenizer of the HTML standard, cut down to what decides attribute values: tags,
// comments, the doctype and the elements whose text holds no tags.
CTokenizerEnd Tokenize(std::string_view html) {
    static constexpr std::string_view kRawText[] = {"script", "style",  "textarea", "title",
                                                    "xmp",    "iframe", "noembed",  "noframes"};
    CTokenizerEnd t;
    std::string tagName;
    std::size_t i = 0;
    auto emitTag = [&] {
        t.At = State::Data;
        if (t.EndTag)
            return;
        if (tagName == "plaintext") {
            t.At = State::PlainText;
            return;
        }
        if (std::find(std::begin(kRawText), std::end(kRawText), tagName) == std::end(kRawText))
            return;
        // Raw text runs to "</name" and a blank, '/' or '>'.
        for (std::size_t k = i + 1; k < html.size(); ++k) {
            if (html[k] == '<' && k + 1 < html.size() && html[k + 1] == '/' &&
                StartsWithNoCase(html, k + 2, tagName) &&
                (k + 2 + tagName.size() == html.size() ||
                 IsHtmlBlank(html[k + 2 + tagName.size()]) || html[k + 2 + tagName.size()] == '/' ||
                 html[k + 2 + tagName.size()] == '>')) {
                i = k;  // at the '<' of the end tag, read as ever
                t.At = State::Data;
                --i;
                return;
            }
        }
        i = html.size();
        t.At = State::PlainText;
    };
    auto newAttribute = [&] {
        t.Attribute.clear();
        t.ValueSoFar.clear();
        t.ValueHasReference = false;
    };
    for (; i < html.size(); ++i) {
        const char c = html[i];
        switch (t.At) {
            case State::Data:
                if (c == '<')
                    t.At = State::TagOpen;
                break;
            case State::TagOpen:
                if (c == '!') {
                    if (html.substr(i + 1, 3) == "-->") {
                        i += 3;
                        t.At = State::Data;
                    } else if (html.substr(i + 1, 4) == "--->") {
                        i += 4;
                        t.At = State::Data;
                    } else if (html.substr(i + 1, 2) == "--") {
                        std::size_t end =
                            std::min(html.find("-->", i + 3), html.find("--!>", i + 3));
                        if (end == std::string_view::npos) {
                            i = html.size();
                            t.At = State::BogusComment;
                        } else {
                            i = html.find('>', end);
                            t.At = State::Data;
                        }
                    } else {
                        t.At = State::BogusComment;
                    }
                } else if (c == '/') {
                    t.At = State::EndTagOpen;
                } else if (c == '?') {
                    t.At = State::BogusComment;
                } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    t.EndTag = false;
                    tagName = std::string(1, Lower(c));
                    t.At = State::TagName;
                } else {
                    t.At = State::Data;
                    --i;
                }
                break;
            case State::EndTagOpen:
                if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                    t.EndTag = true;
                    tagName = std::string(1, Lower(c));
                    t.At = State::TagName;
                } else {
                    t.At = c == '>' ? State::Data : State::BogusComment;
                }
                break;
            case State::TagName:
                if (IsHtmlBlank(c))
                    t.At = State::BeforeAttrName;
                else if (c == '/')
                    t.At = State::SelfClosing;
                else if (c == '>')
                    emitTag();
                else
                    tagName += Lower(c);
                break;
            case State::BeforeAttrName:
                if (IsHtmlBlank(c))
                    break;
                newAttribute();
                if (c == '/' || c == '>') {
                    t.At = State::AfterAttrName;
                    --i;
                } else {
                    t.Attribute += Lower(c);
                    t.At = State::AttrName;
                }
                break;
            case State::AttrName:
                if (IsHtmlBlank(c) || c == '/' || c == '>') {
                    t.At = State::AfterAttrName;
                    --i;
                } else if (c == '=') {
                    t.At = State::BeforeAttrValue;
                } else {
                    t.Attribute += Lower(c);
                }
                break;
            case State::AfterAttrName:
                if (IsHtmlBlank(c))
                    break;
                if (c == '/') {
                    t.At = State::SelfClosing;
                } else if (c == '=') {
                    t.At = State::BeforeAttrValue;
                } else if (c == '>') {
                    emitTag();
                } else {
                    newAttribute();
                    t.Attribute += Lower(c);
                    t.At = State::AttrName;
                }
                break;
            case State::BeforeAttrValue:
                if (IsHtmlBlank(c))
                    break;
                if (c == '"') {
                    t.At = State::ValueDoubleQuoted;
                } else if (c == '\'') {
                    t.At = State::ValueSingleQuoted;
                } else if (c == '>') {
                    emitTag();
                } else {
                    t.At = State::ValueUnquoted;
                    --i;
                }
                break;
            case State::ValueDoubleQuoted:
            case State::ValueSingleQuoted:
                if (c == (t.At == State::ValueDoubleQuoted ? '"' : '\''))
                    t.At = State::AfterQuotedValue;
                else if (c == '&')
                    t.ValueHasReference = true;
                else
                    t.ValueSoFar += c;
                break;
            case State::ValueUnquoted:
                if (IsHtmlBlank(c))
                    t.At = State::BeforeAttrName;
                else if (c == '>')
                    emitTag();
                else if (c == '&')
                    t.ValueHasReference = true;
                else
                    t.ValueSoFar += c;
                break;
            case State::AfterQuotedValue:
                if (IsHtmlBlank(c)) {
                    t.At = State::BeforeAttrName;
                } else if (c == '/') {
                    t.At = State::SelfClosing;
                } else if (c == '>') {
                    emitTag();
                } else {
                    t.At = State::BeforeAttrName;
                    --i;
                }
                break;
            case State::SelfClosing:
                if (c == '>') {
                    emitTag();
                } else {
                    t.At = State::BeforeAttrName;
                    --i;
                }
                break;
            case State::BogusComment:
                if (c == '>')
                    t.At = State::Data;
                break;
            case State::PlainText:
                break;
        }
    }
    return t;
}

// The scheme a browser reads in url (lower case), none for a relative address: blanks and
// control bytes around it go, tabs and line breaks in it too, and a scheme is a letter, then
// letters, digits, '+', '-' or '.', then ':'.
std::optional<std::string> SchemeOf(std::string url) {
    std::string cleaned;
    for (char c : url)
        if (c != '\t' && c != '\n' && c != '\r')
            cleaned += c == '\0' ? std::string("\xef\xbf\xbd") : std::string(1, c);
    std::size_t start = 0;
    while (start < cleaned.size() && static_cast<unsigned char>(cleaned[start]) <= 0x20)
        ++start;
    std::string scheme;
    for (std::size_t k = start; k < cleaned.size(); ++k) {
        const char c = Lower(cleaned[k]);
        const bool letter = c >= 'a' && c <= 'z';
        if (c == ':' && !scheme.empty())
            return scheme;
        if (!(letter ||
              (k > start && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))))
            return std::nullopt;
        scheme += c;
    }
    return std::nullopt;
}

// appended without the reference a first character may be written as (after a '&' of the
// template's), read back as AppendHtmlEscaped writes.
std::optional<std::string> ValueOf(std::string_view appended) {
    std::string first;
    if (appended.starts_with("&#")) {
        const std::size_t end = appended.find(';');
        if (end == std::string_view::npos)
            return std::nullopt;
        first =
            std::string(1, static_cast<char>(std::stoi(std::string(appended.substr(2, end - 2)))));
        appended.remove_prefix(end + 1);
    }
    const std::optional<std::string> rest = UnescapeOwnReferences(appended);
    if (!rest)
        return std::nullopt;
    return first + *rest;
}

// When prefix leaves the tokenizer at the start of an href or src value (nothing read of it
// but what a browser drops before a URL), the URL that appended (the value as merged) makes
// of it.
std::optional<std::string> UrlMadeBy(std::string_view prefix, std::string_view appended) {
    const CTokenizerEnd end = Tokenize(prefix);
    if (end.EndTag || (end.Attribute != "href" && end.Attribute != "src") || end.ValueHasReference)
        return std::nullopt;
    if (!std::all_of(end.ValueSoFar.begin(), end.ValueSoFar.end(),
                     [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= 0x20; }))
        return std::nullopt;
    switch (end.At) {
        case State::ValueDoubleQuoted:
        case State::ValueSingleQuoted:
        case State::BeforeAttrValue:
        case State::ValueUnquoted:
            break;
        default:
            return std::nullopt;
    }
    // A value typed without quotes gets them in the merge: all of it is the URL.
    const std::optional<std::string> value = ValueOf(appended);
    FUZZ_CHECK(value.has_value());
    return end.ValueSoFar + *value;
}

bool HoldsNoCase(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (StartsWithNoCase(text, at, word))
            return true;
    return false;
}

// What closes the tag the prefix leaves open, so that the parser keeps it.
std::string Closer(std::string_view prefix) {
    switch (Tokenize(prefix).At) {
        case State::ValueDoubleQuoted:
            return "\">";
        case State::ValueSingleQuoted:
            return "'>";
        case State::Data:
        case State::PlainText:
            return "";
        default:
            return ">";
    }
}

// The merge of prefix + placeholder + closer: what the value added, or nothing when the merge
// changed the text around it otherwise than by putting quotes around a value typed without.
std::optional<std::string> Appended(const std::string& out, const std::string& prefix,
                                    const std::string& closer) {
    if (!out.ends_with(closer))
        return std::nullopt;
    std::string kept = prefix;
    std::string end = closer;
    if (!out.starts_with(prefix)) {
        // The attribute value that holds the placeholder got quotes at its start; a quote typed
        // in it is written as a reference.
        std::size_t at = 0;
        while (at < prefix.size() && out[at] == prefix[at])
            ++at;
        if (out[at] != '"')
            return std::nullopt;
        kept = prefix.substr(0, at) + '"';
        for (char c : prefix.substr(at))
            kept += c == '"' ? std::string("&quot;") : std::string(1, c);
        end = '"' + closer;
    } else if (out.size() >= prefix.size() + closer.size() + 2 && out[prefix.size()] == '"' &&
               out[out.size() - closer.size() - 1] == '"') {
        // Quotes around a value that is all there is between '=' and '>'.
        kept = prefix + '"';
        end = '"' + closer;
    }
    if (!out.starts_with(kept) || !out.ends_with(end) || out.size() < kept.size() + end.size())
        return std::nullopt;
    return out.substr(kept.size(), out.size() - kept.size() - end.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitFuzzInput(data, size, 3);
    static constexpr const char* kEndings[] = {
        "", "<a href=\"", "<img src='", "<a HREF = ", "<a title=\"x\"\tsrc=\"", "<p title=\"",
    };
    const unsigned char flags = parts[0].empty() ? 0 : static_cast<unsigned char>(parts[0][0]);
    const std::string prefix = parts[1] + kEndings[flags % std::size(kEndings)];
    const std::string& value = parts[2];

    std::string escaped = prefix;
    AppendHtmlEscaped(value, escaped);
    FUZZ_CHECK(escaped.starts_with(prefix));
    FUZZ_CHECK(UnescapeOwnReferences(std::string_view(escaped).substr(prefix.size())) == value);

    // The field's name cannot stand in the prefix, which holds no 0x1F.
    const std::string closer = Closer(prefix);
    const CHtmlTemplate merge(prefix + "[[\x1f]]" + closer, {"\x1f"});
    CRecordValues record;
    record.Values = {value};
    const std::string out = merge.Merged(record);
    if (!merge.Problems().empty()) {
        FUZZ_CHECK(out == merge.Merged(CRecordValues()));
        return 0;
    }
    const std::optional<std::string> added = Appended(out, prefix, closer);
    FUZZ_CHECK(added.has_value());
    const std::string_view appended = *added;
    // The value whole or, only for what might be a target or CSS, nothing.
    FUZZ_CHECK(appended.empty() || ValueOf(appended) == value);
    if (appended.empty() && !value.empty())
        FUZZ_CHECK(HoldsNoCase(prefix, "style") ||
                   (value.find(':') != std::string::npos &&
                    (HoldsNoCase(prefix, "href") || HoldsNoCase(prefix, "src") ||
                     HoldsNoCase(prefix, "content") || HoldsNoCase(prefix, "action") ||
                     HoldsNoCase(prefix, "data") || HoldsNoCase(prefix, "poster") ||
                     HoldsNoCase(prefix, "background") || HoldsNoCase(prefix, "cite") ||
                     HoldsNoCase(prefix, "base") || HoldsNoCase(prefix, "desc") ||
                     HoldsNoCase(prefix, "code") || HoldsNoCase(prefix, "classid") ||
                     HoldsNoCase(prefix, "manifest") || HoldsNoCase(prefix, "icon") ||
                     HoldsNoCase(prefix, "usemap") || HoldsNoCase(prefix, "profile"))));

    if (const std::optional<std::string> url = UrlMadeBy(prefix, appended);
        url && !appended.empty()) {
        const std::optional<std::string> scheme = SchemeOf(*url);
        FUZZ_CHECK(!scheme || *scheme == "http" || *scheme == "https" || *scheme == "mailto" ||
                   *scheme == "tel" || *scheme == "cid");
    }
    return 0;
}
