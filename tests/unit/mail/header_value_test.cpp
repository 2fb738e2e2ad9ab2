// SPDX-License-Identifier: GPL-3.0-or-later
// Values that would break a header line or an SMTP command: every place that puts a value into
// one refuses the same ones, and lets the same harmless ones through.
#include <gtest/gtest.h>

#include <string>

#include "FakeSmtpServer.h"
#include "SmtpTestSupport.h"
#include "mail/OutboxTransport.h"
#include "message/Compose.h"
#include "message/OutgoingMessage.h"
#include "platform/SocketErrors.h"
#include "project/HeaderValue.h"
#include "project/MessageOptions.h"

namespace {

struct CValueCase {
    const char* What;
    std::string Tail;  // put after a harmless start ("ann@example.com", "Hello")
    bool Hostile;
};

const CValueCase kValues[] = {
    {"CR LF and a header", "\r\nBcc: all@example.com", true},
    {"LF alone", "\nX-Injected: 1", true},
    {"CR alone", "\rRCPT TO:<x@example.com>", true},
    {"a line break at the end", "\r\n", true},
    {"the end of a message text", "\r\n.\r\n", true},
    {"NUL", std::string("\0after", 6), true},
    {"a tab", "\tmore", false},
    {"a blank", " more", false},
    {"8-bit text", " caf\xc3\xa9", false},
    {"Unicode line separator", " \xe2\x80\xa8", false},
};

COutgoingMessage PlainMail() {
    COutgoingMessage message;
    message.To = "ann@example.com";
    message.ReturnAddress = "me@example.org";
    message.Subject = "Hello";
    message.Body = "Hi\r\n";
    message.Date = 1700000000;
    message.MessageId = "id@example.org";
    return message;
}

TEST(HeaderValueTest, EveryPathRefusesTheSameValues) {
    for (const CValueCase& c : kValues) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(HoldsLineBreakOrNul("Hello" + c.Tail), c.Hostile);

        // A header line of the project's own.
        CHeaderLine header;
        std::string problem;
        EXPECT_EQ(ParseHeaderLine("X-Note: a" + c.Tail, header, problem), !c.Hostile) << problem;

        // Each value that the mail's header is made of.
        const std::pair<const char*, void (*)(COutgoingMessage&, const std::string&)> fields[] = {
            {"subject", [](COutgoingMessage& m, const std::string& t) { m.Subject += t; }},
            {"sender name",
             [](COutgoingMessage& m, const std::string& t) { m.RealName = "Me" + t; }},
            {"message id", [](COutgoingMessage& m, const std::string& t) { m.MessageId += t; }},
            {"header line",
             [](COutgoingMessage& m, const std::string& t) {
                 m.Headers = {{"X-Note", "a" + t}};
             }},
            {"Cc name",
             [](COutgoingMessage& m, const std::string& t) {
                 m.Cc = {{"Bob" + t, "bob@example.com"}};
             }},
        };
        for (const auto& [what, set] : fields) {
            COutgoingMessage message = PlainMail();
            set(message, c.Tail);
            std::string out;
            const ComposeError built = BuildOutgoingMessage(message, out);
            EXPECT_EQ(built != ComposeError::None, c.Hostile) << what;
        }

        // A list value merged into the subject loses exactly these bytes, each run of them
        // made one blank.
        CMessageTemplate message;
        message.FieldNames = {"Name", "Email"};
        message.EmailField = 1;
        message.Subject = "Hi [[Name]]";
        message.Options.SubjectPlaceholders = true;
        CRecordValues record;
        record.Values = {"Ann" + c.Tail, "ann@example.com"};
        const COutgoingMessage merged = MergeRecord(message, record, {});
        EXPECT_FALSE(HoldsLineBreakOrNul(merged.Subject)) << merged.Subject;
        EXPECT_EQ(merged.Subject == "Hi Ann" + c.Tail, !c.Hostile) << merged.Subject;
    }
}

// The envelope: the outbox and the SMTP session refuse such an address before anything of it
// is written.
TEST(HeaderValueTest, EveryTransportRefusesTheSameAddresses) {
    for (const CValueCase& c : kValues) {
        SCOPED_TRACE(c.What);
        const std::string address = "ann@example.com" + c.Tail;

        CTempDir dir;
        COutboxTransport outbox(dir.File("out"), [] { return 0; });
        ASSERT_TRUE(outbox.Connect("").Ok());
        const CResult filed = outbox.SendMail(address, "me@example.org", "To: ann\r\n\r\nHi\r\n");
        EXPECT_EQ(filed.Failed(), c.Hostile) << filed.Describe();
        EXPECT_EQ(filed.RecipientRefused, c.Hostile);

        CFakeSmtpServer server;
        CSmtpSession session(TestOptions(server.Port()));
        ASSERT_EQ(session.Connect("127.0.0.1").Number, 0);
        const int sent = session.SendMail(address, "me@example.org", "Hi\r\n").Number;
        EXPECT_EQ(sent == SocketError::UnsafeAddress, c.Hostile) << sent;
        session.Close();
        server.WaitForEnd();
        for (const std::string& line : server.Commands())
            EXPECT_EQ(line.find("x@example.com"), std::string::npos) << line;
        EXPECT_EQ(server.CountOf("RCPT"), c.Hostile ? 0 : 1);
    }
}

}  // namespace
