// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/RunControl.h"

void CRunControl::Pause() {
    if (!Active)
        return;
    Cancel.Cancel();
    PauseFlag = true;
}

bool CRunControl::Begin() {
    bool expected = false;
    if (!Active.compare_exchange_strong(expected, true))
        return false;
    PauseFlag = false;
    // A cancel left from before this run cuts none of its waits.
    Cancel.Acknowledge();
    return true;
}

void CRunControl::End() {
    Active = false;
}
