// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "platform/CancelToken.h"

// Pause for one send run or test mail, shared by the run and whoever may stop it: the window's
// Pause, the command line's Ctrl-C. Each front end owns one and hands it to the runs it starts;
// nothing about a run is program-wide. Lock-free, so that a signal handler may use it.
class CRunControl {
public:
    // Whether a run holds the control now.
    bool Running() const { return Active.load(); }
    bool PauseRequested() const { return PauseFlag.load(); }
    // Only while a run holds it: cancels the waits the run is in and asks the run to stop at
    // the next record. Async-signal-safe.
    void Pause();
    // Asks the run to stop at the next record, leaving the call it waits in to finish.
    void RequestPause() { PauseFlag = true; }
    // The run has seen the pause and is stopping: the waits it still has (what went out, the
    // goodbye) run as usual from here on.
    void NotePause() { Cancel.Acknowledge(); }
    // What the run's waits watch: Pause cancels it.
    CCancelToken& Token() { return Cancel; }

    // Taken by a run for its length, with no pause asked yet; false while another run holds
    // it.
    bool Begin();
    void End();

private:
    std::atomic<bool> Active{false};
    std::atomic<bool> PauseFlag{false};
    CCancelToken Cancel;
};

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler pauses the run");

// Holds control for one run, whichever way the run ends.
class CRunHold {
public:
    explicit CRunHold(CRunControl& control) : Control(control), HeldIt(control.Begin()) {}
    ~CRunHold() {
        if (HeldIt)
            Control.End();
    }
    CRunHold(const CRunHold&) = delete;
    CRunHold& operator=(const CRunHold&) = delete;
    // False when another run held the control already.
    bool Held() const { return HeldIt; }

private:
    CRunControl& Control;
    bool HeldIt;
};
