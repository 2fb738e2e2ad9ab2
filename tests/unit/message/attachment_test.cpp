// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergeFixture.h"
#include "message/AttachmentList.h"
#include "message/MimeTypes.h"
#include "message/Trailer.h"
#include "support/ParsedMail.h"
#include "support/StrictMailParse.h"

namespace {

TEST(AttachmentList, SplitsOnSemicolonsAndKeepsASinglePathAsItIs) {
    struct CSplitCase {
        const char* Text;
        std::vector<std::string> Paths;
    };
    const CSplitCase cases[] = {
        {"", {}},
        {"  ", {}},
        {"report.pdf", {"report.pdf"}},
        {"/home/ann/My Files/report 2024.pdf", {"/home/ann/My Files/report 2024.pdf"}},
        {"a.pdf;b.txt", {"a.pdf", "b.txt"}},
        {"a.pdf; invoices/[[Id]].pdf ;", {"a.pdf", "invoices/[[Id]].pdf"}},
        {";;a.pdf;;", {"a.pdf"}},
    };
    for (const CSplitCase& c : cases)
        EXPECT_EQ(SplitAttachmentList(c.Text), c.Paths) << c.Text;
    EXPECT_EQ(JoinAttachmentList({"a.pdf", "", "dir/b c.txt"}), "a.pdf;dir/b c.txt");
    EXPECT_EQ(SplitAttachmentList(JoinAttachmentList({"x/y.pdf", "z.png"})),
              (std::vector<std::string>{"x/y.pdf", "z.png"}));
}

TEST(AttachmentType, GuessedFromTheExtension) {
    EXPECT_EQ(MimeTypeForFile("invoices/17.pdf"), "application/pdf");
    EXPECT_EQ(MimeTypeForFile("PHOTO.JPG"), "image/jpeg");
    EXPECT_EQ(MimeTypeForFile("notes.txt"), "text/plain");
    EXPECT_EQ(MimeTypeForFile("data.bin"), "application/octet-stream");
    EXPECT_EQ(MimeTypeForFile("README"), "application/octet-stream");
    EXPECT_EQ(MimeTypeForFile("archive.pdf.unknown"), "application/octet-stream");
}

class AttachmentTest : public MergeFixture {
protected:
    void SetUp() override {
        MergeFixture::SetUp();
        Doc.SetSubject("Your invoice");
        Doc.SetBody("Dear [[First]], see attached.");
        std::filesystem::create_directories(Dir.Path() / "invoices");
        Dir.Write("invoices/17.pdf", "%PDF for Ann");
        Dir.Write("invoices/18.pdf", "%PDF for Bob");
        Dir.Write("terms.txt", Binary);
    }

