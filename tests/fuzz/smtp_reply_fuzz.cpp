// SPDX-License-Identifier: GPL-3.0-or-later
// Server replies as they arrive: however the bytes are cut into reads, the reader hands out
// the same replies and finds the same fault as when it gets them all at once; every reply it
// hands out is well formed and within the caps, and its EHLO keywords parse. The first byte
// sets the size of the reads.
#include "FuzzSupport.h"
#include "mail/SmtpReply.h"

namespace {

struct CReading {
    std::vector<CSmtpReply> Replies;
    bool Malformed = false;
};

// Takes every whole reply out of reader into reading; false once one is malformed.
bool TakeReplies(CSmtpReplyReader& reader, CReading& reading) {
    for (;;) {
        CSmtpReply reply;
        switch (reader.Next(reply)) {
            case CSmtpReplyReader::Result::Complete:
                reading.Replies.push_back(std::move(reply));
                break;
            case CSmtpReplyReader::Result::NeedMore:
                return true;
            case CSmtpReplyReader::Result::Malformed:
                reading.Malformed = true;
                return false;
        }
    }
}

CReading ReadInPieces(std::string_view bytes, std::size_t piece) {
    CSmtpReplyReader reader;
    CReading reading;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.Append(bytes.substr(at, piece));
        if (!TakeReplies(reader, reading))
            break;
    }
    return reading;
}

bool SameReplies(const std::vector<CSmtpReply>& a, const std::vector<CSmtpReply>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Code != b[i].Code || a[i].Lines != b[i].Lines)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 32 + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    const CReading whole = ReadInPieces(bytes, bytes.size() + 1);
    const CReading pieces = ReadInPieces(bytes, piece);
    FUZZ_CHECK(SameReplies(whole.Replies, pieces.Replies));
    FUZZ_CHECK(whole.Malformed == pieces.Malformed);

    for (const CSmtpReply& reply : whole.Replies) {
        FUZZ_CHECK(reply.Code >= 200 && reply.Code <= 559);
        FUZZ_CHECK(!reply.Lines.empty());
        std::size_t total = 0;
        for (const std::string& line : reply.Lines) {
            FUZZ_CHECK(line.size() <= CSmtpReplyReader::kMaxLineLength);
            FUZZ_CHECK(line.find('\n') == std::string::npos);
            total += line.size();
        }
        FUZZ_CHECK(total <= CSmtpReplyReader::kMaxReplySize);
        FUZZ_CHECK(reply.Text().starts_with(std::to_string(reply.Code)));
        const CSmtpCapabilities caps = ParseEhloReply(reply);
        for (const std::string& mechanism : caps.AuthMechanisms)
            FUZZ_CHECK(caps.OffersAuth(mechanism));
    }
    return 0;
}
