// SPDX-License-Identifier: GPL-3.0-or-later
#include "message/HeaderLineCache.h"

#include <string_view>

#include "message/GMimeMessageWriter.h"

namespace {

// The header called name in mail, its folded continuation lines and CR LF included; empty
// when mail has none.
std::string HeaderLines(const std::string& mail, std::string_view name) {
    const std::size_t blank = mail.find("\r\n\r\n");
    if (blank == std::string::npos)
        return {};
    const std::size_t headerEnd = blank + 2;
    std::size_t start = 0;
    while (start < headerEnd) {
        std::size_t next = mail.find("\r\n", start) + 2;
        while (next < headerEnd && (mail[next] == ' ' || mail[next] == '\t'))
            next = mail.find("\r\n", next) + 2;
        if (mail.compare(start, name.size(), name) == 0 && mail[start + name.size()] == ':')
            return mail.substr(start, next - start);
        start = next;
    }
    return {};
}

struct CCachedLines {
    bool Filled = false;
    std::string RealName, ReturnAddress, Subject;
    std::string Lines;
};

}  // namespace

const std::string* SenderAndSubjectLines(const std::string& realName,
                                         const std::string& returnAddress,
                                         const std::string& subject) {
    thread_local CCachedLines cache;
    if (cache.Filled && cache.RealName == realName && cache.ReturnAddress == returnAddress &&
        cache.Subject == subject)
        return cache.Lines.empty() ? nullptr : &cache.Lines;

    // Written once by the general writer, so both writers always agree.
    COutgoingMessage probe;
    probe.To = "probe@example.invalid";
    probe.RealName = realName;
    probe.ReturnAddress = returnAddress;
    probe.Subject = subject;
    probe.Body = "x";
    probe.Date = 1;
    const std::string mail = WriteMessageWithGMime(probe, "probe@example.invalid", {});
    const std::string from = HeaderLines(mail, "From");
    const std::string subjectLines = HeaderLines(mail, "Subject");
    cache.Lines = from.empty() || subjectLines.empty() ? "" : from + subjectLines;
    cache.RealName = realName;
    cache.ReturnAddress = returnAddress;
    cache.Subject = subject;
    cache.Filled = true;
    return cache.Lines.empty() ? nullptr : &cache.Lines;
}
