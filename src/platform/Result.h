// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>

#include "platform/CoreText.h"

// What went wrong, by the kind of thing that failed. The front ends choose their words and
// exit codes from it.
enum class ErrorKind {
    None,
    Network,    // resolving, connecting, a time-out, the peer closing
    Tls,        // the handshake, the certificate, TLS required but not offered
    Refused,    // the server answered with a refusal (a 4xx or 5xx reply)
    LocalFile,  // a file of ours could not be read or written
    Compose,    // the mail for a record could not be made
    Cancelled,  // Pause, Esc or Ctrl-C cut a call short
};

// The outcome of an operation that can fail. Number is what the send log and the status pane
// show (a socket-layer number from platform/SocketErrors.h, a server's reply code, or an errno
// value); Sentence says it for a person; ServerReply is the server's own reply text when a
// reply caused the failure. A result dropped unread is a failure nobody hears of, so the
// compiler flags every call whose result is not taken.
struct [[nodiscard]] CResult {
    ErrorKind Kind = ErrorKind::None;
    int Number = 0;
    CCoreText Sentence;
    std::string ServerReply;
    // The server refused the recipient for good: the record is a bad address, the run goes on.
    bool RecipientRefused = false;
    // A TLS certificate that was refused: its SHA-256 fingerprint, so the person can choose to
    // trust it.
    std::string RefusedCertificate;

    bool Ok() const { return Kind == ErrorKind::None; }
    bool Failed() const { return Kind != ErrorKind::None; }

    static CResult Success() { return {}; }
    static CResult Failure(ErrorKind kind, int number, CCoreText sentence = {},
                           std::string serverReply = {}) {
        CResult result;
        result.Kind = kind;
        result.Number = number;
        result.Sentence = std::move(sentence);
        result.ServerReply = std::move(serverReply);
        return result;
    }
    // The sentence, with the server's reply on the lines after it when there is one.
    CCoreText Describe() const;
};
