#include "ui/ConfigureDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ui/DialogLayout.h"

namespace {

const char* const kSecurityChoices[] = {"none", "starttls", "tls", "auto"};
constexpr int kDialogWidth = 213;
constexpr int kDialogHeight = 276;

}  // namespace

CConfigureDlg::CConfigureDlg(const CSettings& settings, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Configure");
    setFont(DialogFont());
    RealName = settings.RealName;
    ReturnAddress = settings.ReturnAddress;
    SMTPServer = settings.SMTPServer;
    Logging = settings.Log;
    BuildControls();
    LoadControls(settings);
}

void CConfigureDlg::BuildControls() {
    const CDialogUnits du(font());
    auto place = [&](QWidget* control, int id, int x, int y, int w, int h) {
        if (id)
            SetControlId(control, id);
        PlaceControl(control, du.Rect(x, y, w, h));
    };
    auto edit = [&](int id, int x, int y, int w) {
        auto* control = new QLineEdit(this);
        place(control, id, x, y, w, 13);
        return control;
    };
    auto label = [&](const char* text, int x, int y, int w) {
        place(new QLabel(text, this), 0, x, y, w, 8);
    };

    // Group boxes first, so the controls inside them are drawn over them.
    place(new QGroupBox("Network", this), 0, 4, 3, 159, 78);
    place(new QGroupBox("Message", this), 0, 3, 86, 160, 43);
    place(new QGroupBox("Mail Server", this), 0, 3, 134, 206, 136);

    auto* ok = new QPushButton("&OK", this);
    ok->setDefault(true);
    place(ok, 1, 169, 7, 40, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton("&Cancel", this);
    place(cancel, 2, 169, 26, 40, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QPushButton("&Help", this);
    place(help, IdHelp, 169, 50, 40, 14);
    help->hide();  // nothing handles the dialog's help

    label("Real Name:", 9, 20, 46);
    RealNameEdit = edit(IdRealName, 64, 19, 93);
    label("Return Address:", 9, 40, 53);
    ReturnAddressEdit = edit(IdReturnAddress, 64, 38, 93);
    label("SMTP Server:", 9, 60, 46);
    ServerEdit = edit(IdSmtpServer, 64, 58, 93);

    LoggingCheck = new QCheckBox("Logging", this);
    place(LoggingCheck, IdLogging, 10, 102, 64, 10);

    label("Port:", 9, 150, 68);
    PortSpin = new QSpinBox(this);
    PortSpin->setRange(1, 65535);
    place(PortSpin, IdPort, 88, 148, 50, 13);
    label("Security:", 9, 168, 68);
    SecurityCombo = new QComboBox(this);
    for (const char* choice : kSecurityChoices)
        SecurityCombo->addItem(choice);
    place(SecurityCombo, IdSecurity, 88, 166, 70, 13);
    label("User Name:", 9, 186, 68);
    UserEdit = edit(IdUser, 88, 184, 114);
    label("Password:", 9, 204, 68);
    PasswordEdit = edit(IdPassword, 88, 202, 114);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    RememberCheck = new QCheckBox("Remember password", this);
    place(RememberCheck, IdRememberPassword, 88, 219, 114, 10);
    label("Password Command:", 9, 236, 68);
    PasswordCommandEdit = edit(IdPasswordCommand, 88, 234, 114);
    label("Rate Limit:", 9, 254, 68);
    RateLimitSpin = new QSpinBox(this);
    RateLimitSpin->setRange(0, 100000);
    RateLimitSpin->setSpecialValueText("none");
    RateLimitSpin->setSuffix(" per minute");
    place(RateLimitSpin, IdRateLimit, 88, 252, 80, 13);

    // The fields top to bottom, then the buttons of the right-hand column.
    SetTabOrder({RealNameEdit, ReturnAddressEdit, ServerEdit, LoggingCheck, PortSpin, SecurityCombo,
                 UserEdit, PasswordEdit, RememberCheck, PasswordCommandEdit, RateLimitSpin, ok,
                 cancel});
    RealNameEdit->setFocus();
    FitDialogToControls(this, QSize(du.X(kDialogWidth), du.Y(kDialogHeight)));
}

void CConfigureDlg::LoadControls(const CSettings& settings) {
    RealNameEdit->setText(QString::fromStdString(RealName));
    ReturnAddressEdit->setText(QString::fromStdString(ReturnAddress));
    ServerEdit->setText(QString::fromStdString(SMTPServer));
    LoggingCheck->setChecked(Logging != 0);
    PortSpin->setValue(settings.SMTPPort);
    const int security = SecurityCombo->findText(QString::fromStdString(settings.SMTPSecurity));
    SecurityCombo->setCurrentIndex(security >= 0 ? security : SecurityCombo->findText("auto"));
    UserEdit->setText(QString::fromStdString(settings.SMTPUser));
    PasswordCommandEdit->setText(QString::fromStdString(settings.SMTPPasswordCommand));
    RateLimitSpin->setValue(settings.RateLimit);
}

void CConfigureDlg::SetSecretServiceAvailable(bool available) {
    RememberCheck->setEnabled(available);
    if (!available) {
        RememberCheck->setChecked(false);
        RememberCheck->setToolTip(
            "No secret service is running: the password is kept "
            "until the program ends.");
    }
}

void CConfigureDlg::Apply(CSettings& settings) {
    RealName = RealNameEdit->text().toStdString();
    ReturnAddress = ReturnAddressEdit->text().toStdString();
    SMTPServer = ServerEdit->text().toStdString();
    Logging = LoggingCheck->isChecked() ? 1 : 0;
    settings.RealName = RealName;
    settings.ReturnAddress = ReturnAddress;
    settings.SMTPServer = SMTPServer;
    settings.Log = Logging;
    settings.SMTPPort = PortSpin->value();
    settings.SMTPSecurity = SecurityCombo->currentText().toStdString();
    settings.SMTPUser = UserEdit->text().toStdString();
    settings.SMTPPasswordCommand = PasswordCommandEdit->text().toStdString();
    settings.RateLimit = RateLimitSpin->value();
}

std::string CConfigureDlg::Password() const {
    return PasswordEdit->text().toStdString();
}

bool CConfigureDlg::RememberPassword() const {
    return RememberCheck->isEnabled() && RememberCheck->isChecked();
}
