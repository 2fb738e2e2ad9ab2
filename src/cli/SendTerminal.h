// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Terminal pieces of the send command.

// Ctrl-C during a run acts as the toolbar's Pause; a second Ctrl-C ends the program at
// once (the run's progress is on disk already). Installed for the scope's lifetime.
class CRunControl;

class CPauseOnInterrupt {
public:
    explicit CPauseOnInterrupt(CRunControl& run);
    ~CPauseOnInterrupt();
    CPauseOnInterrupt(const CPauseOnInterrupt&) = delete;
    CPauseOnInterrupt& operator=(const CPauseOnInterrupt&) = delete;
    static bool Interrupted();
};

// Reads a line from the terminal with echo off, after showing prompt on stderr. False when
// there is no terminal, at end of input or when Ctrl-C was pressed.
bool ReadSecretFromTerminal(const std::string& prompt, std::string& secret);

// A one-line progress bar on stderr, redrawn in place with CR.
class CProgressBar {
public:
    void Show(long done, long total);
    // Ends the bar's line (once something was drawn).
    void Finish();

private:
    bool Drawn = false;
};
