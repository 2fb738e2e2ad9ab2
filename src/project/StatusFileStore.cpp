// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/StatusFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileContent.h"
#include "platform/FileStamp.h"
#include "project/ProjectFile.h"
#include "project/RecordPrints.h"
#include "project/RecordStatus.h"

namespace {

// True when key is project and status joined by a line feed, without building that text.
bool IsPersistKey(const std::string& key, const std::string& project, const std::string& status) {
    return key.size() == project.size() + 1 + status.size() &&
           key.compare(0, project.size(), project) == 0 && key[project.size()] == '\n' &&
           key.compare(project.size() + 1, std::string::npos, status) == 0;
}

// failed: one of the TextId::StatusFileNot... texts.
CResult StatusFileFailure(int error, const std::string& path, TextId failed) {
    return CResult::Failure(ErrorKind::LocalFile, error,
                            CCoreText(failed, path, std::strerror(error)));
}

}  // namespace

CStatusFileStore::CStatusFileStore(CProjectFile& project) : Project(project) {}

CStatusFileStore::~CStatusFileStore() {
    ClosePersistFileLocked();
}

void CStatusFileStore::SetRecordCount(int count) {
    const std::lock_guard<std::mutex> hold(Lock);
    RecordCount = count;
}

void CStatusFileStore::SetReadOnly(bool readOnly) {
    const std::lock_guard<std::mutex> hold(Lock);
    ReadOnly = readOnly;
}

bool CStatusFileStore::IsReadOnly() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return ReadOnly;
}

std::uint8_t CStatusFileStore::GetRecordFlag(int index) const {
    const std::lock_guard<std::mutex> hold(Lock);
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return 0;
    return Flags[static_cast<std::size_t>(index)];
}

void CStatusFileStore::SetRecordFlag(int index, std::uint8_t flag) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (index >= 0 && static_cast<std::size_t>(index) < Flags.size())
        Flags[static_cast<std::size_t>(index)] = flag;
}

void CStatusFileStore::SetRecordStatus(int index, int status) {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
            return;
        std::uint8_t& flags = Flags[static_cast<std::size_t>(index)];
        flags = static_cast<std::uint8_t>((flags & ~kStatusMask) | (status & kStatusMask));
    }
    if (Observer)
        Observer->RecordStatusChanged(index);
}

int CStatusFileStore::IsSelected(int index) const {
    const std::lock_guard<std::mutex> hold(Lock);
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return 0;
    return (Flags[static_cast<std::size_t>(index)] & kSelectedBit) ? 1 : 0;
}

int CStatusFileStore::GetRecordStatus(int index) const {
    const std::lock_guard<std::mutex> hold(Lock);
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return StatusNone;
    return Flags[static_cast<std::size_t>(index)] & kStatusMask;
}

void CStatusFileStore::ToggleSelected(int index) {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
            return;
        Flags[static_cast<std::size_t>(index)] ^= kSelectedBit;
    }
    UpdateSelectedCount(-1);
}

void CStatusFileStore::SelectAll() {
    std::size_t count = 0;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        ListChanged = false;
        count =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
        for (std::size_t i = 0; i < count; ++i)
            Flags[i] |= kSelectedBit;
    }
    if (Observer)
        Observer->RecordFlagsChanged();
    UpdateSelectedCount(static_cast<long>(count));
}

void CStatusFileStore::UnselectAll() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        ListChanged = false;
        const auto count =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
        for (std::size_t i = 0; i < count; ++i)
            Flags[i] = static_cast<std::uint8_t>(Flags[i] & ~kSelectedBit);
    }
    if (Observer)
        Observer->RecordFlagsChanged();
    UpdateSelectedCount(0);
}

void CStatusFileStore::ClearStatusFrom(int first) {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (first <= 0)
            ListChanged = false;
        const auto count =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
        for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < count; ++i)
            Flags[i] = static_cast<std::uint8_t>(Flags[i] & ~kStatusMask);
        // A record whose status is cleared has no fate left to learn; its file follows with
        // the next write of the statuses.
        for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < kStatusFileSize; ++i) {
            std::uint8_t& byte = InFlight[i / 8];
            const auto bit = static_cast<std::uint8_t>(1u << (i % 8));
            if ((byte & bit) != 0) {
                byte = static_cast<std::uint8_t>(byte & ~bit);
                InFlightDirty = true;
            }
        }
    }
    if (Observer)
        Observer->RecordFlagsChanged();
    UpdateSelectedCount(-1);
}

long CStatusFileStore::CountSelectedLocked() const {
    long count = 0;
    const auto end =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
    for (std::size_t i = 0; i < end; ++i)
        count += (Flags[i] & kSelectedBit) ? 1 : 0;
    return count;
}

