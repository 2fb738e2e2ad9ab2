// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "ui/WizardPage.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page 2: the mailing list file and its type.
class CWizardListPage : public CWizardPage {
    Q_OBJECT
public:
    static constexpr int kBrowseId = 1005;
    static constexpr int kPathId = 1007;
    static constexpr int kTabId = 1009;
    static constexpr int kCommaId = 1010;
    static constexpr int kOdbcId = 1021;
    static constexpr int kCsvId = 1022;

    explicit CWizardListPage(QWidget* parent = nullptr);

    void ReadControls() override;

    QString m_strListFile;
    // 0 tab-delimited, 1 comma-delimited, 2 ODBC data source, 3 spreadsheet CSV
    int m_nListType = 0;

    QLineEdit* PathEdit() const { return Path; }
    QPushButton* BrowseButton() const { return Browse; }
    QRadioButton* TypeButton(int type) const;

protected:
    QWidget* FirstField() const override;
    void LoadControls() override;
    void OnNext() override;

private:
    void OnBrowse();

    QButtonGroup* Type;
    QLineEdit* Path;
    QPushButton* Browse;
};
