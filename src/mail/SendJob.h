// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/Result.h"
#include "project/MessageTemplate.h"

class IUserPrompt;

// What a send run takes of the project when it starts; nothing later in the run reaches back
// into the document or its views.
struct CSendJob {
    std::string ProjectPath;  // the project file; "" for a project not saved yet
    std::string ListPath;     // the list file; "" for a database list
    std::string ListName;     // the list file or the database list's DSN file, as messages name it
    std::string StatusPath;   // the status file, as messages name it
    CMessageTemplate Message;
    // Why the message cannot go out as it stands (its file could not be read); "" when it can.
    CCoreText MessageProblem;
    // Why the list could not be loaded, naming it; a success when it was. A run does not
    // start on a list that could not be read.
    CResult ListProblem;
    // Whether the Cc and Bcc of every mail may go out, asked through the prompt given when
    // they have not been allowed yet. Empty: they may.
    std::function<bool(IUserPrompt* prompt)> ConfirmRecipients;
};