void CStatusFileStore::UpdateSelectedCount(long count) {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (count < 0)
            count = CountSelectedLocked();
        SelectedCount = count;
    }
    if (Observer)
        Observer->SelectedCountChanged(count);
}

long CStatusFileStore::GetSelectedCount() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return SelectedCount;
}

int CStatusFileStore::GetResumeIndex() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return ResumeAt;
}

void CStatusFileStore::SetResumeIndex(int index) {
    const std::lock_guard<std::mutex> hold(Lock);
    ResumeAt = index;
}

bool CStatusFileStore::IsRunOpen() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return RunOpen;
}

void CStatusFileStore::SetRunOpen(bool open) {
    const std::lock_guard<std::mutex> hold(Lock);
    RunOpen = open;
}

bool CStatusFileStore::ListChangedSinceStatuses() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return ListChanged;
}

void CStatusFileStore::NoteListChanged() {
    const std::lock_guard<std::mutex> hold(Lock);
    ListChanged = true;
}

bool CStatusFileStore::StatusFileShort() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return FileShort;
}

std::size_t CStatusFileStore::GetRecordFlagCount() const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Flags.size();
}

void CStatusFileStore::ClearRecordFlags() {
    const std::lock_guard<std::mutex> hold(Lock);
    Flags.assign(kStatusFileSize, 0);
}

void CStatusFileStore::SetRecordPrints(CKeptPrints prints, bool known) {
    const std::lock_guard<std::mutex> hold(Lock);
    Prints = known ? std::move(prints) : CKeptPrints{};
    PrintsKnown = known;
}

CStatusFileStore::ListFit CStatusFileStore::CheckRecordPrints(const PrintsOver& printsOver) {
    CKeptPrints kept;
    std::vector<std::uint64_t> now;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (!PrintsKnown || Project.StatusPath.empty() || Flags.empty())
            return ListFit::Unknown;
        bool exists = false;
        if (!ReadRecordPrints(RecordPrintPath(Project.ResolvePath(Project.StatusPath)), kept,
                              exists))
            return ListFit::Unknown;
        if (kept.FieldNames == Prints.FieldNames)
            now = Prints.Prints;
    }
    // Fields moved, added or gone: the records are compared over the fields kept.
    if (kept.FieldNames != Prints.FieldNames && (!printsOver || !printsOver(kept.FieldNames, now)))
        return ListFit::Unknown;
    {
        const std::lock_guard<std::mutex> hold(Lock);
        if (FirstMovedRecord(Flags, kept.Prints, now) >= 0)
            return ListFit::Moved;
        // Records added at the end since were never records of these statuses.
        const auto end = std::min<std::size_t>(now.size(), Flags.size());
        for (std::size_t i = kept.Prints.size(); i < end; ++i)
            Flags[i] = kSelectedBit;
    }
    if (Observer)
        Observer->RecordFlagsChanged();
    return ListFit::Fits;
}

void CStatusFileStore::Clear() {
    const std::lock_guard<std::mutex> hold(Lock);
    ClosePersistFileLocked();
    InFlightFile.Close();
    InFlightKey.clear();
    std::fill(InFlight.begin(), InFlight.end(), 0);
    InFlightDirty = false;
    Prints = {};
    PrintsKnown = false;
    Flags.clear();
    Flags.shrink_to_fit();
    ListChanged = false;
    FileShort = false;
    SelectedCount = 0;
}

CResult CStatusFileStore::WriteStatusFile() {
    const std::lock_guard<std::mutex> hold(Lock);
    return WriteStatusFileLocked();
}

CResult CStatusFileStore::WriteStatusFileLocked() {
    if (ReadOnly)
        return CResult::Success();
    // The file is replaced by a new one: an open handle would write into the old one.
    ClosePersistFileLocked();
    if (Project.StatusPath.empty())
        return CResult::Failure(ErrorKind::LocalFile, 0,
                                CCoreText(TextId::ProjectNamesNoStatusFile));
    std::string content(kStatusFileSize, '\0');
    std::copy_n(Flags.begin(), std::min(Flags.size(), kStatusFileSize), content.begin());
    const std::string path = Project.ResolvePath(Project.StatusPath);
    if (!WriteFileAtomically(path, content)) {
        const int error = errno;
        return StatusFileFailure(error, path, TextId::StatusFileNotWritten);
    }
    FileShort = false;
    // Saved under another name, or over another project, the records in flight go along.
    if (CResult saved = SaveInFlightLocked(); saved.Failed())
        return saved;
    return RecordListLocked();
}

