// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "document/TavrolinDoc.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"

namespace {

// Calls RedrawList on every attached project view; the list is copied as a view may detach.
void RedrawProjectViews(const std::vector<IDocumentView*>& attached) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point.
    const std::vector<IDocumentView*> views = attached;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->RedrawList();
}

// True when key is project and status joined by a line feed, without building that text.
bool IsPersistKey(const std::string& key, const std::string& project, const std::string& status) {
    return key.size() == project.size() + 1 + status.size() &&
           key.compare(0, project.size(), project) == 0 && key[project.size()] == '\n' &&
           key.compare(project.size() + 1, std::string::npos, status) == 0;
}

}  // namespace

std::uint8_t CTavrolinDoc::GetRecordFlag(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return 0;
    return Flags[static_cast<std::size_t>(index)];
}

void CTavrolinDoc::SetRecordFlag(int index, std::uint8_t flag) {
    if (index >= 0 && static_cast<std::size_t>(index) < Flags.size())
        Flags[static_cast<std::size_t>(index)] = flag;
}

void CTavrolinDoc::SetRecordStatus(int index, int status) {
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return;
    Flags[static_cast<std::size_t>(index)].Replace(kStatusMask, static_cast<std::uint8_t>(status));
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->ShowRecord(index);
}

int CTavrolinDoc::IsSelected(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return 0;
    return (Flags[static_cast<std::size_t>(index)] & kSelectedBit) ? 1 : 0;
}

int CTavrolinDoc::GetRecordStatus(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return StatusNone;
    return Flags[static_cast<std::size_t>(index)] & kStatusMask;
}

void CTavrolinDoc::ToggleSelected(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size())
        return;
    Flags[static_cast<std::size_t>(index)] ^= kSelectedBit;
    UpdateSelectedCount(-1);
}

void CTavrolinDoc::SelectAll() {
    ListChanged = false;
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
    for (std::size_t i = 0; i < count; ++i)
        Flags[i] |= kSelectedBit;
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(static_cast<long>(count));
}

void CTavrolinDoc::UnselectAll() {
    ListChanged = false;
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
    for (std::size_t i = 0; i < count; ++i)
        Flags[i] &= static_cast<std::uint8_t>(~kSelectedBit);
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(0);
}

void CTavrolinDoc::ClearStatusFrom(int first) {
    if (first <= 0)
        ListChanged = false;
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)), Flags.size());
    for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < count; ++i)
        Flags[i] &= static_cast<std::uint8_t>(~kStatusMask);
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(-1);
}

void CTavrolinDoc::UpdateSelectedCount(long count) {
    if (count < 0) {
        count = 0;
        for (int i = 0; i < RecordCount; ++i)
            count += IsSelected(i);
    }
    SelectedCount = count;
    if (Window)
        Window->ShowSelectedCount(SelectedCount);
    SetModifiedFlag(true);
}

bool CTavrolinDoc::WriteStatusFile() {
    if (ReadOnly)
        return true;
    // The file is replaced by a new one: an open handle would write into the old one.
    ClosePersistFile();
    if (StatusPath.empty())
        return false;
    const std::string content = Flags.Copy(kStatusFileSize);
    if (!WriteFileAtomically(ResolvePath(StatusPath), content))
        return false;
    StatusFileShort = false;
    return RecordListStamp();
}

bool CTavrolinDoc::RecordListStamp() {
    // The project records which list these statuses belong to, unless they are known not to
    // belong to the list as it is now.
    const std::string list = ListFilePath();
    if (ListChanged || list.empty() || PathName.empty())
        return true;
    CFileStamp stamp;
    if (!StampFile(list, stamp))
        return true;  // a list that cannot be read has been said already
    if (stamp == ListStamp)
        return true;
    CProfileFile project(PathName);
    project.SetString("List", "Size", std::to_string(stamp.Size));
    project.SetString("List", "Modified", std::to_string(stamp.ModifiedNs));
    project.SetString("List", "Sha256", stamp.Sha256);
    if (!project.Save())
        return false;
    ListStamp = stamp;
    return true;
}

std::string CTavrolinDoc::ListFilePath() const {
    if (ListFileType != ListTypeTab && ListFileType != ListTypeComma && ListFileType != ListTypeCsv)
        return "";
    return ListPath.empty() ? "" : ResolvePath(ListPath);
}

bool CTavrolinDoc::WriteStatusFileIfChanged() {
    if (ReadOnly)
        return true;
    if (StatusPath.empty())
        return false;
    const std::string path = ResolvePath(StatusPath);
    const std::string content = Flags.Copy(kStatusFileSize);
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
            StatusFileShort = false;
            return RecordListStamp();
        }
    }
    return WriteStatusFile();
}

bool CTavrolinDoc::ReadStatusFile() {
    if (StatusPath.empty())
        return false;
    StatusFileShort = true;
    // O_NONBLOCK: a FIFO in a project folder must not hang the open; only a file is read.
    const int fd =
        open(ResolvePath(StatusPath).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    std::vector<char> bytes(kStatusFileSize);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n =
            pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Unreadable is not short: nothing of it is taken, and it is said as missing.
            close(fd);
            return false;
        }
        if (n == 0)
            break;  // the end of a short file
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    StatusFileShort = got < kStatusFileSize;
    if (Flags.size() < kStatusFileSize)
        Flags.resize(kStatusFileSize, 0);
    Flags.Fill(bytes, got);
    return true;
}

bool CTavrolinDoc::PersistRecordFlag(int index) {
    // An unsaved project has no status file of its own yet; StatusPath may still name the
    // one of the project loaded before.
    if (StatusPath.empty() || GetPathName().empty() || ReadOnly)
        return true;
    if (index < 0 || static_cast<std::size_t>(index) >= Flags.size() ||
        static_cast<std::size_t>(index) >= kStatusFileSize)
        return false;
    // Resolving the path costs more than the write, so it happens only when the file opens.
    if (PersistFd < 0 || !IsPersistKey(PersistPath, PathName, StatusPath)) {
        ClosePersistFile();
        const std::string path = ResolvePath(StatusPath);
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return WriteStatusFile();
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size < static_cast<off_t>(kStatusFileSize)) {
            close(fd);
            return WriteStatusFile();
        }
        PersistFd = fd;
        PersistPath = PathName + '\n' + StatusPath;
    }
    const auto byte = static_cast<char>(Flags[static_cast<std::size_t>(index)]);
    ssize_t written = 0;
    do {
        written = pwrite(PersistFd, &byte, 1, static_cast<off_t>(index));
    } while (written < 0 && errno == EINTR);
    if (written != 1) {
        ClosePersistFile();
        return false;
    }
    return true;
}

bool CTavrolinDoc::SyncStatusFile() {
    if (PersistFd < 0)
        return true;
    int result = 0;
    do {
        result = fdatasync(PersistFd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void CTavrolinDoc::ClosePersistFile() {
    if (PersistFd >= 0)
        close(PersistFd);
    PersistFd = -1;
    PersistPath.clear();
}
