#pragma once

#include <string>

enum class BodyTransferEncoding { SevenBit, EightBit, QuotedPrintable };

// text with every CR LF, lone CR and lone LF made a single LF (written out as CR LF later).
std::string NormalizeLineEnds(const std::string& text);

// The encoding for a text with LF line ends: 7bit for ASCII, 8bit when allowed, else
// quoted-printable; a line over 998 bytes or a NUL byte always needs quoted-printable.
BodyTransferEncoding ChooseBodyEncoding(const std::string& lfText, bool allow8Bit);
