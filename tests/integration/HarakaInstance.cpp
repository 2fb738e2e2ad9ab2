// SPDX-License-Identifier: GPL-3.0-or-later
#include "HarakaInstance.h"

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "support/LoopbackPort.h"
#include "support/TestFrontEnd.h"

namespace {

// Drives a mail server through a shell script: Start makes a temporary folder, picks a port and
// runs the script with "start"; the destructor runs it with "stop". The folder is what the methods
// share: the received mails and the log are read from it, so those calls are meant for after a
// successful Start.
const std::string kScript = std::string(TAVROLIN_TEST_DIR) + "/support/haraka-instance.sh";

// Runs the script to its end; its exit code, with its output in output.
int RunScript(const std::vector<std::string>& args, const std::string& dir, std::string& output) {
    return RunScriptToEnd(kScript, args, dir, output);
}

}  // namespace

CHarakaInstance::~CHarakaInstance() {
    // Stopping comes before the removal, as the script is given Dir and its output file is written
    // there.
    if (Started) {
        std::string ignored;
        RunScript({"stop", Dir}, Dir, ignored);
    }
    if (!Dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
}

bool CHarakaInstance::Start() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavrolin-haraka-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        Reason = "no temporary folder for the Haraka instance";
        return false;
    }
    // Set only once mkdtemp has filled in the XXXXXX, so the destructor removes the folder even
    // when the script fails later.
    Dir = pattern;
    ListenPort = FreeLoopbackPort();
    std::string output;
    const int code = RunScript({"start", Dir, std::to_string(ListenPort)}, Dir, output);
    Started = code == 0;
    if (!Started)
        Reason = output.empty() ? "the Haraka instance did not start" : output;
    return Started;
}

std::vector<CReceivedMail> CHarakaInstance::Received() const {
    return ReadReceivedMails(Dir + "/received");
}

std::size_t CHarakaInstance::ReceivedCount() const {
    return CountReceivedMails(Dir + "/received");
}

std::string CHarakaInstance::Log() const {
    return CTempDir::Read(Dir + "/haraka.log");
}

bool CHarakaInstance::WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return ReceivedCount() >= count; }, timeout);
}
