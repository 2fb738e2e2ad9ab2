// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/CancelToken.h"
#include "platform/CoreText.h"

// How the core reaches the person: message boxes and the busy cursor. The GUI shows grey
// message boxes captioned "Tavrolin"; the command line writes to stderr and asks on a
// terminal; tests queue their answers in advance.
enum class MessageStyle {
    OkExclamation,  // OK button, exclamation icon
    YesNoQuestion,  // Yes and No buttons, question icon
    // As YesNoQuestion, with No as the default button: for questions whose Yes cannot be
    // undone, so a hasty Return does not choose it.
    YesNoQuestionDefaultNo,
};

inline bool IsQuestion(MessageStyle style) {
    return style != MessageStyle::OkExclamation;
}

enum class MessageAnswer { Ok, Yes, No };

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    virtual MessageAnswer ShowMessage(const CCoreText& text, MessageStyle style) = 0;
    // Whether a project may reach what lies beyond its folder; reaches says what, naming the
    // project. The command line asks nothing here: it refuses, and says how to allow it.
    virtual bool AllowReach(const CCoreText& reaches) {
        return ShowMessage(CCoreText(TextId::AllowReachQuestion, reaches),
                           MessageStyle::YesNoQuestionDefaultNo) == MessageAnswer::Yes;
    }
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    // Runs work, which may wait long on something outside (a database), as a task the person
    // may cancel, text saying what it does. Here, and on the command line (where Ctrl-C ends
    // the program), it runs at once under the busy cursor, and nothing cancels it. The GUI
    // runs it on a thread of its own, so work must not touch the window; what it asks through
    // this prompt is shown on the window's thread.
    virtual void RunCancellable(const CCoreText& text,
                                const std::function<void(const CCancelWait&)>& work);
};

// Pane 1 of the status bar: the selected count and the send run's progress. The command line
// prints it or keeps it; tests record it.
class IStatusText {
public:
    virtual ~IStatusText() = default;
    virtual void SetStatusText(const CCoreText& text) = 0;
};

// Keeps the busy cursor up for one scope.
class CBusyScope {
public:
    explicit CBusyScope(IUserPrompt* prompt) : Prompt(prompt) {
        if (Prompt)
            Prompt->BeginBusy();
    }
    ~CBusyScope() {
        if (Prompt)
            Prompt->EndBusy();
    }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    IUserPrompt* Prompt;
};

inline void IUserPrompt::RunCancellable(const CCoreText&,
                                        const std::function<void(const CCancelWait&)>& work) {
    const CBusyScope busy(this);
    work(CCancelWait(nullptr));
}
