// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "project/ProjectWizard.h"

class QWidget;
class CWizardPage;
class CWizardMessagePage;
class CWizardListPage;
class CWizardEmailFieldPage;
class CWizardFinishPage;

// The new-project wizard as dialogs. One object serves one NewProject: it owns the four
// pages, so answers survive moves back and forth between them.
class CGuiWizard : public IProjectWizard {
public:
    explicit CGuiWizard(QWidget* parent);
    ~CGuiWizard() override;

    WizardMove RunMessagePage(std::string& messageFile) override;
    WizardMove RunListPage(std::string& listFile, int& listType) override;
    std::string ListEncoding() const override;
    std::string ListPassword() const override;
    WizardMove RunEmailFieldPage(const std::vector<std::string>& fieldNames, int& fieldIndex,
                                 std::string& fieldName) override;
    WizardMove RunFinishPage(bool& showHelp) override;

    CWizardMessagePage& MessagePage() { return *Message; }
    CWizardListPage& ListPage() { return *List; }
    CWizardEmailFieldPage& EmailFieldPage() { return *EmailField; }
    CWizardFinishPage& FinishPage() { return *Finish; }

private:
    static WizardMove Show(CWizardPage& page);

    std::unique_ptr<CWizardMessagePage> Message;
    std::unique_ptr<CWizardListPage> List;
    std::unique_ptr<CWizardEmailFieldPage> EmailField;
    std::unique_ptr<CWizardFinishPage> Finish;
};
