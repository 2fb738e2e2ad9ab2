// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ScopedEnv.h"

namespace {

// Without a session bus every call answers at once with false, so a machine without a
// desktop falls back to the password command or the prompt.
TEST(SecretStoreTest, NoSessionBusMeansNoSecretService) {
    CScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SecretServiceAvailable());
    std::string password = "untouched";
    EXPECT_FALSE(LookupSmtpPassword("mail.example.org", "ann", password));
    EXPECT_FALSE(LookupListPassword("db.example/contacts", "ann", password));
    EXPECT_EQ(password, "untouched");
    EXPECT_FALSE(StoreSmtpPassword("mail.example.org", "ann", "pw"));
    EXPECT_FALSE(ClearSmtpPassword("mail.example.org", "ann"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(SecretStoreTest, UnreachableBusMeansNoSecretService) {
    CScopedEnv deadBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrolin-bus");
    EXPECT_FALSE(SecretServiceAvailable());
}

// A private session bus with no secret service on it, stopped with the test.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        if (access("/usr/bin/dbus-daemon", X_OK) != 0)
            return;
        FILE* out = popen(
            "/usr/bin/dbus-daemon --session --fork --print-address=1 --print-pid=1 "
            "2>/dev/null",
            "r");
        if (!out)
            return;
        char line[512];
        if (fgets(line, sizeof line, out))
            Address = Chomp(line);
        if (fgets(line, sizeof line, out))
            Pid = std::atoi(line);
        pclose(out);
    }
    ~PrivateSessionBus() {
        if (Pid > 0)
            kill(Pid, SIGTERM);
    }
    bool Running() const { return Pid > 0 && !Address.empty(); }
    std::string Address;

private:
    static std::string Chomp(std::string text) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    pid_t Pid = 0;
};

TEST(SecretStoreTest, BusWithoutSecretServiceAnswersQuickly) {
    PrivateSessionBus bus;
    if (!bus.Running())
        GTEST_SKIP() << "dbus-daemon is not available";
    CScopedEnv address("DBUS_SESSION_BUS_ADDRESS", bus.Address.c_str());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(SecretServiceAvailable());
    std::string password;
    EXPECT_FALSE(LookupSmtpPassword("mail.example.org", "ann", password));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
