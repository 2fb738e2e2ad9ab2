// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli preview and send: outbox, exit codes and what is printed.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SendProject.h"
#include "project/RecordStatus.h"
#include "support/LoopbackPort.h"

namespace fs = std::filesystem;

namespace {

// Runs the command line's preview and send on a three-record project, mostly into an outbox
// folder, so that no mail server is needed. Each test writes the project, runs the program and
// then checks the exit code, the printed text, the files in the outbox and the statuses kept in
// the project. Several tests run send repeatedly on one outbox, so the file numbers they expect
// depend on the earlier runs. Bob at index 1 has no valid address, so a full run writes two files.
const std::vector<CSendProject::CRecord> kThree = {
    {"Ann", "ann@example.com"}, {"Bob", "no-address"}, {"Cy", "cy@example.org"}};

class SendCliTest : public ::testing::Test {
protected:
    CSendProject Project;
};

TEST_F(SendCliTest, OutboxTakesOneFilePerMailAndTheProjectIsSaved) {
    Project.Write(kThree, "Hello", "Dear [[First]],\r\nbye");
    const std::string outbox = Project.Dir.File("outbox");
    const auto run = Project.Run({"send", Project.ProjectPath, "--outbox", outbox});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;

    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(outbox))
        files.push_back(entry.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    // The first number counts the files written and the second is the record's index. Bob uses up
    // no file number, so Cy at index 2 gets 0002-2.
    EXPECT_EQ(files, (std::vector<std::string>{"0001-0.eml", "0002-2.eml"}));
    const std::string mail = CTempDir::Read(outbox + "/0002-2.eml");
    EXPECT_EQ(mail.rfind("To: cy@example.org\r\nFrom: Ann Sender <ann.sender@example.com>\r\n"
                         "Subject: Hello\r\n",
                         0),
              0u)
        << mail;
    EXPECT_NE(mail.find("Dear Cy,\r\nbye"), std::string::npos);
    // The first line feed must belong to the first CRLF. The To line has 18 characters, so the
    // carriage return is at 18 and the line feed at 19, and 19 - 1 = 18; a bare line feed before
    // it would break the equality.
    EXPECT_EQ(mail.find_first_of('\n') - 1, mail.find("\r\n"));
    EXPECT_EQ(Project.Statuses(3), (std::vector<int>{StatusSent, StatusBadAddress, StatusSent}));
    // Having reached the end, the run leaves no place to resume from.
    EXPECT_EQ(Project.LastIndexSent(), 0);

    // Progress is printed line by line when there is no terminal.
    EXPECT_NE(run.Out.find("Sending 1 of 3\nSending 2 of 3\nSending 3 of 3\n"), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("Complete"), std::string::npos);

    // A second run is refused: every record was sent already.
    EXPECT_EQ(Project.Run({"send", Project.ProjectPath, "--outbox", outbox}).ExitCode, 11);
    EXPECT_FALSE(fs::exists(outbox + "/0003-0.eml"));
    // Asked for, it adds to the folder instead of replacing its files.
    ASSERT_EQ(Project.Run({"send", Project.ProjectPath, "--outbox", outbox, "--again"}).ExitCode,
              0);
    // The numbering goes on from the two files already there, so Ann's second mail is 0003-0 and
    // Cy's is 0004-2.
    EXPECT_TRUE(fs::exists(outbox + "/0003-0.eml"));
    EXPECT_TRUE(fs::exists(outbox + "/0004-2.eml"));
}

TEST_F(SendCliTest, PreviewPrintsTheMailOfOneRecord) {
    Project.Write(kThree, "Hello", "Dear [[First]],\r\nbye");
    // Records are counted from 0, so 2 is Cy, the third one.
    const auto second = Project.Run({"preview", Project.ProjectPath, "--record", "2"});
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_EQ(second.Out.rfind("To: cy@example.org\r\n", 0), 0u) << second.Out;
    EXPECT_NE(second.Out.find("Dear Cy,\r\nbye\r\n\r\n>>>RU Varuvevudu Vazi Radur by:\r\n>>>"),
              std::string::npos);

    // Without --record: the first selected record.
    std::string flags = CTempDir::Read(Project.Dir.File("project.prh"));
    // The first byte of the status file belongs to record 0. Setting it to 0 deselects Ann, so the
    // first selected record is Bob at index 1.
    flags[0] = 0;
    Project.Dir.Write("project.prh", flags);
    // A record the run would mark a bad address is shown, said so and why, and not passed.
    const auto first = Project.Run({"preview", Project.ProjectPath});
    // The mail still goes to the standard output in full; only the exit code and the error output
    // tell that a run would pass it over.
    EXPECT_EQ(first.ExitCode, 1) << first.Err;
    EXPECT_EQ(first.Out.rfind("To: no-address\r\n", 0), 0u) << first.Out;
    EXPECT_NE(first.Err.find("record 1 is not sent by a run: "), std::string::npos) << first.Err;

    // The last valid index is 2, so 3 is one past the end and is an error.
    EXPECT_EQ(Project.Run({"preview", Project.ProjectPath, "--record", "3"}).ExitCode, 1);
}

// One way for send to end early. Settings replace or add to the project's defaults, a
// LastIndexSent other than 0 stands for an earlier run that stopped there, and Stderr need only
// occur somewhere in the error output.
struct CExitCase {
    const char* Name;
    std::map<std::string, std::string> Settings;
    int LastIndexSent;
    std::vector<std::string> Flags;
    int ExitCode;
    std::string Stderr;
};

TEST_F(SendCliTest, ExitCodesTellHowTheRunEnded) {
    // Nothing listens on this port, so a run that gets as far as connecting ends with 3.
    const std::string port = std::to_string(FreeLoopbackPort());
    // The cases also pin the order of the checks. The restart case uses the same closed port as
    // the refused connection but ends with 7, not 3, so the question of where to start is settled
    // before the program connects.
    const CExitCase cases[] = {
        {"SettingsIncomplete",
         {{"ReturnAddress", "a@b."}},
         0,
         {},
         6,
         "Some settings, such as your SMTP server name and return address, have not been "
         "configured.  Please configure these settings now."},
        {"RestartQuestionWithoutTerminal", {{"SMTPPort", port}}, 1, {}, 7, "--resume"},
        {"ConnectionRefused", {{"SMTPPort", port}}, 0, {}, 3, "Socket connect failed"},
        {"RestartAndResumeTogether", {}, 1, {"--restart", "--resume"}, 1, ""},
    };
    for (const CExitCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new project for each case, hiding the fixture's own, keeps one case's settings and
        // stored place out of the next.
        CSendProject project;
        for (const auto& [key, value] : c.Settings)
            project.Settings[key] = value;
        project.Write(kThree, "Hello", "Hi", "", c.LastIndexSent);
        std::vector<std::string> args = {"send", project.ProjectPath};
        args.insert(args.end(), c.Flags.begin(), c.Flags.end());
        const auto run = project.Run(args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err;
        EXPECT_NE(run.Err.find(c.Stderr), std::string::npos) << run.Err;
        // However the run ended, the first record must stay unmarked, or a later run would leave
        // it out.
        EXPECT_EQ(project.Statuses(3)[0], StatusNone);
    }
}

TEST_F(SendCliTest, ResumeFlagContinuesAndRestartFlagStartsOver) {
    Project.Write(kThree, "Hello", "Hi", "", 2);
    // Marks records 0 and 1, so the project looks like one whose run stopped before index 2.
    Project.MarkSent(2);
    const std::string outbox = Project.Dir.File("outbox");
    ASSERT_EQ(Project.Run({"send", Project.ProjectPath, "--resume", "--outbox", outbox}).ExitCode,
              0);
    EXPECT_TRUE(fs::exists(outbox + "/0001-2.eml"));
    EXPECT_FALSE(fs::exists(outbox + "/0002-0.eml"));
    // Bob is still marked as sent, not as a bad address: the resumed run did not look at the
    // records before its starting place.
    EXPECT_EQ(Project.Statuses(3), (std::vector<int>{StatusSent, StatusSent, StatusSent}));

    Project.Write(kThree, "Hello", "Hi", "", 2);
    ASSERT_EQ(Project.Run({"send", Project.ProjectPath, "--restart", "--outbox", outbox}).ExitCode,
              0);
    // The stored place is 2 again, but --restart begins at record 0. The outbox already holds
    // 0001-2, so the new files are numbered from 0002.
    EXPECT_TRUE(fs::exists(outbox + "/0002-0.eml"));
    EXPECT_TRUE(fs::exists(outbox + "/0003-2.eml"));
}

// What the command line does where a run would send what nobody meant.
TEST_F(SendCliTest, RunsThatWouldMailByMistakeAreRefused) {
    const std::string outbox = Project.Dir.File("outbox");
    Project.Write(kThree, "Hello", "Dear [[Frist]]");
    const auto unknown = Project.Run({"send", Project.ProjectPath, "--outbox", outbox});
    EXPECT_EQ(unknown.ExitCode, 10) << unknown.Err;
    EXPECT_NE(unknown.Err.find("[[Frist]]"), std::string::npos) << unknown.Err;
    // The check comes before the first mail, so not even the file for Ann is written.
    EXPECT_FALSE(fs::exists(outbox + "/0001-0.eml"));
    EXPECT_EQ(
        Project.Run({"send", Project.ProjectPath, "--outbox", outbox, "--allow-unknown-fields"})
            .ExitCode,
        0);
    EXPECT_TRUE(fs::exists(outbox + "/0001-0.eml"));

    // After a run that reached the end, --resume has nothing to continue.
    const auto resumed = Project.Run({"send", Project.ProjectPath, "--resume", "--outbox", outbox});
    // Plain send on a finished project is refused with 11, but --resume ends with 0, since finding
    // nothing left to do is no error for it.
    EXPECT_EQ(resumed.ExitCode, 0) << resumed.Err;
    EXPECT_NE(resumed.Out.find("nothing to resume"), std::string::npos) << resumed.Out;
    EXPECT_FALSE(fs::exists(outbox + "/0003-0.eml"));
}

TEST_F(SendCliTest, HelpListsTheExitCodes) {
    const auto run = Project.Run({"send", "--help"});
    EXPECT_EQ(run.ExitCode, 0);
    // Each number is looked for together with the first words of its meaning, so giving a code
    // another meaning without changing the help's text to match this list makes the test fail.
    for (const char* code : {"0 the end", "3 the connection", "4 a delivery", "5 paused",
                             "6 the settings", "7 the last run"})
        EXPECT_NE(run.Out.find(code), std::string::npos) << code << "\n" << run.Out;
}

}  // namespace
