#pragma once

#include "mail/SmtpSession.h"
#include "platform/BlockingHook.h"

// Session options for a fake server on 127.0.0.1: plain SMTP and time-outs short enough that a
// fault cannot stall the tests for long.
inline CSmtpOptions TestOptions(int port, IUserPrompt* prompt = nullptr) {
    CSmtpOptions options;
    options.Port = port;
    options.Security = "none";
    options.Prompt = prompt;
    options.ConnectTimeoutMs = options.GreetingTimeoutMs = options.CommandTimeoutMs =
        options.MailTimeoutMs = options.RcptTimeoutMs = options.DataInitiationTimeoutMs =
            options.DataBlockTimeoutMs = options.DataTerminationTimeoutMs = 3000;
    return options;
}

// Installs a blocking hook for one test and removes it again.
class CHookScope {
public:
    explicit CHookScope(BlockingHookFunction hook) : Previous(SetBlockingHook(std::move(hook))) {}
    ~CHookScope() { SetBlockingHook(std::move(Previous)); }
    CHookScope(const CHookScope&) = delete;
    CHookScope& operator=(const CHookScope&) = delete;

private:
    BlockingHookFunction Previous;
};
