// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GuiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

namespace {

const char kCaption[] = "Tavrolin";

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
        return QFileDialog::getOpenFileName(parent, title, QString(), filter, nullptr,
                                            QFileDialog::ReadOnly);
    }

    QStringList GetOpenFileNames(QWidget* parent, const QString& title,
                                 const QString& filter) override {
        return QFileDialog::getOpenFileNames(parent, title, QString(), filter, nullptr,
                                             QFileDialog::ReadOnly);
    }

    QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                            const QString& defaultSuffix) override {
        QFileDialog dialog(parent, title, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        // Only a project is written over; the wizard merely picks files to read.
        if (defaultSuffix != "prj")
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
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
