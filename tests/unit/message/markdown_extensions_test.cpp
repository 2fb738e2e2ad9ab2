// SPDX-License-Identifier: GPL-3.0-or-later
// GitHub-flavoured Markdown bodies: tables, strikethrough, autolinks and task lists in the
// HTML part, tables laid out as aligned text in the plain part, and list values that stay
// text whatever they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/Compose.h"
#include "support/ParsedMail.h"
#include "support/StrictMailParse.h"
#include "support/TestFrontEnd.h"

namespace {

CMessageTemplate MarkdownTemplate(const std::string& body) {
    CMessageTemplate message;
    message.FieldNames = {"Name", "Email"};
    message.EmailField = 1;
    message.Subject = "Programm";
    message.Body = body;
    message.Options.Format = BodyFormat::Markdown;
    message.Options.Trailer = false;
    return message;
}

std::string ComposeText(const CMessageTemplate& message, const std::string& name) {
    CRecordValues record;
    record.Values = {name, "ann@example.com"};
    CComposeOptions options;
    options.Date = 1700000000;
    options.MessageId = "fixed@tavrolin.test";
    std::string out;
    CCoreText error;
    EXPECT_EQ(
        ComposeRecordMessage(message, record, {"Desk", "desk@example.org"}, options, out, &error),
        ComposeError::None)
        << EnglishText(error);
    return out;
}

struct CExtensionCase {
    const char* What;
    const char* Body;
    const char* Value;
    std::vector<std::string> InHtml;
    std::vector<std::string> NotInHtml;
};

const CExtensionCase kExtensionCases[] = {
    {"table with alignments",
     "| Zeit | B\xc3\xbchne |\n|:--|:-:|\n| 10:00 | [[Name]] |",
     "Wiese",
     {"<table>", "<th align=\"left\">Zeit</th>", "<th align=\"center\">B\xc3\xbchne</th>",
      "<td align=\"center\">Wiese</td>"},
     {}},
    {"a value's pipe stays inside its cell",
     "| A | B |\n|---|---|\n| [[Name]] | x |",
     "one | two",
     {"<td>one | two</td>\r\n<td>x</td>"},
     {"<td>two"}},
    {"a value's line break stays inside its row",
     "| A | B |\n|---|---|\n| [[Name]] | x |",
     "one\ntwo",
     {"<td>one two</td>\r\n<td>x</td>"},
     {}},
    {"strikethrough", "Price ~~10~~ 8 for [[Name]]", "Ann", {"<del>10</del> 8 for Ann"}, {}},
    {"a value's tildes strike nothing", "Hi [[Name]]", "~~Ann~~", {"Hi ~~Ann~~"}, {"<del>"}},
    {"task list",
     "- [ ] pack\n- [x] book for [[Name]]",
     "Ann",
     {"<li><input type=\"checkbox\" disabled=\"\" /> pack</li>",
      "<li><input type=\"checkbox\" checked=\"\" disabled=\"\" /> book for Ann</li>"},
     {}},
    {"autolinks of the template's own text",
     "See www.example.org, https://example.org/p or desk@example.org, [[Name]]",
     "Ann",
     {"<a href=\"http://www.example.org\">www.example.org</a>",
      "<a href=\"https://example.org/p\">https://example.org/p</a>",
      "<a href=\"mailto:desk@example.org\">desk@example.org</a>"},
     {}},
    {"a value's web address stays text",
     "Hi [[Name]]",
     "www.evil.example",
     {"Hi www.evil.example"},
     {"<a"}},
    {"a value's URL stays text",
     "Hi [[Name]]",
     "https://evil.example/x",
     {"Hi https://evil.example/x"},
     {"<a"}},
    {"a value's e-mail address stays text",
     "Hi [[Name]] there",
     "eve@evil.example",
     {"Hi eve@evil.example there"},
     {"<a", "\x1f"}},
    {"a value's address beside the template's text stays text",
     "Mail:[[Name]].",
     "eve@evil.example",
     {"Mail:eve@evil.example."},
     {"<a"}},
    {"a value's address inside a table cell stays text",
     "| A |\n|---|\n| [[Name]] |",
     "eve@evil.example",
     {"<td>eve@evil.example</td>"},
     {"<a"}},
    {"a value in a link target the template writes",
     "[write](mailto:[[Name]])",
     "eve@evil.example",
     {"<a href=\"mailto:eve@evil.example\">write</a>"},
     {"%1F", "\x1f"}},
    {"raw HTML stays out",
     "<b>[[Name]]</b> <script>x()</script>",
     "Ann",
     {"raw HTML omitted"},
     {"<script>", "<b>"}},
};

TEST(MarkdownExtensionsTest, HtmlPartOfEachExtension) {
    for (const CExtensionCase& c : kExtensionCases) {
        const CParsedMail mail = ParseMail(ComposeText(MarkdownTemplate(c.Body), c.Value));
        ASSERT_TRUE(mail.Parsed) << c.What;
        for (const std::string& part : c.InHtml)
            EXPECT_NE(mail.Html.find(part), std::string::npos) << c.What << "\n" << mail.Html;
        for (const std::string& part : c.NotInHtml)
            EXPECT_EQ(mail.Html.find(part), std::string::npos) << c.What << "\n" << mail.Html;
    }
}

struct CPlainTableCase {
    const char* What;
    const char* Body;
    const char* Value;
    const char* Text;  // the plain part, exactly
};

const CPlainTableCase kPlainTableCases[] = {
    {"columns aligned as the rule row says",
     "Programm f\xc3\xbcr [[Name]]:\n\n"
     "| Zeit | B\xc3\xbchne | Preis |\n|:--|:-:|--:|\n"
     "| 10:00 | Haupthalle | 5 \xe2\x82\xac |\n| 12:30 | *Wiese* | 12 \xe2\x82\xac |\n\nBis bald.",
     "Ann",
     "Programm f\xc3\xbcr Ann:\r\n\r\n"
     "Zeit     B\xc3\xbchne     Preis\r\n"
     "-----  ----------  -----\r\n"
     "10:00  Haupthalle    5 \xe2\x82\xac\r\n"
     "12:30    Wiese      12 \xe2\x82\xac\r\n"
     "\r\nBis bald."},
    {"a value's pipe and line break stay in its cell; one above keeps its break",
     "Dear [[Name]],\n| A | B |\n|---|---|\n| [[Name]] | x |", "a|b\nc",
     "Dear a|b\r\nc,\r\n"
     "A      B\r\n"
     "-----  -\r\n"
     "a|b c  x"},
    {"a row short of cells, a link, struck and coded text",
     "| Was | Wo |\n|---|---|\n| ~~alt~~ `neu` |\n| [Plan](https://example.org/p) | "
     "https://example.org |",
     "Ann",
     "Was                           Wo\r\n"
     "----------------------------  -------------------\r\n"
     "~~alt~~ neu\r\n"
     "Plan <https://example.org/p>  https://example.org"},
    {"text without a table stays as typed", "| not a table\n\n* [[Name]] *", "Ann",
     "| not a table\r\n\r\n* Ann *"},
};

TEST(MarkdownExtensionsTest, PlainPartLaysOutTablesAsAlignedText) {
    for (const CPlainTableCase& c : kPlainTableCases) {
        const CParsedMail mail = ParseMail(ComposeText(MarkdownTemplate(c.Body), c.Value));
        ASSERT_TRUE(mail.Parsed) << c.What;
        EXPECT_EQ(mail.Text, c.Text) << c.What;
    }
}

// A template typed in windows-1252 comes out UTF-8 in both parts, table and all.
TEST(MarkdownExtensionsTest, LegacyTemplateWithATableGoesOutAsUtf8) {
    const CParsedMail mail =
        ParseMail(ComposeText(MarkdownTemplate("Gr\xfc\xdf"
                                               "e\n\n| B\xfchne |\n|---|\n| [[Name]] |"),
                              "Zo\xeb"));
    EXPECT_EQ(mail.Text,
              "Gr\xc3\xbc\xc3\x9f"
              "e\r\n\r\nB\xc3\xbchne\r\n-----\r\nZo\xc3\xab");
    EXPECT_NE(mail.Html.find("<td>Zo\xc3\xab</td>"), std::string::npos) << mail.Html;
}

TEST(MarkdownExtensionsTest, StrictParserReadsTheMailWithATable) {
    const CStrictMail mail = ParseMailStrictly(ComposeText(
        MarkdownTemplate("Hallo [[Name]]\n\n| Zeit | B\xc3\xbchne |\n|---|---|\n| 10:00 | Wiese |"),
        "\xc5\x81ukasz"));
    ASSERT_TRUE(mail.Ok) << mail.Error;
    EXPECT_EQ(mail.Structure, "multipart/alternative(text/plain,text/html)");
    EXPECT_EQ(mail.Parts, (std::vector<std::string>{
                              "text/plain charset=utf-8 disposition= filename= content-id=",
                              "text/html charset=utf-8 disposition= filename= content-id="}));
}

}  // namespace
