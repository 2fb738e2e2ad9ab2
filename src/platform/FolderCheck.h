// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// path with every symbolic link followed and "." and ".." taken out; for a path that is not
// there yet, its deepest existing folder is resolved and the rest kept as written. "" when
// the path cannot be looked at.
std::string RealPathOf(const std::string& path);

// Whether path lies inside folder or below it, both with their symbolic links followed, so a
// link inside the folder that points elsewhere counts as elsewhere. The folder itself is not
// inside itself.
bool LiesInsideFolder(const std::string& path, const std::string& folder);
