// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextHash.h"

#include <openssl/evp.h>

// Hashes the text in a single OpenSSL call and writes each digest byte as two hex digits, high
// half first, so byte 0x3a gives "3a".
std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return "";
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}
