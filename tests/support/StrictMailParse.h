// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// A composed mail as Python's email package reads it in strict mode (tests/support/
// strict_mail.py): Ok false when it found a defect, Error then holds what it said.
struct CStrictMail {
    bool Ok = false;
    std::string Error;
    std::string Structure;           // "multipart/mixed(text/plain,application/pdf)"
    std::vector<std::string> Parts;  // "text/plain charset=utf-8 disposition= filename= ..."
    std::vector<std::string> Cids;   // "RANDOM-ID -> image/png disposition=inline ..."
};

CStrictMail ParseMailStrictly(const std::string& text);
