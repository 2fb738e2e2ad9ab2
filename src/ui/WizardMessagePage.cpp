// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WizardMessagePage.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ui/GuiServices.h"
#include "ui/WizardFileCheck.h"

CWizardMessagePage::CWizardMessagePage(QWidget* parent)
    : CWizardPage({128, 176, 215, true, false}, parent),
      Choice(new QButtonGroup(this)),
      NewMessage(new QRadioButton(tr("Ne&w Message"), this)),
      ExistingMessage(new QRadioButton(tr("&Existing Message"), this)),
      Path(new QLineEdit(this)),
      Browse(new QPushButton(tr("B&rowse"), this)) {
    auto* intro = new QLabel(tr("The Tavrolin Project Wizard will guide you in creating a new "
                                "electronic mail merge project."),
                             this);
    intro->setWordWrap(true);
    Place(intro, kStaticTextId, 130, 8, 145, 28);
    auto* pathLabel = new QLabel(tr("Select a message &file:"), this);
    pathLabel->setBuddy(Path);
    Place(pathLabel, 0, 130, 47, 145, 9);
    Path->setAccessibleName(tr("Message file"));
    Path->setAccessibleDescription(tr("The existing message file the project sends"));
    Browse->setAccessibleDescription(tr("Choose the message file"));
    Place(NewMessage, kNewMessageId, 130, 64, 94, 10);
    Place(ExistingMessage, kExistingMessageId, 130, 79, 89, 10);
    Place(Path, kPathId, 130, 93, 107, 13);
    Place(Browse, kBrowseId, 240, 92, 35, 14);
    Browse->setAutoDefault(false);
    Choice->addButton(NewMessage, 0);
    Choice->addButton(ExistingMessage, 1);
    FinishLayout({NewMessage, ExistingMessage, Path, Browse});

    connect(NewMessage, &QRadioButton::clicked, this, [this] {
        m_nMessageChoice = 0;
        ShowPath(false);
    });
    connect(ExistingMessage, &QRadioButton::clicked, this, [this] {
        m_nMessageChoice = 1;
        ShowPath(true);
    });
    connect(Browse, &QPushButton::clicked, this, &CWizardMessagePage::OnBrowse);
}

void CWizardMessagePage::LoadControls() {
    (m_nMessageChoice == 1 ? ExistingMessage : NewMessage)->setChecked(true);
    Path->setText(m_strMessageFile);
}

void CWizardMessagePage::ReadControls() {
    m_nMessageChoice = Choice->checkedId() == 1 ? 1 : 0;
    m_strMessageFile = Path->text();
}

void CWizardMessagePage::OnOpen() {
    ShowPath(m_nMessageChoice == 1);
}

QWidget* CWizardMessagePage::FirstField() const {
    return Choice->checkedButton();
}

void CWizardMessagePage::ShowPath(bool visible) {
    Path->setVisible(visible);
    Browse->setVisible(visible);
}

void CWizardMessagePage::OnBrowse() {
    ReadControls();
    // The file is one to read: the dialog shows only what exists.
    const QString path = Gui().GetOpenFileName(this, tr("Select Message File"),
                                               tr("Message Files (*.txt);;All Files (*)"));
    if (path.isEmpty())
        return;
    m_strMessageFile = path;
    LoadControls();
}

void CWizardMessagePage::OnNext() {
    ReadControls();
    if (m_nMessageChoice == 1 && !CanOpenForReading(m_strMessageFile)) {
        Gui().MessageBox(this, tr("Invalid message file name."), MessageStyle::OkExclamation);
        return;
    }
    EndPage(WizardPageNext);
}
