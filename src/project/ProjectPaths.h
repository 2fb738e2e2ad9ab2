// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Paths stored in a project file are taken relative to the project file's folder, so a
// project folder can be moved or cloned as a whole.

// The folder of projectPath, absolute and normalised; the current folder when the project has
// no path yet.
std::string ProjectFolder(const std::string& projectPath);

// value as a usable path: absolute values as they are, relative ones against the folder of
// projectPath (against the current folder when the project has no path yet).
std::string ResolveProjectPath(const std::string& projectPath, const std::string& value);

// How to store path in the project at projectPath: relative when it lies in the project's
// folder or below it, absolute otherwise.
std::string MakeProjectRelative(const std::string& projectPath, const std::string& path);

// projectPath with its extension letters replaced by extension ("news.prj" -> "news.prh").
// A name without a three-letter extension gets ".extension" appended instead.
std::string DeriveSiblingPath(const std::string& projectPath, const std::string& extension);

// Whether a and b name the same file: the same file on disk, or the same normalised absolute
// path for files not there yet.
bool IsSameFile(const std::string& a, const std::string& b);

// The message file of a project that names none: beside the project with ".txt" in place of
// its extension, or "NAME-message.txt" where that would be the list file, which is only read.
std::string DeriveMessagePath(const std::string& projectPath, const std::string& listPath);
