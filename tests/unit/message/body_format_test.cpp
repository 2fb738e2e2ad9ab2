// SPDX-License-Identifier: GPL-3.0-or-later
// Markdown and HTML bodies: placeholders replaced before rendering, values escaped, a plain
// alternative beside the HTML, attachments around both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/Compose.h"
#include "message/HtmlBody.h"
#include "message/Trailer.h"
#include "support/ParsedMail.h"
#include "support/TestFrontEnd.h"

namespace {

// Turns small Markdown and HTML templates into complete mails and checks what a reader would get
// from them. RecordOf and Template build the record and the message directly in memory, Compose
// passes them to ComposeRecordMessage and the resulting bytes to ParseMail, and the tests compare
// the parsed structure, text and HTML. A record has to list its values in the order of the
// template's FieldNames, name first and address second. The tests at the end skip the mail and
// call HtmlToPlainText directly.
CRecordValues RecordOf(const std::vector<std::string>& values) {
    CRecordValues record;
    for (std::size_t i = 0; i < values.size(); ++i)
        record.Values.push_back(values[i]);
    return record;
}

CMessageTemplate Template(BodyFormat format, const std::string& body) {
    CMessageTemplate message;
    message.FieldNames = {"Name", "Email"};
    // Counts from zero into FieldNames, so 1 is Email and the second value of a record becomes the
    // recipient.
    message.EmailField = 1;
    message.Subject = "News";
    message.Body = body;
    message.Options.Format = format;
    // Without the trailer the plain part is just the merged body, so a case can state its expected
    // text in full. The trailer test switches it back on for itself.
    message.Options.Trailer = false;
    return message;
}

// Google Test allows ASSERT macros only in functions returning void, so a failed composition is
// recorded here with EXPECT and parsing still goes ahead. Callers therefore check Parsed before
// they rely on the rest of the result.
CParsedMail Compose(const CMessageTemplate& message, const CRecordValues& record) {
    CComposeOptions options;
    // A given date and ID keep the mail independent of the clock and of a generated ID.
    options.Date = 1700000000;
    options.MessageId = "fixed@tavrolin.test";
    std::string out;
    CCoreText error;
    EXPECT_EQ(
        ComposeRecordMessage(message, record, {"Desk", "desk@example.org"}, options, out, &error),
        ComposeError::None)
        << EnglishText(error);
    return ParseMail(out);
}

// One row of the rendering table. The HTML lists hold fragments to search for, so a row names just
// the markup that matters to it, while Text has to match the plain part to the last character.
struct CRenderCase {
    const char* What;
    BodyFormat Format;
    const char* Body;
    // Merged for [[Name]] as it stands here; any escaping seen in the result is the composer's
    // work.
    const char* Value;
    std::vector<std::string> InHtml;     // each must appear in the HTML part
    std::vector<std::string> NotInHtml;  // none may
    const char* Text;                    // the plain part, exactly
};

// The same value takes two forms: escaped in the HTML part, as typed in the plain one. Line breaks
// show the difference too. In Markdown "Ann\r\n# Evil" renders as "Ann # Evil" within its
// paragraph, because a # at the start of a line would open a heading, yet the plain part keeps the
// break. In HTML "Ann\rLee" gets a CRLF in the source, which the plain text then shows as one
// blank.
const CRenderCase kRenderCases[] = {
    {"markdown emphasis and a value",
     BodyFormat::Markdown,
     "# Hello [[Name]]\n\nThis is *important*.",
     "Ann",
     {"<h1>Hello Ann</h1>", "<em>important</em>", "<meta charset=\"utf-8\">"},
     {},
     "# Hello Ann\r\n\r\nThis is *important*."},
    {"markdown keeps each line break",
     BodyFormat::Markdown,
     "Dear [[Name]],\r\nsee you.",
     "Ann",
     {"Dear Ann,<br />\r\nsee you."},
     {},
     "Dear Ann,\r\nsee you."},
    {"markdown value holding a script",
     BodyFormat::Markdown,
     "Hi [[Name]]!",
     "<script>alert(1)</script>",
     {"Hi &lt;script&gt;alert(1)&lt;/script&gt;!"},
     {"<script>"},
     "Hi <script>alert(1)</script>!"},
    {"markdown value holding markup and an ampersand",
     BodyFormat::Markdown,
     "Dear [[Name]]",
     "*Tom* & [Jerry](javascript:alert(1)) # _x_",
     {"Dear *Tom* &amp; [Jerry](javascript:alert(1)) # _x_"},
     {"<em>", "href", "<h1>"},
     "Dear *Tom* & [Jerry](javascript:alert(1)) # _x_"},
    {"markdown value with a line break stays in its paragraph",
     BodyFormat::Markdown,
     "Dear [[Name]], welcome.",
     "Ann\r\n# Evil",
     {"<p>Dear Ann # Evil, welcome.</p>"},
     {"<h1>"},
     "Dear Ann\r\n# Evil, welcome."},
    {"raw HTML in markdown text is left out",
     BodyFormat::Markdown,
     "Hello <script>x()</script> [[Name]]",
     "Ann",
     {"Hello <!-- raw HTML omitted -->x()<!-- raw HTML omitted --> Ann"},
     {"<script>"},
     "Hello <script>x()</script> Ann"},
    {"html value is escaped",
     BodyFormat::Html,
     "<p>Dear <b>[[Name]]</b></p>",
     "<script>alert('x')</script> & \"co\"",
     {"<p>Dear <b>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;co&quot;</b></p>"},
     {"<script>"},
     "Dear <script>alert('x')</script> & \"co\""},
    {"html value in an attribute cannot leave it",
     BodyFormat::Html,
     "<a href=\"https://example.com/?n=[[Name]]\">link</a>",
     "\"><script>x</script>",
     {"?n=&quot;&gt;&lt;script&gt;x&lt;/script&gt;\">link</a>"},
     {"<script>"},
     "link <https://example.com/?n=\"><script>x</script>>"},
    {"html value with a line break",
     BodyFormat::Html,
     "<p>[[Name]]</p>",
     "Ann\rLee",
     {"<p>Ann\r\nLee</p>"},
     {},
     "Ann Lee"},
};

TEST(BodyFormatTest, RenderedAndPlainPartsOfEachFormat) {
    for (const CRenderCase& c : kRenderCases) {
        const CParsedMail mail =
            Compose(Template(c.Format, c.Body), RecordOf({c.Value, "ann@example.com"}));
        // Ends the whole test at the first mail that cannot be parsed, since the comparisons below
        // would mean nothing; the EXPECT checks let later rows run.
        ASSERT_TRUE(mail.Parsed) << c.What;
        // The order counts: in multipart/alternative the last part is the preferred one, so the
        // HTML has to follow the plain text.
        EXPECT_EQ(mail.Structure, "multipart/alternative(text/plain,text/html)") << c.What;
        EXPECT_EQ(mail.TextCharset, "utf-8") << c.What;
        EXPECT_EQ(mail.HtmlCharset, "utf-8") << c.What;
        EXPECT_EQ(mail.Text, c.Text) << c.What;
        for (const std::string& part : c.InHtml)
            EXPECT_NE(mail.Html.find(part), std::string::npos) << c.What << "\n" << mail.Html;
        // Searched in the HTML part alone, because the plain part may hold "<script>" as ordinary
        // text.
        for (const std::string& part : c.NotInHtml)
            EXPECT_EQ(mail.Html.find(part), std::string::npos) << c.What << "\n" << mail.Html;
    }
}

// A value that is a whole link target comes from the list: it may name a page or an address,
// never something a click would run.
TEST(BodyFormatTest, LinkTargetsFromTheListCannotRunAnything) {
    // A refused value is replaced by nothing and the tag around it stays as written. Letter case,
    // a leading blank or control character, and a tab or line break inside the scheme do not
    // change the verdict: "java\tscr\nipt:alert(1)" still leaves href empty. In
    // "/news/2024?id=7:8" the colon follows a slash, so it ends no scheme and the value is kept.
    const struct {
        const char* Body;
        const char* Value;
        const char* Html;  // what the HTML part must hold
    } cases[] = {
        {"<a href=\"[[Name]]\">x</a>", "https://example.com/a?b=1&c=2",
         "<a href=\"https://example.com/a?b=1&amp;c=2\">x</a>"},
        {"<a href=\"[[Name]]\">x</a>", "mailto:desk@example.org",
         "href=\"mailto:desk@example.org\""},
        {"<a href=\"[[Name]]\">x</a>", "/news/2024?id=7:8", "href=\"/news/2024?id=7:8\""},
        {"<a href=\"[[Name]]\">x</a>", "javascript:alert(1)", "<a href=\"\">x</a>"},
        {"<a HREF = '[[Name]]'>x</a>", " JavaScript:alert(1)", "HREF = ''>x</a>"},
        {"<a href=\"[[Name]]\">x</a>", "java\tscr\nipt:alert(1)", "<a href=\"\">x</a>"},
        {"<a href=\"[[Name]]\">x</a>", "\x01javascript:alert(1)", "<a href=\"\">x</a>"},
        {"<a href=[[Name]]>x</a>", "vbscript:msgbox", "<a href=>x</a>"},
        // Blanks a browser drops before the scheme leave the value the whole target; a name
        // after '/' or a closing quote is an attribute all the same.
        {"<a href=\" [[Name]]\">x</a>", "javascript:alert(1)", "<a href=\" \">x</a>"},
        {"<a href=\"\t[[Name]]\">x</a>", "javascript:alert(1)", "<a href=\"\t\">x</a>"},
        {"<a/href=\"[[Name]]\">x</a>", "javascript:alert(1)", "<a/href=\"\">x</a>"},
        {"<a title=\"t\"href=\"[[Name]]\">x</a>", "javascript:alert(1)", "\"href=\"\">x</a>"},
        {"<img src=\"[[Name]]\">", "data:text/html;base64,PHNjcmlwdD4=", "<img src=\"\">"},
        {"<img src=\"[[Name]]\">", "cid:logo@example.org", "src=\"cid:logo@example.org\""},
        // Where the template writes the scheme, the value is part of the address only.
        {"<a href=\"https://example.com/u/[[Name]]\">x</a>", "javascript:1",
         "href=\"https://example.com/u/javascript:1\""},
        // Outside an address a value is text as ever.
        {"<p title=\"[[Name]]\">javascript:</p>", "javascript:alert(1)",
         "title=\"javascript:alert(1)\""},
    };
    // A refused target does not fail the record: Compose expects ComposeError::None for these rows
    // as well.
    for (const auto& c : cases) {
        const CParsedMail mail =
            Compose(Template(BodyFormat::Html, c.Body), RecordOf({c.Value, "ann@example.com"}));
        ASSERT_TRUE(mail.Parsed) << c.Body << " " << c.Value;
        EXPECT_NE(mail.Html.find(c.Html), std::string::npos)
            << c.Body << " with " << c.Value << "\n"
            << mail.Html;
    }
}

// The HTML part as it goes out: the template's bytes as typed, each value escaped for its place.
TEST(BodyFormatTest, HtmlPartHoldsEachValueAsItsPlaceAllows) {
    // One value lands in four places. The unquoted title gains quotes, or the blank in the value
    // would let onmouseover start an attribute of its own. Between the tags it is plain text. The
    // href is emptied but written as "", since after a bare href= a browser would take id=x for
    // its value. In srcset just the value goes and " 2x" stays.
    const CParsedMail mail =
        Compose(Template(BodyFormat::Html,
                         "<p title=[[Name]]>Dear [[Name]]</p>\n<a href=[[Name]] id=x>site</a>\n"
                         "<img srcset=\"[[Name]] 2x\" alt=\"\">"),
                RecordOf({"javascript:alert(1) onmouseover=alert(2)", "ann@example.com"}));
    ASSERT_TRUE(mail.Parsed);
    EXPECT_EQ(
        mail.Html,
        "<p title=\"javascript:alert(1) onmouseover=alert(2)\">Dear javascript:alert(1) "
        "onmouseover=alert(2)</p>\r\n<a href=\"\" id=x>site</a>\r\n<img srcset=\" 2x\" alt=\"\">");
}

// A template the run refuses composes no mail for any record.
TEST(BodyFormatTest, HtmlWithAPlaceholderInAScriptComposesNothing) {
    // Starts with old content so that the check below proves a refusal clears the output.
    std::string out = "old";
    CCoreText error;
    EXPECT_EQ(ComposeRecordMessage(Template(BodyFormat::Html, "<script>go('[[Name]]')</script>"),
                                   RecordOf({"Ann", "ann@example.com"}),
                                   {"Desk", "desk@example.org"}, {}, out, &error),
              ComposeError::UnsafeHtmlPlaceholder);
    EXPECT_EQ(out, "");
    // Compares the whole sentence, placeholder name included, so a change to the program's wording
    // has to be made here too.
    EXPECT_EQ(EnglishText(error),
              "The message's HTML has the placeholder [[Name]] inside a <script> element, where no "
              "list value can be put safely.");
}

// The HTML trailer has to land inside the body element, so it cannot simply be appended after
// "</html>" the way the plain one follows the text.
TEST(BodyFormatTest, TrailerEndsBothParts) {
    CMessageTemplate message =
        Template(BodyFormat::Html, "<html><body><p>Hi [[Name]]</p></body></html>");
    message.Options.Trailer = true;
    const CParsedMail mail = Compose(message, RecordOf({"Ann", "ann@example.com"}));
    EXPECT_EQ(mail.Text, "Hi Ann" + MailTrailer());
    // In HTML the trailer's ">>>" is escaped and its line ends become <br>.
    const std::size_t trailer = mail.Html.find("&gt;&gt;&gt;RU Varuvevudu Vazi Radur by:<br>");
    ASSERT_NE(trailer, std::string::npos) << mail.Html;
    EXPECT_LT(trailer, mail.Html.find("</body>"));
}

// The template text and the list value are both converted: \xfc turns into \xc3\xbc, \xdf into
// \xc3\x9f and \xeb into \xc3\xab. The literals are split before the letter e because a hex escape
// swallows every hex digit after it.
TEST(BodyFormatTest, LegacyEightBitTextGoesOutAsUtf8) {
    // windows-1252: "Grüße" and a value "Zoë".
    const CParsedMail mail = Compose(Template(BodyFormat::Markdown,
                                              "Gr\xfc\xdf"
                                              "e [[Name]]"),
                                     RecordOf({"Zo\xeb", "ann@example.com"}));
    EXPECT_EQ(mail.Text,
              "Gr\xc3\xbc\xc3\x9f"
              "e Zo\xc3\xab");
    EXPECT_NE(mail.Html.find("Gr\xc3\xbc\xc3\x9f"
                             "e Zo\xc3\xab"),
              std::string::npos);
}

TEST(BodyFormatTest, AttachmentsMakeAMixedAroundTheAlternative) {
    CTempDir dir;
    // The attachment is given by its bare name below, so it has to lie in the project's folder.
    dir.Write("flyer.pdf", "%PDF-1.4 flyer");
    CMessageTemplate message = Template(BodyFormat::Markdown, "See **attached**.");
    message.ProjectPath = dir.File("news.prj");
    message.Attachment = "flyer.pdf";
    const CParsedMail mail = Compose(message, RecordOf({"Ann", "ann@example.com"}));
    // The PDF sits beside the alternative, not in it; inside, a mail reader would take it for
    // another version of the text.
    EXPECT_EQ(mail.Structure,
              "multipart/mixed(multipart/alternative(text/plain,text/html),application/pdf)");
    // Has to stop the test on a mismatch, since the next line reads element 0.
    ASSERT_EQ(mail.Attachments.size(), 1u);
    EXPECT_EQ(mail.Attachments[0].Content, "%PDF-1.4 flyer");
    EXPECT_NE(mail.Html.find("<strong>attached</strong>"), std::string::npos);
}

// An HTML input and the exact text it has to give.
struct CPlainTextCase {
    const char* Html;
    const char* Text;
};

TEST(HtmlToPlainTextTest, WhatAReaderSees) {
    const CPlainTextCase cases[] = {
        {"<p>One\n   two</p><p>Three</p>", "One two\n\nThree"},
        {"<html><head><title>T</title><style>p{}</style></head><body>Hi<br>there"
         "<script>var x = 1;</script></body></html>",
         "Hi\nthere"},
        {"<ul><li>Milk</li><li>Eggs <b>fresh</b></li></ul>", "- Milk\n- Eggs fresh"},
        {"<ol><li>One</li><li>Two<ul><li>Sub</li></ul></li></ol>", "1. One\n2. Two\n  - Sub"},
        {"<p>Go to <a href=\"https://example.com/x\">our site</a>.</p>",
         "Go to our site <https://example.com/x>."},
        {"<a href=\"https://example.com\">https://example.com</a>", "https://example.com"},
        {"<a href=\"mailto:desk@example.com\">desk@example.com</a>", "desk@example.com"},
        {"<pre>a\n  b</pre>", "a\n  b"},
        {"Tom &amp; Jerry &lt;3 &eacute;", "Tom & Jerry <3 \xc3\xa9"},
        {"<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>",
         "A | B\n1 | 2"},
        {"<img src=\"logo.png\" alt=\"Logo\"> text", "Logo text"},
        {"<h1>Title</h1>Body<hr>End", "Title\n\nBody\n\n----------\n\nEnd"},
        {"", ""},
        {"<p><b>unclosed <i>tags", "unclosed tags"},
    };
    for (const CPlainTextCase& c : cases)
        EXPECT_EQ(HtmlToPlainText(c.Html), c.Text) << c.Html;
}

// Builds 500,000 bytes of unclosed <div> tags. A converter that called itself once per level would
// need 100,000 nested calls, so depth has to be bounded or kept off the call stack. The returned
// text is not examined; an overflow would end the test program itself.
TEST(HtmlToPlainTextTest, DeepNestingEndsWithoutRunningOutOfStack) {
    std::string html;
    for (int i = 0; i < 100000; ++i)
        html += "<div>";
    html += "deep";
    EXPECT_NO_FATAL_FAILURE(HtmlToPlainText(html));
}

}  // namespace
