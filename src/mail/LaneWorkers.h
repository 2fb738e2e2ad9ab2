// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One thread per connection of a send run. The run hands a connection one step at a time (a
// message handed over, the oldest one settled), and takes the finished steps back in the
// order they finished: so a connection that waits for its server keeps no other from
// working. A step touches only its own connection; everything else stays with the run.
// With one lane the steps run on the caller's thread: there is nothing to wait beside.
class CLaneWorkers {
public:
    explicit CLaneWorkers(std::size_t lanes);
    ~CLaneWorkers();
    CLaneWorkers(const CLaneWorkers&) = delete;
    CLaneWorkers& operator=(const CLaneWorkers&) = delete;

    // Starts step on lane's thread; the lane must not be busy.
    void Start(std::size_t lane, std::function<void()> step);
    bool Busy(std::size_t lane) const;
    bool AnyBusy() const;
    // Waits for a step to finish and answers its lane; the lane is free again. Only while
    // AnyBusy().
    std::size_t TakeFinished();
    // Waits until no step runs any more; finished steps are forgotten.
    void WaitForAll();

private:
    struct CLane {
        std::function<void()> Step;
        bool Busy = false;
        std::condition_variable StepGiven;
    };
    void Work(std::size_t lane);

    mutable std::mutex Lock;
    std::condition_variable StepDone;
    std::vector<CLane> Lanes;
    std::deque<std::size_t> Finished;  // lanes whose steps ended, in that order
    bool Ending = false;
    std::vector<std::thread> Threads;
};
