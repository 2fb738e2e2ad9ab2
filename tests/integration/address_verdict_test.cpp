// SPDX-License-Identifier: GPL-3.0-or-later
// One verdict on a record's address, whichever path asks: the send run, the windows' preview,
// the command line's preview, the test mail and the selection query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SendProject.h"
#include "document/DocumentSend.h"
#include "document/TavrolinDoc.h"
#include "mail/OutboxTransport.h"
#include "mail/SendRun.h"
#include "mail/TestSend.h"
#include "message/MailPreview.h"
#include "project/RecordStatus.h"

namespace {

// The query's seventh operator, "valid email address".
constexpr int kValidEmail = 6;

struct CAddressCase {
    const char* What;
    std::string Address;
    bool Sendable;
};

const CAddressCase kCases[] = {
    {"plain", "ann@example.com", true},
    {"two addresses with a comma", "x@a.com,y@b.com", false},
    {"two addresses with a semicolon", "x@a.com; y@b.com", false},
    {"display name", "Ann Lee <ann@example.com>", false},
    {"angle brackets alone", "<ann@example.com>", false},
    {"quoted local part", "\"ann lee\"@example.com", false},
    {"comment", "ann(work)@example.com", false},
    {"trailing dot of the domain", "ann@example.com.", false},
    {"trailing dot of the local part", "ann.@example.com", false},
    {"two dots", "ann..lee@example.com", false},
    {"IDN in ACE form", "ann@xn--caf-dma.org", true},
    {"IDN in UTF-8", "ann@caf\xc3\xa9.org", true},
    {"address literal", "ann@[192.0.2.1]", true},
    {"254 bytes", "a@" + std::string(248, 'x') + ".org", true},
    {"too long", "a@" + std::string(250, 'x') + ".org", false},
    {"blank", "   ", false},
    {"a parameter after a blank", "ann@example.com NOTIFY=SUCCESS", false},
    {"a tab", "ann\t@example.com", false},
    // The list reads CR LF inside a value as LF.
    {"CR and a command", "ann@example.com\rRCPT TO:<x@y.z>", false},
    {"LF and a header", "ann@example.com\nBcc: all@example.com", false},
    {"NUL", std::string("ann@example.com\0x", 17), false},
    {"no at sign", "no-address", false},
    {"empty", "", false},
};

std::string CsvField(const std::string& value) {
    std::string field = "\"";
    for (char c : value)
        field += c == '"' ? std::string("\"\"") : std::string(1, c);
    return field + "\"";
}

// A spreadsheet CSV list, so that every value above (line breaks, tabs, quotes) can stand in
// it, one record per case, each selected.
void WriteProject(CSendProject& project) {
    std::string list = "First,Email\r\n";
    int index = 0;
    for (const CAddressCase& c : kCases)
        list += "Name" + std::to_string(index++) + "," + CsvField(c.Address) + "\r\n";
    project.ProjectPath = WriteTabProject(
        project.Dir, "project",
        {list, "Hello", "", "Dear [[First]]", static_cast<int>(std::size(kCases)), 1, 0});
    std::string file = CTempDir::Read(project.ProjectPath);
    file.replace(file.find("DBFileType=0"), 12, "DBFileType=" + std::to_string(ListTypeCsv));
    project.Dir.Write("project.prj", file);
    project.WriteSettings();
}

TEST(AddressVerdict, EveryPathGivesTheSameVerdict) {
    CSendProject project;
    WriteProject(project);
    const int count = static_cast<int>(std::size(kCases));

    // In the program itself: the windows' preview, the test mail, the query's decision.
    CRecordingMainWindow window;
    window.Config.ReturnAddress = "sender@example.com";
    CScriptedPrompt prompt;
    CTavrolinDoc doc;
    doc.SetMainWindow(&window);
    doc.SetPrompt(&prompt);
    ASSERT_TRUE(doc.OpenProject(project.ProjectPath));
    ASSERT_EQ(doc.GetRecordCount(), count);
    CSendRunContext context;
    SetSendProject(context, doc);
    context.Settings = &window.Config;
    context.ServerNeeded = false;
    context.LogPath = project.Dir.File("test.log");
    const std::string testOutbox = project.Dir.File("test-outbox");
    context.MakeTransport = [&testOutbox](const CSettings&, const std::string&) {
        return std::make_unique<COutboxTransport>(testOutbox, [] { return 0; });
    };
    for (int i = 0; i < count; ++i) {
        const CAddressCase& c = kCases[i];
        SCOPED_TRACE(c.What);
        CRecordValues record;
        ASSERT_TRUE(doc.ReadRecord(i, record));
        ASSERT_EQ(record.Value(1), c.Address);

        const CMailPreview preview = PreviewRecord(doc.MessageTemplate(), record, {});
        EXPECT_EQ(EnglishText(preview.Problem).find("bad address") == std::string::npos, c.Sendable)
            << preview.Problem;

        // An empty test address means the return address, so it has no verdict of its own.
        if (!c.Address.empty()) {
            const CResult test = SendTestMail(context, 0, c.Address);
            EXPECT_EQ(test.Ok(), c.Sendable) << test.Describe();
            if (!c.Sendable) {
                EXPECT_NE(EnglishText(test.Describe()).find("test address"), std::string::npos)
                    << test.Describe();
            }
        }

        EXPECT_EQ(CTavrolinDoc::TestCondition(c.Address, kValidEmail, ""), c.Sendable);
    }

    // The command line's preview says why the run would not send it.
    for (int i = 0; i < count; ++i) {
        const CAddressCase& c = kCases[i];
        SCOPED_TRACE(c.What);
        const auto preview =
            project.Run({"preview", project.ProjectPath, "--record", std::to_string(i)});
        const bool saysBad = preview.Err.find("would be marked a bad address") != std::string::npos;
        EXPECT_EQ(saysBad, !c.Sendable) << preview.Err;
        if (c.Sendable) {
            EXPECT_EQ(preview.ExitCode, 0) << preview.Err;
        }
    }

    // The command line's query and the run.
    ASSERT_EQ(project.Run({"select", project.ProjectPath, "--query", "Email", "valid-email", ""})
                  .ExitCode,
              0);
    const std::string flags = CTempDir::Read(project.Dir.File("project.prh"));
    ASSERT_GE(flags.size(), std::size(kCases));
    ASSERT_EQ(project.Run({"select", project.ProjectPath, "--all"}).ExitCode, 0);
    const auto run =
        project.Run({"send", project.ProjectPath, "--outbox", project.Dir.File("outbox")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const std::vector<int> statuses = project.Statuses(count);
    for (int i = 0; i < count; ++i) {
        const CAddressCase& c = kCases[i];
        SCOPED_TRACE(c.What);
        EXPECT_EQ(
            (static_cast<unsigned char>(flags[static_cast<std::size_t>(i)]) & kSelectedBit) != 0,
            c.Sendable);
        EXPECT_EQ(statuses[static_cast<std::size_t>(i)],
                  c.Sendable ? StatusSent : StatusBadAddress);
    }
}

}  // namespace
