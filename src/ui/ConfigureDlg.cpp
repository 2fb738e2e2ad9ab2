// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ConfigureDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/CaFileCheck.h"
#include "ui/DialogLayout.h"
#include "ui/GuiServices.h"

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
// In the order of kSmtpAuthMechanisms.
const struct {
    const char* Value;
    const char* Shown;
} kAuthChoices[] = {
    {"auto", QT_TRANSLATE_NOOP("CConfigureDlg", "auto")},
    {"plain", QT_TRANSLATE_NOOP("CConfigureDlg", "PLAIN")},
    {"login", QT_TRANSLATE_NOOP("CConfigureDlg", "LOGIN")},
    {"xoauth2", QT_TRANSLATE_NOOP("CConfigureDlg", "XOAUTH2 (OAuth 2)")},
    {"oauthbearer", QT_TRANSLATE_NOOP("CConfigureDlg", "OAUTHBEARER (OAuth 2)")},
};
static_assert(std::size(kAuthChoices) == std::size(kSmtpAuthMechanisms));
constexpr int kDialogWidth = 213;
constexpr int kDialogHeight = 364;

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
    place(new QGroupBox(tr("Mail Server"), this), 0, 3, 134, 206, 224);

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

    QLabel* realName = label(tr("Real Name:"), 9, 21, 53);
    RealNameEdit = edit(IdRealName, 64, 19, 93);
    names(realName, RealNameEdit, tr("Your name, as the sender of every mail"));
    QLabel* returnAddress = label(tr("Return Address:"), 9, 40, 53);
    ReturnAddressEdit = edit(IdReturnAddress, 64, 38, 93);
    names(returnAddress, ReturnAddressEdit, tr("Your e-mail address, where replies go"));
    QLabel* server = label(tr("SMTP Server:"), 9, 60, 53);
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
    QLabel* caFile = label(tr("CA File:"), 9, 186, 68);
    CaFileEdit = edit(IdCaFile, 88, 184, 64);
    names(caFile, CaFileEdit,
          tr("A PEM file of CA certificates trusted beside the system's; empty for none"));
    auto* browse = new QPushButton(tr("&Browse..."), this);
    browse->setAutoDefault(false);
    place(browse, IdCaFileBrowse, 155, 183, 49, 14);
    browse->setAccessibleDescription(tr("Choose the CA file"));
    connect(browse, &QPushButton::clicked, this, &CConfigureDlg::OnBrowseCaFile);
    QLabel* trusted = label(tr("Trusted Certificate:"), 9, 204, 68);
    TrustedCertificateEdit = edit(IdTrustedCertificate, 88, 202, 64);
    TrustedCertificateEdit->setReadOnly(true);
    names(trusted, TrustedCertificateEdit,
          tr("The SHA-256 fingerprint of a server certificate trusted although it cannot be "
             "verified"));
    ForgetButton = new QPushButton(tr("&Forget"), this);
    ForgetButton->setAutoDefault(false);
    place(ForgetButton, IdForgetCertificate, 155, 201, 49, 14);
    ForgetButton->setAccessibleDescription(tr("No longer trust this certificate"));
    connect(ForgetButton, &QPushButton::clicked, this, &CConfigureDlg::OnForgetCertificate);
    QLabel* auth = label(tr("Login:"), 9, 222, 68);
    AuthCombo = new QComboBox(this);
    for (const auto& choice : kAuthChoices)
        AuthCombo->addItem(tr(choice.Shown), QString::fromLatin1(choice.Value));
    place(AuthCombo, IdAuth, 88, 220, 114, 13);
    names(auth, AuthCombo,
          tr("How to log in; with OAuth 2 the password command prints the access token"));
    connect(AuthCombo, &QComboBox::currentIndexChanged, this,
            &CConfigureDlg::UpdatePasswordControls);
    QLabel* user = label(tr("User Name:"), 9, 240, 68);
    UserEdit = edit(IdUser, 88, 238, 114);
    names(user, UserEdit, tr("The name to log in to the server with; empty for no login"));
    QLabel* password = label(tr("Password:"), 9, 258, 68);
    PasswordEdit = edit(IdPassword, 88, 256, 114);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    names(password, PasswordEdit, tr("The password to log in with; never written to a file"));
    RememberCheck = new QCheckBox(tr("Remember password"), this);
    place(RememberCheck, IdRememberPassword, 88, 273, 114, 10);
    RememberCheck->setAccessibleDescription(tr("Keep the password in the desktop's keyring"));
    QLabel* command = label(tr("Password Command:"), 9, 290, 68);
    PasswordCommandEdit = edit(IdPasswordCommand, 88, 288, 114);
    names(command, PasswordCommandEdit,
          tr("A command that prints the password, for password managers"));
    QLabel* rate = label(tr("Rate Limit:"), 9, 308, 68);
    RateLimitSpin = new QSpinBox(this);
    RateLimitSpin->setRange(0, 100000);
    RateLimitSpin->setSpecialValueText(tr("none"));
    RateLimitSpin->setSuffix(tr(" per minute"));
    place(RateLimitSpin, IdRateLimit, 88, 306, 80, 13);
    names(rate, RateLimitSpin, tr("At most this many mails a minute; none for no limit"));
    QLabel* connections = label(tr("Connections:"), 9, 326, 68);
    ConnectionsSpin = new QSpinBox(this);
    ConnectionsSpin->setRange(1, kMaxSmtpConnections);
    place(ConnectionsSpin, IdConnections, 88, 324, 40, 13);
    names(connections, ConnectionsSpin,
          tr("How many connections a send run opens to the server at once"));
    PipeliningCheck = new QCheckBox(tr("Use command &pipelining"), this);
    place(PipeliningCheck, IdPipelining, 88, 342, 114, 10);
    PipeliningCheck->setAccessibleDescription(
        tr("Send commands ahead of their replies where the server offers it; clear it for a "
           "server that cannot cope"));

    // The fields top to bottom, then the buttons of the right-hand column.
    SetTabOrder({RealNameEdit,
                 ReturnAddressEdit,
                 ServerEdit,
                 LoggingCheck,
                 PortSpin,
                 SecurityCombo,
                 CaFileEdit,
                 browse,
                 TrustedCertificateEdit,
                 ForgetButton,
                 AuthCombo,
                 UserEdit,
                 PasswordEdit,
                 RememberCheck,
                 PasswordCommandEdit,
                 RateLimitSpin,
                 ConnectionsSpin,
                 PipeliningCheck,
                 ok,
                 cancel});
    RealNameEdit->setFocus();
    AlignLabelColumns();
    FitDialogToControls(this, QSize(du.X(kDialogWidth), du.Y(kDialogHeight)));
}

