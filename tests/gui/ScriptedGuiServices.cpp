// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedGuiServices.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QMenu>

namespace {

template <class T>
T TakeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

}  // namespace

MessageAnswer CScriptedGuiServices::MessageBox(QWidget*, const QString& text, MessageStyle style) {
    Messages.emplace_back(text, style);
    const MessageAnswer fallback = IsQuestion(style) ? MessageAnswer::No : MessageAnswer::Ok;
    return TakeFront(MessageAnswers, fallback);
}

QString CScriptedGuiServices::GetOpenFileName(QWidget*, const QString& title,
                                              const QString& filter) {
    FileQuestions.push_back({title, filter, {}});
    return TakeFront(OpenFileNames, QString());
}

QStringList CScriptedGuiServices::GetOpenFileNames(QWidget*, const QString& title,
                                                   const QString& filter) {
    FileQuestions.push_back({title, filter, {}});
    return TakeFront(OpenFileNameLists, QStringList());
}

QString CScriptedGuiServices::GetSaveFileName(QWidget*, const QString& title, const QString& filter,
                                              const QString& defaultSuffix) {
    FileQuestions.push_back({title, filter, defaultSuffix, true});
    return TakeFront(SaveFileNames, QString());
}

int CScriptedGuiServices::ExecDialog(QDialog& dialog) {
    DialogsShown.push_back(dialog.windowTitle());
    if (DialogScripts.empty()) {
        ADD_FAILURE() << "no script for the dialog \"" << dialog.windowTitle().toStdString()
                      << "\"";
        return QDialog::Rejected;
    }
    DialogScript script = TakeFront(DialogScripts, DialogScript());
    // Shown as exec() would show it, so its opening steps run.
    dialog.setResult(0);
    dialog.show();
    QCoreApplication::processEvents();
    const int result = script(dialog);
    dialog.hide();
    return result;
}

SaveChangesAnswer CScriptedGuiServices::AskSaveChanges(QWidget*, const QString& text) {
    SaveQuestions.push_back(text);
    return TakeFront(SaveAnswers, SaveChangesAnswer::No);
}

QAction* CScriptedGuiServices::ExecPopupMenu(QMenu& menu, const QPoint& globalPos) {
    PopupPositions.push_back(globalPos);
    PopupScript script = TakeFront(PopupScripts, PopupScript());
    return script ? script(menu) : nullptr;
}

QStringList CScriptedGuiServices::MessageTexts() const {
    QStringList texts;
    for (const auto& [text, style] : Messages)
        texts << text;
    return texts;
}

int ClickAndResult(QDialog& dialog, QAbstractButton* button) {
    if (!button) {
        ADD_FAILURE() << "no such button in \"" << dialog.windowTitle().toStdString() << "\"";
        return 0;
    }
    button->click();
    QCoreApplication::processEvents();
    return dialog.result();
}
