// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SmtpReply.h"

#include <cctype>
#include <sstream>

namespace {

bool IsReplyCode(std::string_view line) {
    return line.size() >= 3 && line[0] >= '2' && line[0] <= '5' && line[1] >= '0' &&
           line[1] <= '5' && line[2] >= '0' && line[2] <= '9';
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string CSmtpReply::Text() const {
    std::string text = std::to_string(Code);
    for (size_t i = 0; i < Lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        if (!Lines[i].empty())
            text += (i == 0 ? " " : "") + Lines[i];
    }
    return text;
}

CSmtpReplyReader::Result CSmtpReplyReader::Next(CSmtpReply& reply) {
    CSmtpReply parsed;
    size_t start = 0;
    for (;;) {
        size_t end = Buffer.find('\n', start);
        if (end == std::string::npos) {
            if (Buffer.size() - start > kMaxLineLength || Buffer.size() > kMaxReplySize)
                return Result::Malformed;
            return Result::NeedMore;
        }
        if (end + 1 > kMaxReplySize || end - start > kMaxLineLength)
            return Result::Malformed;
        std::string_view line(Buffer.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!IsReplyCode(line))
            return Result::Malformed;
        int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        if (!parsed.Lines.empty() && code != parsed.Code)
            return Result::Malformed;
        parsed.Code = code;
        char separator = line.size() > 3 ? line[3] : ' ';
        if (separator != ' ' && separator != '-')
            return Result::Malformed;
        parsed.Lines.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view{});
        start = end + 1;
        if (separator == ' ')
            break;
    }
    Buffer.erase(0, start);
    reply = std::move(parsed);
    return Result::Complete;
}

bool CSmtpCapabilities::OffersAuth(std::string_view mechanism) const {
    for (const std::string& m : AuthMechanisms)
        if (m == mechanism)
            return true;
    return false;
}

CSmtpCapabilities ParseEhloReply(const CSmtpReply& reply) {
    CSmtpCapabilities caps;
    for (size_t i = 1; i < reply.Lines.size(); ++i) {
        std::istringstream words(reply.Lines[i]);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        keyword = Upper(keyword);
        // Some old servers write "AUTH=LOGIN PLAIN".
        if (keyword.rfind("AUTH=", 0) == 0) {
            caps.AuthMechanisms.push_back(keyword.substr(5));
            keyword = "AUTH";
        }
        if (keyword == "PIPELINING") {
            caps.Pipelining = true;
        } else if (keyword == "8BITMIME") {
            caps.EightBitMime = true;
        } else if (keyword == "STARTTLS") {
            caps.StartTls = true;
        } else if (keyword == "CHUNKING") {
            caps.Chunking = true;
        } else if (keyword == "SIZE") {
            std::string limit;
            if (words >> limit && !limit.empty() &&
                limit.find_first_not_of("0123456789") == std::string::npos && limit.size() < 20)
                caps.MaxSize = std::stoull(limit);
        } else if (keyword == "AUTH") {
            std::string mechanism;
            while (words >> mechanism)
                caps.AuthMechanisms.push_back(Upper(mechanism));
        }
    }
    return caps;
}
