// SPDX-License-Identifier: GPL-3.0-or-later
// The address checks on any bytes: a sendable address can carry nothing into RCPT TO or the
// To header but itself: no line end, NUL, blank, comma, angle bracket or quote, at most 254
// bytes; and it passes the older, looser test.
#include "FuzzSupport.h"
#include "project/AddressCheck.h"
#include "project/HeaderValue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);
    const bool valid = IsValidAddress(address);
    if (!IsSendableAddress(address))
        return 0;
    FUZZ_CHECK(valid);
    FUZZ_CHECK(address.size() <= 254);
    FUZZ_CHECK(!HoldsLineBreakOrNul(address));
    FUZZ_CHECK(address.find_first_of(std::string_view(" \t,<>\"\0", 7)) == std::string::npos);
    for (const char c : address)
        FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x21 && c != 0x7f);
    FUZZ_CHECK(address.find('@') != std::string::npos);
    return 0;
}
