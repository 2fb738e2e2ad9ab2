// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "project/AddressCheck.h"

namespace {

TEST(AddressCheckTest, FollowsTheFourRules) {
    const struct {
        std::string Address;
        bool Valid;
    } cases[] = {
        {"ann@example.com", true},
        {"a@b.c", true},  // five characters are enough
        {"a@b.", false},  // four are not
        {"", false},
        {"0ann@x.org", true},
        {".ann@x.org", false},  // must start with a letter or digit
        {"_ann@x.org", false},
        {"\xC3\xA9"
         "ann@x.org",
         false},  // non-ASCII first byte
        {"ann @x.org", false},
        {"ann@x.org ", false},
        {"ann\t@x.org", true},  // tabs are not spaces
        {"annexample.com", false},
        {"ann@examplecom", false},
        {"a.b@cd", true},  // the period may come before the at sign
        {"a@@b.c", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidAddress(c.Address), c.Valid) << c.Address;
}

// What may go into RCPT TO and the To header: one plain mailbox and nothing riding along.
TEST(AddressCheckTest, SendableAddressIsOnePlainMailbox) {
    const struct {
        std::string Address;
        bool Sendable;
    } cases[] = {
        {"ann@example.com", true},
        {"first.last+tag@sub.example.org", true},
        {"a!#$%&'*+-/=?^_`{|}~@x.org", true},
        {"ann@[192.0.2.1].x", false},
        {"ann.x@[192.0.2.1]", true},
        {"<a@x.org>,<b@y.org>", false},
        {"a@x.org,b@y.org", false},
        {"a@x.org\tNOTIFY=SUCCESS", false},
        {"a@x.org NOTIFY=SUCCESS", false},
        {"ann\t@x.org", false},  // valid by the four rules, but a tab in the envelope
        {"a@@b.c", false},
        {"a@b.c\r\nRCPT TO:<x@y.z>", false},
        {std::string("a@b.c\0x", 7), false},
        {"ann..lee@x.org", false},
        {"ann.@x.org", false},
        {"ann@x..org", false},
        {"ann(comment)@x.org", false},
        {"\"ann lee\"@x.org", false},
        {"ann@x.org;b@y.org", false},
        {"a@" + std::string(250, 'x') + ".org", false},
        {"a@" + std::string(248, 'x') + ".org", true},  // 254 bytes
        {"ann.m\xc3\xbcller@x.org", true},              // 8-bit: the server decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSendableAddress(c.Address), c.Sendable) << c.Address;
}

}  // namespace
