// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

enum class BodyTransferEncoding { SevenBit, EightBit, QuotedPrintable };

// text with every CR LF, lone CR and lone LF made a single LF (written out as CR LF later).
std::string NormalizeLineEnds(const std::string& text);

// The encoding for a text with LF line ends: 7bit for ASCII, 8bit when allowed, else
// quoted-printable; a line over 998 bytes or a NUL byte always needs quoted-printable.
BodyTransferEncoding ChooseBodyEncoding(const std::string& lfText, bool allow8Bit);

// The Content-Transfer-Encoding value: "7bit", "8bit" or "quoted-printable".
const char* BodyEncodingName(BodyTransferEncoding encoding);

// Appends lfText (LF line ends) to out as a part's content goes out: encoded with GMime's
// quoted-printable encoder when asked for, every line end written as CR LF.
void AppendEncodedBody(const std::string& lfText, BodyTransferEncoding encoding, std::string& out);
