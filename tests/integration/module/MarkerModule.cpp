// SPDX-License-Identifier: GPL-3.0-or-later
// A library that appends a line to the file TAVROLIN_MARKER_FILE names as soon as it is
// loaded, whoever loads it and whatever they look for in it: the tests show with it that a DSN
// file cannot make Tavrolin load a library.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor, used)) void LeaveMarker() {
    const char* path = std::getenv("TAVROLIN_MARKER_FILE");
    if (path == nullptr)
        return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fputs("loaded\n", file);
        std::fclose(file);
    }
}

}  // namespace
