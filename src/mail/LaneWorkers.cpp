// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/LaneWorkers.h"

#include <utility>

CLaneWorkers::CLaneWorkers(std::size_t lanes) : Lanes(lanes) {
    if (lanes < 2)
        return;
    Threads.reserve(lanes);
    for (std::size_t lane = 0; lane < lanes; ++lane)
        Threads.emplace_back([this, lane] { Work(lane); });
}

CLaneWorkers::~CLaneWorkers() {
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Ending = true;
    }
    for (CLane& lane : Lanes)
        lane.StepGiven.notify_one();
    for (std::thread& thread : Threads)
        thread.join();
}

void CLaneWorkers::Start(std::size_t lane, std::function<void()> step) {
    if (Threads.empty()) {
        step();
        const std::lock_guard<std::mutex> hold(Lock);
        Lanes[lane].Busy = true;
        Finished.push_back(lane);
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(Lock);
        Lanes[lane].Step = std::move(step);
        Lanes[lane].Busy = true;
    }
    Lanes[lane].StepGiven.notify_one();
}

bool CLaneWorkers::Busy(std::size_t lane) const {
    const std::lock_guard<std::mutex> hold(Lock);
    return Lanes[lane].Busy;
}

bool CLaneWorkers::AnyBusy() const {
    const std::lock_guard<std::mutex> hold(Lock);
    for (const CLane& lane : Lanes)
        if (lane.Busy)
            return true;
    return false;
}

std::size_t CLaneWorkers::TakeFinished() {
    std::unique_lock<std::mutex> hold(Lock);
    StepDone.wait(hold, [this] { return !Finished.empty(); });
    const std::size_t lane = Finished.front();
    Finished.pop_front();
    Lanes[lane].Busy = false;
    return lane;
}

void CLaneWorkers::WaitForAll() {
    while (AnyBusy())
        static_cast<void>(TakeFinished());
}

void CLaneWorkers::Work(std::size_t lane) {
    std::unique_lock<std::mutex> hold(Lock);
    for (;;) {
        Lanes[lane].StepGiven.wait(hold, [this, lane] { return Ending || Lanes[lane].Step; });
        if (Ending)
            return;
        std::function<void()> step = std::exchange(Lanes[lane].Step, {});
        hold.unlock();
        step();
        hold.lock();
        Finished.push_back(lane);
        StepDone.notify_one();
    }
}
