// SPDX-License-Identifier: GPL-3.0-or-later
// A list whose reads fail. The list lies on a loop device that is cut short under it (see
// FailingDisk.h): its reads fail with a real EIO from the block layer, the way a disk with bad
// sectors fails, once the kernel no longer holds its bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FailingDisk.h"
#include "SendProject.h"
#include "SmtpTestServer.h"
#include "document/DocumentSend.h"
#include "document/TavrolinDoc.h"
#include "mail/SendRun.h"
#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"

namespace {

class ListReadErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Disk.Ready())
            GTEST_SKIP() << "no failing disk here: " << Disk.Why();
    }

    // The project of Project.Write, its list moved to the failing disk (the project's folder
    // stays on a disk that works) with type, and allowed to read it there.
    std::string MoveListToDisk(const std::string& list, int type) {
        const std::string path = Disk.Write(type == ListTypeCsv ? "list.csv" : "list.txt", list);
        EXPECT_TRUE(WriteProfileString(Project.ProjectPath, "Settings", "DBFile", path));
        EXPECT_TRUE(WriteProfileString(Project.ProjectPath, "Settings", "DBFileType",
                                       std::to_string(type)));
        const auto trust = Project.Run({"trust", Project.ProjectPath});
        EXPECT_EQ(trust.ExitCode, 0) << trust.Err;
        return path;
    }

    static std::vector<CSendProject::CRecord> Records(int count) {
        std::vector<CSendProject::CRecord> records;
        for (int i = 0; i < count; ++i)
            records.push_back({"P" + std::to_string(i), "p" + std::to_string(i) + "@example.com"});
        return records;
    }

    CSendProject Project;
    CFailingDisk Disk{Project.Dir.File("")};
};

// Opening a list that cannot be read is no empty list: list and select exit 2 naming the
// file, the step that failed and the system's words, and nothing is written.
TEST_F(ListReadErrorTest, ListAndSelectStopWhenTheListCannotBeRead) {
    std::string records;
    for (int i = 0; i < 2000; ++i)
        records += "P" + std::to_string(i) + "\tp" + std::to_string(i) + "@example.com\n";
    std::string csv;
    for (int i = 0; i < 2000; ++i)
        csv += "P" + std::to_string(i) + ",p" + std::to_string(i) + "@example.com\n";
    const struct {
        int Type;
        std::string List;
        std::int64_t Cut;  // the first byte whose read fails
        const char* Step;
    } cases[] = {
        {ListTypeTab, "First\tEmail\n" + records, 0, "reading its field names"},
        {ListTypeTab, "First\tEmail\n" + records, 8192, "finding its records"},
        {ListTypeComma, "First,Email\n" + csv, 8192, "finding its records"},
        {ListTypeCsv, "First,Email\n" + csv, 8192, "finding its records"},
    };
    Project.Write(Records(2), "Hello", "Dear [[First]]");
    const std::vector<int> before = Project.Statuses(2);
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Step);
        // A disk of its own for each, as a cut disk takes no more files.
        CTempDir folder;
        CFailingDisk disk(folder.File(""));
        ASSERT_TRUE(disk.Ready()) << disk.Why();
        // The file system may place a file's blocks out of order when the machine is busy; a
        // file written anew is placed afresh.
        std::string list;
        bool cut = false;
        for (int attempt = 0; attempt < 5 && !cut; ++attempt) {
            list = disk.Write("list" + std::to_string(++number) + ".txt", c.List);
            ASSERT_TRUE(WriteProfileString(Project.ProjectPath, "Settings", "DBFile", list));
            ASSERT_TRUE(WriteProfileString(Project.ProjectPath, "Settings", "DBFileType",
                                           std::to_string(c.Type)));
            ASSERT_EQ(Project.Run({"trust", Project.ProjectPath}).ExitCode, 0);
            cut = disk.CutAt(list, c.Cut);
        }
        ASSERT_TRUE(cut) << "the list's blocks are not in order";
        ASSERT_TRUE(disk.DropCache(list));
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"list", Project.ProjectPath},
              std::vector<std::string>{"select", Project.ProjectPath, "--none"}}) {
            const auto run = Project.Run(command);
            EXPECT_EQ(run.ExitCode, 2) << command[0] << ": " << run.Err;
            EXPECT_NE(run.Err.find(list), std::string::npos) << run.Err;
            EXPECT_NE(run.Err.find(c.Step), std::string::npos) << run.Err;
            EXPECT_NE(run.Err.find("Input/output error"), std::string::npos) << run.Err;
        }
        EXPECT_EQ(Project.Statuses(2), before);
    }
}

