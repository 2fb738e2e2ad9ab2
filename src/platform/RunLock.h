// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Result.h"

// An exclusive lock on a project for the length of a send run, held on a lock file in the
// user's runtime folder (an fcntl lock, so it goes with the process however that ends). Two
// runs of one project, from the desktop program and the command line alike, never send at once.
class CRunLock {
public:
    CRunLock() = default;
    ~CRunLock();
    CRunLock(const CRunLock&) = delete;
    CRunLock& operator=(const CRunLock&) = delete;

    // Takes the lock on lockPath, creating the file and its folder. Fails (ErrorKind::LocalFile)
    // when another process holds it, naming that process, or when the file cannot be made.
    CResult Acquire(const std::string& lockPath);
    void Release();
    bool Held() const { return Fd >= 0; }
    // After a failed Acquire: another process holds the lock.
    bool HeldByAnother() const { return HeldElsewhere; }

private:
    int Fd = -1;
    bool HeldElsewhere = false;
};

// The lock file of the run that writes the status file at statusPath. It is keyed by the file's
// real path (symbolic links followed, a file not made yet by its folder's), so every way of
// reaching the same status file (a link to the project, a hard link, a copy of the project beside
// it) meets the same lock: $XDG_RUNTIME_DIR/tavrolin/<sha-256 of that path>.lock, or the user's
// state folder without a runtime folder. Nothing is left beside the project.
std::string RunLockPath(const std::string& statusPath);
