// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WizardFinishPage.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

CWizardFinishPage::CWizardFinishPage(QWidget* parent)
    : CWizardPage({130, 175, 214, false, true}, parent),
      ShowHelp(new QButtonGroup(this)),
      Yes(new QRadioButton(tr("&Yes"), this)),
      No(new QRadioButton(tr("N&o"), this)) {
    auto* intro = new QLabel(tr("Those are all the answers the Tavrolin Wizard needs to create "
                                "your new electronic mail merge project."),
                             this);
    intro->setWordWrap(true);
    Place(intro, kStaticTextId, 130, 13, 141, 30);
    auto* question =
        new QLabel(tr("Would you like to display help after the new project is created?"), this);
    question->setWordWrap(true);
    Place(question, kQuestionId, 130, 50, 141, 19);
    Yes->setAccessibleDescription(question->text());
    No->setAccessibleDescription(question->text());
    Place(Yes, kYesId, 145, 73, 35, 10);
    Place(No, kNoId, 145, 86, 35, 10);
    ShowHelp->addButton(Yes, 0);
    ShowHelp->addButton(No, 1);
    FinishLayout({Yes, No});
}

QWidget* CWizardFinishPage::FirstField() const {
    return ShowHelp->checkedButton();
}

void CWizardFinishPage::LoadControls() {
    (m_nShowHelp == 0 ? Yes : No)->setChecked(true);
}

void CWizardFinishPage::ReadControls() {
    m_nShowHelp = ShowHelp->checkedId() == 0 ? 0 : 1;
}
