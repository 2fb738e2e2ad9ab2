// SPDX-License-Identifier: GPL-3.0-or-later
#include "PostfixInstance.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ChildProcess.h"
#include "support/LoopbackPort.h"
#include "support/TestFrontEnd.h"

namespace {

const std::string kScript = std::string(TAVROLIN_TEST_DIR) + "/support/postfix-instance.sh";

// Runs the script to its end; its exit code, with its output in output.
int RunScript(const std::vector<std::string>& args, const std::string& dir, std::string& output) {
    return RunScriptToEnd(kScript, args, dir, output);
}

}  // namespace

CPostfixInstance::~CPostfixInstance() {
    if (Started) {
        std::string ignored;
        RunScript({"stop", Dir}, Dir, ignored);
    }
    if (!Dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
}

bool CPostfixInstance::Start(const std::vector<std::string>& mainCf, ETuning tuning) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavrolin-postfix-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        Reason = "no temporary folder for the Postfix instance";
        return false;
    }
    Dir = pattern;
    ListenPort = FreeLoopbackPort();
    std::vector<std::string> args{"start", Dir, std::to_string(ListenPort)};
    if (tuning == ETuning::Stock)
        args.emplace_back("--stock");
    args.insert(args.end(), mainCf.begin(), mainCf.end());
    std::string output;
    const int code = RunScript(args, Dir, output);
    Started = code == 0;
    if (!Started)
        Reason = output.empty() ? "the Postfix instance did not start" : output;
    return Started;
}

std::string CPostfixInstance::MailLog() const {
    return CTempDir::Read(Dir + "/maillog");
}

int CPostfixInstance::CountInLog(const std::string& text) const {
    const std::string log = MailLog();
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

bool CPostfixInstance::WaitForLog(const std::string& text, int count,
                                  std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return CountInLog(text) >= count; }, timeout);
}
