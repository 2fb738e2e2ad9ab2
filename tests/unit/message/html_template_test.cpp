// SPDX-License-Identifier: GPL-3.0-or-later
// Values merged into an HTML template by where each placeholder stands: escaped in text and
// attribute values, quoted where the template has no quotes, left out where they would make a
// target that runs something, and refused where no value can be made safe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/HtmlTemplate.h"

namespace {

// The problems in English, as the command line says them.
std::vector<std::string> EnglishProblems(const CHtmlTemplate& merge) {
    std::vector<std::string> said;
    for (const CCoreText& problem : merge.Problems())
        said.push_back(EnglishText(problem));
    return said;
}

CRecordValues RecordOf(const std::vector<std::string>& values) {
    CRecordValues record;
    record.Values = values;
    return record;
}

std::string Merge(const std::string& html, const std::string& value) {
    const CHtmlTemplate merge(html, {"V"});
    EXPECT_EQ(EnglishProblems(merge), std::vector<std::string>{}) << html;
    return merge.Merged(RecordOf({value}));
}

std::string Replaced(std::string text, const std::string& value) {
    for (std::size_t at; (at = text.find("[[V]]")) != std::string::npos;)
        text.replace(at, 5, value);
    return text;
}

struct CMergeCase {
    const char* Html;
    const char* Value;
    const char* Merged;
};

TEST(HtmlTemplateTest, ValuesShowAsTypedAndAddNoMarkup) {
    const CMergeCase cases[] = {
        {"<p>[[V]]</p>", "<b>&\"'", "<p>&lt;b&gt;&amp;&quot;&#39;</p>"},
        // A value cannot finish a reference the template starts.
        {"<p>&[[V]]</p>", "lt;", "<p>&&#108;t;</p>"},
        {"<p>&#x6[[V]]</p>", "a;", "<p>&#x6&#97;;</p>"},
        {"<textarea>[[V]]</textarea>", "</textarea><b>",
         "<textarea>&lt;/textarea&gt;&lt;b&gt;</textarea>"},
        {"<p title=\"[[V]]\">x</p>", "\" onmouseover=\"alert(1)",
         "<p title=\"&quot; onmouseover=&quot;alert(1)\">x</p>"},
        {"<p title='[[V]]'>x</p>", "' onmouseover='alert(1)",
         "<p title='&#39; onmouseover=&#39;alert(1)'>x</p>"},
        // Without quotes in the template the value gets them, so a blank cannot end it.
        {"<p title=[[V]]>x</p>", "a onmouseover=alert(1)",
         "<p title=\"a onmouseover=alert(1)\">x</p>"},
        {"<p title=a[[V]]b id=c>x</p>", "1 2", "<p title=\"a1 2b\" id=c>x</p>"},
        {"<p title=a\"[[V]]>x</p>", "b", "<p title=\"a&quot;b\">x</p>"},
        {"<p title=&lt;[[V]]>x</p>", "a b", "<p title=\"&lt;a b\">x</p>"},
        {"<a href=[[V]] title=t>x</a>", "", "<a href=\"\" title=t>x</a>"},
        {"<a href=[[V]]>x</a>", "", "<a href=>x</a>"},
        {"<img alt=[[V]]/>", "a b", "<img alt=\"a b/\">"},
        // Where the template writes the scheme, a value is part of the address only.
        {"<a href=\"https://example.com/?id=[[V]]\">x</a>", "javascript:alert(1)",
         "<a href=\"https://example.com/?id=javascript:alert(1)\">x</a>"},
        {"<a href=\"/u/[[V]]\">x</a>", "data:x", "<a href=\"/u/data:x\">x</a>"},
        {"<a href=\"ftp://example.com/[[V]]\">x</a>", "a", "<a href=\"ftp://example.com/a\">x</a>"},
        // A value whose first characters would join the template's reference start is written
        // as references, and the address it makes is checked as a browser reads it.
        {"<a href=\"&#[[V]]\">x</a>", "106;avascript:alert(1)",
         "<a href=\"&#&#49;06;avascript:alert(1)\">x</a>"},
        {"<p title=\"&amp[[V]]\">x</p>", "=1", "<p title=\"&amp&#61;1\">x</p>"},
        {"<title>[[V]]</title>", "</title><script>", "<title>&lt;/title&gt;&lt;script&gt;</title>"},
        {"<table>[[V]]<tr><td>x</td></tr></table>", "<b>",
         "<table>&lt;b&gt;<tr><td>x</td></tr></table>"},
        // A reference in a value is its text: no scheme a browser reads.
        {"<a href=\"[[V]]\">x</a>", "jav&#x61;script:alert(1)",
         "<a href=\"jav&amp;#x61;script:alert(1)\">x</a>"},
        // Placeholders that name no field stay as typed.
        {"<script>[[Other]]</script>[[V]]", "a", "<script>[[Other]]</script>a"},
    };
    for (const CMergeCase& c : cases)
        EXPECT_EQ(Merge(c.Html, c.Value), c.Merged) << c.Html << " with " << c.Value;
}

// Every attribute that holds an address takes from the list only a relative one or one of
// http, https, mailto, tel or cid; anything else is left out.
TEST(HtmlTemplateTest, AddressesFromTheListCannotRunAnything) {
    const struct {
        const char* Html;
        const char* Out = nullptr;  // the merge, [[V]] for the value; the template when null
    } templates[] = {
        {"<a href=\"[[V]]\">x</a>"},
        {"<a href='[[V]]'>x</a>"},
        {"<a href=[[V]] title=t>x</a>", "<a href=\"[[V]]\" title=t>x</a>"},
        {"<a href=\" [[V]]\">x</a>"},
        {"<area href=\"[[V]]\">"},
        {"<img src=\"[[V]]\">"},
        {"<img srcset=\"[[V]]\">"},
        {"<img srcset=\"[[V]] 2x\">"},
        {"<img srcset=\"a.png 1x, [[V]] 2x\">"},
        {"<picture><source srcset=\"[[V]]\"></picture>"},
        {"<form action=\"[[V]]\"><button formaction=\"[[V]]\">x</button></form>"},
        {"<form><input type=image formaction=\"[[V]]\" src=\"[[V]]\"></form>"},
        {"<object data=\"[[V]]\"></object>"},
        {"<embed src=\"[[V]]\">"},
        {"<iframe src=\"[[V]]\"></iframe>"},
        {"<video poster=\"[[V]]\" src=\"[[V]]\"></video>"},
        {"<table background=\"[[V]]\"><tr><td background=\"[[V]]\">x</td></tr></table>"},
        {"<blockquote cite=\"[[V]]\">x</blockquote>"},
        {"<link rel=stylesheet href=\"[[V]]\">"},
        {"<base href=\"[[V]]\">"},
        {"<svg><a xlink:href=\"[[V]]\"><text>x</text></a></svg>"},
        {"<svg><a href=\"[[V]]\"><text>x</text></a></svg>"},
        {"<svg><image href=\"[[V]]\" /></svg>"},
        {"<svg><use xlink:href=\"[[V]]\" /></svg>"},
        {"<math href=\"[[V]]\"><mi>x</mi></math>"},
        {"<meta http-equiv=\"refresh\" content=\"0;url=[[V]]\">"},
        {"<meta http-equiv=\"Refresh\" content=\"5; URL='[[V]]'\">"},
        {"<p style=\"background: url([[V]])\">x</p>"},
        {"<p style=\"background: URL( '[[V]]' )\">x</p>"},
        {"<p style=\"background-image: url(&quot;[[V]]&quot;)\">x</p>"},
    };
    const char* refused[] = {
        "javascript:alert(1)",     " JavaScript:alert(1)", "java\tscr\nipt:alert(1)",
        "\x01javascript:alert(1)", "vbscript:msgbox",      "data:text/html;base64,PHNjcmlwdD4=",
    };
    const char* kept[] = {
        "https://example.com/a.png",
        "http://example.com/",
        "mailto:desk@example.org",
        "tel:+4912345",
        "cid:logo@example.org",
        "/news/2024?id=7:8",
        "logo.png",
    };
    for (const auto& t : templates) {
        const std::string out = t.Out ? t.Out : t.Html;
        for (const char* value : refused) {
            // A srcset splits at the blanks: "java" is then an address of its own.
            if (out.find("srcset") != std::string::npos && std::string(value).find('\t') == 4)
                continue;
            EXPECT_EQ(Merge(t.Html, value), Replaced(out, "")) << t.Html << " with " << value;
        }
        for (const char* value : kept)
            EXPECT_EQ(Merge(t.Html, value), Replaced(out, value)) << t.Html << " with " << value;
    }
}

TEST(HtmlTemplateTest, TargetsAreCheckedWhereTheirSchemeIsMade) {
    const CMergeCase cases[] = {
        // The scheme may come from the template's text and the value together.
        {"<a href=\"[[V]]:alert(1)\">x</a>", "javascript", "<a href=\":alert(1)\">x</a>"},
        {"<a href=\"java[[V]]\">x</a>", "script:alert(1)", "<a href=\"java\">x</a>"},
        {"<a href=\"[[V]]\">x</a>", "https://example.com/a?b=1&c=2",
         "<a href=\"https://example.com/a?b=1&amp;c=2\">x</a>"},
        // A srcset is checked candidate by candidate.
        {"<img srcset=\"[[V]] 2x\">", "a.png 1x, javascript:alert(1)", "<img srcset=\" 2x\">"},
        {"<img srcset=\"[[V]]\">", "a.png 1x,b.png (x,javascript:y) 2x",
         "<img srcset=\"a.png 1x,b.png (x,javascript:y) 2x\">"},
        {"<img srcset=\"[[V]]\">", "a.png,,javascript:x", "<img srcset=\"\">"},
        // A refresh: the delay may come from the list, an address only as a link does.
        {"<meta http-equiv=\"refresh\" content=\"[[V]]\">", "0; url=javascript:alert(1)",
         "<meta http-equiv=\"refresh\" content=\"\">"},
        {"<meta http-equiv=\"refresh\" content=\"[[V]]\">", "5",
         "<meta http-equiv=\"refresh\" content=\"5\">"},
        {"<meta http-equiv=\"refresh\" content=\"[[V]];url=https://example.com/\">",
         "0;url=javascript:alert(1)//",
         "<meta http-equiv=\"refresh\" content=\";url=https://example.com/\">"},
        {"<meta name=\"description\" content=\"[[V]]\">", "News, from us",
         "<meta name=\"description\" content=\"News, from us\">"},
        {"<meta name=\"[[V]]\" content=\"Ann\">", "author",
         "<meta name=\"author\" content=\"Ann\">"},
    };
    for (const CMergeCase& c : cases)
        EXPECT_EQ(Merge(c.Html, c.Value), c.Merged) << c.Html << " with " << c.Value;
}

// In a style attribute a value is a word of CSS, or in url() an address; nothing that could
// open url(), expression(), a string, a comment or a declaration of its own.
TEST(HtmlTemplateTest, StyleValuesStayWordsAndAddresses) {
    const CMergeCase cases[] = {
        {"<p style=\"color: [[V]]\">x</p>", "#a00000", "<p style=\"color: #a00000\">x</p>"},
        {"<p style=\"font-family: '[[V]]', serif\">x</p>", "Times New Roman",
         "<p style=\"font-family: 'Times New Roman', serif\">x</p>"},
        {"<p style=\"color: rgb([[V]], 0, 0)\">x</p>", "255",
         "<p style=\"color: rgb(255, 0, 0)\">x</p>"},
        {"<p style=\"color: [[V]]\">x</p>", "red; background: url(javascript:alert(1))",
         "<p style=\"color: \">x</p>"},
        {"<p style=\"width: [[V]]\">x</p>", "expression(alert(1))", "<p style=\"width: \">x</p>"},
        {"<p style=\"color: [[V]]\">x</p>", "red\" onmouseover=\"alert(1)",
         "<p style=\"color: \">x</p>"},
        {"<p style=\"font-family: '[[V]]'\">x</p>", "a'; x: url(y",
         "<p style=\"font-family: ''\">x</p>"},
        {"<p style=color:[[V]]>x</p>", "red", "<p style=\"color:red\">x</p>"},
        {"<p style=\"background: url([[V]])\">x</p>", "a.png) ; behavior: url(x.htc",
         "<p style=\"background: url()\">x</p>"},
        {"<p style=\"background: url('[[V]]')\">x</p>", "a.png'",
         "<p style=\"background: url('')\">x</p>"},
        {"<p style=\"background: url(https://example.com/[[V]])\">x</p>", "a.png",
         "<p style=\"background: url(https://example.com/a.png)\">x</p>"},
        // An address settled by the template takes no check but must stay inside url().
        {"<p style=\"background: url(https://example.com/[[V]])\">x</p>", "a b",
         "<p style=\"background: url(https://example.com/)\">x</p>"},
    };
    for (const CMergeCase& c : cases)
        EXPECT_EQ(Merge(c.Html, c.Value), c.Merged) << c.Html << " with " << c.Value;
}

// Where no value can be made safe the template is refused: each such placeholder is a problem
// naming it and where it stands, and stays as typed in the merge.
TEST(HtmlTemplateTest, RefusesPlaceholdersWhereNoValueIsSafe) {
    const struct {
        const char* Html;
        const char* Where;
    } cases[] = {
        {"<script>var n = \"[[V]]\";</script>", "inside a <script> element"},
        {"<script src=\"[[V]]\"></script>", "inside a <script> element"},
        {"<svg><script>[[V]]</script></svg>", "inside a <script> element"},
        {"<style>p { color: [[V]] }</style>", "inside a <style> element"},
        {"<noscript><p title=\"[[V]]\">x</p></noscript>", "inside a <noscript> element"},
        {"<p>a <!-- [[V]] --> b</p>", "inside a comment"},
        {"<svg><![CDATA[ [[V]] ]]></svg>", "inside a CDATA section"},
        {"<!DOCTYPE [[V]]><p>x</p>", "in the doctype"},
        {"<p[[V]]>x</p>", "in the name of a tag"},
        {"<p [[V]]>x</p>", "in an attribute name of the <p> tag"},
        {"<p title=\"t\" [[V]]=\"x\">x</p>", "in an attribute name of the <p> tag"},
        {"<p>x</p [[V]]>", "inside the end tag </p>"},
        {"<p>x<[[V]]>", "right after a \"<\""},
        {"<textarea></[[V]]></textarea>", "right after a \"<\""},
        {"<p>a</span title=\">\" [[V]]>b</p>", "inside a tag"},
        {"<p>a<body [[V]]>b</p>", "inside a tag"},
        {"<a onclick=\"go('[[V]]')\">x</a>", "in the onclick attribute of <a>"},
        {"<img src=x ONERROR=[[V]]>", "in the onerror attribute of <img>"},
        {"<iframe srcdoc=\"[[V]]\"></iframe>", "in the srcdoc attribute of <iframe>"},
        {"<svg><a><set attributeName=\"href\" to=\"[[V]]\"/></a></svg>",
         "in the to attribute of <set>"},
        // A "</>" before a tag makes no token of its own.
        {"<svg><a></><set attributeName=\"href\" to=\"[[V]]\"/></a></svg>",
         "in the to attribute of <set>"},
        {"<meta charset=\"[[V]]\">", "in the charset attribute of <meta>"},
        {"<meta http-equiv=\"[[V]]\" content=\"0;url=x\">",
         "in the http-equiv attribute of <meta>"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=[[V]]\">",
         "in the content attribute of <meta http-equiv=\"content-type\">"},
        {"<a href=\"javascript:go('[[V]]')\">x</a>",
         "in a javascript: address in the href attribute of <a>"},
        {"<a href=\"&#106;avascript:[[V]]\">x</a>",
         "in a javascript: address in the href attribute of <a>"},
        {"<img src=\"data:image/png;base64,[[V]]\">",
         "in a data: address in the src attribute of <img>"},
        {"<a href=\"[[W]]&[[V]]colon;x\">x</a>",
         "inside a character reference in the href attribute of <a>"},
        {"<p style=\"width: expression([[V]])\">x</p>",
         "in the style attribute of <p>, inside CSS that runs or loads script"},
        {"<p style=\"behavior: url([[V]])\">x</p>",
         "in the style attribute of <p>, inside CSS that runs or loads script"},
        {"<p style=\"u[[V]]rl(x)\">x</p>",
         "in the style attribute of <p>, in the name of a CSS function"},
        {"<p style=\"color: red /* [[V]] */\">x</p>",
         "in the style attribute of <p>, where the CSS holds a comment or an escape"},
        // gumbo reads such a reference on past the quote after it.
        {"<i title=\"&#99999999999999999999999999999999999999\"><script>[[V]]</script>",
         "after the character reference &#9999999999..., which names no character"},
        {"<p title=\"&#x110000;\">[[V]]</p>",
         "after the character reference &#x110000, which names no character"},
        {"<p title=\"[[W]]&#x110000;[[V]]\">x</p>",
         "after the character reference &#x110000, which names no character"},
        {"<svg><![CDATA[ a[[V]]> b </svg>", "inside a CDATA section"},
        {"<p style=\"background: url(javascript:[[V]])\">x</p>",
         "in a javascript: address in the style attribute of <p>"},
    };
    for (const auto& c : cases) {
        const CHtmlTemplate merge(c.Html, {"V", "W"});
        const std::string sentence = std::string("The message's HTML has the placeholder [[V]] ") +
                                     c.Where + ", where no list value can be put safely";
        EXPECT_EQ(EnglishProblems(merge), std::vector<std::string>{sentence}) << c.Html;
        const std::string merged = merge.Merged(RecordOf({"VALUE", "w"}));
        EXPECT_EQ(merged.find("VALUE"), std::string::npos) << c.Html;
        EXPECT_NE(merged.find("[[V]]"), std::string::npos) << c.Html;
    }
}

// A field's name may hold a quote, so its placeholder can run from a tag into a value.
TEST(HtmlTemplateTest, PlaceholderRunningIntoAnAttributeValueTakesNothing) {
    const std::string html = "<p [[N title=\"]] [[V]]\">x</p>";
    const CHtmlTemplate merge(html, {"V", "N title=\""});
    EXPECT_EQ(merge.Problems().size(), 2u);
    EXPECT_EQ(merge.Merged(RecordOf({"a", "b"})), html);
}

// A refused placeholder stays as typed, so the CSS name after it is the template's own.
TEST(HtmlTemplateTest, CssReadAcrossARefusedPlaceholderAsItGoesOut) {
    const CHtmlTemplate merge("<p style=\"[[W]]expression([[V]])\">x</p>", {"V", "W"});
    EXPECT_EQ(EnglishProblems(merge),
              (std::vector<std::string>{
                  "The message's HTML has the placeholder [[W]] in the style attribute of <p>, in "
                  "the name of a CSS function, where no list value can be put safely",
                  "The message's HTML has the placeholder [[V]] in the style attribute of <p>, "
                  "inside CSS that runs or loads script, where no list value can be put safely"}));
}

TEST(HtmlTemplateTest, EachPlaceNamedOnce) {
    const CHtmlTemplate merge("<script>[[V]] [[V]]</script><!--[[W]]-->", {"V", "W"});
    EXPECT_EQ(merge.Problems().size(), 2u);
}

}  // namespace
