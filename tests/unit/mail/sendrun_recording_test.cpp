// SPDX-License-Identifier: GPL-3.0-or-later
// A run whose progress cannot be written stops at once: nothing more goes out than what was
// on its way, over one lock-step channel and over a pipelined SMTP session alike.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeSmtpServer.h"
#include "SendRunFixture.h"
#include "SmtpTestSupport.h"

namespace {

const std::vector<std::string> kFour = {"r0@example.com", "r1@example.com", "r2@example.com",
                                        "r3@example.com"};

enum class Breaks { StatusFile, ProjectFile };

// A session that runs breakIt once its first mail is settled.
class CSessionBreakingFiles : public CSmtpSession {
public:
    CSessionBreakingFiles(CSmtpOptions options, std::function<void()> breakIt)
        : CSmtpSession(std::move(options)), BreakIt(std::move(breakIt)) {}
    CMailOutcome SettleOldest() override {
        CMailOutcome outcome = CSmtpSession::SettleOldest();
        if (BreakIt)
            std::exchange(BreakIt, nullptr)();
        return outcome;
    }

private:
    std::function<void()> BreakIt;
};

struct CRecordingCase {
    const char* Name;
    Breaks What;
    bool Pipelined;  // a real session with PIPELINING instead of the scripted channel
    size_t DeliveredAtMost;
};

class SendRunRecordingTest : public SendRunTest,
                             public ::testing::WithParamInterface<CRecordingCase> {
protected:
    std::unique_ptr<CFakeSmtpServer> Server;

    // From the first delivery on, the file stops being writable: the status file moves into a
    // folder that does not exist, or the project does (its status file named absolutely).
    void BreakAfterFirstMail(Breaks what) {
        const std::string missing = Dir.File("gone/nowhere");
        if (what == Breaks::ProjectFile)
            Doc.SetStatusFile(Dir.File("proj.prh"));
        auto breakIt = [this, what, missing] {
            if (what == Breaks::StatusFile)
                Doc.SetStatusFile(missing + ".prh");
            else
                Doc.SetPathName(missing + ".prj");
        };
        if (!GetParam().Pipelined) {
            Script.DuringSend = [breakIt](int call, const std::string&) {
                if (call == 0)
                    breakIt();
            };
            return;
        }
        Server = std::make_unique<CFakeSmtpServer>();
        Window.Config.SMTPServer = "127.0.0.1";
        // Once the first mail is settled, before its status is written.
        Context.MakeTransport = [this, breakIt](const CSettings&, const std::string&) {
            return std::make_unique<CSessionBreakingFiles>(TestOptions(Server->Port()), breakIt);
        };
    }
};

TEST_P(SendRunRecordingTest, StopsWhenAWriteFailsAndSendsNothingMore) {
    const CRecordingCase& c = GetParam();
    OpenProject(kFour);
    BreakAfterFirstMail(c.What);
    EXPECT_EQ(Run(), SendEnding::NotRecorded);
    if (Server)
        Server->WaitForEnd();
    const size_t delivered = Server ? Server->Messages().size() : Script.Calls.size();
    EXPECT_GE(delivered, 1u);
    EXPECT_LE(delivered, c.DeliveredAtMost);
    EXPECT_EQ(Failure.Kind, ErrorKind::LocalFile);
    EXPECT_NE(Window.LastStatus().find("not recorded"), std::string::npos) << Window.LastStatus();
    // The record whose write failed and every later one are open for the next run.
    const std::vector<int> statuses = Statuses();
    for (size_t i = 1; i < statuses.size(); ++i)
        EXPECT_NE(statuses[i], StatusSent) << i;
    if (Server) {
        EXPECT_EQ(Server->CountOf("QUIT"), 0) << "an envelope in flight is dropped, not finished";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendRunRecordingTest,
    ::testing::Values(CRecordingCase{"StatusFileLockStep", Breaks::StatusFile, false, 1},
                      CRecordingCase{"ProjectFileLockStep", Breaks::ProjectFile, false, 1},
                      CRecordingCase{"StatusFilePipelined", Breaks::StatusFile, true, 1},
                      CRecordingCase{"ProjectFilePipelined", Breaks::ProjectFile, true, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// A run that cannot write its start does not connect.
TEST_F(SendRunTest, RunThatCannotWriteItsStartSendsNothing) {
    OpenProject(kFour);
    Doc.SetStatusFile(Dir.File("gone/nowhere.prh"));
    EXPECT_EQ(Run(), SendEnding::NotRecorded);
    EXPECT_EQ(Script.Transports, 0);
    EXPECT_TRUE(Script.Calls.empty());
}

}  // namespace
