// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ConnectTransports.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "mail/MailTransport.h"
#include "platform/BlockingHook.h"

std::vector<CResult> ConnectTransports(const std::vector<IMailTransport*>& transports,
                                       const std::string& host) {
    std::vector<CResult> results(transports.size());
    if (transports.empty())
        return results;
    std::atomic<std::size_t> finished{0};
    std::vector<std::thread> threads;
    std::vector<bool> onThread(transports.size(), false);
    for (std::size_t i = 1; i < transports.size(); ++i) {
        try {
            threads.emplace_back([&, i] {
                results[i] = transports[i]->Connect(host);
                ++finished;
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
        // The window stays alive meanwhile, and Pause cancels the waits of every thread.
        CBlockingScope scope;
        while (finished.load() < threads.size()) {
            scope.PollCancelled();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    return results;
}
