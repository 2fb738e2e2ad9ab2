// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "ui/WizardPage.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Page 2: the mailing list file, its type and encoding, with the first records as they read.
class CWizardListPage : public CWizardPage {
    Q_OBJECT
public:
    static constexpr int kBrowseId = 1005;
    static constexpr int kPathId = 1007;
    static constexpr int kTabId = 1009;
    static constexpr int kCommaId = 1010;
    static constexpr int kOdbcId = 1021;
    static constexpr int kCsvId = 1022;
    static constexpr int kEncodingId = 1024;
    static constexpr int kBuildDsnId = 1025;
    static constexpr int kWarningId = 1026;
    static constexpr int kSummaryId = 1027;
    static constexpr int kPreviewId = 1028;
    // Records the preview shows.
    static constexpr int kPreviewRecords = 5;

    explicit CWizardListPage(QWidget* parent = nullptr);

    void ReadControls() override;

    QString m_strListFile;
    // 0 tab-delimited, 1 comma-delimited, 2 ODBC data source, 3 spreadsheet CSV
    int m_nListType = 0;
    // The list's encoding by name ("utf-8", ...); empty to find it from the file's bytes.
    QString m_strEncoding;

    // The password the builder connected with, when path is the data source it wrote.
    QString PasswordFor(const QString& path) const {
        return !path.isEmpty() && path == BuiltDsn ? BuiltPassword : QString();
    }

    QLineEdit* PathEdit() const { return Path; }
    QPushButton* BrowseButton() const { return Browse; }
    QRadioButton* TypeButton(int type) const;
    QComboBox* EncodingBox() const { return Encoding; }
    QPushButton* BuildDsnButton() const { return BuildDsn; }
    QLabel* WarningLabel() const { return Warning; }
    QLabel* SummaryLabel() const { return Summary; }
    QTableWidget* PreviewTable() const { return Preview; }

protected:
    QWidget* FirstField() const override;
    void LoadControls() override;
    void OnNext() override;

private:
    void OnBrowse();
    void OnBuildDsn();
    void OnPathChanged();
    // Shows what the controls' settings read from the list, and the controls that apply to
    // its type.
    void UpdatePreview();

    QButtonGroup* Type;
    QLineEdit* Path;
    QPushButton* Browse;
    QLabel* EncodingLabel;
    QComboBox* Encoding;
    QPushButton* BuildDsn;
    QLabel* Warning;
    QLabel* Summary;
    QTableWidget* Preview;
    // Whether the user picked the type: from then on a file's name no longer decides it.
    bool TypeChosen = false;
    // The data source the builder wrote, and the password it connected with: its records are
    // previewed. Another file DSN may come from anyone, and is only read once the wizard ends.
    QString BuiltDsn;
    QString BuiltPassword;
    bool Loading = false;
};
