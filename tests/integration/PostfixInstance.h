// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>
#include <vector>

// A private Postfix instance (tests/support/postfix-instance.sh) in a temporary folder of its
// own that the postfix user can reach (its queue on the disk of $TMPDIR or /tmp), smtpd on
// 127.0.0.1 and a free port, every message discarded; stopped and removed with the object.
class CPostfixInstance {
public:
    // Tuned: no in-flow delay, so that a fast client is not slowed down while the discard
    // transport catches up. Stock: Postfix's default in_flow_delay, as Debian installs it.
    enum class ETuning { Tuned, Stock };

    CPostfixInstance() = default;
    ~CPostfixInstance();
    CPostfixInstance(const CPostfixInstance&) = delete;
    CPostfixInstance& operator=(const CPostfixInstance&) = delete;

    // mainCf: further main.cf lines. False with the reason in WhyNot() when it cannot run.
    bool Start(const std::vector<std::string>& mainCf = {}, ETuning tuning = ETuning::Tuned);
    const std::string& WhyNot() const { return Reason; }
    int Port() const { return ListenPort; }
    std::string MailLog() const;
    // Waits until the log holds text count times; false after timeout.
    bool WaitForLog(const std::string& text, int count, std::chrono::milliseconds timeout) const;
    int CountInLog(const std::string& text) const;

private:
    std::string Dir;
    std::string Reason;
    int ListenPort = 0;
    bool Started = false;
};
