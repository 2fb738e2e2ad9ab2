// SPDX-License-Identifier: GPL-3.0-or-later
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

// The settings' values, with what the list shows for them.
const struct {
    const char* Value;
    const char* Shown;
} kSecurityChoices[] = {
    {"none", QT_TRANSLATE_NOOP("CConfigureDlg", "none")},
    {"starttls", QT_TRANSLATE_NOOP("CConfigureDlg", "starttls")},
    {"tls", QT_TRANSLATE_NOOP("CConfigureDlg", "tls")},
    {"auto", QT_TRANSLATE_NOOP("CConfigureDlg", "auto")},
};
constexpr int kDialogWidth = 213;
constexpr int kDialogHeight = 294;

}  // namespace

CConfigureDlg::CConfigureDlg(const CSettings& settings, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Configure"));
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
    // A label names the control that follows it, for the mnemonic and for screen readers.
    auto label = [&](const QString& text, int x, int y, int w) {
        auto* made = new QLabel(text, this);
        place(made, 0, x, y, w, 8);
        return made;
    };
    auto names = [](QLabel* caption, QWidget* control, const QString& description) {
        caption->setBuddy(control);
        QString name = caption->text();
        name.remove(QChar(u'&'));
        if (name.endsWith(QChar(u':')))
            name.chop(1);
        control->setAccessibleName(name);
        control->setAccessibleDescription(description);
    };

    // Group boxes first, so the controls inside them are drawn over them.
    place(new QGroupBox(tr("Network"), this), 0, 4, 3, 159, 78);
    place(new QGroupBox(tr("Message"), this), 0, 3, 86, 160, 43);
    place(new QGroupBox(tr("Mail Server"), this), 0, 3, 134, 206, 154);

    auto* ok = new QPushButton(tr("&OK"), this);
    ok->setDefault(true);
    place(ok, 1, 169, 7, 40, 14);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    place(cancel, 2, 169, 26, 40, 14);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QPushButton(tr("&Help"), this);
    place(help, IdHelp, 169, 50, 40, 14);
    help->hide();  // nothing handles the dialog's help

    QLabel* realName = label(tr("Real Name:"), 9, 20, 46);
    RealNameEdit = edit(IdRealName, 64, 19, 93);
    names(realName, RealNameEdit, tr("Your name, as the sender of every mail"));
    QLabel* returnAddress = label(tr("Return Address:"), 9, 40, 53);
    ReturnAddressEdit = edit(IdReturnAddress, 64, 38, 93);
    names(returnAddress, ReturnAddressEdit, tr("Your e-mail address, where replies go"));
    QLabel* server = label(tr("SMTP Server:"), 9, 60, 46);
    ServerEdit = edit(IdSmtpServer, 64, 58, 93);
    names(server, ServerEdit, tr("The host name of the server that sends the mails"));

    LoggingCheck = new QCheckBox(tr("Logging"), this);
    place(LoggingCheck, IdLogging, 10, 102, 64, 10);
    LoggingCheck->setAccessibleDescription(tr("Every send run is written to the send log"));

    QLabel* port = label(tr("Port:"), 9, 150, 68);
    PortSpin = new QSpinBox(this);
    PortSpin->setRange(1, 65535);
    place(PortSpin, IdPort, 88, 148, 50, 13);
    names(port, PortSpin, tr("The server's port: 25, 587, or 465 for TLS"));
    QLabel* security = label(tr("Security:"), 9, 168, 68);
    SecurityCombo = new QComboBox(this);
    for (const auto& choice : kSecurityChoices)
        SecurityCombo->addItem(tr(choice.Shown), QString::fromLatin1(choice.Value));
    place(SecurityCombo, IdSecurity, 88, 166, 70, 13);
    names(security, SecurityCombo, tr("Whether and how the connection is encrypted"));
    QLabel* user = label(tr("User Name:"), 9, 186, 68);
    UserEdit = edit(IdUser, 88, 184, 114);
    names(user, UserEdit, tr("The name to log in to the server with; empty for no login"));
    QLabel* password = label(tr("Password:"), 9, 204, 68);
    PasswordEdit = edit(IdPassword, 88, 202, 114);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    names(password, PasswordEdit, tr("The password to log in with; never written to a file"));
    RememberCheck = new QCheckBox(tr("Remember password"), this);
    place(RememberCheck, IdRememberPassword, 88, 219, 114, 10);
    RememberCheck->setAccessibleDescription(tr("Keep the password in the desktop's keyring"));
    QLabel* command = label(tr("Password Command:"), 9, 236, 68);
    PasswordCommandEdit = edit(IdPasswordCommand, 88, 234, 114);
    names(command, PasswordCommandEdit,
          tr("A command that prints the password, for password managers"));
    QLabel* rate = label(tr("Rate Limit:"), 9, 254, 68);
    RateLimitSpin = new QSpinBox(this);
    RateLimitSpin->setRange(0, 100000);
    RateLimitSpin->setSpecialValueText(tr("none"));
    RateLimitSpin->setSuffix(tr(" per minute"));
    place(RateLimitSpin, IdRateLimit, 88, 252, 80, 13);
    names(rate, RateLimitSpin, tr("At most this many mails a minute; none for no limit"));
    QLabel* connections = label(tr("Connections:"), 9, 272, 68);
    ConnectionsSpin = new QSpinBox(this);
    ConnectionsSpin->setRange(1, kMaxSmtpConnections);
    place(ConnectionsSpin, IdConnections, 88, 270, 40, 13);
    names(connections, ConnectionsSpin,
          tr("How many connections a send run opens to the server at once"));

    // The fields top to bottom, then the buttons of the right-hand column.
    SetTabOrder({RealNameEdit, ReturnAddressEdit, ServerEdit, LoggingCheck, PortSpin, SecurityCombo,
                 UserEdit, PasswordEdit, RememberCheck, PasswordCommandEdit, RateLimitSpin,
                 ConnectionsSpin, ok, cancel});
    RealNameEdit->setFocus();
    FitDialogToControls(this, QSize(du.X(kDialogWidth), du.Y(kDialogHeight)));
}

