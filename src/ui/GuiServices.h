// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "project/UserInterface.h"

class QAction;
class QDialog;
class QMenu;
class QMessageBox;
class QPoint;
class QWidget;

// The framework's "Save changes to <title>?" question.
enum class SaveChangesAnswer { Yes, No, Cancel };

// Every modal interaction of the GUI goes through here, so that tests can answer it in
// advance instead of waiting on a dialog. The default implementation shows real dialogs.
class IGuiServices {
public:
    virtual ~IGuiServices() = default;
    // Grey message box captioned "Tavrolin".
    virtual MessageAnswer MessageBox(QWidget* parent, const QString& text, MessageStyle style) = 0;
    // Empty result: cancelled.
    virtual QString GetOpenFileName(QWidget* parent, const QString& title,
                                    const QString& filter) = 0;
    virtual QStringList GetOpenFileNames(QWidget* parent, const QString& title,
                                         const QString& filter) = 0;
    virtual QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                                    const QString& defaultSuffix) = 0;
    // Runs a modal dialog; returns its result code (QDialog::Accepted, or a page's code).
    virtual int ExecDialog(QDialog& dialog) = 0;
    virtual void Beep() = 0;
    // Yes/No/Cancel question with the question icon, captioned "Tavrolin".
    virtual SaveChangesAnswer AskSaveChanges(QWidget* parent, const QString& text);
    // Shows a popup menu at globalPos; the chosen action, nullptr when dismissed.
    virtual QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos);
};

// The message box MessageBox shows: icon, buttons and default button follow the style.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text,
                                            MessageStyle style);

IGuiServices& Gui();
// Installs services (tests); nullptr restores the real dialogs.
void SetGuiServices(IGuiServices* services);
