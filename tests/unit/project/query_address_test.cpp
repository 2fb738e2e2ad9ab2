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

}  // namespace
