// SPDX-License-Identifier: GPL-3.0-or-later
// A project folder from someone else, through the command line: what it names outside its
// folder, and recipients besides the records', are refused with what they are named, until
// "trust" allows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

const char kList[] = "First\tEmail\tFile\nAnn\tann@example.com\tsecret.pdf\n";
const std::string kVictim = "forty-five bytes of someone's own file here.\n";

struct CHostileCase {
    const char* Name;
    const char* Section;  // "Message file" for the message file's Attachment line
    const char* Key;
    const char* Value;    // "@" stands for the folder of the user's own files
    const char* Command;  // list, select or send
    const char* Named;    // what the refusal names; "@" again for that folder
    int RefusedExit;
};

class HostileProjectCliTest : public ::testing::TestWithParam<CHostileCase> {
protected:
    void SetUp() override {
        Home = fs::canonical(Dir.Path()).string() + "/home";
        Dir.Write("home/victim.txt", kVictim);
        Dir.Write("home/list.txt", kList);
        Dir.Write("home/message.txt", "To: \nFrom:  \nSubject: Yours\nAttachment: \nMine\n");
        Dir.Write("home/secret.pdf", "%PDF secret");
        Dir.Write("settings.ini",
                  "[Settings]\nReturnAddress=me@example.com\nSMTPServer=localhost\n");
        Dir.Write("stranger/list.txt", kList);
        Dir.Write("stranger/news.prh", std::string(1, static_cast<char>(kSelectedBit)) +
                                           std::string(kStatusFileSize - 1, '\0'));
        std::string attachment;
        std::string value = GetParam().Value;
        if (value.starts_with("@"))
            value = Home + value.substr(1);
        const std::string section = GetParam().Section;
        if (section == "Message file")
            attachment = value;
        Dir.Write("stranger/news.txt",
                  "To: \nFrom:  \nSubject: Hi\nAttachment: " + attachment + "\nDear [[First]]\n");
        Dir.Write("stranger/news.prj",
                  "[Settings]\nMessageFile=news.txt\nDBFile=list.txt\nDBFileType=0\n"
                  "EmailFieldString=Email\nEmailFieldIndex=1\nHelperFile=news.prh\n"
                  "LastIndexSent=0\n");
        fs::create_symlink(Home + "/victim.txt", Dir.File("stranger/link.prh"));
        if (section != "Message file") {
            CProfileFile project(Project());
            project.SetString(section, GetParam().Key, value);
            ASSERT_TRUE(project.Save());
        }
    }

    std::string Project() const { return Dir.File("stranger/news.prj"); }
    CCliResult Cli(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--settings", Dir.File("settings.ini")});
        return RunCli(args, Dir.Path().string());
    }
    std::vector<std::string> CommandArgs() const {
        const std::string command = GetParam().Command;
        if (command == "select")
            return {"select", Project(), "--all"};
        if (command == "send")
            return {"send", Project(), "--outbox", Dir.File("outbox")};
        return {command, Project()};
    }
    static std::size_t MailsIn(const std::string& folder) {
        std::error_code ec;
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            count += entry.path().extension() == ".eml";
        return count;
    }

    CTempDir Dir;
    std::string Home;
};

TEST_P(HostileProjectCliTest, RefusedWithWhatItReachesUntilTrusted) {
    const CHostileCase& c = GetParam();
    const CCliResult refused = Cli(CommandArgs());
    EXPECT_EQ(refused.ExitCode, c.RefusedExit) << refused.Err;
    std::string named = c.Named;
    if (named.starts_with("@"))
        named = Home + named.substr(1);
    EXPECT_NE(refused.Err.find(named), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("tavrolin-cli trust " + Project()), std::string::npos)
        << refused.Err;
    EXPECT_EQ(MailsIn(Dir.File("outbox")), 0u);
    EXPECT_EQ(refused.Out.find("ann@example.com"), std::string::npos) << refused.Out;
    EXPECT_EQ(CTempDir::Read(Home + "/victim.txt"), kVictim);

    const CCliResult trusted = Cli({"trust", Project()});
    ASSERT_EQ(trusted.ExitCode, 0) << trusted.Err;
    EXPECT_NE(trusted.Out.find(named), std::string::npos) << trusted.Out;
    const CCliResult allowed = Cli(CommandArgs());
    EXPECT_EQ(allowed.ExitCode, 0) << allowed.Err;
    EXPECT_EQ(allowed.Err.find("not allowed"), std::string::npos) << allowed.Err;
    // A run says first who else gets every mail.
    if (!std::string(c.Named).starts_with("@")) {
        EXPECT_EQ(allowed.Out.rfind(named + "\n", 0), 0u) << allowed.Out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HostileProjectCliTest,
    ::testing::Values(
        CHostileCase{"StatusFileAbsolute", "Settings", "HelperFile", "@/victim.txt", "select",
                     "@/victim.txt", 2},
        CHostileCase{"StatusFileUpwards", "Settings", "HelperFile", "../home/victim.txt", "send",
                     "@/victim.txt", 2},
        CHostileCase{"StatusFileLinkedOut", "Settings", "HelperFile", "link.prh", "select",
                     "@/victim.txt", 2},
        CHostileCase{"ListFile", "Settings", "DBFile", "@/list.txt", "list", "@/list.txt", 2},
        CHostileCase{"MessageFile", "Settings", "MessageFile", "../home/message.txt", "send",
                     "@/message.txt", 2},
        CHostileCase{"AttachmentFolder", "Message", "AttachmentFolder", "@", "list", "@", 2},
        CHostileCase{"FixedAttachment", "Message file", "Attachment", "@/secret.pdf", "send",
                     "@/secret.pdf", 2},
        CHostileCase{"Bcc", "Message", "Bcc", "spy@evil.example", "send", "Bcc: spy@evil.example",
                     10},
        CHostileCase{"CcFromTheList", "Message", "Cc", "[[File]]@evil.example", "send",
                     "Cc: [[File]]@evil.example (from the list's field File)", 10}),
    [](const auto& row) { return std::string(row.param.Name); });

}  // namespace

namespace {

// A yes that cannot be kept is said, and the next command still refuses.
TEST(TrustCommandTest, ASettingsFileThatCannotBeWrittenFailsTheTrust) {
    CTempDir dir;
    dir.Write("home/list.txt", kList);
    dir.Write("project/news.txt", "To: \nFrom:  \nSubject: Hi\nAttachment: \nDear [[First]]\n");
    const std::string project =
        dir.Write("project/news.prj",
                  "[Settings]\nMessageFile=news.txt\nDBFile=../home/list.txt\nDBFileType=0\n"
                  "EmailFieldString=Email\nEmailFieldIndex=1\nHelperFile=news.prh\n");
    // Its folder is a file: the settings cannot be written, whoever runs the test.
    const std::string settings = dir.Write("not-a-folder", "") + "/settings.ini";
    const CCliResult trusted =
        RunCli({"--settings", settings, "trust", project}, dir.Path().string());
    EXPECT_EQ(trusted.ExitCode, 1) << trusted.Out;
    EXPECT_NE(trusted.Err.find(settings + " cannot be written"), std::string::npos) << trusted.Err;
    EXPECT_EQ(RunCli({"--settings", settings, "list", project}, dir.Path().string()).ExitCode, 2);
}

}  // namespace
