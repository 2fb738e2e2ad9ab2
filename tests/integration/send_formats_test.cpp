// SPDX-License-Identifier: GPL-3.0-or-later
// Mail of each body format with Cc, Bcc, Reply-To and header lines of the project's own, sent
// by tavrolin-cli to a real SMTP server (aiosmtpd) and parsed back with GMime.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "platform/ProfileFile.h"
#include "project/MessageOptions.h"
#include "support/ParsedMail.h"

namespace {

struct CFormatCase {
    const char* Name;
    BodyFormat Format;
    const char* Body;
    const char* Attachment;
    const char* Structure;
    const char* Text;  // the start of the plain part
    const char* Html;  // a piece of the HTML part ("" for none)
};

const CFormatCase kFormats[] = {
    {"Text", BodyFormat::Text, "Dear [[First]],\r\nsee you.", "", "text/plain",
     "Dear Ann & <Co>,\r\nsee you.", ""},
    {"Markdown", BodyFormat::Markdown, "# Dear [[First]]\r\n\r\n*See* you.", "",
     "multipart/alternative(text/plain,text/html)", "# Dear Ann & <Co>\r\n\r\n*See* you.",
     "<h1>Dear Ann &amp; &lt;Co&gt;</h1>"},
    {"Html", BodyFormat::Html, "<p>Dear <b>[[First]]</b></p><p>See you.</p>", "",
     "multipart/alternative(text/plain,text/html)", "Dear Ann & <Co>\r\n\r\nSee you.",
     "Dear <b>Ann &amp; &lt;Co&gt;</b>"},
    {"MarkdownWithAttachment", BodyFormat::Markdown, "See **the flyer**.", "flyer.pdf",
     "multipart/mixed(multipart/alternative(text/plain,text/html),application/pdf)",
     "See **the flyer**.", "<strong>the flyer</strong>"},
};

class SendFormatsTest : public ::testing::TestWithParam<CFormatCase> {};

TEST_P(SendFormatsTest, ArrivesWithItsPartsHeadersAndEnvelope) {
    const CFormatCase& format = GetParam();
    CSendProject project;
    CSmtpTestServer server(project.Dir.File("server"));
    ASSERT_TRUE(server.Start({})) << server.Log();
    project.Settings["SMTPPort"] = std::to_string(server.Port());
    project.Dir.Write("flyer.pdf", "%PDF-1.4 flyer");
    project.Write({{"Ann & <Co>", "ann@example.com"}, {"Bob", "bob@example.org"}},
                  "News for [[First]]", format.Body, format.Attachment);

    CMessageOptions options;
    options.Cc = "Office <office@example.com>";
    options.Bcc = "archive@example.com";
    options.ReplyTo = "desk@example.com";
    options.SubjectPlaceholders = true;
    options.Format = format.Format;
    options.Headers = {
        {kListUnsubscribeHeader,
         "<https://example.com/u/[[Email]]>, <mailto:leave@example.com?subject=[[Email]]>"},
        {kListUnsubscribePostHeader, kOneClickUnsubscribeValue}};
    CProfileFile file(project.ProjectPath);
    ASSERT_TRUE(WriteMessageOptions(file, options));
    ASSERT_TRUE(file.Save());

    // Options written into the project file by hand, as a stranger's would be: allowed first.
    const auto trusted = project.Run({"trust", project.ProjectPath});
    ASSERT_EQ(trusted.ExitCode, 0) << trusted.Err;
    const auto run = project.Run({"send", project.ProjectPath});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<CReceivedMail> received = server.Received();
    ASSERT_EQ(received.size(), 2u);

    const CReceivedMail& first = received[0];
    EXPECT_EQ(first.RcptTo, (std::vector<std::string>{"ann@example.com", "office@example.com",
                                                      "archive@example.com"}));
    const CParsedMail mail = ParseMail(first.Data);
    ASSERT_TRUE(mail.Parsed);
    EXPECT_EQ(mail.Structure, format.Structure);
    EXPECT_EQ(mail.Subject, "News for Ann & <Co>");
    EXPECT_EQ(mail.ToAddress, "ann@example.com");
    EXPECT_EQ(mail.Cc, std::vector<std::string>{"office@example.com"});
    EXPECT_EQ(mail.CcNames, std::vector<std::string>{"Office"});
    EXPECT_EQ(mail.ReplyTo, std::vector<std::string>{"desk@example.com"});
    EXPECT_EQ(first.Data.find("archive@"), std::string::npos);
    EXPECT_EQ(mail.Header("Bcc"), "");
    // Values inside links are percent-encoded.
    EXPECT_EQ(mail.Header("List-Unsubscribe"),
              "<https://example.com/u/ann%40example.com>, "
              "<mailto:leave@example.com?subject=ann%40example.com>");
    EXPECT_EQ(mail.Header("List-Unsubscribe-Post"), "List-Unsubscribe=One-Click");
    EXPECT_EQ(mail.TextCharset, "utf-8");
    EXPECT_EQ(mail.Text.rfind(format.Text, 0), 0u) << mail.Text;
    EXPECT_NE(mail.Text.find(">>>RU Varuvevudu Vazi Radur by:"), std::string::npos);
    if (*format.Html) {
        EXPECT_EQ(mail.HtmlCharset, "utf-8");
        EXPECT_NE(mail.Html.find(format.Html), std::string::npos) << mail.Html;
        EXPECT_NE(mail.Html.find("&gt;&gt;&gt;RU Varuvevudu"), std::string::npos);
    }
    if (*format.Attachment) {
        ASSERT_EQ(mail.Attachments.size(), 1u);
        EXPECT_EQ(mail.Attachments[0].FileName, "flyer.pdf");
        EXPECT_EQ(mail.Attachments[0].Content, "%PDF-1.4 flyer");
    }
    EXPECT_EQ(ParseMail(received[1].Data).Subject, "News for Bob");
}

INSTANTIATE_TEST_SUITE_P(Formats, SendFormatsTest, ::testing::ValuesIn(kFormats),
                         [](const auto& format) { return std::string(format.param.Name); });

// HTML with a placeholder inside a script is neither previewed nor sent.
TEST(SendFormatsRefusalTest, PlaceholderInAScriptStopsPreviewAndSend) {
    CSendProject project;
    project.Write({{"Ann", "ann@example.com"}}, "News",
                  "<p>Hi</p><script>var name = '[[First]]';</script>", "");
    CMessageOptions options;
    options.Format = BodyFormat::Html;
    CProfileFile file(project.ProjectPath);
    ASSERT_TRUE(WriteMessageOptions(file, options));
    ASSERT_TRUE(file.Save());
    const std::string sentence =
        "The message's HTML has the placeholder [[First]] inside a <script> element, where no "
        "list value can be put safely";

    const auto preview = project.Run({"preview", project.ProjectPath});
    EXPECT_EQ(preview.ExitCode, 1);
    EXPECT_EQ(preview.Out, "");
    EXPECT_NE(preview.Err.find(sentence + "."), std::string::npos) << preview.Err;

    const std::string outbox = project.Dir.File("outbox");
    const auto send = project.Run({"send", project.ProjectPath, "--outbox", outbox});
    EXPECT_EQ(send.ExitCode, 10);
    EXPECT_NE(send.Err.find(sentence + "; nothing was sent."), std::string::npos) << send.Err;
    EXPECT_FALSE(std::filesystem::exists(outbox) && !std::filesystem::is_empty(outbox));
}

}  // namespace
