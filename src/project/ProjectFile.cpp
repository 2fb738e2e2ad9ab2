// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/FolderCheck.h"
#include "platform/ProfileFile.h"
#include "platform/TextEncoding.h"
#include "project/CsvListSource.h"
#include "project/ProjectPaths.h"

namespace {

const char kSection[] = "Settings";
const char kMessageSection[] = "Message";
const char kDelimiterKey[] = "DBDelimiter";
const char kRunSection[] = "Run";
const char kRunOpenKey[] = "Open";
const char kEncodingKey[] = "DBEncoding";

CResult Unwritable(const std::string& path) {
    const int error = errno;
    return CResult::Failure(ErrorKind::LocalFile, error,
                            CCoreText(TextId::ProjectFileNotWritten, path, std::strerror(error)));
}

}  // namespace

CResult CProjectFile::Load(const std::string& path, int& resumeIndex) {
    // Paths inside the project are taken relative to its folder from here on: the folder the
    // file really lies in, so a link to a project elsewhere finds that project's files, and
    // saves reach the file itself.
    const std::string real = RealPathOf(path);
    PathName = real.empty() ? path : real;

    // Why a file is no project, in the user's terms: it is missing, it cannot be read, or it
    // is some other program's file.
    auto refused = [&](CCoreText reason) {
        PathName.clear();
        return CResult::Failure(ErrorKind::LocalFile, 0, std::move(reason));
    };
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); fd < 0) {
        const int error = errno;
        return refused(error == ENOENT ? CCoreText(TextId::ProjectFileMissing)
                                       : CCoreText(TextId::ProjectFileUnreadable,
                                                   std::string(std::strerror(error))));
    } else {
        struct stat info {};
        const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
        ::close(fd);
        if (folder)
            return refused(
                CCoreText(TextId::ProjectFileUnreadable, std::string(std::strerror(EISDIR))));
    }
    CProfileFile project(path);
    std::string messageFile = project.GetString(kSection, "MessageFile", "");
    if (messageFile.size() < 3)
        return refused(CCoreText(TextId::NotATavrolinProject));
    MessagePath = messageFile;
    ListPath = project.GetString(kSection, "DBFile", "");
    ListFileType = project.GetInt(kSection, "DBFileType", 0);
    ListDelimiter = CsvDelimiterFromName(project.GetString(kSection, kDelimiterKey, ""));
    ListEncoding = project.GetString(kSection, kEncodingKey, "");
    // Compared with the list's names, which are UTF-8: a name an older program wrote in
    // Windows-1252 is read as such.
    const std::string emailField = project.GetString(kSection, "EmailFieldString", "");
    EmailFieldName = DecodeText(emailField, DetectTextEncoding(emailField));
    EmailField = project.GetInt(kSection, "EmailFieldIndex", 0);

    std::string helperFile = project.GetString(kSection, "HelperFile", "");
    if (helperFile.size() < 3)
        return refused(CCoreText(TextId::NotATavrolinProject));
    StatusPath = helperFile;
    resumeIndex = project.GetInt(kSection, "LastIndexSent", 0);
    RunOpen = project.GetInt(kRunSection, kRunOpenKey, 0) != 0;
    AttachmentFolder = project.GetString(kMessageSection, "AttachmentFolder", "");

    ListStamp = {};
    if (const std::string hash = project.GetString("List", "Sha256", ""); !hash.empty()) {
        ListStamp.Sha256 = hash;
        ListStamp.Size = std::strtoull(project.GetString("List", "Size", "0").c_str(), nullptr, 10);
        ListStamp.ModifiedNs =
            std::strtoll(project.GetString("List", "Modified", "0").c_str(), nullptr, 10);
    }
    MessageOpts = ReadMessageOptions(project);
    return CResult::Success();
}

CResult CProjectFile::Save(const std::string& path, int resumeIndex) const {
    CProfileFile project(path);
    // A value the file cannot hold (a line break) fails the save instead of being dropped.
    bool keysTaken = project.SetString(kSection, "MessageFile", MessagePath);
    keysTaken &= project.SetString(kSection, "DBFile", ListPath);
    project.SetInt(kSection, "DBFileType", ListFileType);
    // Kept so a reopened list is read as it was first read, whatever its header holds now.
    if (ListFileType == ListTypeCsv)
        keysTaken &= project.SetString(kSection, kDelimiterKey, CsvDelimiterName(ListDelimiter));
    // Written only when chosen: a list left to its bytes is read anew from them each time.
    if (ListEncoding.empty())
        project.DeleteKey(kSection, kEncodingKey);
    else
        keysTaken &= project.SetString(kSection, kEncodingKey, ListEncoding);
    keysTaken &= project.SetString(kSection, "EmailFieldString", EmailFieldName);
    project.SetInt(kSection, "EmailFieldIndex", EmailField);
    keysTaken &= project.SetString(kSection, "HelperFile", StatusPath);
    project.SetInt(kSection, "LastIndexSent", resumeIndex);
    if (!AttachmentFolder.empty())
        keysTaken &= project.SetString(kMessageSection, "AttachmentFolder", AttachmentFolder);
    keysTaken &= WriteMessageOptions(project, MessageOpts);
    if (!keysTaken)
        return CResult::Failure(ErrorKind::LocalFile, EINVAL,
                                CCoreText(TextId::ProjectValueHoldsLineBreak, path));
    if (!project.Save())
        return Unwritable(path);
    return CResult::Success();
}

CResult CProjectFile::WriteListStamp(const CFileStamp& stamp) {
    CProfileFile project(PathName);
    project.SetString("List", "Size", std::to_string(stamp.Size));
    project.SetString("List", "Modified", std::to_string(stamp.ModifiedNs));
    project.SetString("List", "Sha256", stamp.Sha256);
    if (!project.Save())
        return Unwritable(PathName);
    ListStamp = stamp;
    return CResult::Success();
}

CResult CProjectFile::WriteResumeIndex(int index, bool runOpen) const {
    CProfileFile project(PathName);
    project.SetInt(kSection, "LastIndexSent", index);
    // Only a run that is open leaves the section behind.
    if (runOpen)
        project.SetInt(kRunSection, kRunOpenKey, 1);
    else
        project.DeleteKey(kRunSection, kRunOpenKey);
    if (!project.Save())
        return Unwritable(PathName);
    return CResult::Success();
}

CResult CProjectFile::WriteEmailFieldIndex() const {
    if (!WriteProfileString(PathName, kSection, "EmailFieldIndex", std::to_string(EmailField)))
        return Unwritable(PathName);
    return CResult::Success();
}

std::string CProjectFile::ResolvePath(const std::string& path) const {
    return ResolveProjectPath(PathName, path);
}

std::string CProjectFile::ListFilePath() const {
    if (ListFileType != ListTypeTab && ListFileType != ListTypeComma && ListFileType != ListTypeCsv)
        return "";
    return ListPath.empty() ? "" : ResolvePath(ListPath);
}
