// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "message/OutgoingMessage.h"
#include "support/ParsedMail.h"
#include "support/TestFrontEnd.h"

namespace {

COutgoingMessage Plain(const std::string& body) {
    COutgoingMessage message;
    message.To = "ann@example.com";
    message.RealName = "Desk";
    message.ReturnAddress = "desk@example.org";
    message.Subject = "Hello";
    message.Body = body;
    message.Date = 1700000000;
    return message;
}

CParsedMail Build(const COutgoingMessage& message) {
    std::string out;
    EXPECT_EQ(BuildOutgoingMessage(message, out), ComposeError::None);
    return ParseMail(out);
}

TEST(OutgoingMessage, EncodingAndCharsetFollowTheText) {
    const std::string longLine(999, 'x');
    struct CTextCase {
        const char* What;
        std::string Body;
        bool Allow8Bit;
        const char* Charset;
        const char* Encoding;
        std::string Sent;  // the text the mail carries; the body itself when empty
    };
    const CTextCase cases[] = {
        {"ascii", "plain\r\ntext", false, "utf-8", "7bit"},
        {"ascii, 8bit offered", "plain", true, "utf-8", "7bit"},
        {"998 bytes fit", std::string(998, 'x'), false, "utf-8", "7bit"},
        {"999 bytes do not", longLine, true, "utf-8", "quoted-printable"},
        {"utf-8, 8bit offered", "\xc3\xa4", true, "utf-8", "8bit"},
        {"utf-8 without 8bit", "\xc3\xa4", false, "utf-8", "quoted-printable"},
        {"legacy 8-bit text goes out as UTF-8",
         "Gr\xfc\xdf"
         "e",
         true, "utf-8", "8bit",
         "Gr\xc3\xbc\xc3\x9f"
         "e"},
        {"NUL byte", std::string("a\0b", 3), true, "utf-8", "quoted-printable"},
    };
    for (const CTextCase& c : cases) {
        COutgoingMessage message = Plain(c.Body);
        message.Allow8Bit = c.Allow8Bit;
        const CParsedMail mail = Build(message);
        EXPECT_EQ(mail.TextCharset, c.Charset) << c.What;
        EXPECT_EQ(mail.TextEncoding, c.Encoding) << c.What;
        EXPECT_EQ(mail.Text, WithCrLf(c.Sent.empty() ? c.Body : c.Sent)) << c.What;
    }
}

TEST(OutgoingMessage, LegacySubjectIsConvertedBeforeEncoding) {
    COutgoingMessage message = Plain("x");
    message.Subject =
        "Gr\xfc\xdf"
        "e \x80";
    EXPECT_EQ(Build(message).Subject,
              "Gr\xc3\xbc\xc3\x9f"
              "e \xe2\x82\xac");
}

TEST(OutgoingMessage, MessageIdTakesTheSendersDomainWhenUsable) {
    struct CIdCase {
        const char* ReturnAddress;
        const char* Domain;
    };
    const CIdCase cases[] = {
        {"desk@mail.example.org", "@mail.example.org"},
        {"no-at-sign", "@tavrolin.invalid"},
        {"odd@exa mple.org", "@tavrolin.invalid"},
        {"trail@", "@tavrolin.invalid"},
        {"a@b@c.example", "@c.example"},
    };
    for (const CIdCase& c : cases) {
        const std::string id = NewMessageId(c.ReturnAddress);
        EXPECT_EQ(id.substr(32), c.Domain) << c.ReturnAddress;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), 32u) << id;
    }
    EXPECT_NE(NewMessageId("a@b.example"), NewMessageId("a@b.example"));
}

TEST(OutgoingMessage, GivenMessageIdIsUsedWithOrWithoutBrackets) {
    for (const char* given : {"abc@example.org", "<abc@example.org>"}) {
        COutgoingMessage message = Plain("x");
        message.MessageId = given;
        EXPECT_EQ(Build(message).Header("Message-ID"), "<abc@example.org>") << given;
    }
}

// The To field of mail (its first), unfolded, without the blanks that lead its value.
std::string UnfoldedTo(const std::string& mail) {
    std::string field = mail.substr(0, mail.find("\r\nFrom:"));
    for (std::size_t fold; (fold = field.find("\r\n")) != std::string::npos;)
        field.erase(fold, 2);
    EXPECT_EQ(field.rfind("To:", 0), 0u) << mail;
    return field.substr(std::min(field.find_first_not_of(" \t", 3), field.size()));
}

// Whichever writer writes the mail, the To field names the mailbox the envelope names.
TEST(OutgoingMessage, AnAsciiRecipientStandsInToAsTheEnvelopeCarriesIt) {
    const CTempDir dir;
    const std::string attachment = dir.Write("a.txt", "data");
    const std::string longLocal(70, 'a');
    const struct {
        const char* What;
        std::string To;
        bool Attached;
    } cases[] = {
        {"long, a label that decodes but not back to itself", longLocal + "@b.xn--org", false},
        {"long, an IDNA label", longLocal + "@xn--caf-dma.org", false},
        {"short, with an attachment", "ann@b.xn--org", true},
        {"address literal", "ann@[192.0.2.1]", false},
    };
    for (const auto& c : cases) {
        COutgoingMessage message = Plain("x");
        message.To = c.To;
        if (c.Attached)
            message.AttachmentPaths = {attachment};
        std::string out;
        ASSERT_EQ(BuildOutgoingMessage(message, out), ComposeError::None) << c.What;
        EXPECT_EQ(UnfoldedTo(out), c.To) << c.What;
    }
}

TEST(OutgoingMessage, UnsafeValuesLeaveNoText) {
    COutgoingMessage message = Plain("x");
    message.MessageId = "id\r\n@x";
    std::string out = "stale";
    CCoreText error;
    EXPECT_EQ(BuildOutgoingMessage(message, out, &error), ComposeError::UnsafeHeaderValue);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(EnglishText(error), "The message id holds a line break.");
}

}  // namespace
