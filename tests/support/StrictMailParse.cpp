// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StrictMailParse.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "support/TestFrontEnd.h"

CStrictMail ParseMailStrictly(const std::string& text) {
    CTempDir dir;
    const std::string path = dir.Write("mail.eml", text);
    const std::string command =
        "python3 " TAVROLIN_TEST_DIR "/support/strict_mail.py '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()))
        output += buffer;
    const int status = pipe ? pclose(pipe.release()) : -1;

    CStrictMail mail;
    mail.Ok = status == 0;
    if (!mail.Ok) {
        mail.Error = output;
        return mail;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        auto take = [&](const std::string& key, std::string& to) {
            if (line.rfind(key + " ", 0) != 0)
                return false;
            to = line.substr(key.size() + 1);
            return true;
        };
        std::string rest;
        if (take("structure", rest))
            mail.Structure = rest;
        else if (take("part", rest))
            mail.Parts.push_back(rest);
        else if (take("cid", rest))
            mail.Cids.push_back(rest);
    }
    return mail;
}
