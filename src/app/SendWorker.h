// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <thread>

// Runs one send job at a time (a run, a test mail) on a thread of its own, so the window stays
// live without processing its events inside the job. What the job shows and asks reaches the
// window through queued calls; the job's end is told on the window's thread.
class CSendWorker {
public:
    CSendWorker() = default;
    // Waits for a job still running, letting the window answer it meanwhile.
    ~CSendWorker();
    CSendWorker(const CSendWorker&) = delete;
    CSendWorker& operator=(const CSendWorker&) = delete;

    // Starts job; finished runs on the window's thread once job has returned. False, starting
    // nothing, while another job runs.
    bool Start(std::function<void()> job, std::function<void()> finished);
    // From Start until finished has run.
    bool Busy() const { return Running; }
    // Lets the window's events run until the job has ended and finished has run.
    void WaitForEnd();

private:
    QObject Receiver;  // on the window's thread; a call queued to it dies with it
    std::thread Thread;
    bool Running = false;
};
