// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReadOnlyFile.h"
#include "platform/Result.h"

// An open list file, read with the rules of a text-mode stream: a line ends with a line feed,
// a carriage return just before it is not part of the line, and a Ctrl-Z ends the file.
// Offsets are byte offsets into the file. Lines are read whole, whatever their length.
// Nothing is cached between calls, so every read sees the file as it is on disk.
class CListFile {
public:
    // The open file, or nullptr when path is no regular file that can be read; why (when
    // given) then says what is wrong.
    static std::unique_ptr<CListFile> Open(const std::string& path, std::string* why = nullptr);
    // The lines of file, opened already (a list's text decoded in memory, for one).
    static std::unique_ptr<CListFile> Over(std::unique_ptr<CReadOnlyFile> file);
    ~CListFile();
    CListFile(const CListFile&) = delete;
    CListFile& operator=(const CListFile&) = delete;

    // Where the first line begins: after a UTF-8 byte-order mark, if the file starts with one.
    std::int64_t FirstLineOffset() const { return FirstLine; }

    // Reads the line that begins at offset, without its line end. found is false when no line
    // begins there (end of file or Ctrl-Z); a read that fails is a failure, not the end of the
    // file. next, when given, receives the offset after the line; lineFeed whether a line
    // feed ended it (not so for a last line cut by the file's end).
    CResult ReadLineAt(std::int64_t offset, std::string& line, bool& found,
                       std::int64_t* next = nullptr, bool* lineFeed = nullptr) const;

    // Reads the line that begins at offset as ReadLineAt does, giving its bytes to take piece
    // by piece instead of holding them, so a line of any length is read in bounded memory.
    CResult StreamLineAt(std::int64_t offset, const std::function<void(std::string_view)>& take,
                         bool& found, std::int64_t* next = nullptr, bool* lineFeed = nullptr) const;

    // One line as ReadLineAt reads it: Found is its found.
    struct CLine {
        std::string Text;
        bool Found = false;
        bool LineFeed = false;
    };
    // Reads the lines that begin at offsets[0], ..., offsets[count - 1] (ascending, each the
    // offset after the line before, as IndexLines gives them) each as ReadLineAt would, in
    // one read of the file where their bytes are at most a block; following is the offset of
    // the line after the last one, or -1 when there is none. A line that cannot be read is
    // not found; the first such failure is returned.
    CResult ReadLinesAt(const std::int64_t* offsets, std::size_t count, std::int64_t following,
                        std::vector<CLine>& lines) const;

    // Appends the offset of every line from offset on, at most maxLines of them; more says
    // whether a further line follows the last one taken. end, when given, receives where the
    // last line taken ends (the file's end, a Ctrl-Z, or the line after it). A failed read
    // ends the index there and is returned.
    CResult IndexLines(std::int64_t offset, std::size_t maxLines,
                       std::vector<std::int64_t>& offsets, bool& more,
                       std::int64_t* end = nullptr) const;

private:
    explicit CListFile(std::unique_ptr<CReadOnlyFile> file);

    std::unique_ptr<CReadOnlyFile> File;
    std::int64_t FirstLine = 0;
};
