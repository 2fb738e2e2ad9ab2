// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "ui/WizardPage.h"

class QListWidget;

// Page 3: which of the list's fields holds the e-mail address.
class CWizardEmailFieldPage : public CWizardPage {
    Q_OBJECT
public:
    static constexpr int kFieldListId = 1008;

    explicit CWizardEmailFieldPage(QWidget* parent = nullptr);

    void ReadControls() override;

    QListWidget* m_listFields;
    QString m_strEmailField;
    int m_nEmailField = -1;
    // Set by the caller before the page is shown: the list's field names in column order.
    int m_nFieldCount = 0;
    std::vector<std::string> m_pFieldNames;

protected:
    QWidget* FirstField() const override;
    void LoadControls() override {}
    void OnOpen() override;
    void OnNext() override;
};
