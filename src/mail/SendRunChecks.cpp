// SPDX-License-Identifier: GPL-3.0-or-later
// The send run's checks before it sends, and its stop at the limit.
#include "mail/SendRunner.h"
#include "message/PlaceholderScan.h"

CCoreText UnknownPlaceholdersQuestion(const std::vector<std::string>& names) {
    return CCoreText(TextId::UnknownPlaceholdersQuestion, PlaceholderList(names));
}

bool CSendRun::ConfirmPlaceholders() {
    const std::vector<std::string> unknown = UnknownPlaceholders(Message);
    if (unknown.empty())
        return true;
    if (Context.ConfirmUnknownPlaceholders)
        return Context.ConfirmUnknownPlaceholders(unknown);
    return Prompt &&
           Prompt->ShowMessage(UnknownPlaceholdersQuestion(unknown),
                               MessageStyle::YesNoQuestionDefaultNo) == MessageAnswer::Yes;
}

// The record keeps its status; the next run starts with it.
SendEnding CSendRun::LimitAt(int index, int& stop) {
    stop = index;
    if (!SetResumeIndex(index))
        return NotRecordedAt(index, stop);
    return SendEnding::LimitReached;
}
