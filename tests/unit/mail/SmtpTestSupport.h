// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "mail/SmtpSession.h"
#include "platform/CancelToken.h"
#include "support/ActWhile.h"
#include "support/TestFrontEnd.h"

// Session options for a fake server on 127.0.0.1: plain SMTP and time-outs short enough that a
// fault cannot stall the tests for long.
inline CSmtpOptions TestOptions(int port) {
    CSmtpOptions options;
    options.Port = port;
    options.Security = "none";
    options.ConnectTimeoutMs = options.GreetingTimeoutMs = options.CommandTimeoutMs =
        options.MailTimeoutMs = options.RcptTimeoutMs = options.DataInitiationTimeoutMs =
            options.DataBlockTimeoutMs = options.DataTerminationTimeoutMs = 3000;
    return options;
}

// A text of full-length lines, far larger than the socket buffers (10 MB).
inline std::string TextLargerThanTheSocketBuffers() {
    std::string line(998, 'x');
    line += "\r\n";
    std::string big;
    while (big.size() < 10 * 1024 * 1024)
        big += line;
    return big;
}

// Connects as a front end does: a failure's sentence (with the server's reply) is shown once.
inline int ConnectAndShow(CSmtpSession& session, const std::string& host, IUserPrompt& prompt) {
    const CResult result = session.Connect(host);
    if (result.Failed())
        prompt.ShowMessage(result.Describe(), MessageStyle::OkExclamation);
    return result.Number;
}