CResult CStatusFileStore::RecordListLocked() {
    // The project records which list these statuses belong to, unless they are known not to
    // belong to the list as it is now.
    if (ListChanged || Project.PathName.empty())
        return CResult::Success();
    if (PrintsKnown) {
        CResult written =
            WriteRecordPrints(RecordPrintPath(Project.ResolvePath(Project.StatusPath)), Prints);
        if (written.Failed())
            return written;
    }
    const std::string list = Project.ListFilePath();
    if (list.empty())
        return CResult::Success();
    CFileStamp stamp;
    if (!StampFile(list, stamp))
        return CResult::Success();  // a list that cannot be read has been said already
    if (stamp == Project.ListStamp)
        return CResult::Success();
    return Project.WriteListStamp(stamp);
}

CResult CStatusFileStore::WriteStatusFileIfChanged() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (ReadOnly)
        return CResult::Success();
    if (Project.StatusPath.empty())
        return CResult::Failure(ErrorKind::LocalFile, 0,
                                CCoreText(TextId::ProjectNamesNoStatusFile));
    const std::string path = Project.ResolvePath(Project.StatusPath);
    std::string content(kStatusFileSize, '\0');
    std::copy_n(Flags.begin(), std::min(Flags.size(), kStatusFileSize), content.begin());
    // The same bytes need only reach the disk, not a new file (two flushes and a rename).
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);  // not a file: replaced by one
    } else if (fd >= 0) {
        std::string onDisk(kStatusFileSize + 1, '\0');
        ssize_t got = 0;
        do {
            got = pread(fd, onDisk.data(), onDisk.size(), 0);
        } while (got < 0 && errno == EINTR);
        const bool same = got == static_cast<ssize_t>(kStatusFileSize) &&
                          onDisk.compare(0, kStatusFileSize, content) == 0;
        const bool synced = same && fdatasync(fd) == 0;
        close(fd);
        if (synced) {
            FileShort = false;
            if (InFlightDirty)
                if (CResult saved = SaveInFlightLocked(); saved.Failed())
                    return saved;
            return RecordListLocked();
        }
    }
    return WriteStatusFileLocked();
}

CResult CStatusFileStore::ReadStatusFile() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Project.StatusPath.empty())
        return CResult::Failure(ErrorKind::LocalFile, 0,
                                CCoreText(TextId::ProjectNamesNoStatusFile));
    FileShort = true;
    const std::string path = Project.ResolvePath(Project.StatusPath);
    // What the last run left in flight. A file that cannot be read tells nothing; the next
    // run's own writes replace it.
    InFlightFile.Close();
    InFlightKey.clear();
    InFlightDirty = CInFlightFile::Read(InFlightPath(path), InFlight).Failed();
    // O_NONBLOCK: a FIFO in a project folder must not hang the open; only a file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return StatusFileFailure(error, path, TextId::StatusFileNotRead);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return CResult::Failure(ErrorKind::LocalFile, 0,
                                CCoreText(TextId::StatusFileNotRegular, path));
    }
    std::vector<char> bytes(kStatusFileSize);
    std::size_t got = 0;
    const int error = ReadFileStart(fd, bytes.data(), bytes.size(), got);
    close(fd);
    // Unreadable is not short: nothing of it is taken, and it is said as missing.
    if (error != 0)
        return StatusFileFailure(error, path, TextId::StatusFileNotRead);
    FileShort = got < kStatusFileSize;
    if (Flags.size() < kStatusFileSize)
        Flags.resize(kStatusFileSize, 0);
    std::copy_n(bytes.begin(), got, Flags.begin());
    return CResult::Success();
}

CResult CStatusFileStore::PersistRecordFlag(int index) {
    const std::lock_guard<std::mutex> hold(Lock);
    // An unsaved project has no status file of its own yet; StatusPath may still name the
    // one of the project loaded before.
    if (Project.StatusPath.empty() || Project.PathName.empty() || ReadOnly)
        return CResult::Success();
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size() ||
        static_cast<std::size_t>(index) >= kStatusFileSize)
        return CResult::Failure(
            ErrorKind::LocalFile, 0,
            CCoreText(TextId::RecordHasNoStatus, CCoreText(TextId::RecordIndex, index)));
    // Resolving the path costs more than the write, so it happens only when the file opens.
    if (PersistFd < 0 || !IsPersistKey(PersistPath, Project.PathName, Project.StatusPath)) {
        ClosePersistFileLocked();
        const std::string path = Project.ResolvePath(Project.StatusPath);
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return WriteStatusFileLocked();
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size < static_cast<off_t>(kStatusFileSize)) {
            close(fd);
            return WriteStatusFileLocked();
        }
        PersistFd = fd;
        PersistPath = Project.PathName + '\n' + Project.StatusPath;
    }
    const auto byte = static_cast<char>(Flags[static_cast<std::size_t>(index)]);
    ssize_t written = 0;
    do {
        written = pwrite(PersistFd, &byte, 1, static_cast<off_t>(index));
    } while (written < 0 && errno == EINTR);
    if (written != 1) {
        const int error = written < 0 ? errno : EIO;
        const std::string path = Project.ResolvePath(Project.StatusPath);
        ClosePersistFileLocked();
        return StatusFileFailure(error, path, TextId::StatusFileNotWritten);
    }
    return CResult::Success();
}

