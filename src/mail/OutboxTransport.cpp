// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/OutboxTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <cstring>
#include "project/AddressCheck.h"

namespace fs = std::filesystem;

namespace {

// Address-like values that could not be written into an envelope: the run treats the
// record as a bad address.
constexpr int kUnusableAddressError = 501;

// The highest sequence number among the folder's "<n>-*.eml" files.
int HighestSequence(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        int n = 0;
        const auto [last, err] = std::from_chars(name.data(), name.data() + name.size(), n);
        if (err == std::errc() && last != name.data() && *last == '-' && n > highest)
            highest = n;
    }
    return highest;
}

// Writes text to path through a temporary file, so a half-written message never appears.
int WriteWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return error;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    }
    return 0;
}

}  // namespace

std::string WithCrLfLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

COutboxTransport::COutboxTransport(std::string folder, std::function<int()> recordIndex)
    : Folder(std::move(folder)), RecordIndex(std::move(recordIndex)) {}

CResult COutboxTransport::Connect(const std::string& /*host*/) {
    std::error_code ec;
    fs::create_directories(Folder, ec);
    if (ec || !fs::is_directory(Folder, ec))
        return CResult::Failure(ErrorKind::LocalFile, ec ? ec.value() : ENOTDIR,
                                "The outbox folder " + Folder + " cannot be created.");
    Sequence = HighestSequence(Folder);
    return CResult::Success();
}

CResult COutboxTransport::SendMail(const std::string& recipient, const std::string& sender,
                                   const std::string& text) {
    if (HoldsLineBreakOrNul(recipient) || HoldsLineBreakOrNul(sender)) {
        CResult refused = CResult::Failure(ErrorKind::Refused, kUnusableAddressError,
                                           "The address holds a line break.");
        refused.RecipientRefused = HoldsLineBreakOrNul(recipient);
        return refused;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%04d-%d.eml", Sequence + 1, RecordIndex ? RecordIndex() : 0);
    const std::string path = (fs::path(Folder) / name).string();
    const int error = WriteWhole(path, WithCrLfLineEnds(text));
    if (error != 0)
        return CResult::Failure(
            ErrorKind::LocalFile, error,
            "The outbox file " + path + " cannot be written: " + std::strerror(error));
    ++Sequence;
    return CResult::Success();
}
