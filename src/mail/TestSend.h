// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Result.h"

struct CSendRunContext;

// A test mail: the mail of record, composed exactly as the send run would compose it, sent
// to address alone (empty: the return address): the envelope holds that address only, so no
// Cc or Bcc gets it. Nothing of the project changes, neither a status nor the resume index;
// with logging on, the log gets a block of its own whose line is marked "[Test]". Takes from
// context what a run takes (document, settings, channel, password, prompt, status, log,
// clock); refused while a run is in progress.
CResult SendTestMail(const CSendRunContext& context, int record, const std::string& address);
