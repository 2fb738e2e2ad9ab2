// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

class CTavrolinDoc;

// Program-wide state of the send run, shared by the main window, the run and Pause.
// The two flags are lock-free atomics so that a signal handler (Ctrl-C on the command line)
// may read and set them.
extern CTavrolinDoc* CurrentDocument;
extern std::atomic<bool> SendInProgress;
extern std::atomic<bool> PauseRequested;

static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from signal handlers");

// Back to the start-up state (the main window does this when it is constructed).
void ResetSendState();