    // Line ends, NUL and high bytes must come back untouched.
    static constexpr char kBinary[] = "line\nbreak\r\nnul\0high\xff\x80\r";
    const std::string Binary = std::string(kBinary, sizeof kBinary - 1);
};

TEST_F(AttachmentTest, FilesGoOutAfterTheTextWithTheirTypes) {
    Doc.SetAttachment("invoices/[[Id]].pdf;" + Dir.File("terms.txt"));
    for (int record : {0, 1}) {
        const CParsedMail mail = ParseMail(Compose(record, true));
        EXPECT_EQ(mail.TopType, "multipart/mixed");
        EXPECT_EQ(mail.Text, std::string(record == 0 ? "Dear Ann" : "Dear Bob") +
                                 ", see attached." + MailTrailer());
        ASSERT_EQ(mail.Attachments.size(), 2u);
        const CParsedAttachment& invoice = mail.Attachments[0];
        EXPECT_EQ(invoice.FileName, record == 0 ? "17.pdf" : "18.pdf");
        EXPECT_EQ(invoice.Type, "application/pdf");
        EXPECT_EQ(invoice.Disposition, "attachment");
        EXPECT_EQ(invoice.Content, record == 0 ? "%PDF for Ann" : "%PDF for Bob");
        EXPECT_EQ(mail.Attachments[1].FileName, "terms.txt");
        EXPECT_EQ(mail.Attachments[1].Type, "text/plain");
        EXPECT_EQ(mail.Attachments[1].Content, Binary);
    }
}

TEST_F(AttachmentTest, MultipartIsMarked8BitWhenItsTextIs) {
    Doc.SetBody(
        "Gr\xc3\xbc\xc3\x9f"
        "e");
    Doc.SetAttachment("terms.txt");
    EXPECT_EQ(ParseMail(Compose(0, true)).Header("Content-Transfer-Encoding"), "8bit");
    const CParsedMail mail = ParseMail(Compose(0, false));
    EXPECT_EQ(mail.Header("Content-Transfer-Encoding"), "");
    EXPECT_EQ(mail.TextEncoding, "quoted-printable");
}

TEST_F(AttachmentTest, NonAsciiFileNameIsEncodedAndDecodesBack) {
    const std::string name = "Rechnung f\xc3\xbcr Ann.pdf";
    Dir.Write(name, "%PDF");
    Doc.SetAttachment(name);
    const std::string text = Compose(0);
    EXPECT_TRUE(IsAscii(text));
    const CParsedMail mail = ParseMail(text);
    ASSERT_EQ(mail.Attachments.size(), 1u);
    EXPECT_EQ(mail.Attachments[0].FileName, name);
}

TEST_F(AttachmentTest, MissingFileStopsTheCompositionNamingTheFile) {
    Doc.SetAttachment("terms.txt;invoices/[[Id]].pdf");
    std::filesystem::remove(Dir.Path() / "invoices/18.pdf");
    std::string out, error;
    ComposeError reason = ComposeError::None;
    EXPECT_TRUE(ComposeMessage(0, out, {}, &error, &reason));
    EXPECT_EQ(reason, ComposeError::None);

    EXPECT_FALSE(ComposeMessage(1, out, {}, &error, &reason));
    EXPECT_EQ(reason, ComposeError::AttachmentUnreadable);
    EXPECT_EQ(error, "The attachment file " + Dir.File("invoices/18.pdf") + " cannot be read.");
    EXPECT_TRUE(out.empty());
}

TEST_F(AttachmentTest, FolderIsNotAReadableFile) {
    Doc.SetAttachment("invoices");
    std::string out, error;
    ComposeError reason = ComposeError::None;
    EXPECT_FALSE(ComposeMessage(0, out, {}, &error, &reason));
    EXPECT_EQ(reason, ComposeError::AttachmentUnreadable);
}

TEST_F(AttachmentTest, LineBreakInAMergedFileNameIsRefused) {
    LoadList("First\tLast\tEmail\tId\nAnn\tLee\tann@example.com\t17\rX-Evil: 1\n");
    Doc.SetAttachment("invoices/[[Id]].pdf");
    std::string out;
    ComposeError reason = ComposeError::None;
    EXPECT_FALSE(ComposeMessage(0, out, {}, nullptr, &reason));
    EXPECT_EQ(reason, ComposeError::UnsafeHeaderValue);
}

}  // namespace

// A text file goes out byte for byte, labelled with the charset its bytes are in, so a reader
// shows "Übersicht" and not "��bersicht".
TEST_F(AttachmentTest, TextFilesAreLabelledWithTheirCharset) {
    const struct {
        const char* Name;
        std::string Content;
        const char* Part;  // as the strict parser reads the attachment's part
    } cases[] = {
        {"notes.txt", "plain words\r\n", "text/plain charset=us-ascii"},
        {"overview.txt",
         "Inhalt der \xc3\x9c"
         "bersicht",
         "text/plain charset=utf-8"},
        {"legacy.txt",
         "Inhalt der \xdc"
         "bersicht",
         "text/plain charset=windows-1252"},
        {"list.csv",
         "Name;Ort\n\xc5\x81ukasz;\xc5\x81\xc3\xb3"
         "d\xc5\xba\n",
         "text/csv charset=utf-8"},
        {"page.html", "<p>\x80 5</p>", "text/html charset=windows-1252"},
        {"empty.txt", "", "text/plain charset=us-ascii"},
        {"flyer.pdf", "%PDF \xc3\x9c", "application/pdf charset="},
    };
    for (const auto& c : cases) {
        Dir.Write(c.Name, c.Content);
        Doc.SetAttachment(c.Name);
        const std::string text = Compose(0);
        const CStrictMail strict = ParseMailStrictly(text);
        ASSERT_TRUE(strict.Ok) << c.Name << ": " << strict.Error;
        ASSERT_EQ(strict.Parts.size(), 2u) << c.Name;
        EXPECT_EQ(strict.Parts[1], std::string(c.Part) + " disposition=attachment filename=" +
                                       c.Name + " content-id=");
        const CParsedMail mail = ParseMail(text);
        ASSERT_EQ(mail.Attachments.size(), 1u) << c.Name;
        EXPECT_EQ(mail.Attachments[0].Content, c.Content) << c.Name;
    }
}