void CConfigureDlg::LoadControls(const CSettings& settings) {
    RealNameEdit->setText(QString::fromStdString(RealName));
    ReturnAddressEdit->setText(QString::fromStdString(ReturnAddress));
    ServerEdit->setText(QString::fromStdString(SMTPServer));
    LoggingCheck->setChecked(Logging != 0);
    PortSpin->setValue(settings.SMTPPort);
    const int security = SecurityCombo->findData(QString::fromStdString(settings.SMTPSecurity));
    SecurityCombo->setCurrentIndex(security >= 0 ? security
                                                 : SecurityCombo->findData(QStringLiteral("auto")));
    UserEdit->setText(QString::fromStdString(settings.SMTPUser));
    PasswordCommandEdit->setText(QString::fromStdString(settings.SMTPPasswordCommand));
    RateLimitSpin->setValue(settings.RateLimit);
    ConnectionsSpin->setValue(settings.SMTPConnections);
}

void CConfigureDlg::SetSecretServiceAvailable(bool available) {
    RememberCheck->setEnabled(available);
    if (!available) {
        RememberCheck->setChecked(false);
        RememberCheck->setToolTip(
            tr("No secret service is running: the password is kept until the program ends."));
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
    settings.SMTPSecurity = SecurityCombo->currentData().toString().toStdString();
    settings.SMTPUser = UserEdit->text().toStdString();
    settings.SMTPPasswordCommand = PasswordCommandEdit->text().toStdString();
    settings.RateLimit = RateLimitSpin->value();
    settings.SMTPConnections = ConnectionsSpin->value();
}

std::string CConfigureDlg::Password() const {
    return PasswordEdit->text().toStdString();
}

bool CConfigureDlg::RememberPassword() const {
    return RememberCheck->isEnabled() && RememberCheck->isChecked();
}
