// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/RecipientRefusal.h"

#include <cctype>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

bool RefusalConcernsClient(const std::string& reply) {
    if (reply.size() < 3 || !IsDigit(reply[0]) || !IsDigit(reply[1]) || !IsDigit(reply[2]))
        return false;
    if (reply.compare(0, 3, "530") == 0)
        return true;
    if (reply[0] != '5')
        return false;
    // "5.7.1" right after the code and its separator (RFC 3463).
    std::size_t at = 3;
    if (at < reply.size() && (reply[at] == ' ' || reply[at] == '-'))
        ++at;
    if (at + 4 >= reply.size() || reply[at] != '5' || reply[at + 1] != '.')
        return false;
    std::size_t subject = at + 2;
    std::size_t digits = 0;
    while (subject + digits < reply.size() && IsDigit(reply[subject + digits]))
        ++digits;
    if (digits == 0 || digits > 3 || subject + digits >= reply.size() ||
        reply[subject + digits] != '.' || subject + digits + 1 >= reply.size() ||
        !IsDigit(reply[subject + digits + 1]))
        return false;
    const std::string subjectCode = reply.substr(subject, digits);
    return subjectCode == "7" || subjectCode == "3" || subjectCode == "5";
}

std::string ReplyWithoutAddress(const std::string& reply, const std::string& address) {
    if (address.empty())
        return reply;
    std::string lowered;
    for (char c : reply)
        lowered += Lower(c);
    std::string needle;
    for (char c : address)
        needle += Lower(c);
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = lowered.find(needle); at != std::string::npos;
         at = lowered.find(needle, from)) {
        out.append(reply, from, at - from);
        from = at + needle.size();
    }
    out.append(reply, from, std::string::npos);
    return out;
}

std::string ReplyOnOneLine(const std::string& reply) {
    std::string line;
    for (char c : reply) {
        if (c == '\r')
            continue;
        line += c == '\n' ? ' ' : c;
    }
    return line;
}