CResult CStatusFileStore::PersistResumeIndex() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (Project.PathName.empty() || ReadOnly)
        return CResult::Success();
    return Project.WriteResumeIndex(ResumeAt, RunOpen);
}

CResult CStatusFileStore::SyncStatusFile() {
    const std::lock_guard<std::mutex> hold(Lock);
    if (CResult synced = InFlightFile.Sync(); synced.Failed())
        return synced;
    if (PersistFd < 0)
        return CResult::Success();
    int result = 0;
    do {
        result = fdatasync(PersistFd);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        return StatusFileFailure(error, Project.ResolvePath(Project.StatusPath),
                                 TextId::StatusFileNotSynced);
    }
    return CResult::Success();
}

void CStatusFileStore::ClosePersistFileLocked() {
    if (PersistFd >= 0)
        close(PersistFd);
    PersistFd = -1;
    PersistPath.clear();
}

std::string CStatusFileStore::InFlightPathLocked() const {
    // An unsaved project has no status file of its own yet (see PersistRecordFlag).
    if (ReadOnly || Project.PathName.empty() || Project.StatusPath.empty())
        return {};
    return InFlightPath(Project.ResolvePath(Project.StatusPath));
}

CResult CStatusFileStore::SetInFlight(int index, bool inFlight) {
    const std::lock_guard<std::mutex> hold(Lock);
    if (index < 0 || static_cast<std::size_t>(index) >= kStatusFileSize)
        return CResult::Failure(
            ErrorKind::LocalFile, 0,
            CCoreText(TextId::RecordHasNoStatus, CCoreText(TextId::RecordIndex, index)));
    const auto at = static_cast<std::size_t>(index) / 8;
    const auto bit = static_cast<std::uint8_t>(1u << (static_cast<unsigned>(index) % 8));
    if (((InFlight[at] & bit) != 0) == inFlight && !InFlightDirty)
        return CResult::Success();
    InFlight[at] = static_cast<std::uint8_t>(inFlight ? InFlight[at] | bit : InFlight[at] & ~bit);
    // Resolving the path costs more than the write, so it happens only when the file opens.
    if (!InFlightDirty && InFlightFile.IsOpen() &&
        IsPersistKey(InFlightKey, Project.PathName, Project.StatusPath)) {
        CResult written = InFlightFile.WriteByte(InFlight, at);
        InFlightDirty = written.Failed();
        return written;
    }
    const std::string path = InFlightPathLocked();
    if (path.empty())
        return CResult::Success();
    CResult written = InFlightFile.Replace(path, InFlight);
    InFlightDirty = written.Failed();
    InFlightKey = written.Ok() ? Project.PathName + '\n' + Project.StatusPath : std::string();
    return written;
}

std::vector<int> CStatusFileStore::InFlightRecords() const {
    const std::lock_guard<std::mutex> hold(Lock);
    std::vector<int> records;
    for (std::size_t at = 0; at < InFlight.size(); ++at)
        for (unsigned b = 0; InFlight[at] != 0 && b < 8; ++b)
            if ((InFlight[at] & (1u << b)) != 0)
                records.push_back(static_cast<int>(at * 8 + b));
    return records;
}

CResult CStatusFileStore::ClearInFlight() {
    const std::lock_guard<std::mutex> hold(Lock);
    std::fill(InFlight.begin(), InFlight.end(), 0);
    InFlightDirty = true;
    CResult saved = SaveInFlightLocked();
    return saved;
}

CResult CStatusFileStore::SaveInFlightLocked() {
    const std::string path = InFlightPathLocked();
    if (path.empty()) {
        InFlightDirty = false;
        return CResult::Success();
    }
    const bool any =
        std::any_of(InFlight.begin(), InFlight.end(), [](std::uint8_t byte) { return byte != 0; });
    CResult saved = any ? InFlightFile.Replace(path, InFlight) : InFlightFile.Remove(path);
    InFlightDirty = saved.Failed();
    InFlightKey = any && saved.Ok() ? Project.PathName + '\n' + Project.StatusPath : std::string();
    return saved;
}
