// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SendTerminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "mail/RunControl.h"

namespace {

// Turns Ctrl-C into a pause of the current run, reads a secret without echo and draws the progress
// bar on stderr. CPauseOnInterrupt publishes the run and installs the handler, then restores the
// former one when its scope ends. This state is shared by the whole process, so guards must not be
// nested: an inner one would overwrite the saved action and the run.
volatile std::sig_atomic_t InterruptSeen = 0;
struct sigaction PreviousAction;
// The run a Ctrl-C pauses: a signal handler finds it only through a variable of its own.
CRunControl* InterruptedRun = nullptr;

void OnInterrupt(int) {
    InterruptSeen = 1;
    if (InterruptedRun)
        InterruptedRun->Pause();
    const char note[] = "\ntavrolin-cli: pausing at the next record (Ctrl-C again quits)\n";
    // write may be called from a signal handler, where stdio may not; the -1 leaves out the
    // terminating null.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, note, sizeof note - 1);
}

}  // namespace

CPauseOnInterrupt::CPauseOnInterrupt(CRunControl& run) {
    InterruptSeen = 0;
    // Set before the handler is installed, so that an early Ctrl-C already finds its run.
    InterruptedRun = &run;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a terminal read sees EINTR. One-shot: the second Ctrl-C is the default.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &PreviousAction);
}

CPauseOnInterrupt::~CPauseOnInterrupt() {
    // The handler goes first, then the pointer it uses.
    sigaction(SIGINT, &PreviousAction, nullptr);
    InterruptedRun = nullptr;
}

bool CPauseOnInterrupt::Interrupted() {
    return InterruptSeen != 0;
}

bool ReadSecretFromTerminal(const std::string& prompt, std::string& secret) {
    secret.clear();
    if (!::isatty(STDIN_FILENO))
        return false;
    termios saved = {};
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // ECHONL still shows the Enter key's newline, so later output starts on a fresh line.
    quiet.c_lflag |= ECHONL;
    std::fprintf(stderr, "%s", prompt.c_str());
    std::fflush(stderr);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    bool ok = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        // A read broken off by another signal is retried; after Ctrl-C it gives up.
        if (n < 0 && errno == EINTR && !CPauseOnInterrupt::Interrupted())
            continue;
        if (n <= 0)
            break;
        // Only a newline makes the secret valid: input that ends earlier is discarded, even if
        // characters were read.
        if (c == '\n') {
            ok = true;
            break;
        }
        if (c != '\r')
            secret.push_back(c);
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!ok) {
        std::fprintf(stderr, "\n");
        secret.clear();
    }
    return ok;
}

void CProgressBar::Show(long done, long total) {
    constexpr int kWidth = 30;
    // A total of 0 would divide by zero below.
    const long shownTotal = total > 0 ? total : 1;
    const long clamped = done < shownTotal ? done : shownTotal;
    // Rounded down: 5 of 20 fills 7 of the 30 cells. A done above total fills the bar, while the
    // text still prints the real numbers.
    const int filled = static_cast<int>(clamped * kWidth / shownTotal);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i)
        bar[i] = i < filled ? '#' : '-';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r[%s] Sending %ld of %ld", bar, done, total);
    std::fflush(stderr);
    Drawn = true;
}

void CProgressBar::Finish() {
    if (!Drawn)
        return;
    std::fprintf(stderr, "\n");
    Drawn = false;
}
