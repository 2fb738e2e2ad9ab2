// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a refusal of a recipient: whether it speaks of the client, and whether two read the
// same apart from the address.
#include <gtest/gtest.h>

#include "mail/RecipientRefusal.h"

namespace {

TEST(RecipientRefusalTest, TellsRefusalsOfTheClientFromRefusalsOfTheMailbox) {
    const struct {
        const char* Reply;
        bool OfTheClient;
    } cases[] = {
        {"530 Authentication required", true},
        {"530 5.7.0 Authentication required", true},
        {"554 5.7.1 <a@b.example>: Relay access denied", true},
        {"550-5.7.26 Unauthenticated email is not accepted\n550 5.7.26 from this domain", true},
        {"553 5.3.0 <a@b.example>: mail system full", true},
        {"503 5.5.1 Error: need MAIL command", true},
        {"550 5.1.1 <a@b.example>: Recipient address rejected: User unknown", false},
        {"552 5.2.2 Mailbox full", false},
        {"550 No such user here", false},
        {"554 5.71 looks like a code but is not", false},
        {"554 5.7.", false},
        {"454 4.7.1 <a@b.example>: Relay access denied", false},  // for now: the run stops anyway
        {"550 6.7.1 not a status class", false},
        {"55", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusalConcernsClient(c.Reply), c.OfTheClient) << c.Reply;
}

TEST(RecipientRefusalTest, RefusalsOfDifferentRecipientsCompareWithoutTheirAddress) {
    const std::string ann =
        ReplyWithoutAddress("550 5.1.1 <Ann@Example.com>: User unknown", "ann@example.com");
    EXPECT_EQ(ann,
              ReplyWithoutAddress("550 5.1.1 <bob@example.org>: User unknown", "bob@example.org"));
    EXPECT_NE(ann, ReplyWithoutAddress("550 5.1.1 <bob@example.org>: Mailbox disabled",
                                       "bob@example.org"));
    EXPECT_EQ(ReplyWithoutAddress("550 a@x a@x!", "a@x"), "550  !");
    EXPECT_EQ(ReplyOnOneLine("550-first\r\n550 second"), "550-first 550 second");
}

}  // namespace
