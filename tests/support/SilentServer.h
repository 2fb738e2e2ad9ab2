// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A loopback port that takes connections (the kernel completes them) and never says a word.
class CSilentServer {
public:
    CSilentServer();
    ~CSilentServer();
    CSilentServer(const CSilentServer&) = delete;
    CSilentServer& operator=(const CSilentServer&) = delete;
    int Port() const { return ListenPort; }  // 0 when it could not listen

private:
    int Fd = -1;
    int ListenPort = 0;
};
