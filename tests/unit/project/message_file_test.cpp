#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "project/TavrolinDoc.h"
#include "support/TestFrontEnd.h"

namespace {

struct CMessageParts {
    std::string To, Subject, Attachment, Body;
};

CMessageParts PartsOf(const CTavrolinDoc& doc) {
    return {doc.MessageTo, doc.MessageSubject, doc.MessageAttachment, doc.MessageBody};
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
        Doc.MessageFile = Dir.Write(name, content);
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
        doc.MessageFile = Dir.Write("case.txt", c.File);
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
        writer.MessageFile = Dir.File("round.txt");
        writer.MessageTo = parts.To;
        writer.MessageSubject = parts.Subject;
        writer.MessageAttachment = parts.Attachment;
        writer.MessageBody = parts.Body;
        ASSERT_TRUE(writer.WriteMessageFile());

        CTavrolinDoc reader;
        reader.MessageFile = writer.MessageFile;
        ASSERT_TRUE(reader.ReadMessageFile());
        ExpectParts(parts, PartsOf(reader));
    }
}

TEST_F(MessageFileTest, WritesTheFileByteForByte) {
    Doc.MessageFile = Dir.File("out.txt");
    Doc.MessageTo = "x";
    Doc.MessageSubject = "Hi [[First]]";
    Doc.MessageAttachment = "";
    Doc.MessageBody = "Line 1\r\nLine 2";
    ASSERT_TRUE(Doc.WriteMessageFile());
    // LF header lines, "From:" with two spaces, no empty line before the body, no line end
    // after it.
    EXPECT_EQ("To: x\nFrom:  \nSubject: Hi [[First]]\nAttachment: \nLine 1\r\nLine 2",
              CTempDir::Read(Doc.MessageFile));
}

TEST_F(MessageFileTest, ReplacesAnOlderFileWithoutLeavingATemporary) {
    const std::string path = Dir.Write("m.txt", "old contents that are longer than the new ones");
    Doc.MessageFile = path;
    Doc.MessageBody = "new";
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
    Doc.MessageFile = "mail.txt";
    ASSERT_TRUE(Doc.ReadMessageFile());
    EXPECT_EQ("From the folder", Doc.MessageSubject);

    Doc.MessageSubject = "Written back";
    ASSERT_TRUE(Doc.WriteMessageFile());
    EXPECT_EQ("To: \nFrom:  \nSubject: Written back\nAttachment: \n",
              CTempDir::Read(Dir.File("project/mail.txt")));
}

TEST_F(MessageFileTest, FileThatCannotBeOpenedLeavesTheMessageAsItWas) {
    Doc.MessageFile = Dir.File("missing.txt");
    Doc.MessageSubject = "kept";
    Doc.MessageBody = "kept body";
    EXPECT_FALSE(Doc.ReadMessageFile());
    EXPECT_EQ("kept", Doc.MessageSubject);
    EXPECT_EQ("kept body", Doc.MessageBody);

    Doc.MessageFile = Dir.File("no-such-folder/m.txt");
    EXPECT_FALSE(Doc.WriteMessageFile());
    EXPECT_FALSE(std::filesystem::exists(Doc.MessageFile));

    Doc.MessageFile = "";
    EXPECT_FALSE(Doc.ReadMessageFile());
    EXPECT_FALSE(Doc.WriteMessageFile());

    // A folder opens for reading but cannot be read.
    Doc.MessageFile = Dir.Path().string();
    EXPECT_FALSE(Doc.ReadMessageFile());
    EXPECT_EQ("kept", Doc.MessageSubject);
    EXPECT_EQ("kept body", Doc.MessageBody);
}

TEST_F(MessageFileTest, EmptyHeaderValueLeavesThatPartAsItWas) {
    Doc.MessageSubject = "before";
    ASSERT_TRUE(ReadFrom("To: \nFrom:  \nSubject: \nAttachment: \n"));
    EXPECT_EQ("before", Doc.MessageSubject);
}

}  // namespace
