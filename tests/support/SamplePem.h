// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A self-signed CA certificate and its public key in PEM form, for the checks of a CA file:
// one file OpenSSL takes as a CA file, and one that is PEM but holds no certificate.

inline constexpr char kSampleCaCertificatePem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBkTCCATegAwIBAgIUbMI/X7MtGaDJkXPvCyEoQ2SEyy0wCgYIKoZIzj0EAwIw\n"
    "HTEbMBkGA1UEAwwSVGF2cm9saW4gU2FtcGxlIENBMCAXDTI2MTIyNTA1MTUzM1oY\n"
    "DzIxMjYxMjAxMDUxNTMzWjAdMRswGQYDVQQDDBJUYXZyb2xpbiBTYW1wbGUgQ0Ew\n"
    "WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAARSW8ihhGrz/G8EDwYDkOdQgFHR7M2l\n"
    "7X/yWNo8wCI5zUo65IKRYobSrJVd9+XC3Yq+TAaCo4UNb5wPkPYBcyMao1MwUTAd\n"
    "BgNVHQ4EFgQU8kY3ni4IIgPYRxihGcgWBGmdhRYwHwYDVR0jBBgwFoAU8kY3ni4I\n"
    "IgPYRxihGcgWBGmdhRYwDwYDVR0TAQH/BAUwAwEB/zAKBggqhkjOPQQDAgNIADBF\n"
    "AiA3blF4p5nEWfxaQ5q0rKmOYYYnyFS/Pm6atZboJos2rQIhAL/ApQ35+KzLP7sX\n"
    "m3IYO0heu98NXR91PBFsDhVuMOf4\n"
    "-----END CERTIFICATE-----\n";

inline constexpr char kSamplePublicKeyPem[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEUlvIoYRq8/xvBA8GA5DnUIBR0ezN\n"
    "pe1/8ljaPMAiOc1KOuSCkWKG0qyVXfflwt2KvkwGgqOFDW+cD5D2AXMjGg==\n"
    "-----END PUBLIC KEY-----\n";
