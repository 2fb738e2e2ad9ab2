// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// Why a whole-file read failed.
enum class FileReadError {
    None,
    NotFound,        // no such file, or a folder on the way is missing
    NotRegularFile,  // a folder, a device, a FIFO: nothing to read as a file
    TooLarge,        // longer than the reader's limit
    IoError,         // the file exists but could not be opened or read
};

// The largest file read whole unless a caller names its own limit.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{256} * 1024 * 1024;

// Reads the whole regular file at path into content (cleared on failure). Never throws.
FileReadError ReadWholeFile(const std::string& path, std::string& content,
                            std::size_t maxBytes = kMaxWholeFileBytes);

// The same, for callers that only need to know whether it worked.
inline bool ReadFileContent(const std::string& path, std::string& content) {
    return ReadWholeFile(path, content) == FileReadError::None;
}

// Reads the first size bytes of the open file fd into data, fewer when the file is shorter
// (got says how many); 0, or the errno of a read that failed.
int ReadFileStart(int fd, char* data, std::size_t size, std::size_t& got);

// "not found", "not a regular file", ... for messages.
const char* FileReadErrorText(FileReadError error);