// A read that fails during the run stops it at that record with the file and the system's
// words, exit 2; what was sent before stays sent, nothing after it is marked, and the run
// can continue from there.
TEST_F(ListReadErrorTest, ARunStopsAtTheRecordItCannotRead) {
    CSmtpTestServer server(Project.Dir.File("server"));
    CSmtpTestServer::COptions options;
    options.DelaySeconds = 0.05;  // the run is still at its first records when the disk fails
    ASSERT_TRUE(server.Start(options)) << server.Log();
    Project.Settings["SMTPPort"] = std::to_string(server.Port());
    constexpr int kCount = 200;
    Project.Write(Records(kCount), "Hello", "Dear [[First]]");
    std::string list = "First\tEmail\n";
    for (const CSendProject::CRecord& record : Records(kCount))
        list += record.First + "\t" + record.Email + "\n";
    const std::string path = MoveListToDisk(list, ListTypeTab);
    // The bytes stay cached, so the run loads the list; they are dropped once it sends.
    ASSERT_TRUE(Disk.CutAt(path, 0));

    CChildProcess process;
    ASSERT_TRUE(Project.Start(process, {"send", Project.ProjectPath}));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (server.ReceivedCount() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(Disk.DropCache(path));
    const auto run = Project.Finish(process, std::chrono::seconds(60));

    // On a machine this busy the run may have read every record before the disk failed under
    // it: then every mail went, and nothing here says anything about the program. (A read
    // error taken as the end of the list would send fewer, and is caught below.)
    if (run.ExitCode == 0 && server.ReceivedCount() == static_cast<std::size_t>(kCount))
        GTEST_SKIP() << "the run had read the whole list before the disk failed";
    EXPECT_EQ(run.ExitCode, 2) << run.Out << run.Err;
    EXPECT_NE(run.Err.find(path), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("Input/output error"), std::string::npos) << run.Err;
    const std::size_t sent = server.ReceivedCount();
    ASSERT_GT(sent, 0u);
    ASSERT_LT(sent, static_cast<std::size_t>(kCount));
    EXPECT_NE(run.Err.find("at record " + std::to_string(sent) + ":"), std::string::npos)
        << run.Err;
    const std::vector<int> statuses = Project.Statuses(kCount);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(statuses[static_cast<std::size_t>(i)],
                  i < static_cast<int>(sent) ? StatusSent : StatusNone)
            << "record " << i;
    EXPECT_EQ(Project.LastIndexSent(), static_cast<int>(sent));
    EXPECT_NE(run.Out.find("--resume"), std::string::npos) << run.Out;
}

// The desktop program's way: the project opens without records and says why, and a send is
// refused with the reason, nothing sent, nothing marked.
TEST_F(ListReadErrorTest, AProjectWhoseListCannotBeReadOpensEmptyAndDoesNotSend) {
    CSmtpTestServer server(Project.Dir.File("server"));
    ASSERT_TRUE(server.Start({})) << server.Log();
    Project.Write(Records(3), "Hello", "Dear [[First]]");
    const std::string path =
        MoveListToDisk("First\tEmail\nAnn\tann@example.com\nBob\tbob@example.com\n", ListTypeTab);
    ASSERT_TRUE(Disk.CutAt(path, 0));
    ASSERT_TRUE(Disk.DropCache(path));

    CScriptedPrompt prompt;
    CTavrolinDoc doc;
    doc.SetPrompt(&prompt);
    doc.SetConfirmationsFile(Project.SettingsPath);
    ASSERT_TRUE(doc.OpenProject(Project.ProjectPath));
    EXPECT_EQ(doc.GetRecordCount(), 0);
    ASSERT_FALSE(prompt.Shown.empty());
    const std::string said = prompt.Shown.back().first;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find("Input/output error"), std::string::npos) << said;

    CSettings settings;
    settings.ReturnAddress = "ann.sender@example.com";
    settings.SMTPServer = "localhost";
    settings.SMTPPort = server.Port();
    settings.SMTPSecurity = "none";
    CSendRunContext context;
    SetSendProject(context, doc);
    context.Settings = &settings;
    CResult failure;
    EXPECT_EQ(OnSend(context, &failure), SendEnding::ListUnreadable);
    EXPECT_NE(EnglishText(failure.Describe()).find("Input/output error"), std::string::npos);
    EXPECT_EQ(server.ReceivedCount(), 0u);
    EXPECT_EQ(Project.Statuses(3), (std::vector<int>{StatusNone, StatusNone, StatusNone}));
}

}  // namespace
