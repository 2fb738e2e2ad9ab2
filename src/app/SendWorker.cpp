// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SendWorker.h"

#include <QCoreApplication>
#include <utility>

#include "ui/GuiThread.h"

CSendWorker::~CSendWorker() {
    WaitForEnd();
}

bool CSendWorker::Start(std::function<void()> job, std::function<void()> finished) {
    if (Running)
        return false;
    Running = true;
    Thread = std::thread([this, job = std::move(job), finished = std::move(finished)]() mutable {
        job();
        PostCall(&Receiver, [this, finished = std::move(finished)] {
            Thread.join();
            Running = false;
            finished();
        });
    });
    return true;
}

void CSendWorker::WaitForEnd() {
    // The job may be waiting for the window to answer a question.
    while (Running)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
