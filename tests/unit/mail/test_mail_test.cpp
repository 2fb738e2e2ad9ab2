// SPDX-License-Identifier: GPL-3.0-or-later
// Test mails: one record's mail to one address, the project untouched, "[Test]" in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SendRunFixture.h"
#include "mail/TestSend.h"
#include "project/RecordStatus.h"

namespace {

class TestMailTest : public SendRunTest {
protected:
    void SetUp() override {
        SendRunTest::SetUp();
        OpenProject({"r0@example.com", "r1@example.com", "r2@example.com"}, 2);
        Doc.SetRecordStatus(0, StatusSent);
        Doc.SetRecordStatus(1, StatusBadAddress);
        ASSERT_TRUE(Doc.WriteStatusFile());
        CMessageOptions options;
        options.Cc = "office@example.com";
        options.Bcc = "archive@example.com";
        Doc.SetMessageOptions(options);
        StatusBefore = StatusFileOnDisk();
        ProjectBefore = CTempDir::Read(ProjectPath);
    }
    void ExpectProjectUntouched() {
        EXPECT_EQ(Statuses(), (std::vector<int>{StatusSent, StatusBadAddress, StatusNone}));
        EXPECT_EQ(Doc.GetResumeIndex(), 2);
        EXPECT_EQ(StatusFileOnDisk(), StatusBefore);
        EXPECT_EQ(CTempDir::Read(ProjectPath), ProjectBefore);
    }
    std::string StatusBefore, ProjectBefore;
};

TEST_F(TestMailTest, RecordsMailGoesToTheGivenAddressAloneAndChangesNothing) {
    const CResult result = SendTestMail(Context, 1, "me@example.org");
    ASSERT_TRUE(result.Ok()) << result.Describe();
    ASSERT_EQ(Script.Calls.size(), 1u);
    EXPECT_EQ(Script.Calls[0].Recipient, "me@example.org");
    EXPECT_TRUE(Script.Calls[0].Copies.empty());
    // The mail itself is the record's, exactly as the run would send it.
    EXPECT_EQ(Script.Calls[0].Text.rfind("To: r1@example.com\r\nCc: office@example.com\r\n", 0), 0u)
        << Script.Calls[0].Text;
    EXPECT_NE(Script.Calls[0].Text.find("Dear Name1,"), std::string::npos);
    EXPECT_EQ(Script.Calls[0].Text.find("[Test]"), std::string::npos);
    EXPECT_NE(Log().find("[Test] me@example.org\tIndex=1\tStatus=0\n"), std::string::npos) << Log();
    EXPECT_EQ(Window.LastStatus(), "Test mail sent to me@example.org");
    ExpectProjectUntouched();
}

TEST_F(TestMailTest, WithoutAnAddressItGoesToTheReturnAddress) {
    ASSERT_TRUE(SendTestMail(Context, 0, "").Ok());
    ASSERT_EQ(Script.Calls.size(), 1u);
    EXPECT_EQ(Script.Calls[0].Recipient, "sender@example.com");
    ExpectProjectUntouched();
}

TEST_F(TestMailTest, FailuresAreSaidAndChangeNothing) {
    const struct {
        const char* What;
        int Record;
        const char* Address;
        int ScriptedResult;
        ErrorKind Kind;
    } cases[] = {
        {"unusable address", 0, "me at home", 0, ErrorKind::Compose},
        {"no such record", 3, "me@example.org", 0, ErrorKind::Compose},
        {"refused by the server", 0, "me@example.org", 554, ErrorKind::Refused},
    };
    for (const auto& c : cases) {
        Script.Calls.clear();
        Script.Results[0] = c.ScriptedResult;
        const CResult result = SendTestMail(Context, c.Record, c.Address);
        EXPECT_EQ(result.Kind, c.Kind) << c.What;
        EXPECT_FALSE(EnglishText(result.Describe()).empty()) << c.What;
        ExpectProjectUntouched();
    }
}

// Refused before connecting, as the run refuses it.
TEST_F(TestMailTest, HtmlWithAPlaceholderInAScriptIsNotSent) {
    Doc.SetBody("<script>var name = '[[First]]';</script>");
    CMessageOptions options = Doc.GetMessageOptions();
    options.Format = BodyFormat::Html;
    Doc.SetMessageOptions(options);
    const CResult result = SendTestMail(Context, 1, "me@example.org");
    EXPECT_EQ(result.Kind, ErrorKind::Compose);
    EXPECT_NE(EnglishText(result.Describe()).find("[[First]] inside a <script> element"),
              std::string::npos)
        << result.Describe();
    EXPECT_EQ(Script.Transports, 0);
    EXPECT_TRUE(Script.Calls.empty());
    ExpectProjectUntouched();
}

}  // namespace
