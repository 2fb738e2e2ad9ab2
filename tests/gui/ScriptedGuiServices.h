// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

#include "ui/GuiServices.h"

class QAbstractButton;

// GUI services whose answers are queued in advance, so no test waits on a modal window.
// Every question asked is recorded. A dialog without a queued script is a test failure
// and is answered with Rejected.
class CScriptedGuiServices : public IGuiServices {
public:
    // Fills a dialog's fields and returns its result code.
    using DialogScript = std::function<int(QDialog&)>;
    // Chooses an action of a popup menu, or nullptr.
    using PopupScript = std::function<QAction*(QMenu&)>;

    struct FileQuestion {
        QString Title;
        QString Filter;
        QString DefaultSuffix;
        bool Save = false;  // a Save dialog, not an Open one
    };

    std::deque<MessageAnswer> MessageAnswers;  // when empty: Ok, or No for a question
    std::vector<std::pair<QString, MessageStyle>> Messages;
    std::deque<QString> OpenFileNames;
    std::deque<QStringList> OpenFileNameLists;
    std::deque<QString> SaveFileNames;
    std::vector<FileQuestion> FileQuestions;
    std::deque<DialogScript> DialogScripts;
    std::vector<QString> DialogsShown;          // window titles, in order
    std::deque<SaveChangesAnswer> SaveAnswers;  // when empty: No
    std::vector<QString> SaveQuestions;
    std::deque<PopupScript> PopupScripts;  // when empty: dismissed
    std::vector<QPoint> PopupPositions;
    int Beeps = 0;

    MessageAnswer MessageBox(QWidget* parent, const QString& text, MessageStyle style) override;
    QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter) override;
    QStringList GetOpenFileNames(QWidget* parent, const QString& title,
                                 const QString& filter) override;
    QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                            const QString& defaultSuffix) override;
    int ExecDialog(QDialog& dialog) override;
    void Beep() override { ++Beeps; }
    SaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& text) override;
    QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos) override;

    QStringList MessageTexts() const;
};

// Installs services for one scope and restores the real dialogs afterwards.
class CScopedGuiServices {
public:
    explicit CScopedGuiServices(IGuiServices& services) { SetGuiServices(&services); }
    ~CScopedGuiServices() { SetGuiServices(nullptr); }
    CScopedGuiServices(const CScopedGuiServices&) = delete;
    CScopedGuiServices& operator=(const CScopedGuiServices&) = delete;
};

// Clicks button and returns the dialog's result afterwards (0 when it stayed open).
int ClickAndResult(QDialog& dialog, QAbstractButton* button);

// Readable test failures: a QString is printed as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
