// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of one record's mail: merged headers, the body to show with placeholders that
// name no field marked, and why the run would not send it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/MailPreview.h"

namespace {

CRecordValues Record(const std::string& name, const std::string& email) {
    CRecordValues record;
    record.Values.push_back(name);
    record.Values.push_back(email);
    return record;
}

CMessageTemplate Message(BodyFormat format, const std::string& body) {
    CMessageTemplate message;
    message.FieldNames = {"Name", "Email"};
    message.EmailField = 1;
    message.Subject = "Hello [[Name]]";
    message.Body = body;
    message.Options.Format = format;
    message.Options.SubjectPlaceholders = true;
    message.Options.Trailer = false;
    return message;
}

std::string Header(const CMailPreview& preview, const std::string& name) {
    for (const auto& [key, value] : preview.Headers)
        if (key == name)
            return value;
    return "(none)";
}

TEST(MailPreviewTest, HeadersAreMergedBccIncluded) {
    CMessageTemplate message = Message(BodyFormat::Text, "Hi");
    message.Options.Cc = "Boss <boss@example.com>";
    message.Options.Bcc = "archive@example.com";
    message.Options.Headers = {{"X-Id", "[[Email]]"}};
    const CMailPreview preview =
        PreviewRecord(message, Record("Ann", "ann@example.com"), {"Desk", "desk@example.org"});
    EXPECT_EQ(Header(preview, "To"), "ann@example.com");
    EXPECT_EQ(Header(preview, "Cc"), "Boss <boss@example.com>");
    EXPECT_EQ(Header(preview, "Bcc"), "archive@example.com");
    EXPECT_EQ(Header(preview, "Reply-To"), "(none)");
    EXPECT_EQ(Header(preview, "From"), "Desk <desk@example.org>");
    EXPECT_EQ(Header(preview, "Subject"), "Hello Ann");
    EXPECT_EQ(Header(preview, "X-Id"), "ann@example.com");
    EXPECT_TRUE(preview.Problem.Empty()) << preview.Problem;
}

TEST(MailPreviewTest, UnknownPlaceholdersAreMarkedInTheTextButNotInsideTags) {
    const struct {
        BodyFormat Format;
        const char* Body;
        bool Rendered;
    } cases[] = {
        {BodyFormat::Text, "Dear [[Nmae]] <b>&", false},
        {BodyFormat::Markdown, "Dear [[Nmae]], [link](https://x.example/[[Nmae]])", true},
        {BodyFormat::Html, "<p title=\"[[Nmae]]\">Dear [[Nmae]]</p>", true},
    };
    for (const auto& c : cases) {
        const CMailPreview preview = PreviewRecord(
            Message(c.Format, c.Body), Record("Ann", "ann@example.com"), {"Desk", "d@example.org"});
        EXPECT_EQ(preview.Rendered, c.Rendered) << c.Body;
        EXPECT_EQ(preview.UnknownPlaceholders, std::vector<std::string>{"Nmae"}) << c.Body;
        const std::string mark = std::string("<span class=\"") + kUnknownPlaceholderClass;
        const std::size_t first = preview.BodyHtml.find(mark);
        ASSERT_NE(first, std::string::npos) << preview.BodyHtml;
        EXPECT_EQ(preview.BodyHtml.find(mark, first + 1), std::string::npos) << preview.BodyHtml;
        EXPECT_NE(preview.BodyHtml.find("Dear " + mark), std::string::npos) << preview.BodyHtml;
    }
    // A plain text is escaped for showing.
    const CMailPreview text =
        PreviewRecord(Message(BodyFormat::Text, "a <b> & c"), Record("Ann", "ann@example.com"), {});
    EXPECT_NE(text.BodyHtml.find("a &lt;b&gt; &amp; c"), std::string::npos) << text.BodyHtml;
}

TEST(MailPreviewTest, SaysWhyTheRunWouldNotSendIt) {
    CMessageTemplate message = Message(BodyFormat::Text, "Hi");
    EXPECT_NE(EnglishText(PreviewRecord(message, Record("Ann", "no-address"), {}).Problem)
                  .find("bad address"),
              std::string::npos);
    message.Options.Cc = "[[Name]]";
    EXPECT_NE(EnglishText(PreviewRecord(message, Record("Ann", "ann@example.com"), {}).Problem)
                  .find("Cc"),
              std::string::npos);
    message.Options.Cc = "";
    message.Attachment = "/nonexistent/flyer.pdf";
    EXPECT_NE(EnglishText(PreviewRecord(message, Record("Ann", "ann@example.com"), {}).Problem)
                  .find("flyer"),
              std::string::npos);
}

// HTML the run refuses shows why, and no body.
TEST(MailPreviewTest, HtmlWithAPlaceholderInAScriptShowsOnlyWhy) {
    const CMailPreview preview =
        PreviewRecord(Message(BodyFormat::Html, "<p>Hi</p><script>go('[[Name]]')</script>"),
                      Record("Ann", "ann@example.com"), {});
    EXPECT_EQ(EnglishText(preview.Problem),
              "The message's HTML has the placeholder [[Name]] inside a <script> element, where "
              "no list value can be put safely.");
    EXPECT_EQ(preview.BodyHtml, "");
    EXPECT_EQ(Header(preview, "To"), "ann@example.com");
}

}  // namespace
