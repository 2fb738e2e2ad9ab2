// SPDX-License-Identifier: GPL-3.0-or-later
#include "SendRunFixture.h"

#include "document/DocumentSend.h"

#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"

void SendRunTest::SetUp() {
    Window.Config.RealName = "Mail Sender";
    Window.Config.ReturnAddress = "sender@example.com";
    Window.Config.SMTPServer = "smtp.example.com";
    Window.Config.Log = 1;
    Doc.SetMainWindow(&Window);
    Doc.SetPrompt(&Prompt);
    LogPath = Dir.File("state/tavrolin.log");

    SetSendProject(Context, Doc);
    Context.Control = &Control;
    Context.Settings = &Window.Config;
    Context.Configure = [this] { Window.OnConfigure(); };
    // Most tests send to records a run marked sent before; the question about that has tests
    // of its own.
    Context.ConfirmSendAgain = [](long) { return true; };
    Context.LogPath = LogPath;
    Context.Clock = [] { return kFixedTime; };
    Context.MakeTransport = [this](const CSettings&, const std::string& password) {
        ++Script.Transports;
        Script.Password = password;
        return std::make_unique<CScriptedTransport>(Script);
    };
}

void SendRunTest::TearDown() {}

void SendRunTest::OpenProject(const std::vector<std::string>& addresses, int lastIndexSent,
                              const std::string& body) {
    std::string list = "First\tLast\tEmail\n";
    for (std::size_t i = 0; i < addresses.size(); ++i)
        list +=
            "Name" + std::to_string(i) + "\tLast" + std::to_string(i) + "\t" + addresses[i] + "\n";
    ProjectPath = WriteTabProject(
        Dir, "proj",
        {list, "Greetings", "", body, static_cast<int>(addresses.size()), 2, lastIndexSent});
    ASSERT_TRUE(Doc.OpenProject(ProjectPath));
    ASSERT_EQ(Doc.GetRecordCount(), static_cast<int>(addresses.size()));
}

std::vector<int> SendRunTest::Statuses() const {
    std::vector<int> statuses;
    for (int i = 0; i < Doc.GetRecordCount(); ++i)
        statuses.push_back(Doc.GetRecordStatus(i));
    return statuses;
}

std::vector<std::string> SendRunTest::Recipients() const {
    std::vector<std::string> recipients;
    for (const auto& call : Script.Calls)
        recipients.push_back(call.Recipient);
    return recipients;
}

std::string SendRunTest::StatusFileOnDisk() const {
    return CTempDir::Read(Dir.File("proj.prh"));
}

int SendRunTest::LastIndexSentOnDisk() const {
    return GetProfileInt(ProjectPath, "Settings", "LastIndexSent", -99);
}

std::string SendRunTest::Log() const {
    return CTempDir::Read(LogPath);
}
