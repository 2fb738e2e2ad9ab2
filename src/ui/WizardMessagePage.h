// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "ui/WizardPage.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page 1: a new message, or an existing message file.
class CWizardMessagePage : public CWizardPage {
    Q_OBJECT
public:
    static constexpr int kNewMessageId = 1003;
    static constexpr int kExistingMessageId = 1004;
    static constexpr int kBrowseId = 1005;
    static constexpr int kPathId = 1006;

    explicit CWizardMessagePage(QWidget* parent = nullptr);

    void ReadControls() override;

    int m_nMessageChoice = 0;  // 0 new message, 1 existing message
    QString m_strMessageFile;

    QLineEdit* PathEdit() const { return Path; }
    QPushButton* BrowseButton() const { return Browse; }
    QRadioButton* NewMessageButton() const { return NewMessage; }
    QRadioButton* ExistingMessageButton() const { return ExistingMessage; }

protected:
    QWidget* FirstField() const override;
    void LoadControls() override;
    void OnOpen() override;
    void OnNext() override;

private:
    void ShowPath(bool visible);
    void OnBrowse();

    QButtonGroup* Choice;
    QRadioButton* NewMessage;
    QRadioButton* ExistingMessage;
    QLineEdit* Path;
    QPushButton* Browse;
};
