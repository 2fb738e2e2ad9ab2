// SPDX-License-Identifier: GPL-3.0-or-later
// Attachments the HTML shows by a cid: link go inline beside it in a multipart/related, each
// with a Content-ID of its own that the link names; the others stay attachments. Every mail is
// read back with Python's strict parser, each link resolved to its part.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "message/Compose.h"
#include "support/ParsedMail.h"
#include "support/StrictMailParse.h"
#include "support/TestFrontEnd.h"

namespace {

struct CFile {
    const char* Name;
    const char* Content;
};

struct CInlineCase {
    const char* What;
    BodyFormat Format;
    const char* Body;
    std::vector<CFile> Files;
    const char* Structure;
    // Each cid: link of the HTML as resolved: "ID-START -> type disposition= filename=", the
    // id being ID-START, 32 hex digits, "@example.org".
    std::vector<std::string> Cids;
    std::vector<std::string> InHtml;  // each must stand in the HTML part
};

const CFile kLogo{"logo.png", "\x89PNG logo"};
const CFile kFlyer{"flyer.pdf", "%PDF flyer"};

const CInlineCase kCases[] = {
    {"an image the HTML shows, beside a plain attachment",
     BodyFormat::Html,
     "<p><img src=\"cid:logo.png\" alt=\"Logo\"> Hello</p>",
     {kLogo, kFlyer},
     "multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html),image/png),"
     "application/pdf)",
     {"logo.png. -> image/png disposition=inline filename=logo.png"},
     {}},
    {"only images the HTML shows: no multipart/mixed",
     BodyFormat::Html,
     "<img src='CID:logo.png'><div style=\"background: url(cid:flyer.pdf)\">x</div>",
     {kLogo, kFlyer},
     "multipart/related(multipart/alternative(text/plain,text/html),image/png,application/pdf)",
     {"logo.png. -> image/png disposition=inline filename=logo.png",
      "flyer.pdf. -> application/pdf disposition=inline filename=flyer.pdf"},
     {}},
    {"a Markdown image, its name with a blank and a non-ASCII letter",
     BodyFormat::Markdown,
     "![Logo](<cid:Firmen Logo \xc3\xbc.png>) Hello",
     {{"Firmen Logo \xc3\xbc.png", "\x89PNG"}},
     "multipart/related(multipart/alternative(text/plain,text/html),image/png)",
     {"Firmen-Logo---.png. -> image/png disposition=inline filename=Firmen Logo \xc3\xbc.png"},
     {"alt=\"Logo\""}},
    {"two links to one image: one part, both links to it",
     BodyFormat::Html,
     "<img src=\"cid:logo.png\"><img src=\"cid:logo.png\" alt=\"again\">",
     {kLogo},
     "multipart/related(multipart/alternative(text/plain,text/html),image/png)",
     {"logo.png. -> image/png disposition=inline filename=logo.png",
      "logo.png. -> image/png disposition=inline filename=logo.png"},
     {}},
    {"a link naming no attached file, and a name in the text, show nothing inline",
     BodyFormat::Html,
     "<img src=\"cid:other.png\"> cid:logo.png <img src=\"cid:logo.pn\">",
     {kLogo},
     "multipart/mixed(multipart/alternative(text/plain,text/html),image/png)",
     {"other.png -> unresolved", "logo.pn -> unresolved"},
     {"<img src=\"cid:other.png\"> cid:logo.png <img src=\"cid:logo.pn\">"}},
    {"a plain text body keeps its attachments",
     BodyFormat::Text,
     "See cid:logo.png",
     {kLogo},
     "multipart/mixed(text/plain,image/png)",
     {},
     {}},
};

TEST(InlinePartsTest, LinkedAttachmentsGoInlineAndResolveByTheirContentId) {
    for (const CInlineCase& c : kCases) {
        CTempDir dir;
        CMessageTemplate message;
        message.FieldNames = {"Name", "Email"};
        message.EmailField = 1;
        message.Subject =
            "Gr\xc3\xbc\xc3\x9f"
            "e";
        message.Body = c.Body;
        message.Options.Format = c.Format;
        message.ProjectPath = dir.File("news.prj");
        std::string attachments;
        for (const CFile& file : c.Files) {
            dir.Write(file.Name, file.Content);
            attachments += (attachments.empty() ? "" : ";") + std::string(file.Name);
        }
        message.Attachment = attachments;
        CRecordValues record;
        record.Values = {"\xc5\x81ukasz", "ann@example.com"};
        CComposeOptions options;
        options.Date = 1700000000;
        options.MessageId = "fixed@example.org";
        std::string out;
        CCoreText error;
        ASSERT_EQ(ComposeRecordMessage(message, record, {"Desk", "desk@example.org"}, options, out,
                                       &error),
                  ComposeError::None)
            << c.What << ": " << EnglishText(error);

        const CStrictMail mail = ParseMailStrictly(out);
        ASSERT_TRUE(mail.Ok) << c.What << ": " << mail.Error;
        EXPECT_EQ(mail.Structure, c.Structure) << c.What;
        ASSERT_EQ(mail.Cids.size(), c.Cids.size()) << c.What;
        for (std::size_t i = 0; i < c.Cids.size(); ++i) {
            const std::string& expected = c.Cids[i];
            const std::size_t arrow = expected.find(" -> ");
            const std::string start = expected.substr(0, arrow);
            const bool unresolved = expected.ends_with("unresolved");
            const std::regex id(unresolved ? std::regex_replace(start, std::regex("\\."), "\\.")
                                           : std::regex_replace(start, std::regex("\\."), "\\.") +
                                                 "[0-9a-f]{32}@example\\.org");
            const std::string& got = mail.Cids[i];
            const std::size_t gotArrow = got.find(" -> ");
            EXPECT_TRUE(std::regex_match(got.substr(0, gotArrow), id)) << c.What << ": " << got;
            EXPECT_EQ(got.substr(gotArrow), expected.substr(arrow)) << c.What;
        }
        if (c.Cids.size() == 2 && !c.Cids[0].ends_with("unresolved") && c.Cids[0] == c.Cids[1]) {
            EXPECT_EQ(mail.Cids[0], mail.Cids[1]) << c.What;
        }
        const CParsedMail parsed = ParseMail(out);
        for (const std::string& part : c.InHtml)
            EXPECT_NE(parsed.Html.find(part), std::string::npos) << c.What << "\n" << parsed.Html;
    }
}

// Each mail gives its parts ids of their own, so no reader takes one mail's image for another's.
TEST(InlinePartsTest, ContentIdsDifferFromMailToMail) {
    CTempDir dir;
    dir.Write("logo.png", "\x89PNG");
    CMessageTemplate message;
    message.FieldNames = {"Email"};
    message.EmailField = 0;
    message.Body = "<img src=\"cid:logo.png\">";
    message.Options.Format = BodyFormat::Html;
    message.ProjectPath = dir.File("news.prj");
    message.Attachment = "logo.png";
    CRecordValues record;
    record.Values = {"ann@example.com"};
    std::string first, second;
    ASSERT_EQ(ComposeRecordMessage(message, record, {"Desk", "desk@example.org"}, {}, first),
              ComposeError::None);
    ASSERT_EQ(ComposeRecordMessage(message, record, {"Desk", "desk@example.org"}, {}, second),
              ComposeError::None);
    const CStrictMail a = ParseMailStrictly(first), b = ParseMailStrictly(second);
    ASSERT_EQ(a.Cids.size(), 1u);
    ASSERT_EQ(b.Cids.size(), 1u);
    EXPECT_NE(a.Cids[0], b.Cids[0]);
}

}  // namespace
