// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/TavrolinDoc.h"
#include "mail/MailTransport.h"
#include "mail/SendLog.h"
#include "mail/SendRun.h"
#include "support/TestFrontEnd.h"

// What the scripted transport was told and what it answers.
struct CTransportScript {
    int ConnectResult = 0;
    bool EightBit = false;
    // Results by call number (0-based); calls not listed succeed.
    std::map<int, int> Results;
    std::map<int, bool> RefusedRecipient;
    // Runs inside SendMail before it answers: call number and recipient.
    std::function<void(int, const std::string&)> DuringSend;

    struct CCall {
        std::string Recipient, Sender, Text;
        std::vector<std::string> Copies;
    };
    std::vector<CCall> Calls;
    std::vector<std::string> Hosts;
    std::string Password;
    int Transports = 0;
    int Closes = 0;
};

// A result as a channel gives it for a number: 0 success, 10004 cancelled, else a refusal.
inline CResult ScriptedResult(int number) {
    if (number == 0)
        return CResult::Success();
    return CResult::Failure(number == 10004 ? ErrorKind::Cancelled : ErrorKind::Refused, number,
                            CCoreText::Plain("scripted failure"));
}

class CScriptedTransport : public CWholeMessageTransport {
public:
    explicit CScriptedTransport(CTransportScript& script) : Script(script) {}
    CResult Connect(const std::string& host) override {
        Script.Hosts.push_back(host);
        return ScriptedResult(Script.ConnectResult);
    }
    bool Supports8BitMime() const override { return Script.EightBit; }
    void Close() override { ++Script.Closes; }

protected:
    CResult Deliver(const CMailItem& item) override {
        const int call = static_cast<int>(Script.Calls.size());
        Script.Calls.push_back({item.Recipient, item.Sender, item.Text, item.CopyRecipients});
        if (Script.DuringSend)
            Script.DuringSend(call, item.Recipient);
        CResult result = ScriptedResult(Script.Results.count(call) ? Script.Results[call] : 0);
        result.RecipientRefused =
            Script.RefusedRecipient.count(call) && Script.RefusedRecipient[call];
        return result;
    }

private:
    CTransportScript& Script;
};

// A project on disk (list, message, status file, project file) opened in a document with a
// recording main window and a scripted prompt, and a run context wired to a scripted
// transport, a fixed clock and a temporary log.
class SendRunTest : public ::testing::Test {
protected:
    static constexpr std::time_t kFixedTime = 1700000000;

    CTempDir Dir;
    CRecordingMainWindow Window;
    CScriptedPrompt Prompt;
    CTavrolinDoc Doc;
    CTransportScript Script;
    CSendRunContext Context;
    CRunControl Control;  // the run's Pause, as a front end holds it
    std::string ProjectPath;
    std::string LogPath;

    void SetUp() override;
    void TearDown() override;

    // Writes the project with these addresses (one record each) and opens it; every record
    // starts selected, with lastIndexSent as the resume index.
    void OpenProject(const std::vector<std::string>& addresses, int lastIndexSent = 0,
                     const std::string& body = "Dear [[First]],\r\nhello.\r\n");
    SendEnding Run() { return OnSend(Context, &Failure); }
    CResult Failure;  // why the last Run did not reach the end

    std::vector<int> Statuses() const;
    std::vector<std::string> Recipients() const;
    std::string StatusFileOnDisk() const;
    int LastIndexSentOnDisk() const;
    std::string Log() const;
};
