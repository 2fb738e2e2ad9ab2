// SPDX-License-Identifier: GPL-3.0-or-later
// The send run's checks before it sends, and its stop at the limit.
#include "mail/SendRunner.h"
#include "message/PlaceholderScan.h"

CCoreText UnknownPlaceholdersQuestion(const std::vector<std::string>& names) {
    return CCoreText(TextId::UnknownPlaceholdersQuestion, PlaceholderList(names));
}

namespace {

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

bool MessageSubjectEmpty(const CMessageTemplate& message) {
    return Blank(message.Subject);
}

bool MessageTextEmpty(const CMessageTemplate& message) {
    return Blank(message.Body);
}

CCoreText EmptyMessageQuestion(bool noSubject, bool noText) {
    if (noSubject && noText)
        return CCoreText(TextId::EmptyMessageQuestion);
    return CCoreText(noSubject ? TextId::EmptySubjectQuestion : TextId::EmptyBodyQuestion);
}

// A message left empty by mistake would go to the whole list.
bool CSendRun::ConfirmEmptyMessage() {
    const bool noSubject = MessageSubjectEmpty(Message);
    const bool noText = MessageTextEmpty(Message);
    // A message file that could not be read is said by the checks before connecting.
    if ((!noSubject && !noText) || !Job.MessageProblem.Empty())
        return true;
    if (Context.ConfirmEmptyMessage)
        return Context.ConfirmEmptyMessage(noSubject, noText);
    return Prompt &&
           Prompt->ShowMessage(EmptyMessageQuestion(noSubject, noText),
                               MessageStyle::YesNoQuestionDefaultNo) == MessageAnswer::Yes;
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
