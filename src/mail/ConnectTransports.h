// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/Result.h"

class IMailTransport;

// Connects every transport to host at the same time, so that their greetings, TLS handshakes
// and logins overlap instead of costing their round trips one after another: the first on this
// thread, each other one on a thread of its own. A Pause or cancel of the token they watch
// reaches all of them. One result per transport, in order.
[[nodiscard]] std::vector<CResult> ConnectTransports(const std::vector<IMailTransport*>& transports,
                                                     const std::string& host);
