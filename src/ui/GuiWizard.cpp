// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GuiWizard.h"

#include "project/RecordStatus.h"
#include "ui/GuiServices.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

CGuiWizard::CGuiWizard(QWidget* parent)
    : Message(std::make_unique<CWizardMessagePage>(parent)),
      List(std::make_unique<CWizardListPage>(parent)),
      EmailField(std::make_unique<CWizardEmailFieldPage>(parent)),
      Finish(std::make_unique<CWizardFinishPage>(parent)) {}

CGuiWizard::~CGuiWizard() = default;

WizardMove CGuiWizard::Show(CWizardPage& page) {
    page.Prepare();
    const int code = Gui().ExecDialog(page);
    if (code != WizardPageNext && code != WizardPageBack)
        return WizardMove::Cancel;
    // A page ended from outside its own buttons still hands over what its controls hold.
    if (!page.EndedByButton())
        page.ReadControls();
    return code == WizardPageNext ? WizardMove::Next : WizardMove::Back;
}

WizardMove CGuiWizard::RunMessagePage(std::string& messageFile) {
    const WizardMove move = Show(*Message);
    if (move == WizardMove::Next)
        messageFile = Message->m_strMessageFile.toStdString();
    return move;
}

WizardMove CGuiWizard::RunListPage(std::string& listFile, int& listType) {
    const WizardMove move = Show(*List);
    if (move == WizardMove::Next) {
        listFile = List->m_strListFile.toStdString();
        listType = List->m_nListType;
    }
    return move;
}

std::string CGuiWizard::ListEncoding() const {
    // A database gives its text as text: no encoding of a file applies.
    return List->m_nListType == ListTypeOdbc ? "" : List->m_strEncoding.toStdString();
}

std::string CGuiWizard::ListPassword() const {
    return List->PasswordFor(List->m_strListFile).toStdString();
}

WizardMove CGuiWizard::RunEmailFieldPage(const std::vector<std::string>& fieldNames,
                                         int& fieldIndex, std::string& fieldName) {
    EmailField->m_pFieldNames = fieldNames;
    EmailField->m_nFieldCount = static_cast<int>(fieldNames.size());
    const WizardMove move = Show(*EmailField);
    if (move == WizardMove::Next) {
        fieldIndex = EmailField->m_nEmailField;
        // The name as the list file spells it, whatever its character set.
        fieldName = fieldIndex >= 0 && fieldIndex < static_cast<int>(fieldNames.size())
                        ? fieldNames[static_cast<std::size_t>(fieldIndex)]
                        : EmailField->m_strEmailField.toStdString();
    }
    return move;
}

WizardMove CGuiWizard::RunFinishPage(bool& showHelp) {
    const WizardMove move = Show(*Finish);
    if (move == WizardMove::Next)
        showHelp = Finish->m_nShowHelp == 0;
    return move;
}
