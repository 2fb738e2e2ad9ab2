// SPDX-License-Identifier: GPL-3.0-or-later
// tavrolin-cli send's options: --dry-run, --limit, --test, --allow-unknown-fields, the end
// line; against a real SMTP server (aiosmtpd) where mail goes out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"
#include "platform/ProfileFile.h"
#include "project/MessageOptions.h"
#include "project/RecordStatus.h"

namespace fs = std::filesystem;

namespace {

// Runs the command line's send on a small project and checks four things: the exit code, the
// printed text, the files the project keeps and what a local SMTP server received. A test that
// needs the server starts it first, because its port has to be in the settings before
// Project.Write and the run. Tests of runs that must record nothing take a Snapshot after all
// setup and compare it afterwards. Records are counted from 0, and Bob at index 1 has no valid
// address, so a full run over these four sends three mails.
const std::vector<CSendProject::CRecord> kFour = {{"Ann", "ann@example.com"},
                                                  {"Bob", "no-address"},
                                                  {"Cy", "cy@example.org"},
                                                  {"Di", "di@example.net"}};

// The error_code form of the iterator does not throw on a folder that cannot be opened, so a
// folder that was never created gives an empty list. The names are sorted because a directory is
// read in no fixed order.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class SendCliOptionsTest : public ::testing::Test {
protected:
    CSendProject Project;
    // Declared after Project because its initializer uses Project.Dir. Members are destroyed in
    // reverse order, so the server object also goes before the directory it was given.
    CSmtpTestServer Server{Project.Dir.File("server")};

    // Callers do this before Project.Write, so that the port is among the settings the run reads.
    // A failed ASSERT here leaves only this helper; the test that called it goes on.
    void StartServer() {
        ASSERT_TRUE(Server.Start({})) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    }
    // What a run must leave alone when it records nothing.
    struct CSnapshot {
        std::string ProjectFile, StatusFile, Log;
        // The defaulted comparison covers each field, so a field added to the struct is compared
        // without further work.
        bool operator==(const CSnapshot&) const = default;
    };
    // Reads the files as they are now, so it has to come after Write, MarkSent and SetCopies;
    // otherwise the setup itself would count as a change.
    CSnapshot Snapshot() const {
        return {CTempDir::Read(Project.ProjectPath),
                CTempDir::Read(Project.Dir.File("project.prh")), Project.SendLog()};
    }
    // Adds a Cc and a Bcc to the project file that Project.Write made, so it is called after
    // Write. A mail that respected them would have three envelope recipients instead of one.
    void SetCopies() {
        CMessageOptions options;
        options.Cc = "office@example.com";
        options.Bcc = "archive@example.com";
        CProfileFile file(Project.ProjectPath);
        ASSERT_TRUE(WriteMessageOptions(file, options));
        ASSERT_TRUE(file.Save());
    }
};