// A label grows to its text, so a long one (or a long translation) would leave its group's
// column ragged: every label of a group takes the widest one's width, and each stands on the
// line of its field, whatever that field's height.
void CConfigureDlg::AlignLabelColumns() {
    for (const QGroupBox* group : findChildren<QGroupBox*>()) {
        std::vector<QLabel*> labels;
        int width = 0;
        for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() && group->geometry().contains(label->geometry())) {
                labels.push_back(label);
                width = std::max(width, label->width());
            }
        for (QLabel* label : labels) {
            const QRect field = label->buddy()->geometry();
            const int top = field.center().y() - (label->height() - 1) / 2;
            label->setGeometry(label->x(), top, width, label->height());
        }
    }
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
    StoredCaFile = settings.SMTPCAFile;
    CaFileEdit->setText(QString::fromStdString(StoredCaFile));
    TrustedCertificate = settings.SMTPTrustedCertificate;
    ShowTrustedCertificate();
    const int auth = AuthCombo->findData(QString::fromStdString(settings.SMTPAuth));
    AuthCombo->setCurrentIndex(auth >= 0 ? auth : AuthCombo->findData(QStringLiteral("auto")));
    UpdatePasswordControls();
    UserEdit->setText(QString::fromStdString(settings.SMTPUser));
    PasswordCommandEdit->setText(QString::fromStdString(settings.SMTPPasswordCommand));
    RateLimitSpin->setValue(settings.RateLimit);
    ConnectionsSpin->setValue(settings.SMTPConnections);
    PipeliningCheck->setChecked(settings.Pipelining != "off");
}

