// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SendState.h"

CTavrolinDoc* CurrentDocument = nullptr;
std::atomic<bool> SendInProgress{false};
std::atomic<bool> PauseRequested{false};

void ResetSendState() {
    CurrentDocument = nullptr;
    SendInProgress = false;
    PauseRequested = false;
}
