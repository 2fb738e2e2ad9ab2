// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "SmtpTestServer.h"

// A private Haraka (tests/support/haraka-instance.sh: Haraka's stock configuration and
// plugins, installed from npm by scripts/install-deps.sh --tests) in a temporary folder, on
// 127.0.0.1 and a free port, accepting mail for example.com and keeping every message it
// queues; stopped and removed with the object.
class CHarakaInstance {
public:
    CHarakaInstance() = default;
    ~CHarakaInstance();
    CHarakaInstance(const CHarakaInstance&) = delete;
    CHarakaInstance& operator=(const CHarakaInstance&) = delete;

    // False with the reason in WhyNot() when it cannot run (not installed, no npm registry
    // when it was to be installed, a node too old for it).
    bool Start();
    const std::string& WhyNot() const { return Reason; }
    int Port() const { return ListenPort; }
    std::vector<CReceivedMail> Received() const;
    std::size_t ReceivedCount() const;
    std::string Log() const;  // Haraka's own log
    // Waits until Haraka has queued count messages; false after timeout.
    bool WaitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    std::string Dir;
    std::string Reason;
    int ListenPort = 0;
    bool Started = false;
};
