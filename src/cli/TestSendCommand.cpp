// SPDX-License-Identifier: GPL-3.0-or-later
// send --test: one record's mail to one address, nothing of the project changed.
#include "cli/TestSendCommand.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "cli/CliFrontEnd.h"
#include "cli/CliSupport.h"
#include "cli/SendTerminal.h"
#include "document/DocumentSend.h"
#include "document/TavrolinDoc.h"
#include "mail/SendRun.h"
#include "mail/TestSend.h"

namespace {

// Adds the test options to the send command and mails one record to one address through the same
// kind of run context as a real send. Parsing fills the options, then RunTestSend picks the
// record, runs the mail under the Ctrl-C guard and reports the outcome. Without a selected record
// the choice falls on record 0.
int FirstSelected(const CTavrolinDoc& doc) {
    for (int i = 0; i < doc.GetRecordCount(); ++i)
        if (doc.IsSelected(i))
            return i;
    return 0;
}

}  // namespace

void AddTestSendOptions(CLI::App& send, CTestSendOptions& options,
                        const std::vector<CLI::Option*>& others) {
    // The address is optional, so --test alone leaves it as it was; whether the option was given
    // is therefore taken from its count, not from the text. The callback holds options by
    // reference, so the caller must keep them alive until parsing is done.
    CLI::Option* test =
        send.add_option("--test", options.Address,
                        "Send the mail of one record to this address only (default: your "
                        "return address); no status, resume index or Cc/Bcc recipient is "
                        "touched, and the log marks it [Test]")
            ->expected(0, 1)
            ->type_name("[ADDRESS]");
    send.add_option("--record", options.Record,
                    "With --test: the record, counted from 0 (default: the first selected one)")
        ->check(CLI::NonNegativeNumber)
        ->needs(test);
    // A test mail cannot be combined with these options; CLI11 rejects the command line during
    // parsing.
    for (CLI::Option* other : others)
        test->excludes(other);
    // Whether --test was given is known once parsing is done, before the command runs.
    send.parse_complete_callback([&options, test] { options.Given = test->count() > 0; });
}

CResult RunTestSend(CTavrolinDoc& doc, CCliFrontEnd& frontEnd, const CTestSendOptions& options,
                    const std::function<bool(const CSettings&, std::string&)>& askPassword) {
    CSendRunContext context;
    SetSendProject(context, doc);
    context.Status = &frontEnd;
    // The context keeps pointers to the front end, its settings and the local run control, so all
    // of them must outlive SendTestMail.
    context.Settings = &frontEnd.Settings();
    context.Prompt = &frontEnd;
    context.AskPassword = askPassword;
    context.Notice = [](const CCoreText& notice) { PrintError(EnglishText(notice)); };
    // Asked and answered before the test mail was begun.
    context.ConfirmUnknownPlaceholders = [](const std::vector<std::string>&) { return true; };
    context.ConfirmEmptyMessage = [](bool, bool) { return true; };
    // 0 is a valid record, so only a negative number means that none was named.
    const int record = options.Record >= 0 ? options.Record : FirstSelected(doc);
    CRunControl run;
    context.Control = &run;
    CResult result;
    {
        // The guard's scope covers just the sending; Ctrl-C has its former effect again before the
        // result is printed.
        CPauseOnInterrupt pauseOnInterrupt(run);
        result = SendTestMail(context, record, options.Address);
    }
    if (result.Failed())
        PrintError(EnglishText(result.Describe()));
    else
        std::cout << frontEnd.LastStatus() << " (record " << record << ")" << std::endl;
    // The failure has been printed by now; the caller only turns the result into an exit code.
    return result;
}
