// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/TavrolinDoc.h"
#include "support/TestFrontEnd.h"

namespace {

struct CMessageParts {
    std::string To, Subject, Attachment, Body;
};

CMessageParts PartsOf(const CTavrolinDoc& doc) {
    return {doc.GetMessageTo(), doc.GetSubject(), doc.GetAttachment(), doc.GetBody()};
}

void ExpectParts(const CMessageParts& expected, const CMessageParts& actual) {
    EXPECT_EQ(expected.To, actual.To);
    EXPECT_EQ(expected.Subject, actual.Subject);
    EXPECT_EQ(expected.Attachment, actual.Attachment);
    EXPECT_EQ(expected.Body, actual.Body);
}

class MessageFileTest : public ::testing::Test {
protected:
    // A document whose message file is name in the temp folder, with content written there.
    bool ReadFrom(const std::string& content, const std::string& name = "message.txt") {
        Doc.SetMessageFile(Dir.Write(name, content));
        return Doc.ReadMessageFile();
    }

    CTempDir Dir;
    CTavrolinDoc Doc;
};

struct CReadCase {
    const char* Name;
    std::string File;
    CMessageParts Expected;
};

TEST_F(MessageFileTest, ReadsHeaderAndBody) {
    const std::string longBody(40000, 'x');
    const CReadCase cases[] = {
        {"own LF file",
         "To: [[Email]]\nFrom:  \nSubject: Hello\nAttachment: a.pdf\nDear [[First]],",
         {"[[Email]]", "Hello", "a.pdf", "Dear [[First]],"}},
        {"editor CR LF file",
         "To: x\r\nFrom:  \r\nSubject: Hello\r\nAttachment: a.pdf\r\nHi\r\nBye\r\n",
         {"x", "Hello", "a.pdf", "Hi\r\nBye\r\n"}},
        {"several CRs at a header line's end",
         "To: x\r\r\nFrom:\nSubject: S\r\r\r\nAttachment: \n",
         {"x", "S", "", ""}},
        {"lower-case to: is no header",
         "to: x\nFrom:  \nSubject: S\nAttachment: \nBody",
         {"", "", "", "to: x\nFrom:  \nSubject: S\nAttachment: \nBody"}},
        {"empty first line is no header",
         "\nTo: x\nSubject: S\n",
         {"", "", "", "\nTo: x\nSubject: S\n"}},
        {"one line only", "To: a", {"a", "", "", ""}},
        {"header ends before line 4", "To: a\nFrom:  \nSubject: S\n", {"a", "S", "", ""}},
        {"Subject: without its space loses a character",
         "To: \nFrom:  \nSubject:Hello\nAttachment: \n",
         {"", "ello", "", ""}},
        {"labels are not examined",
         "To: a\nXXXXX\nTopic:   else\nFile: f\nB",
         {"a", "else", "", "B"}},
        {"To: with its fourth character taken as the space", "To:ab\n", {"b", "", "", ""}},
        {"body keeps CRs, LFs and every byte",
         "To: \nFrom:  \nSubject: \nAttachment: \n\r\n\xe9\x80\t",
         {"", "", "", "\r\n\xe9\x80\t"}},
        {"body longer than 31999 characters is kept whole",
         "To: \nFrom:  \nSubject: Long\nAttachment: \n" + longBody,
         {"", "Long", "", longBody}},
        {"headerless file longer than 31999 characters", longBody, {"", "", "", longBody}},
    };
    for (const CReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CTavrolinDoc doc;
        doc.SetMessageFile(Dir.Write("case.txt", c.File));
        ASSERT_TRUE(doc.ReadMessageFile());
        ExpectParts(c.Expected, PartsOf(doc));
    }
}

TEST_F(MessageFileTest, RoundTripKeepsEveryPart) {
    const CMessageParts cases[] = {
        {"[[Email]]", "News for [[First]]", "report.pdf", "Dear [[First]],\r\n\r\nHello.\r\n"},
        {"", "", "", ""},
        {"", "Subject only", "", ""},
        {"to", "", "att", "body without a line end"},
        {"", "", "", std::string(70000, 'b') + "\r\nend"},
        {"", "Latin-1 \xe9", "", std::string("nul \0 inside", 12)},
    };
    for (const CMessageParts& parts : cases) {
        SCOPED_TRACE(parts.Subject + "/" + std::to_string(parts.Body.size()));
        CTavrolinDoc writer;
        writer.SetMessageFile(Dir.File("round.txt"));
        writer.SetMessageTo(parts.To);
        writer.SetSubject(parts.Subject);
        writer.SetAttachment(parts.Attachment);
        writer.SetBody(parts.Body);
        ASSERT_TRUE(writer.WriteMessageFile());

        CTavrolinDoc reader;
        reader.SetMessageFile(writer.GetMessageFile());
        ASSERT_TRUE(reader.ReadMessageFile());
        ExpectParts(parts, PartsOf(reader));
    }
}

TEST_F(MessageFileTest, WritesTheFileByteForByte) {
    Doc.SetMessageFile(Dir.File("out.txt"));
    Doc.SetMessageTo("x");
    Doc.SetSubject("Hi [[First]]");
    Doc.SetAttachment("");
    Doc.SetBody("Line 1\r\nLine 2");
    ASSERT_TRUE(Doc.WriteMessageFile());
    // LF header lines, "From:" with two spaces, no empty line before the body, no line end
    // after it.
    EXPECT_EQ("To: x\nFrom:  \nSubject: Hi [[First]]\nAttachment: \nLine 1\r\nLine 2",
              CTempDir::Read(Doc.GetMessageFile()));
}

TEST_F(MessageFileTest, ReplacesAnOlderFileWithoutLeavingATemporary) {
    const std::string path = Dir.Write("m.txt", "old contents that are longer than the new ones");
    Doc.SetMessageFile(path);
    Doc.SetBody("new");
    ASSERT_TRUE(Doc.WriteMessageFile());
    EXPECT_EQ("To: \nFrom:  \nSubject: \nAttachment: \nnew", CTempDir::Read(path));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
        ++files;
    EXPECT_EQ(1, files);
}

TEST_F(MessageFileTest, RelativePathIsTakenFromTheProjectFolder) {
    Dir.Write("project/mail.txt", "To: \nFrom:  \nSubject: From the folder\nAttachment: \n");
    Doc.SetPathName(Dir.File("project/news.prj"));
    Doc.SetMessageFile("mail.txt");
    ASSERT_TRUE(Doc.ReadMessageFile());
    EXPECT_EQ("From the folder", Doc.GetSubject());

    Doc.SetSubject("Written back");
    ASSERT_TRUE(Doc.WriteMessageFile());
    EXPECT_EQ("To: \nFrom:  \nSubject: Written back\nAttachment: \n",
              CTempDir::Read(Dir.File("project/mail.txt")));
}

TEST_F(MessageFileTest, FileThatCannotBeOpenedLeavesTheMessageAsItWas) {
    Doc.SetMessageFile(Dir.File("missing.txt"));
    Doc.SetSubject("kept");
    Doc.SetBody("kept body");
    EXPECT_FALSE(Doc.ReadMessageFile());
    EXPECT_EQ("kept", Doc.GetSubject());
    EXPECT_EQ("kept body", Doc.GetBody());

    Doc.SetMessageFile(Dir.File("no-such-folder/m.txt"));
    EXPECT_FALSE(Doc.WriteMessageFile());
    EXPECT_FALSE(std::filesystem::exists(Doc.GetMessageFile()));

    Doc.SetMessageFile("");
    EXPECT_FALSE(Doc.ReadMessageFile());
    EXPECT_FALSE(Doc.WriteMessageFile());

    // A folder opens for reading but cannot be read.
    Doc.SetMessageFile(Dir.Path().string());
    EXPECT_FALSE(Doc.ReadMessageFile());
    EXPECT_EQ("kept", Doc.GetSubject());
    EXPECT_EQ("kept body", Doc.GetBody());
}

// Named directly, through a relative path or a link: the list file is never written.
TEST_F(MessageFileTest, MessageFileThatIsTheListIsNotWritten) {
    const std::string list = Dir.Write("list.txt", "First\tEmail\nAnn\ta@x.org\n");
    std::filesystem::create_symlink(list, Dir.File("link.txt"));
    Doc.SetPathName(Dir.File("news.prj"));
    Doc.SetListFile("list.txt");
    Doc.SetBody("body");
    for (const std::string& message : {list, std::string("list.txt"), Dir.File("link.txt")}) {
        Doc.SetMessageFile(message);
        EXPECT_FALSE(Doc.WriteMessageFile()) << message;
    }
    EXPECT_EQ(CTempDir::Read(list), "First\tEmail\nAnn\ta@x.org\n");
    Doc.SetMessageFile("letter.txt");
    EXPECT_TRUE(Doc.WriteMessageFile());
}

TEST_F(MessageFileTest, EmptyHeaderValueLeavesThatPartAsItWas) {
    Doc.SetSubject("before");
    ASSERT_TRUE(ReadFrom("To: \nFrom:  \nSubject: \nAttachment: \n"));
    EXPECT_EQ("before", Doc.GetSubject());
}

}  // namespace
