// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/SecretStore.h"
#include "support/TestFrontEnd.h"

namespace {

// Runs shell commands through RunPasswordCommand and checks what comes back as the password or as
// the error text. A command that succeeds gives the first line of its output; one that fails, or
// prints nothing, must give an error and an empty password.
TEST(PasswordCommandTest, TakesFirstLineWithoutItsLineEnd) {
    // The doubled backslashes reach the shell as "\n", which its printf turns into a line end.
    // Only the line end goes: blanks around a password are part of it.
    const std::pair<const char*, const char*> cases[] = {
        {"printf 's3cret\\n'", "s3cret"},
        {"printf 'first\\nsecond\\n'", "first"},
        {"printf 'crlf\\r\\nnext'", "crlf"},
        {"printf 'no line end'", "no line end"},
        {"printf ' spaced out \\n'", " spaced out "},
    };
    for (const auto& [command, expected] : cases) {
        std::string password;
        CCoreText error;
        EXPECT_TRUE(RunPasswordCommand(command, password, error))
            << command << ": " << EnglishText(error);
        EXPECT_EQ(password, expected) << command;
        EXPECT_EQ(EnglishText(error), "");
    }
}

TEST(PasswordCommandTest, FailureGivesErrorAndNoPassword) {
    // The first command prints before it fails, so its output is there to leak; the third kills
    // its own shell, which ends by a signal and not with an exit status.
    const char* commands[] = {
        "echo leaked; exit 3",
        "/no/such/password-tool",
        "kill -9 $$",
        "true",  // no output: nothing to log in with
        "",
    };
    for (const char* command : commands) {
        // An old value shows that a failure clears the password and does not just leave it.
        std::string password = "previous";
        CCoreText said;
        EXPECT_FALSE(RunPasswordCommand(command, password, said)) << command;
        const std::string error = EnglishText(said);
        EXPECT_EQ(password, "") << command;
        EXPECT_FALSE(error.empty()) << command;
        EXPECT_EQ(error.find("leaked"), std::string::npos) << "output must not reach the error";
    }
    std::string password;
    CCoreText said;
    RunPasswordCommand("exit 3", password, said);
    const std::string error = EnglishText(said);
    // The exit status has to appear in the message, so that users can tell what their command
    // reported.
    EXPECT_NE(error.find('3'), std::string::npos) << error;
}

TEST(PasswordCommandTest, InputIsEmptyAndLargeOutputDoesNotBlock) {
    std::string password;
    CCoreText error;
    // cat sees end of input at once; a command that outputs more than a pipe holds still ends.
    ASSERT_TRUE(RunPasswordCommand("cat; echo pw; head -c 200000 /dev/zero", password, error))
        << EnglishText(error);
    // cat has nothing to copy, so "pw" is the first line, and the flood of NUL bytes after it is
    // left out.
    EXPECT_EQ(password, "pw");
}

TEST(PasswordCommandTest, ShellSyntaxOfTheUsersCommandWorks) {
    CTempDir dir;
    // The blank in the file name works only if the quotes in the command reach a shell.
    const std::string file = dir.Write("pw file.txt", "from-file\nignored\n");
    std::string password;
    CCoreText error;
    ASSERT_TRUE(RunPasswordCommand("head -n 1 '" + file + "' | tr a-z A-Z", password, error))
        << EnglishText(error);
    EXPECT_EQ(password, "FROM-FILE");
}

}  // namespace
