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
    const std::vector<IDocumentView*> views = attached;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->RedrawList();
}

}  // namespace

void CTavrolinDoc::SetRecordStatus(int index, int status) {
    if (index < 0 || static_cast<std::size_t>(index) >= RecordFlags.size())
        return;
    std::uint8_t& flags = RecordFlags[static_cast<std::size_t>(index)];
    flags = static_cast<std::uint8_t>((flags & ~kStatusMask) | (status & kStatusMask));
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->ShowRecord(index);
}

int CTavrolinDoc::IsSelected(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= RecordFlags.size())
        return 0;
    return (RecordFlags[static_cast<std::size_t>(index)] & kSelectedBit) ? 1 : 0;
}

int CTavrolinDoc::GetRecordStatus(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= RecordFlags.size())
        return StatusNone;
    return RecordFlags[static_cast<std::size_t>(index)] & kStatusMask;
}

void CTavrolinDoc::ToggleSelected(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= RecordFlags.size())
        return;
    RecordFlags[static_cast<std::size_t>(index)] ^= kSelectedBit;
    UpdateSelectedCount(-1);
}

void CTavrolinDoc::SelectAll() {
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)),
                                             RecordFlags.size());
    for (std::size_t i = 0; i < count; ++i)
        RecordFlags[i] |= kSelectedBit;
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(static_cast<long>(count));
}

void CTavrolinDoc::UnselectAll() {
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)),
                                             RecordFlags.size());
    for (std::size_t i = 0; i < count; ++i)
        RecordFlags[i] = static_cast<std::uint8_t>(RecordFlags[i] & ~kSelectedBit);
    RedrawProjectViews(AttachedViews);
    UpdateSelectedCount(0);
}

void CTavrolinDoc::ClearStatusFrom(int first) {
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(RecordCount, 0)),
                                             RecordFlags.size());
    for (auto i = static_cast<std::size_t>(std::max(first, 0)); i < count; ++i)
        RecordFlags[i] = static_cast<std::uint8_t>(RecordFlags[i] & ~kStatusMask);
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
    // The file is replaced by a new one: an open handle would write into the old one.
    ClosePersistFile();
    if (HelperFile.empty())
        return false;
    std::string content(kStatusFileSize, '\0');
    std::copy_n(RecordFlags.begin(), std::min(RecordFlags.size(), kStatusFileSize),
                content.begin());
    return WriteFileAtomically(ResolvePath(HelperFile), content);
}

bool CTavrolinDoc::ReadStatusFile() {
    if (HelperFile.empty())
        return false;
    std::ifstream in(ResolvePath(HelperFile), std::ios::binary);
    if (!in)
        return false;
    std::vector<char> bytes(kStatusFileSize);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (RecordFlags.size() < kStatusFileSize)
        RecordFlags.resize(kStatusFileSize, 0);
    std::copy_n(bytes.begin(), got, RecordFlags.begin());
    return true;
}

bool CTavrolinDoc::PersistRecordFlag(int index) {
    // An unsaved project has no status file of its own yet; HelperFile may still name the
    // one of the project loaded before.
    if (HelperFile.empty() || GetPathName().empty())
        return true;
    if (index < 0 || static_cast<std::size_t>(index) >= RecordFlags.size() ||
        static_cast<std::size_t>(index) >= kStatusFileSize)
        return false;
    const std::string path = ResolvePath(HelperFile);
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
    const auto byte = static_cast<char>(RecordFlags[static_cast<std::size_t>(index)]);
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
