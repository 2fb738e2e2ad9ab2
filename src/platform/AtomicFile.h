// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Replaces the file at path with content so that a reader sees either the old file or the
// whole new one: the bytes go to a temporary file in the same folder, are flushed to the
// disk and renamed over path. An existing file keeps its permission bits; a symbolic link
// keeps pointing at its target, which is the file replaced. False when any step fails; the
// temporary file is then removed and path is left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& content);
// True when WriteFileAtomically could replace path now: a temporary file beside it can be made
// and written (the folder is writable, the disk not full). Nothing is flushed or left behind.
bool CanReplaceFile(const std::string& path);
