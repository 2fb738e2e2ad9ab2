// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/OutboxTransport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <cstring>
#include "project/HeaderValue.h"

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

bool WriteFully(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes text to a file of its own that has no name yet, then gives it its name, so a message
// never appears half-written. 0, an errno value, or -1 when the file system has no unnamed
// files (the caller then goes through a named temporary file).
int WriteUnnamedThenLink(const std::string& folder, const std::string& path,
                         const std::string& text) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : errno;
    int error = WriteFully(fd, text) ? 0 : errno;
    if (!error) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            error = errno == ENOENT ? -1 : errno;  // no /proc: the named way
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

// Writes text to path through a temporary file, so a half-written message never appears.
int WriteWhole(const std::string& folder, const std::string& path, const std::string& text) {
    if (const int error = WriteUnnamedThenLink(folder, path, text); error >= 0)
        return error;
    const std::string temporary = path + ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    if (!WriteFully(fd, text)) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return error;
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
    std::size_t i = 0;
    while (i < text.size()) {
        // Up to the next CR or LF in one piece.
        const char* begin = text.data() + i;
        const std::size_t left = text.size() - i;
        const void* feed = std::memchr(begin, '\n', left);
        const std::size_t line =
            feed ? static_cast<std::size_t>(static_cast<const char*>(feed) - begin) : left;
        const void* ret = std::memchr(begin, '\r', line);
        const std::size_t end =
            i + (ret ? static_cast<std::size_t>(static_cast<const char*>(ret) - begin) : line);
        out.append(text, i, end - i);
        if (end == text.size())
            break;
        out += "\r\n";
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return out;
}

std::string AsReceived(const std::string& text) {
    std::string out = WithCrLfLineEnds(text);
    if (!out.empty() && out.back() != '\n')
        out += "\r\n";
    return out;
}

COutboxTransport::COutboxTransport(std::string folder, std::function<int()> recordIndex)
    : Folder(std::move(folder)), RecordIndex(std::move(recordIndex)) {}

COutboxTransport::~COutboxTransport() {
    Close();
}

CResult COutboxTransport::Connect(const std::string& /*host*/) {
    std::error_code ec;
    fs::create_directories(Folder, ec);
    if (ec || !fs::is_directory(Folder, ec))
        return CResult::Failure(ErrorKind::LocalFile, ec ? ec.value() : ENOTDIR,
                                CCoreText(TextId::OutboxNotCreated, Folder));
    Sequence = HighestSequence(Folder);
    return CResult::Success();
}

void COutboxTransport::Submit(const CMailItem& item) {
    auto job = std::make_shared<CJob>();
    if (HoldsLineBreakOrNul(item.Recipient) || HoldsLineBreakOrNul(item.Sender)) {
        job->Result = CResult::Failure(ErrorKind::Refused, kUnusableAddressError,
                                       CCoreText(TextId::AddressHoldsLineBreak));
        job->Result.RecipientRefused = HoldsLineBreakOrNul(item.Recipient);
        job->Done = true;
    } else {
        char name[64];
        const int record = item.Record >= 0 ? item.Record : (RecordIndex ? RecordIndex() : 0);
        std::snprintf(name, sizeof name, "%04d-%d.eml", ++Sequence, record);
        job->Path = (fs::path(Folder) / name).string();
        job->Text = item.Text;
    }
    std::unique_lock guard(Lock);
    Jobs.push_back(job);
    if (job->Done)
        return;
    try {
        while (Writers.size() < kWriters)
            Writers.emplace_back([this] { WriteJobs(); });
    } catch (const std::system_error&) {
        // No thread to be had: the ones there write it, or it is written here.
    }
    if (Writers.empty()) {
        guard.unlock();
        job->Result = WriteJob(*job);
        job->Done = true;
        return;
    }
    ToWrite.push_back(std::move(job));
    Changed.notify_all();
}

CResult COutboxTransport::WriteJob(const CJob& job) const {
    const int error = WriteWhole(Folder, job.Path, AsReceived(job.Text));
    if (error == 0)
        return CResult::Success();
    return CResult::Failure(
        ErrorKind::LocalFile, error,
        CCoreText(TextId::OutboxFileNotWritten, job.Path, std::strerror(error)));
}

void COutboxTransport::WriteJobs() {
    std::unique_lock guard(Lock);
    for (;;) {
        Changed.wait(guard, [this] { return Stopping || !ToWrite.empty(); });
        if (ToWrite.empty())
            return;
        std::shared_ptr<CJob> job = std::move(ToWrite.front());
        ToWrite.pop_front();
        guard.unlock();
        CResult result = WriteJob(*job);
        guard.lock();
        job->Result = std::move(result);
        job->Done = true;
        Changed.notify_all();
    }
}

CMailOutcome COutboxTransport::SettleOldest() {
    std::unique_lock guard(Lock);
    if (Jobs.empty())
        return {CResult::Failure(ErrorKind::LocalFile, 0, CCoreText(TextId::NoMessageHandedOver)),
                false};
    std::shared_ptr<CJob> oldest = Jobs.front();
    Changed.wait(guard, [&] { return oldest->Done; });
    Jobs.pop_front();
    return {std::move(oldest->Result), false};
}

int COutboxTransport::Unsettled() const {
    std::lock_guard guard(Lock);
    return static_cast<int>(Jobs.size());
}

bool COutboxTransport::OldestKnown() const {
    std::lock_guard guard(Lock);
    return !Jobs.empty() && Jobs.front()->Done;
}

void COutboxTransport::Close() {
    {
        std::lock_guard guard(Lock);
        Stopping = true;
        Changed.notify_all();
    }
    // The files handed over are all written before the folder is let go.
    for (std::thread& writer : Writers)
        writer.join();
    Writers.clear();
    std::lock_guard guard(Lock);
    Stopping = false;
}

CResult COutboxTransport::SendMail(const std::string& recipient, const std::string& sender,
                                   const std::string& text) {
    Submit(CMailItem{recipient, sender, text, {}, -1});
    return SettleOldest().Result;
}
