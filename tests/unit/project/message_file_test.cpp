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
        {"body keeps CRs, LFs and every character; Windows-1252 is read as such",
         "To: \nFrom:  \nSubject: \nAttachment: \n\r\n\xe9\x80\t",
         {"", "", "", "\r\n\xc3\xa9\xe2\x82\xac\t"}},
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
        {"", "Accented \xc3\xa9", "", std::string("nul \0 inside", 12)},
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

// UTF-16 bytes of text, with its byte-order mark.
std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Each file as the program writes it, in each encoding a message comes in: read as the same
// UTF-8 parts, and written back unchanged it is the same file, byte for byte.
TEST_F(MessageFileTest, EveryEncodingIsReadAsUtf8AndWrittenBackAsItWas) {
    const std::u16string letter =
        u"To: [[Email]]\nFrom:  \nSubject: Gr\u00fc\u00dfe aus Z\u00fcrich\nAttachment: "
        u"\nLiebe \u201e[[First]]\u201c \u2013 5 \u20ac\r\n";
    const CMessageParts decoded = {"[[Email]]",
                                   "Gr\xc3\xbc\xc3\x9f"
                                   "e aus Z\xc3\xbcrich",
                                   "",
                                   "Liebe \xe2\x80\x9e[[First]]\xe2\x80\x9c \xe2\x80\x93 5 "
                                   "\xe2\x82\xac\r\n"};
    const std::string utf8 =
        "To: [[Email]]\nFrom:  \nSubject: " + decoded.Subject + "\nAttachment: \n" + decoded.Body;
    const std::string windows1252 =
        "To: [[Email]]\nFrom:  \nSubject: Gr\xfc\xdf"
        "e aus Z\xfcrich\nAttachment: \nLiebe \x84[[First]]\x93 \x96 5 \x80\r\n";
    struct CEncodingCase {
        const char* Name;
        std::string File;
        TextEncoding Encoding;
    };
    const CEncodingCase cases[] = {
        {"UTF-8", utf8, TextEncoding::Utf8},
        {"UTF-8 with a byte-order mark", "\xef\xbb\xbf" + utf8, TextEncoding::Utf8},
        {"UTF-16 LE", Utf16(letter, false), TextEncoding::Utf16Le},
        {"UTF-16 BE", Utf16(letter, true), TextEncoding::Utf16Be},
        {"Windows-1252", windows1252, TextEncoding::Windows1252},
    };
    for (const CEncodingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CTavrolinDoc doc;
        doc.SetMessageFile(Dir.Write("letter.txt", c.File));
        ASSERT_TRUE(doc.ReadMessageFile());
        ExpectParts(decoded, PartsOf(doc));
        EXPECT_EQ(doc.GetMessageEncoding(), c.Encoding);
        ASSERT_TRUE(doc.WriteMessageFile());
        EXPECT_EQ(CTempDir::Read(doc.GetMessageFile()), c.File);
    }
}

// Windows-1252 gives every byte a character, the five it leaves undefined too, so a legacy
// body of any bytes comes back whole.
TEST_F(MessageFileTest, EveryWindows1252ByteComesBackWhole) {
    std::string body;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        body += static_cast<char>(byte);
    const std::string file = "To: \nFrom:  \nSubject: \nAttachment: \n" + body;
    ASSERT_TRUE(ReadFrom(file));
    EXPECT_EQ(Doc.GetMessageEncoding(), TextEncoding::Windows1252);
    EXPECT_EQ(Doc.GetBody().substr(0, 3), "\xe2\x82\xac");  // 0x80 is the euro sign
    ASSERT_TRUE(Doc.WriteMessageFile());
    EXPECT_EQ(CTempDir::Read(Doc.GetMessageFile()), file);
}

// An edited legacy message stays in its encoding while that can hold the text; a character
// it cannot hold makes the whole file UTF-8 rather than lose it.
TEST_F(MessageFileTest, EditedLegacyMessageStaysLegacyUntilItCannot) {
    ASSERT_TRUE(
        ReadFrom("To: \nFrom:  \nSubject: Gr\xfc\xdf"
                 "e\nAttachment: \nHallo"));
    Doc.SetBody("Hallo \xe2\x82\xac");
    ASSERT_TRUE(Doc.WriteMessageFile());
    EXPECT_EQ(CTempDir::Read(Doc.GetMessageFile()),
              "To: \nFrom:  \nSubject: Gr\xfc\xdf"
              "e\nAttachment: \nHallo \x80");

    Doc.SetBody("Hallo \xe2\x86\x92");  // an arrow, which Windows-1252 has not
    ASSERT_TRUE(Doc.WriteMessageFile());
    EXPECT_EQ(Doc.GetMessageEncoding(), TextEncoding::Utf8);
    EXPECT_EQ(CTempDir::Read(Doc.GetMessageFile()),
              "To: \nFrom:  \nSubject: Gr\xc3\xbc\xc3\x9f"
              "e\nAttachment: \nHallo \xe2\x86\x92");
    CTavrolinDoc again;
    again.SetMessageFile(Doc.GetMessageFile());
    ASSERT_TRUE(again.ReadMessageFile());
    EXPECT_EQ(again.GetBody(), "Hallo \xe2\x86\x92");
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
