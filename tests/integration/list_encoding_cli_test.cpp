// SPDX-License-Identifier: GPL-3.0-or-later
// Lists and messages as spreadsheets and older programs save them, through tavrolin-cli:
// whatever their encodings, list --json, select --query and the mails sent show the same
// text, and the message file stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "SendProject.h"
#include "project/RecordStatus.h"
#include "support/ParsedMail.h"

namespace fs = std::filesystem;

namespace {

// The people and texts of every case, in UTF-8.
const std::string kName = "J\xc3\xb6rg M\xc3\xbcller";  // Jörg Müller
const std::string kCity = "Z\xc3\xbcrich";              // Zürich
const std::string kNote =
    "5 \xe2\x82\xac \xe2\x80\x9c"
    "frei\xe2\x80\x9d \xe2\x80\x93 bar";
const std::string kGreeting =
    "Gr\xc3\xbc\xc3\x9f"
    "e";  // Grüße

// The same in Windows-1252.
const std::string kName1252 = "J\xf6rg M\xfcller";
const std::string kCity1252 = "Z\xfcrich";
const std::string kNote1252 =
    "5 \x80 \x93"
    "frei\x94 \x96 bar";
const std::string kGreeting1252 =
    "Gr\xfc\xdf"
    "e";

// UTF-16 of UTF-8 text, as Excel's "Unicode text" writes it (text of the Basic Plane only).
std::string Utf16(const std::string& utf8, bool bigEndian, bool mark) {
    std::u16string units;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t point = lead;
        std::size_t length = 1;
        if (lead >= 0xe0)
            point = lead & 0x0f, length = 3;
        else if (lead >= 0xc0)
            point = lead & 0x1f, length = 2;
        for (std::size_t k = 1; k < length; ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        units += static_cast<char16_t>(point);
        i += length;
    }
    std::string bytes = mark ? (bigEndian ? "\xfe\xff" : "\xff\xfe") : "";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xff);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string TabList(const std::string& name, const std::string& city, const std::string& note) {
    return "Name\tCity\tEmail\tNote\r\n" + name + "\tBern\tann@example.com\tnone\r\n" + name +
           "\t" + city + "\tjoerg@example.com\t" + note + "\r\n";
}

std::string Message(const std::string& greeting) {
    return "To: \nFrom:  \nSubject: " + greeting + " an [[Name]]\nAttachment: \n" + greeting +
           ", [[Name]] aus [[City]]: [[Note]]\r\n";
}

struct CEncodingCase {
    const char* Name;
    std::string List;
    int Type;
    std::string Message;
    std::string Encoding;  // DBEncoding=, "" for none
};

void PrintTo(const CEncodingCase& c, std::ostream* out) {
    *out << c.Name;
}

class ListEncodingCliTest : public ::testing::TestWithParam<CEncodingCase> {
protected:
    // The project of c in the test's folder; every record selected.
    void WriteProject(const CEncodingCase& c) {
        Project.Dir.Write("list.txt", c.List);
        Project.Dir.Write("letter.txt", c.Message);
        Project.Dir.Write("news.prh", std::string(2, static_cast<char>(kSelectedBit)) +
                                          std::string(kStatusFileSize - 2, '\0'));
        std::string settings = "[Settings]\nMessageFile=letter.txt\nDBFile=list.txt\nDBFileType=" +
                               std::to_string(c.Type) +
                               "\nEmailFieldString=Email\nEmailFieldIndex=2\nHelperFile=news.prh\n"
                               "LastIndexSent=0\n";
        if (!c.Encoding.empty())
            settings += "DBEncoding=" + c.Encoding + "\n";
        ProjectPath = Project.Dir.Write("news.prj", settings);
        Project.WriteSettings();
    }

