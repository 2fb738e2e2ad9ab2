// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The client's first message of the OAuth 2 logins, before base64. Each holds the access
// token: the caller wipes it after use.

// XOAUTH2 (Google's and Microsoft's): "user=" user ^A "auth=Bearer " token ^A ^A.
std::string XOAuth2Response(const std::string& user, const std::string& token);

// OAUTHBEARER (RFC 7628): the GS2 header "n,a=" user "," (with "," and "=" in the user
// written =2C and =3D), then ^A "host=" host ^A "port=" port ^A "auth=Bearer " token ^A ^A.
std::string OAuthBearerResponse(const std::string& user, const std::string& host, int port,
                                const std::string& token);

// The answer that ends an OAUTHBEARER exchange after the server's error challenge (^A); an
// XOAUTH2 one is ended by an empty line.
inline constexpr char kOAuthBearerAbort[] = "\x01";
