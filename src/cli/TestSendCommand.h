// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

class CCliFrontEnd;
class CTavrolinDoc;
struct CSettings;

// send PROJECT --test [ADDRESS] [--record N]
struct CTestSendOptions {
    bool Given = false;
    std::string Address;  // empty: the return address
    int Record = -1;      // -1: the first selected record
};

// Adds --test and --record to the send command; --test excludes each of others.
void AddTestSendOptions(CLI::App& send, CTestSendOptions& options,
                        const std::vector<CLI::Option*>& others);

// Sends the test mail and says where it went, or why it did not go.
CResult RunTestSend(CTavrolinDoc& doc, CCliFrontEnd& frontEnd, const CTestSendOptions& options,
                    const std::function<bool(const CSettings&, std::string&)>& askPassword);
