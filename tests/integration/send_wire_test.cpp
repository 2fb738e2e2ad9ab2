// SPDX-License-Identifier: GPL-3.0-or-later
// What the preview, the dry run and the outbox show against what a server receives, and the
// lines a run prints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SendProject.h"
#include "SmtpTestServer.h"

namespace {

const std::vector<CSendProject::CRecord> kFour = {{"Jörg", "joerg@example.com"},
                                                  {"Zoë", "zoe@example.org"},
                                                  {"Åsa", "asa@example.net"},
                                                  {"Ann", "ann@example.com"}};

// The mail with its Date and Message-ID values blanked: the two lines every mail has anew.
std::string WithoutDateAndId(std::string mail) {
    for (const std::string name : {"\r\nDate: ", "\r\nMessage-ID: "}) {
        const std::size_t at = mail.find(name);
        if (at == std::string::npos)
            continue;
        const std::size_t value = at + name.size();
        mail.erase(value, mail.find("\r\n", value) - value);
    }
    return mail;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// preview --eightbit on is what a server offering 8BITMIME receives, off what one without it
// receives; the dry run writes the latter.
TEST(SendWireTest, PreviewIsTheMailTheServerReceives) {
    struct CCase {
        const char* EightBit;
        bool ServerOffers;
        const char* Said;
        const char* Encoding;
    };
    for (const CCase& c :
         {CCase{"on", true, "as sent to a server with 8BITMIME", "Content-Transfer-Encoding: 8bit"},
          CCase{"off", false, "as sent to a server without 8BITMIME",
                "Content-Transfer-Encoding: quoted-printable"}}) {
        SCOPED_TRACE(c.EightBit);
        CSendProject project;
        CSmtpTestServer server(project.Dir.File("server"));
        CSmtpTestServer::COptions options;
        options.Offer8BitMime = c.ServerOffers;
        ASSERT_TRUE(server.Start(options)) << server.Log();
        project.Settings["SMTPPort"] = std::to_string(server.Port());
        project.Write({kFour[0]}, "Grüße", "Liebe Grüße, [[First]]!\r\nBis bald.");

        const auto preview =
            project.Run({"preview", project.ProjectPath, "--eightbit", c.EightBit});
        ASSERT_EQ(preview.ExitCode, 0) << preview.Err;
        EXPECT_NE(preview.Err.find(c.Said), std::string::npos) << preview.Err;
        EXPECT_NE(preview.Out.find(c.Encoding), std::string::npos) << preview.Out;

        const auto dry =
            project.Run({"send", project.ProjectPath, "--dry-run", project.Dir.File("dry")});
        ASSERT_EQ(dry.ExitCode, 0) << dry.Err;
        EXPECT_NE(dry.Out.find("as sent to a server without 8BITMIME"), std::string::npos)
            << dry.Out;

        const auto run = project.Run({"send", project.ProjectPath});
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        const std::vector<CReceivedMail> received = server.Received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(WithoutDateAndId(preview.Out), WithoutDateAndId(received[0].Data));
        if (!c.ServerOffers) {
            const std::string file = CTempDir::Read(project.Dir.File("dry") + "/0001-0.eml");
            EXPECT_EQ(WithoutDateAndId(file), WithoutDateAndId(received[0].Data));
        }
    }
}

// A run says each step once, and only the steps it takes.
TEST(SendWireTest, RunLinesSayOnlyWhatHappened) {
    CSendProject project;
    project.Write(kFour, "Hello", "Hi [[First]]");
    const auto dry = project.Run(
        {"send", project.ProjectPath, "--dry-run", project.Dir.File("dry"), "--limit", "2"});
    ASSERT_EQ(dry.ExitCode, 0) << dry.Err;
    // Nothing is connected to for files, and the limit ends the run before the third.
    EXPECT_EQ(dry.Out.find("Connecting..."), std::string::npos) << dry.Out;
    EXPECT_EQ(dry.Out.find("Sending 3 of 4"), std::string::npos) << dry.Out;
    EXPECT_NE(dry.Out.find("Sending 2 of 4\nLimit reached: 2 written"), std::string::npos)
        << dry.Out;

    const auto whole =
        project.Run({"send", project.ProjectPath, "--outbox", project.Dir.File("outbox")});
    ASSERT_EQ(whole.ExitCode, 0) << whole.Err;
    EXPECT_EQ(Occurrences(whole.Out, "Complete"), 1u) << whole.Out;
    EXPECT_NE(whole.Out.find("Sending 4 of 4\nComplete: 4 sent"), std::string::npos) << whole.Out;
}

}  // namespace
