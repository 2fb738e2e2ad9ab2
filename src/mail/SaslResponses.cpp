// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/SaslResponses.h"

std::string XOAuth2Response(const std::string& user, const std::string& token) {
    return "user=" + user + "\x01" + "auth=Bearer " + token + "\x01\x01";
}

std::string OAuthBearerResponse(const std::string& user, const std::string& host, int port,
                                const std::string& token) {
    std::string name;
    for (char c : user) {
        if (c == ',')
            name += "=2C";
        else if (c == '=')
            name += "=3D";
        else
            name += c;
    }
    return "n,a=" + name + ",\x01" + "host=" + host + "\x01" + "port=" + std::to_string(port) +
           "\x01" + "auth=Bearer " + token + "\x01\x01";
}