void CConfigureDlg::SetSecretServiceAvailable(bool available) {
    SecretService = available;
    if (!available) {
        RememberCheck->setChecked(false);
        RememberCheck->setToolTip(
            tr("No secret service is running: the password is kept until the program ends."));
    }
    UpdatePasswordControls();
}

bool CConfigureDlg::OAuthChosen() const {
    return IsOAuthMechanism(AuthCombo->currentData().toString().toStdString());
}

// An access token lasts minutes: there is nothing to type in or keep in the keyring.
void CConfigureDlg::UpdatePasswordControls() {
    const bool oauth = OAuthChosen();
    PasswordEdit->setEnabled(!oauth);
    PasswordEdit->setToolTip(
        oauth ? tr("With OAuth 2 the password command prints the access token each time.")
              : QString());
    RememberCheck->setEnabled(SecretService && !oauth);
}

void CConfigureDlg::ShowTrustedCertificate() {
    const QString fingerprint = QString::fromStdString(TrustedCertificate);
    TrustedCertificateEdit->setText(fingerprint.isEmpty() ? tr("none") : fingerprint);
    TrustedCertificateEdit->setCursorPosition(0);
    // The field is narrower than a fingerprint.
    TrustedCertificateEdit->setToolTip(fingerprint);
    ForgetButton->setEnabled(!fingerprint.isEmpty());
}

void CConfigureDlg::OnBrowseCaFile() {
    const QString path = Gui().GetOpenFileName(this, tr("Select CA File"),
                                               tr("Certificates (*.pem *.crt);;All Files (*)"));
    if (!path.isEmpty())
        CaFileEdit->setText(path);
}

void CConfigureDlg::OnForgetCertificate() {
    TrustedCertificate.clear();
    ShowTrustedCertificate();
    TrustedCertificateEdit->setFocus();
}

// Only a CA file typed or chosen now is checked: one the settings held already (a file since
// moved, say) must not keep the other settings from being changed; the send run reports it.
QString CConfigureDlg::CaFileProblemText() const {
    const std::string path = CaFileEdit->text().toStdString();
    if (path.empty() || path == StoredCaFile)
        return QString();
    const QString file = QString::fromStdString(path);
    switch (CheckCaFile(path)) {
        case CaFileProblem::None:
            break;
        case CaFileProblem::NotFound:
            return tr("The CA file %1 does not exist.").arg(file);
        case CaFileProblem::NotRegularFile:
            return tr("The CA file %1 is not a file.").arg(file);
        case CaFileProblem::TooLarge:
            return tr("The CA file %1 is too large.").arg(file);
        case CaFileProblem::Unreadable:
            return tr("The CA file %1 cannot be read.").arg(file);
        case CaFileProblem::NoCertificate:
            return tr("The CA file %1 holds no PEM certificate that OpenSSL can read.").arg(file);
    }
    return QString();
}

void CConfigureDlg::accept() {
    const QString problem = CaFileProblemText();
    if (!problem.isEmpty()) {
        Gui().MessageBox(this, problem, MessageStyle::OkExclamation);
        CaFileEdit->setFocus();
        CaFileEdit->selectAll();
        return;
    }
    QDialog::accept();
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
    settings.SMTPCAFile = CaFileEdit->text().toStdString();
    settings.SMTPTrustedCertificate = TrustedCertificate;
    settings.SMTPAuth = AuthCombo->currentData().toString().toStdString();
    settings.SMTPUser = UserEdit->text().toStdString();
    settings.SMTPPasswordCommand = PasswordCommandEdit->text().toStdString();
    settings.RateLimit = RateLimitSpin->value();
    settings.SMTPConnections = ConnectionsSpin->value();
    settings.Pipelining = PipeliningCheck->isChecked() ? "auto" : "off";
}

std::string CConfigureDlg::Password() const {
    return OAuthChosen() ? std::string() : PasswordEdit->text().toStdString();
}

bool CConfigureDlg::RememberPassword() const {
    return RememberCheck->isEnabled() && RememberCheck->isChecked();
}
