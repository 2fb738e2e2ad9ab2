// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <string>

#include "project/Settings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Dialog 101, "Configure": the sender, the server and logging, with the mail server's
// connection settings below. The password is never part of the settings: Password() and
// RememberPassword() tell the caller what to do with it.
class CConfigureDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IdRealName = 1000,
        IdReturnAddress = 1001,
        IdSmtpServer = 1002,
        IdLogging = 1003,
        IdPort = 1040,
        IdSecurity = 1041,
        IdUser = 1042,
        IdPassword = 1043,
        IdRememberPassword = 1044,
        IdPasswordCommand = 1045,
        IdRateLimit = 1046,
        IdConnections = 1047,
        IdAuth = 1048,
        IdCaFile = 1049,
        IdCaFileBrowse = 1050,
        IdTrustedCertificate = 1051,
        IdForgetCertificate = 1052,
        IdPipelining = 1053,
        IdHelp = 57669,
    };

    explicit CConfigureDlg(const CSettings& settings, QWidget* parent = nullptr);

    // The members, as the controls show them when the dialog opens.
    std::string RealName;
    std::string ReturnAddress;
    std::string SMTPServer;
    int Logging = 0;

    // Without "Remember password" the password can only be kept for this session.
    void SetSecretServiceAvailable(bool available);
    // Controls -> members -> settings (only the dialog's keys change).
    void Apply(CSettings& settings);
    // Empty with an OAuth login: its access token comes from the password command each time.
    std::string Password() const;
    bool RememberPassword() const;

protected:
    // OK closes the dialog only with a CA file that can serve.
    void accept() override;

private:
    void BuildControls();
    void AlignLabelColumns();
    void LoadControls(const CSettings& settings);
    bool OAuthChosen() const;
    void UpdatePasswordControls();
    void ShowTrustedCertificate();
    void OnBrowseCaFile();
    void OnForgetCertificate();
    QString CaFileProblemText() const;

    bool SecretService = true;
    // Changed only by Forget; the field shows it.
    std::string TrustedCertificate;
    // The CA file the settings held when the dialog opened.
    std::string StoredCaFile;

    QLineEdit* RealNameEdit = nullptr;
    QLineEdit* ReturnAddressEdit = nullptr;
    QLineEdit* ServerEdit = nullptr;
    QCheckBox* LoggingCheck = nullptr;
    QSpinBox* PortSpin = nullptr;
    QComboBox* SecurityCombo = nullptr;
    QLineEdit* CaFileEdit = nullptr;
    QLineEdit* TrustedCertificateEdit = nullptr;
    QPushButton* ForgetButton = nullptr;
    QComboBox* AuthCombo = nullptr;
    QLineEdit* UserEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QCheckBox* RememberCheck = nullptr;
    QLineEdit* PasswordCommandEdit = nullptr;
    QSpinBox* RateLimitSpin = nullptr;
    QSpinBox* ConnectionsSpin = nullptr;
    QCheckBox* PipeliningCheck = nullptr;
};
