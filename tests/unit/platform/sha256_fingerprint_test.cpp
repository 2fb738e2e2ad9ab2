// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include "platform/Sha256Fingerprint.h"

namespace {

// The digest 00 11 22 ... FF 00 11 ... in every accepted spelling, and the near misses.
constexpr char kPlain[] = "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF";
constexpr char kStored[] =
    "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:"
    "EE:FF";

TEST(Sha256FingerprintTest, AcceptsSixtyFourHexDigitsPlainOrColonSeparated) {
    const std::string plain = kPlain;
    const std::string stored = kStored;
    std::string lower = stored;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string mixed = plain;
    mixed[20] = 'a';  // "AA" becomes "aA"
    const struct {
        const char* Label;
        std::string Text;
        std::optional<std::string> Expected;
    } cases[] = {
        {"plain", plain, stored},
        {"colons", stored, stored},
        {"lower case with colons", lower, stored},
        {"mixed case", mixed, stored},
        {"empty", "", std::nullopt},
        {"63 digits", plain.substr(1), std::nullopt},
        {"65 digits", plain + "0", std::nullopt},
        {"31 pairs with colons", stored.substr(3), std::nullopt},
        {"33 pairs with colons", stored + ":00", std::nullopt},
        {"non-hex digit", "G" + plain.substr(1), std::nullopt},
        {"non-hex digit with colons", stored.substr(0, 94) + "g", std::nullopt},
        {"leading colon", ":" + plain.substr(1), std::nullopt},
        {"trailing colon", plain.substr(1) + ":", std::nullopt},
        {"leading colon with colons", ":" + stored.substr(1), std::nullopt},
        {"colon within a pair", "0:0" + stored.substr(3), std::nullopt},
        {"doubled colon", "00::1" + stored.substr(5), std::nullopt},
        {"dash instead of colon", "00-" + stored.substr(3), std::nullopt},
        {"some colons only", "00:" + plain.substr(3), std::nullopt},
        {"some colons only, all digits", "00:" + plain.substr(2), std::nullopt},
        {"blank before", " " + plain.substr(1), std::nullopt},
        {"SHA-1 length", plain.substr(0, 40), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(NormaliseSha256Fingerprint(c.Text), c.Expected) << c.Text;
    }
}

}  // namespace
