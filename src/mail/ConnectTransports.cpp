// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ConnectTransports.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "mail/MailTransport.h"

std::vector<CResult> ConnectTransports(const std::vector<IMailTransport*>& transports,
                                       const std::string& host) {
    std::vector<CResult> results(transports.size());
    if (transports.empty())
        return results;
    std::mutex lock;
    std::condition_variable done;
    std::size_t finished = 0;
    std::vector<std::thread> threads;
    std::vector<bool> onThread(transports.size(), false);
    for (std::size_t i = 1; i < transports.size(); ++i) {
        try {
            threads.emplace_back([&, i] {
                results[i] = transports[i]->Connect(host);
                const std::lock_guard<std::mutex> hold(lock);
                ++finished;
                done.notify_one();
            });
            onThread[i] = true;
        } catch (const std::system_error&) {
            // No thread to be had: it connects here, after the first.
        }
    }
    results[0] = transports[0]->Connect(host);
    for (std::size_t i = 1; i < transports.size(); ++i)
        if (!onThread[i])
            results[i] = transports[i]->Connect(host);
    {
        // Each connection's waits have their time limits and watch the run's token, so Pause
        // ends them all; the last connection to finish ends this wait at once.
        std::unique_lock<std::mutex> hold(lock);
        done.wait(hold, [&] { return finished == threads.size(); });
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}