    CSendProject Project;
    std::string ProjectPath;
};

TEST_P(ListEncodingCliTest, ListQueryAndMailShowTheSameText) {
    const CEncodingCase& c = GetParam();
    WriteProject(c);

    const auto list = Project.Run({"list", ProjectPath, "--json"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    EXPECT_NE(list.Out.find("\"fields\": [\"Name\", \"City\", \"Email\", \"Note\"]"),
              std::string::npos)
        << list.Out;
    EXPECT_NE(list.Out.find("\"values\": [\"" + kName + "\", \"" + kCity +
                            "\", \"joerg@example.com\", \"" + kNote + "\"]"),
              std::string::npos)
        << list.Out;

    const auto select = Project.Run({"select", ProjectPath, "--query", "City", "=", kCity});
    ASSERT_EQ(select.ExitCode, 0) << select.Err;
    EXPECT_EQ(select.Out, "1 Selected\n");

    const std::string outbox = Project.Dir.File("outbox");
    const auto send = Project.Run({"send", ProjectPath, "--outbox", outbox});
    ASSERT_EQ(send.ExitCode, 0) << send.Err;
    ASSERT_TRUE(fs::exists(outbox + "/0001-1.eml")) << send.Out << send.Err;
    const CParsedMail mail = ParseMail(CTempDir::Read(outbox + "/0001-1.eml"));
    ASSERT_TRUE(mail.Parsed);
    EXPECT_EQ(mail.ToAddress, "joerg@example.com");
    // The subject goes out as typed: placeholders are merged there only when asked for.
    EXPECT_EQ(mail.Subject, kGreeting + " an [[Name]]");
    EXPECT_EQ(mail.TextCharset, "utf-8");
    EXPECT_EQ(mail.Text.substr(0, mail.Text.find("\r\n")),
              kGreeting + ", " + kName + " aus " + kCity + ": " + kNote);

    // The run saved the project; the message it did not change keeps its bytes.
    EXPECT_EQ(CTempDir::Read(Project.Dir.File("letter.txt")), c.Message);
}

INSTANTIATE_TEST_SUITE_P(
    Exports, ListEncodingCliTest,
    ::testing::Values(
        // LibreOffice's CSV in its default Western (Windows-1252), quoted, into a UTF-8 message.
        CEncodingCase{"LibreOfficeWindows1252Csv",
                      "Name,City,Email,Note\r\n\"" + kName1252 +
                          "\",Bern,ann@example.com,none\r\n\"" + kName1252 + "\"," + kCity1252 +
                          ",joerg@example.com,\"" + kNote1252 + "\"\r\n",
                      ListTypeCsv, Message(kGreeting), ""},
        CEncodingCase{"Utf8ListWithByteOrderMark", "\xef\xbb\xbf" + TabList(kName, kCity, kNote),
                      ListTypeTab, Message(kGreeting), ""},
        CEncodingCase{"ExcelUnicodeText", Utf16(TabList(kName, kCity, kNote), false, true),
                      ListTypeTab, Message(kGreeting), ""},
        CEncodingCase{"Windows1252MessageWithUtf8List", TabList(kName, kCity, kNote), ListTypeTab,
                      Message(kGreeting1252), ""},
        CEncodingCase{"Utf8MessageWithWindows1252CommaList",
                      "Name,City,Email,Note\r\n" + kName1252 + ",Bern,ann@example.com,none\r\n" +
                          kName1252 + "," + kCity1252 + ",joerg@example.com," + kNote1252 + "\r\n",
                      ListTypeComma, Message(kGreeting), ""},
        // Without a byte-order mark UTF-16 is not recognised: the project names it.
        CEncodingCase{"ChosenUtf16BigEndianWithoutMark",
                      Utf16(TabList(kName, kCity, kNote), true, false), ListTypeTab,
                      Message(kGreeting), "utf-16be"}),
    [](const ::testing::TestParamInfo<CEncodingCase>& param) { return param.param.Name; });

// new --encoding keeps the choice in the project, which reads the list in it from then on;
// a name no encoding bears is refused before anything is written.
TEST(ListEncodingChoiceTest, NewTakesTheEncodingAndKeepsIt) {
    CSendProject project;
    project.WriteSettings();
    // Valid UTF-8 that the exporting program meant as Windows-1252.
    project.Dir.Write("list.txt", "Name\tEmail\n\xc3\xa9\tann@example.com\n");

    const auto refused =
        project.Run({"new", project.Dir.File("bad.prj"), "--list", project.Dir.File("list.txt"),
                     "--type", "tab", "--email-field", "Email", "--encoding", "ebcdic"});
    EXPECT_NE(refused.ExitCode, 0);
    EXPECT_NE(refused.Err.find("ebcdic"), std::string::npos) << refused.Err;
    EXPECT_FALSE(fs::exists(project.Dir.File("bad.prj")));

    const std::string prj = project.Dir.File("news.prj");
    const auto made = project.Run({"new", prj, "--list", project.Dir.File("list.txt"), "--type",
                                   "tab", "--email-field", "Email", "--encoding", "windows-1252"});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;
    EXPECT_NE(CTempDir::Read(prj).find("DBEncoding=windows-1252\n"), std::string::npos);
    const auto list = project.Run({"list", prj, "--json"});
    ASSERT_EQ(list.ExitCode, 0) << list.Err;
    EXPECT_NE(list.Out.find("\"values\": [\"\xc3\x83\xc2\xa9\", \"ann@example.com\"]"),
              std::string::npos)
        << list.Out;
}

// Spreadsheets' "Unicode text" and UTF-16 CSV, made without a type or encoding given: new
// finds the type from the name and the UTF-16 from the mark, and quoted values arrive whole.
// The bytes are as Excel writes "Unicode Text" (UTF-16LE after its mark, tab-delimited, CRLF
// after each row, a value holding a tab, quote or line break in quotes, its quotes doubled, its
// line break a lone LF) and as LibreOffice writes CSV in "Unicode (UTF-16)" (the same mark and
// quoting, commas, LF rows).
TEST(ListEncodingNewTest, SpreadsheetUnicodeExportsNeedNoTypeOrEncoding) {
    const struct {
        const char* File;
        std::string Text;
    } cases[] = {
        {"excel.txt", "Name\tEmail\tNote\r\n" + kName +
                          "\tjoerg@example.com\t\"says \"\"hi\"\"\tand\n" + kCity +
                          "\"\r\nAnn\tann@example.com\tnone\r\n"},
        {"libreoffice.csv", "Name,Email,Note\n" + kName +
                                ",joerg@example.com,\"says \"\"hi\"\"\tand\n" + kCity +
                                "\"\nAnn,ann@example.com,none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        CSendProject project;
        project.WriteSettings();
        const std::string list = project.Dir.Write(c.File, Utf16(c.Text, false, true));
        const std::string prj = project.Dir.File("news.prj");
        const auto made = project.Run({"new", prj, "--list", list, "--email-field", "Email"});
        ASSERT_EQ(made.ExitCode, 0) << made.Err;
        EXPECT_EQ(made.Out, "2 records, 2 Selected\n");
        EXPECT_NE(CTempDir::Read(prj).find("DBFileType=" + std::to_string(ListTypeCsv) + "\n"),
                  std::string::npos);
        const auto listed = project.Run({"list", prj, "--json"});
        ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
        EXPECT_NE(listed.Out.find("\"fields\": [\"Name\", \"Email\", \"Note\"]"), std::string::npos)
            << listed.Out;
        EXPECT_NE(listed.Out.find("\"values\": [\"" + kName +
                                  "\", \"joerg@example.com\", \"says \\\"hi\\\"\\u0009and\\u000a" +
                                  kCity + "\"]"),
                  std::string::npos)
            << listed.Out;
        EXPECT_NE(listed.Out.find("\"values\": [\"Ann\", \"ann@example.com\", \"none\"]"),
                  std::string::npos)
            << listed.Out;
    }
}

}  // namespace
