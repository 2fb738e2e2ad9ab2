// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GuiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include "ui/FileDialogs.h"

namespace {

const char kCaption[] = "Tavrolin";

// The files a dialog ended with; none when it was cancelled.
QStringList Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

class CDesktopGuiServices : public IGuiServices {
public:
    MessageAnswer MessageBox(QWidget* parent, const QString& text, MessageStyle style) override {
        const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, text, style);
        const int result = box->exec();
        if (!IsQuestion(style))
            return MessageAnswer::Ok;
        return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }

    QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter) override {
        const QStringList chosen =
            Chosen(*MakeFileDialog(parent, title, filter, FileDialogKind::OpenOne));
        return chosen.isEmpty() ? QString() : chosen.front();
    }

    QStringList GetOpenFileNames(QWidget* parent, const QString& title,
                                 const QString& filter) override {
        return Chosen(*MakeFileDialog(parent, title, filter, FileDialogKind::OpenMany));
    }

    QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                            const QString& defaultSuffix) override {
        const std::unique_ptr<QFileDialog> dialog =
            MakeFileDialog(parent, title, filter, FileDialogKind::Save);
        dialog->setDefaultSuffix(defaultSuffix);
        // Only a project is written over; the wizard merely picks files to read.
        if (defaultSuffix != "prj")
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList chosen = Chosen(*dialog);
        return chosen.isEmpty() ? QString() : chosen.front();
    }

    int ExecDialog(QDialog& dialog) override { return dialog.exec(); }

    void Beep() override { QApplication::beep(); }
};

CDesktopGuiServices& DesktopServices() {
    static CDesktopGuiServices services;
    return services;
}

IGuiServices* Installed = nullptr;

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& text,
                                            MessageStyle style) {
    const bool question = IsQuestion(style);
    auto box = std::make_unique<QMessageBox>(
        question ? QMessageBox::Question : QMessageBox::Warning, kCaption, text,
        question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
    if (question)
        box->setDefaultButton(style == MessageStyle::YesNoQuestionDefaultNo ? QMessageBox::No
                                                                            : QMessageBox::Yes);
    return box;
}

SaveChangesAnswer IGuiServices::AskSaveChanges(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, kCaption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return SaveChangesAnswer::Yes;
        case QMessageBox::No:
            return SaveChangesAnswer::No;
        default:
            return SaveChangesAnswer::Cancel;
    }
}

QAction* IGuiServices::ExecPopupMenu(QMenu& menu, const QPoint& globalPos) {
    return menu.exec(globalPos);
}

IGuiServices& Gui() {
    return Installed ? *Installed : DesktopServices();
}

void SetGuiServices(IGuiServices* services) {
    Installed = services;
}