TEST_F(SendCliOptionsTest, DryRunWritesTheRunsFilesAndChangesNothing) {
    Project.Settings.erase("SMTPServer");  // needs no server
    Project.Write(kFour, "Hello", "Dear [[First]]", "", 2);
    // Marks the first two records, 0 and 1, which matches the 2 given to Write as the place where
    // the last run stopped.
    Project.MarkSent(2);
    const CSnapshot before = Snapshot();
    const std::string folder = Project.Dir.File("dry");
    const auto run = Project.Run({"send", Project.ProjectPath, "--dry-run", folder, "--resume"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The first number counts the files and the second is the record's index. Resuming at index 2
    // leaves Cy (2) and Di (3), hence 0001-2 and 0002-3.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"0001-2.eml", "0002-3.eml"}));
    // Searching backwards from position 0 can match only at the very start, so this says that the
    // file begins with the To line.
    EXPECT_EQ(CTempDir::Read(folder + "/0001-2.eml").rfind("To: cy@example.org\r\n", 0), 0u);
    EXPECT_TRUE(Snapshot() == before);
    // Bob's bad address is not counted, because index 1 lies before the place where the run
    // resumes.
    EXPECT_NE(run.Out.find("Dry run complete: 2 written, 0 bad address, 0 paused, 0 left, "),
              std::string::npos)
        << run.Out;
    // Nothing was recorded, so there is no stopped run to offer to continue.
    EXPECT_EQ(run.Out.find("To continue"), std::string::npos);
}

TEST_F(SendCliOptionsTest, OutboxNeedsNoServerSettings) {
    Project.Settings.erase("SMTPServer");
    Project.Write(kFour, "Hello", "Dear [[First]]");
    const auto run =
        Project.Run({"send", Project.ProjectPath, "--outbox", Project.Dir.File("out")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // Four records give three files: Bob is marked as a bad address and gets none.
    EXPECT_EQ(FilesIn(Project.Dir.File("out")).size(), 3u);
    // A real run all the same: the records are marked.
    EXPECT_EQ(Project.Statuses(4),
              (std::vector<int>{StatusSent, StatusBadAddress, StatusSent, StatusSent}));
}

TEST_F(SendCliOptionsTest, LimitSendsAtMostNAndTheNextRunGoesOn) {
    StartServer();
    Project.Write(kFour, "Hello", "Dear [[First]]");
    const auto first = Project.Run({"send", Project.ProjectPath, "--limit", "2"});
    ASSERT_EQ(first.ExitCode, 0) << first.Err;
    EXPECT_EQ(Server.ReceivedCount(), 2u);
    // The limit counts mails sent, not records looked at. Ann is 1, Bob is passed over without
    // using it up, Cy is 2, and the run stops before Di.
    EXPECT_EQ(Project.Statuses(4),
              (std::vector<int>{StatusSent, StatusBadAddress, StatusSent, StatusNone}));
    // The stored value is the index of the next record to do: 0, 1 and 2 are dealt with, so it is
    // 3. That is where --resume begins.
    EXPECT_EQ(Project.LastIndexSent(), 3);
    EXPECT_NE(first.Out.find("Limit reached: 2 sent, 1 bad address, 0 paused, 1 left, "),
              std::string::npos)
        << first.Out;
    EXPECT_NE(first.Out.find("To continue: tavrolin-cli send " + Project.ProjectPath + " --resume"),
              std::string::npos);

    const auto second = Project.Run({"send", Project.ProjectPath, "--resume", "--limit", "5"});
    ASSERT_EQ(second.ExitCode, 0) << second.Err;
    EXPECT_EQ(Server.ReceivedCount(), 3u);
    // The newest mail is Di's and the total rose only from 2 to 3, so nobody from the first run
    // was mailed twice.
    EXPECT_EQ(Server.Received().back().RcptTo, std::vector<std::string>{"di@example.net"});
    // Its progress counts on from the records the first run did.
    EXPECT_NE(second.Out.find("Sending 4 of 4\n"), std::string::npos) << second.Out;
    EXPECT_EQ(second.Out.find("Sending 1 of 4\n"), std::string::npos) << second.Out;
    EXPECT_NE(second.Out.find("Complete: 1 sent, 0 bad address, 0 paused, 0 left, "),
              std::string::npos);
    // A run that reaches the end sets the stored place back to 0, even when it was given a limit
    // larger than what was left.
    EXPECT_EQ(Project.LastIndexSent(), 0);

    // A limit of 0 is refused as an error, not taken as no limit or as a run that sends nothing.
    EXPECT_NE(Project.Run({"send", Project.ProjectPath, "--limit", "0"}).ExitCode, 0);
}

TEST_F(SendCliOptionsTest, TestMailGoesToOneAddressAndChangesNothing) {
    StartServer();
    Project.Write(kFour, "Hello", "Dear [[First]]", "", 2);
    SetCopies();
    const CSnapshot before = Snapshot();
    // Index 3 is Di, the fourth record, since --record counts from 0.
    const auto run =
        Project.Run({"send", Project.ProjectPath, "--test", "me@example.org", "--record", "3"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    ASSERT_EQ(Server.ReceivedCount(), 1u);
    const CReceivedMail mail = Server.Received()[0];
    // Only the envelope is redirected. The To header still names the record's own address, so the
    // mail looks as it would in a run, while the project's Cc and Bcc get no copy.
    EXPECT_EQ(mail.RcptTo, std::vector<std::string>{"me@example.org"});
    EXPECT_EQ(mail.Header("To"), "di@example.net");
    EXPECT_EQ(mail.Header("Subject"), "Hello");
    EXPECT_NE(mail.Data.find("Dear Di"), std::string::npos);
    EXPECT_NE(run.Out.find("Test mail sent to me@example.org (record 3)"), std::string::npos)
        << run.Out;

    // The snapshots are compared field by field here because a test mail does add to the log; only
    // the project file and the status file must stay the same.
    const CSnapshot after = Snapshot();
    EXPECT_EQ(after.ProjectFile, before.ProjectFile);
    EXPECT_EQ(after.StatusFile, before.StatusFile);
    // Status=0 stands for a delivered test mail; a refused one carries the server's reply code,
    // such as 550.
    EXPECT_NE(after.Log.find("[Test] me@example.org\tIndex=3\tStatus=0"), std::string::npos)
        << after.Log;

    // Without an address: the return address; without a record: the first selected one.
    const auto plain = Project.Run({"send", Project.ProjectPath, "--test"});
    ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
    ASSERT_EQ(Server.ReceivedCount(), 2u);
    EXPECT_EQ(Server.Received()[1].RcptTo, std::vector<std::string>{"ann.sender@example.com"});
    // The project was written with 2 as its stored place, yet the test mail is made from record 0:
    // it does not follow the place where a run would resume.
    EXPECT_EQ(Server.Received()[1].Header("To"), "ann@example.com");

    EXPECT_EQ(Project.Run({"send", Project.ProjectPath, "--test", "not-an-address"}).ExitCode, 1);
    // --record is refused without --test, so it cannot be mistaken for a way to send to a single
    // record.
    EXPECT_EQ(Project.Run({"send", Project.ProjectPath, "--record", "1"}).ExitCode, 1);
    EXPECT_EQ(Server.ReceivedCount(), 2u);
}

TEST_F(SendCliOptionsTest, UnknownPlaceholdersStopTheRunUnlessAllowed) {
    StartServer();
    Project.Write(kFour, "Hello", "Dear [[Nmae]], [[First]]");
    const CSnapshot before = Snapshot();
    const auto refused = Project.Run({"send", Project.ProjectPath});
    EXPECT_EQ(refused.ExitCode, 10);
    EXPECT_NE(refused.Err.find("[[Nmae]]"), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find("--allow-unknown-fields"), std::string::npos);
    EXPECT_EQ(Server.ReceivedCount(), 0u);
    EXPECT_TRUE(Snapshot() == before);

    // The preview only warns: the same placeholder that stops a send is named on the error output,
    // but the exit code stays 0.
    const auto preview = Project.Run({"preview", Project.ProjectPath});
    EXPECT_EQ(preview.ExitCode, 0);
    EXPECT_NE(preview.Err.find("[[Nmae]]"), std::string::npos) << preview.Err;

    const auto allowed = Project.Run({"send", Project.ProjectPath, "--allow-unknown-fields"});
    ASSERT_EQ(allowed.ExitCode, 0) << allowed.Err;
    EXPECT_EQ(Server.ReceivedCount(), 3u);
    // An allowed unknown placeholder goes out as it was typed, while the known one beside it is
    // still filled in.
    EXPECT_NE(Server.Received()[0].Data.find("Dear [[Nmae]], Ann"), std::string::npos);
}

}  // namespace

namespace {

// Every kind of run checks the same before anything goes out: the test mail, the outbox and
// the dry run as the real run does.
TEST_F(SendCliOptionsTest, EveryKindOfRunMakesTheChecksOfARealRun) {
    StartServer();
    const std::string outbox = Project.Dir.File("outbox");
    const std::string dryRun = Project.Dir.File("dry");
    // The empty first entry is the real run. It comes first in the loop, so a check that failed to
    // stop it would show at once in the server's count.
    const std::vector<std::vector<std::string>> kinds = {
        {}, {"--test"}, {"--outbox", outbox}, {"--dry-run", dryRun}};
    // The kind's own options go before the extra ones, so --test is followed directly by
    // --allow-empty, which must not be taken for the optional address.
    auto run = [&](const std::vector<std::string>& kind, const std::vector<std::string>& more) {
        std::vector<std::string> args{"send", Project.ProjectPath};
        args.insert(args.end(), kind.begin(), kind.end());
        args.insert(args.end(), more.begin(), more.end());
        return Project.Run(args);
    };
    struct CCase {
        const char* What;
        std::string Subject, Body;
        int ExitCode;
        const char* Said;
    };
    // A text of nothing but white space counts as no text. Each refusal must name what is wrong or
    // the option that allows it, not just return 10.
    const std::vector<CCase> cases = {
        {"no subject", "", "Dear [[First]]", 10, "no subject; write it, or give --allow-empty"},
        {"no text", "Hello", " \r\n", 10, "no text"},
        {"neither", "", "", 10, "neither a subject nor a text"},
        {"unknown field", "Hello", "Dear [[Nmae]]", 10, "--allow-unknown-fields"},
    };
    for (const CCase& c : cases) {
        Project.Write(kFour, c.Subject, c.Body);
        // Taken anew for each case, because Write has just changed the project's files.
        const CSnapshot before = Snapshot();
        for (const auto& kind : kinds) {
            const auto refused = run(kind, {});
            // The size printed on failure tells the kinds apart in part: 0 is the real run, 1 the
            // test mail, 2 the outbox or the dry run.
            EXPECT_EQ(refused.ExitCode, c.ExitCode) << c.What << " " << kind.size() << refused.Err;
            EXPECT_NE(refused.Err.find(c.Said), std::string::npos) << c.What << refused.Err;
        }
        EXPECT_EQ(Server.ReceivedCount(), 0u) << c.What;
        // The refusal has to come before the output folder is created, not only before a mail is
        // written into it.
        EXPECT_FALSE(fs::exists(outbox)) << c.What;
        EXPECT_TRUE(Snapshot() == before) << c.What;
    }
    // Allowed, each kind goes on.
    Project.Write(kFour, "", "Dear [[First]]");
    EXPECT_EQ(run({"--test"}, {"--allow-empty"}).ExitCode, 0);
    EXPECT_EQ(run({"--dry-run", dryRun}, {"--allow-empty"}).ExitCode, 0);
    EXPECT_EQ(run({}, {"--allow-empty"}).ExitCode, 0);
    // One test mail and three from the real run make 4; the dry run adds none. The outbox is not
    // used in this part, so its folder still does not exist for the check at the end.
    EXPECT_EQ(Server.ReceivedCount(), 4u);

    // Without a return address no mail can be made, whichever way it would go.
    Project.Write(kFour, "Hello", "Dear [[First]]");
    Project.Settings.erase("ReturnAddress");
    // Project.Write has already run, so the erased setting reaches the run only by writing the
    // settings again.
    Project.WriteSettings();
    for (const auto& kind : kinds)
        EXPECT_EQ(run(kind, {}).ExitCode, 6) << kind.size();
    EXPECT_FALSE(fs::exists(outbox));
    EXPECT_EQ(Server.ReceivedCount(), 4u);
}

// A test mail the server refuses is logged with the server's reply, and what the connection
// found is said as in a run.
TEST_F(SendCliOptionsTest, RefusedTestMailIsLoggedWithTheReplyAndTheConnectionsNotice) {
    // The server is started directly, not through StartServer, because it needs an option; the
    // port must then be put into the settings here.
    CSmtpTestServer::COptions options;
    options.RefuseRecipient = "nobody";
    ASSERT_TRUE(Server.Start(options)) << Server.Log();
    Project.Settings["SMTPPort"] = std::to_string(Server.Port());
    // With auto, a server without encryption is still used, but the run has to say so, both on the
    // error output and in the log.
    Project.Settings["SMTPSecurity"] = "auto";
    Project.Write(kFour, "Hello", "Dear [[First]]");
    const auto run = Project.Run({"send", Project.ProjectPath, "--test", "nobody@example.org"});
    EXPECT_EQ(run.ExitCode, 4) << run.Err;
    EXPECT_NE(run.Err.find("550 5.1.1 No such user here"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("offers no encryption: the mail goes unencrypted"), std::string::npos)
        << run.Err;
    EXPECT_NE(Project.SendLog().find("Notice: The SMTP server localhost offers no encryption"),
              std::string::npos)
        << Project.SendLog();
    // Both lines are searched for as one string, so the reply must stand directly below the entry
    // it belongs to. The index is 0 because no record was named.
    EXPECT_NE(Project.SendLog().find("[Test] nobody@example.org\tIndex=0\tStatus=550\n"
                                     "Notice: 550 5.1.1 No such user here\n"),
              std::string::npos)
        << Project.SendLog();
    EXPECT_EQ(Server.ReceivedCount(), 0u);
}

}  // namespace
