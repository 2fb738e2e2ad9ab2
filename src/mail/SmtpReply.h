// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One whole server reply: its three-digit code and the text of each of its lines.
struct CSmtpReply {
    int Code = 0;
    std::vector<std::string> Lines;  // text after "250-" / "250 ", without the line end

    bool IsPermanentFailure() const { return Code >= 500; }
    // "250 first line" and further lines joined with line feeds, as a person reads it.
    std::string Text() const;
};

// Collects bytes as they arrive and hands out whole replies: multi-line replies ("250-"),
// bare code lines ("250"), replies split over several reads or several in one read.
class CSmtpReplyReader {
public:
    static constexpr size_t kMaxLineLength = 4096;
    static constexpr size_t kMaxReplySize = 64 * 1024;

    enum class Result { Complete, NeedMore, Malformed };

    void Append(std::string_view bytes) { Buffer.append(bytes); }
    // Takes the first whole reply out of the buffer. Malformed: a line without a valid code,
    // lines of one reply with different codes, a line or reply longer than the caps.
    Result Next(CSmtpReply& reply);
    // Bytes received but not yet taken as a reply.
    size_t BufferedBytes() const { return Buffer.size(); }
    void Clear() { Buffer.clear(); }
    std::string& RawBuffer() { return Buffer; }

private:
    std::string Buffer;
};

// What the server's EHLO reply offers.
struct CSmtpCapabilities {
    bool Pipelining = false;
    bool EightBitMime = false;
    bool StartTls = false;
    bool Chunking = false;                    // BDAT (RFC 3030)
    std::vector<std::string> AuthMechanisms;  // upper case
    unsigned long long MaxSize = 0;           // SIZE; 0 when not given or unlimited

    bool OffersAuth(std::string_view mechanism) const;
};

// Reads the keywords of an EHLO reply (every line after the first). Keywords are matched
// case-insensitively; unknown ones are ignored.
CSmtpCapabilities ParseEhloReply(const CSmtpReply& reply);
