// SPDX-License-Identifier: GPL-3.0-or-later
// The message options in section "Message" of the project file.
#include <gtest/gtest.h>

#include <string>

#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "project/MessageOptions.h"
#include "support/TestFrontEnd.h"

namespace {

// These tests save mail options to the "Message" section of a project file and read them back,
// then check the parser for a single header line. The fixture writes a small project into a
// temporary folder, and the tests open it in a document or change its section directly through
// CProfileFile. Results are then read by a second document or a newly made profile object, so what
// is compared comes from disk and not from memory.
class MessageOptionsTest : public ::testing::Test {
protected:
    // Returns the path of the written file. No message options are set here, and the tests rely on
    // a project opened from this path having the defaults.
    std::string WriteProject() {
        CTabProject project;
        project.List = "First\tEmail\nAnn\tann@example.com\n";
        project.Subject = "Hello";
        project.Body = "Dear [[First]]";
        project.SelectedCount = 1;
        project.EmailFieldIndex = 1;
        return WriteTabProject(Dir, "news", project);
    }

    CTempDir Dir;
    CScriptedPrompt Prompt;
};

// Each value here must differ from its default: a field left at the default would compare equal
// even if saving or opening dropped it. A field added to CMessageOptions needs a value here too.
CMessageOptions EveryOption() {
    CMessageOptions options;
    // The quoted name holds a comma and the second entry is a placeholder, so the list has to come
    // back as the same text, quotes included.
    options.Cc = "\"Lee, Ann\" <ann@example.com>, [[Boss]]";
    options.Bcc = "archive@example.com";
    options.ReplyTo = "desk@example.com";
    options.SubjectPlaceholders = true;
    options.Format = BodyFormat::Markdown;
    options.Headers = {{kListUnsubscribeHeader, "<https://example.com/u/[[Id]]>"},
                       {kListUnsubscribePostHeader, kOneClickUnsubscribeValue}};
    options.Trailer = false;
    return options;
}

TEST_F(MessageOptionsTest, OptionsSurviveSaveAndOpen) {
    const std::string path = WriteProject();
    CTavrolinDoc doc;
    doc.SetPrompt(&Prompt);
    ASSERT_TRUE(doc.OpenProject(path));
    // Starting from the defaults shows that the options read later come from the save below.
    EXPECT_TRUE(doc.GetMessageOptions().IsDefault());
    doc.SetMessageOptions(EveryOption());
    ASSERT_TRUE(doc.SaveProject(path));

    CTavrolinDoc reopened;
    reopened.SetPrompt(&Prompt);
    ASSERT_TRUE(reopened.OpenProject(path));
    EXPECT_EQ(reopened.GetMessageOptions(), EveryOption());
    // The options must reach the message template too, not just the getter.
    EXPECT_EQ(reopened.MessageTemplate().Options, EveryOption());
}

TEST_F(MessageOptionsTest, ProjectWithTheDefaultsIsSavedWithoutTheSection) {
    const std::string path = WriteProject();
    CTavrolinDoc doc;
    doc.SetPrompt(&Prompt);
    ASSERT_TRUE(doc.OpenProject(path));
    ASSERT_TRUE(doc.SaveProject(path));
    EXPECT_FALSE(CProfileFile(path).HasSection("Message"));
}

TEST_F(MessageOptionsTest, GoingBackToTheDefaultsIsKeptAndDropsOldHeaderLines) {
    const std::string path = WriteProject();
    CTavrolinDoc doc;
    doc.SetPrompt(&Prompt);
    ASSERT_TRUE(doc.OpenProject(path));
    doc.SetMessageOptions(EveryOption());
    ASSERT_TRUE(doc.SaveProject(path));
    // Apart from one header this is all defaults, so Cc, Format and the rest must lose their saved
    // values. The first save had two header lines and this one has one; a Header2 left in the file
    // would come back on opening as an extra header.
    CMessageOptions fewer;
    fewer.Headers = {{"X-Campaign", "spring"}};
    doc.SetMessageOptions(fewer);
    ASSERT_TRUE(doc.SaveProject(path));

    CTavrolinDoc reopened;
    reopened.SetPrompt(&Prompt);
    ASSERT_TRUE(reopened.OpenProject(path));
    EXPECT_EQ(reopened.GetMessageOptions(), fewer);
    // "none" is the fallback for a missing key, so getting it shows the key is gone.
    EXPECT_EQ(CProfileFile(path).GetString("Message", "Header2", "none"), "none");
}

TEST_F(MessageOptionsTest, ValueWithALineBreakFailsTheSave) {
    const std::string path = WriteProject();
    CTavrolinDoc doc;
    doc.SetPrompt(&Prompt);
    ASSERT_TRUE(doc.OpenProject(path));
    CMessageOptions options;
    // Written as it stands, the part after the break would begin a line of its own in the project
    // file.
    options.Cc = "a@example.com\r\nBcc: evil@example.com";
    doc.SetMessageOptions(options);
    EXPECT_FALSE(doc.SaveProject(path));
    EXPECT_FALSE(CProfileFile(path).HasSection("Message"));
}

TEST_F(MessageOptionsTest, UnusableLinesInTheFileArePassedOver) {
    const std::string path = WriteProject();
    CProfileFile project(path);
    // The lines are set directly in the file, past the checks a document makes on saving.
    ASSERT_TRUE(project.SetString("Message", "Format", "rtf"));
    ASSERT_TRUE(project.SetString("Message", "Header1", "Subject: overridden"));
    ASSERT_TRUE(project.SetString("Message", "Header2", "no colon"));
    ASSERT_TRUE(project.SetString("Message", "Header3", "X-Kept: yes"));
    ASSERT_TRUE(project.Save());
    const CMessageOptions options = ReadMessageOptions(CProfileFile(path));
    EXPECT_EQ(options.Format, BodyFormat::Text);
    // Header1 and Header2 are dropped, yet Header3 is still read: an unusable line does not end
    // the numbered run.
    EXPECT_EQ(options.Headers, (std::vector<CHeaderLine>{{"X-Kept", "yes"}}));
    EXPECT_TRUE(options.Trailer);
}

struct HeaderLineCase {
    const char* Text;
    bool Usable;
    const char* Name;
    const char* Value;
};

TEST(HeaderLineTest, NamesTheMailIsBuiltWithAreRefused) {
    // The name ends at the first colon and blanks around both parts are trimmed, so "  X-Tag :  a:
    // b  " gives "X-Tag" and "a: b". An empty value is allowed, an empty name is not. Refused
    // names match in any case, as "content-type" and "BCC" show.
    const HeaderLineCase cases[] = {
        {"List-Unsubscribe: <mailto:u@example.com>", true, "List-Unsubscribe",
         "<mailto:u@example.com>"},
        {"  X-Tag :  a: b  ", true, "X-Tag", "a: b"},
        {"X-Empty:", true, "X-Empty", ""},
        {"Reply-To: x@example.com", false, "", ""},
        {"content-type: text/html", false, "", ""},
        {"BCC: x@example.com", false, "", ""},
        {"Bad Name: x", false, "", ""},
        {": no name", false, "", ""},
        {"X-Split: a\r\nBcc: b@example.com", false, "", ""},
        {"X-Caf\xc3\xa9: x", false, "", ""},
    };
    for (const HeaderLineCase& c : cases) {
        CHeaderLine header;
        std::string problem;
        EXPECT_EQ(ParseHeaderLine(c.Text, header, problem), c.Usable) << c.Text;
        if (c.Usable) {
            EXPECT_EQ(header.Name, c.Name);
            EXPECT_EQ(header.Value, c.Value);
        } else {
            // A refusal has to come with a reason. The empty Name and Value in the refused rows
            // are not compared.
            EXPECT_FALSE(problem.empty()) << c.Text;
        }
    }
}

}  // namespace
