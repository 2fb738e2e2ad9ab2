// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/WizardPage.h"

class QButtonGroup;
class QRadioButton;

// Page 4: the last answer, whether to show help once the project exists.
class CWizardFinishPage : public CWizardPage {
    Q_OBJECT
public:
    static constexpr int kQuestionId = 1012;
    static constexpr int kYesId = 1023;
    static constexpr int kNoId = 1004;

    explicit CWizardFinishPage(QWidget* parent = nullptr);

    void ReadControls() override;

    int m_nShowHelp = 1;  // 0 yes, 1 no

    QRadioButton* YesButton() const { return Yes; }
    QRadioButton* NoButton() const { return No; }

protected:
    QWidget* FirstField() const override;
    void LoadControls() override;

private:
    QButtonGroup* ShowHelp;
    QRadioButton* Yes;
    QRadioButton* No;
};
