// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/FileStamp.h"
#include "platform/Result.h"
#include "project/MessageOptions.h"
#include "project/RecordStatus.h"

// The project file's keys as a project holds them. Section Settings: MessageFile, DBFile (the
// list file), DBFileType (the list type), DBDelimiter, DBEncoding, EmailFieldString and
// EmailFieldIndex (the e-mail field), HelperFile (the status file) and LastIndexSent (the resume
// index); section Message: the message options and AttachmentFolder; section List: the stamp of the
// list the statuses on disk belong to; section Run: Open=1 while a run that sent mail has not
// reached the end of the list. Paths are kept as the file holds them, relative to
// the project file's folder.
class CProjectFile {
public:
    // Reads the project file at path, whose real path becomes PathName, and its resume index.
    // A file that names no message or status file is a failure, and leaves no PathName.
    CResult Load(const std::string& path, int& resumeIndex);
    // Writes the keys, with resumeIndex, to the project file at path (atomically), keeping
    // its other lines. A failure when a value cannot be held in the file or it cannot be
    // written.
    [[nodiscard]] CResult Save(const std::string& path, int resumeIndex) const;
    // Records in section List of the project file at PathName which list the statuses
    // belong to, and takes stamp as ListStamp.
    [[nodiscard]] CResult WriteListStamp(const CFileStamp& stamp);
    // Writes the resume index and whether the last run is open to the project file at
    // PathName, in one write.
    [[nodiscard]] CResult WriteResumeIndex(int index, bool runOpen) const;
    // Writes EmailFieldIndex alone to the project file at PathName.
    [[nodiscard]] CResult WriteEmailFieldIndex() const;

    // A path read from the project file, taken relative to the project file's folder.
    std::string ResolvePath(const std::string& path) const;
    // The list file's path when the list is a file (not a data source), else "".
    std::string ListFilePath() const;

    std::string PathName;  // the project file; "" for a project not saved yet
    std::string MessagePath;
    std::string ListPath;
    int ListFileType = ListTypeNone;
    // The delimiter of a spreadsheet CSV list (',', ';' or '\t'); 0 until it is found from
    // the list's header or read from the project file.
    char ListDelimiter = 0;
    // The list file's encoding as DBEncoding names it; "" reads it from the list's bytes.
    std::string ListEncoding;
    std::string EmailFieldName;
    int EmailField = -1;
    std::string StatusPath;
    // A folder besides the project's own where attachments named by list data may lie; "" for
    // none.
    std::string AttachmentFolder;
    CFileStamp ListStamp;  // the list the statuses belong to, as the project file recorded it
    bool RunOpen = false;  // section Run as Load read it
    CMessageOptions MessageOpts;
};
