#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "project/TavrolinDoc.h"

namespace {

// Calls RedrawList on every attached project view; the list is copied as a view may detach.
void RedrawProjectViews(const std::vector<IDocumentView*>& attached) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the point.
    const std::vector<IDocumentView*> views = attached;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->RedrawList();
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
    std::uint8_t& flags = Flags[static_cast<std::size_t>(index)];
    flags = static_cast<std::uint8_t>((flags & ~kStatusMask) | (status & kStatusMask));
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
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)),
                                             Flags.size());
    for (std::size_t i = 0; i < count; ++i)
        Flags[i] |= kSelectedBit;
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(static_cast<long>(count));
}

void CTavrolinDoc::UnselectAll() {
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)),
                                             Flags.size());
    for (std::size_t i = 0; i < count; ++i)
        Flags[i] = static_cast<std::uint8_t>(Flags[i] & ~kSelectedBit);
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(0);
}

void CTavrolinDoc::ClearStatusFrom(int first) {
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)),
                                             Flags.size());
    for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < count; ++i)
        Flags[i] = static_cast<std::uint8_t>(Flags[i] & ~kStatusMask);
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
    std::string content(kStatusFileSize, '\0');
    std::copy_n(Flags.begin(), std::min(Flags.size(), kStatusFileSize),
                content.begin());
    return WriteFileAtomically(ResolvePath(StatusPath), content);
}

bool CTavrolinDoc::ReadStatusFile() {
    if (StatusPath.empty())
        return false;
    std::ifstream in(ResolvePath(StatusPath), std::ios::binary);
    if (!in)
        return false;
    std::vector<char> bytes(kStatusFileSize);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (Flags.size() < kStatusFileSize)
        Flags.resize(kStatusFileSize, 0);
    std::copy_n(bytes.begin(), got, Flags.begin());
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
    const std::string path = ResolvePath(StatusPath);
    if (PersistFd < 0 || PersistPath != path) {
        ClosePersistFile();
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return WriteStatusFile();
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size < static_cast<off_t>(kStatusFileSize)) {
            close(fd);
            return WriteStatusFile();
        }
        PersistFd = fd;
        PersistPath = path;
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

void CTavrolinDoc::ClosePersistFile() {
    if (PersistFd >= 0)
        close(PersistFd);
    PersistFd = -1;
    PersistPath.clear();
}
