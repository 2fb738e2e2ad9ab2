// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <iterator>
#include <map>
#include <string>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "app/Translations.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "support/SamplePem.h"
#include "ui/CommandIds.h"
#include "ui/ConfigureDlg.h"
#include "ui/DialogLayout.h"

namespace {

constexpr char kOldFingerprint[] =
    "3F:A1:9C:07:5B:E2:44:D8:10:6A:7F:C3:92:0E:BB:58:21:4D:E6:0A:97:3C:F5:18:6E:B0:42:D9:7A:C1:"
    "5E:08";

void Type(QDialog& dialog, int id, const char* text) {
    auto* edit = FindControlAs<QLineEdit>(&dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

// Fills every field of the Configure dialog, caFile as the CA file, and presses the button
// with id button.
CScriptedGuiServices::DialogScript FillConfigure(int button, const std::string& caFile) {
    return [button, caFile](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Configure");
        EXPECT_EQ(FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdRealName)->text(), "Old Name");
        EXPECT_TRUE(FindControl(&dialog, CConfigureDlg::IdHelp)->isHidden());
        Type(dialog, CConfigureDlg::IdRealName, "Ada Lovelace");
        Type(dialog, CConfigureDlg::IdReturnAddress, "");
        Type(dialog, CConfigureDlg::IdSmtpServer, "mail.example.org");
        FindControlAs<QCheckBox>(&dialog, CConfigureDlg::IdLogging)->setChecked(true);
        FindControlAs<QSpinBox>(&dialog, CConfigureDlg::IdPort)->setValue(587);
        FindControlAs<QComboBox>(&dialog, CConfigureDlg::IdSecurity)->setCurrentText("starttls");
        Type(dialog, CConfigureDlg::IdUser, "ada");
        Type(dialog, CConfigureDlg::IdPassword, "s3cret-pw");
        FindControlAs<QSpinBox>(&dialog, CConfigureDlg::IdRateLimit)->setValue(30);
        FindControlAs<QSpinBox>(&dialog, CConfigureDlg::IdConnections)->setValue(4);
        auto* pipelining = FindControlAs<QCheckBox>(&dialog, CConfigureDlg::IdPipelining);
        EXPECT_TRUE(pipelining->isChecked()) << "auto unless set";
        pipelining->setChecked(false);

        auto* auth = FindControlAs<QComboBox>(&dialog, CConfigureDlg::IdAuth);
        EXPECT_EQ(auth->currentData().toString(), "plain");
        auth->setCurrentIndex(auth->findData("login"));
        EXPECT_EQ(FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdCaFile)->text(),
                  "/old/ca.pem");
        Type(dialog, CConfigureDlg::IdCaFile, caFile.c_str());
        EXPECT_EQ(FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdTrustedCertificate)->text(),
                  kOldFingerprint);
        FindControlAs<QPushButton>(&dialog, CConfigureDlg::IdForgetCertificate)->click();
        return ClickAndResult(dialog, FindControlAs<QPushButton>(&dialog, button));
    };
}

}  // namespace

class ConfigureTest : public CShellTest {
protected:
    void SetUp() override {
        WriteSettings({{"RealName", "Old Name"},
                       {"ReturnAddress", "old@example.com"},
                       {"SMTPAuth", "plain"},
                       {"SMTPCAFile", "/old/ca.pem"},
                       {"SMTPTrustedCertificate", kOldFingerprint}});
        Frame = OpenProject(WriteProject("news", FourRecords(), 1));
        ASSERT_NE(Frame, nullptr);
    }
    CMainFrame* Frame = nullptr;
};

// OK writes the settings file at once: a crash later loses nothing of them.
TEST_F(ConfigureTest, OkTakesEveryValueAndTheFileGetsThemAtOnce) {
    // OK takes a CA file only when it holds a certificate.
    const std::string caFile = Temp.Write("private-ca.pem", kSampleCaCertificatePem);
    Services.DialogScripts.push_back(FillConfigure(1, caFile));
    ChooseMenu(ID_FILE_CONFIGURE);

    const CSettings& s = Frame->Settings();
    EXPECT_EQ(s.RealName, "Ada Lovelace");
    EXPECT_EQ(s.ReturnAddress, "");
    EXPECT_EQ(s.SMTPServer, "mail.example.org");
    EXPECT_EQ(s.Log, 1);
    EXPECT_EQ(s.SMTPPort, 587);
    EXPECT_EQ(s.SMTPSecurity, "starttls");
    EXPECT_EQ(s.SMTPUser, "ada");
    EXPECT_EQ(s.RateLimit, 30);
    EXPECT_EQ(s.SMTPConnections, 4);
    EXPECT_EQ(s.Pipelining, "off");
    EXPECT_EQ(s.SMTPAuth, "login");
    EXPECT_EQ(s.SMTPCAFile, caFile);
    EXPECT_EQ(s.SMTPTrustedCertificate, "");
    EXPECT_EQ(Frame->SessionPassword(), "s3cret-pw") << "not remembered: kept for the session";
    const std::string file = SettingsFilePath();
    EXPECT_EQ(GetProfileString(file, "Settings", "RealName", ""), "Ada Lovelace");
    EXPECT_EQ(GetProfileString(file, "Settings", "ReturnAddress", "missing"), "");
    EXPECT_EQ(GetProfileString(file, "Settings", "SMTPAuth", ""), "login");
    EXPECT_EQ(GetProfileString(file, "Settings", "Pipelining", ""), "off");
    EXPECT_EQ(GetProfileString(file, "Settings", "SMTPCAFile", ""), caFile);
    EXPECT_EQ(GetProfileString(file, "Settings", "SMTPTrustedCertificate", "missing"), "");
    EXPECT_EQ(CTempDir::Read(file).find("s3cret-pw"), std::string::npos);
    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(GetProfileString(file, "Settings", "RealName", ""), "Ada Lovelace");
}

TEST_F(ConfigureTest, CancelChangesNothing) {
    Services.DialogScripts.push_back(FillConfigure(2, "/etc/ssl/private-ca.pem"));
    ChooseMenu(ID_FILE_CONFIGURE);

    EXPECT_EQ(Frame->Settings().RealName, "Old Name");
    EXPECT_EQ(Frame->Settings().ReturnAddress, "old@example.com");
    EXPECT_EQ(Frame->Settings().SMTPPort, 25);
    EXPECT_EQ(Frame->Settings().SMTPAuth, "plain");
    EXPECT_EQ(Frame->Settings().SMTPCAFile, "/old/ca.pem");
    EXPECT_EQ(Frame->Settings().SMTPTrustedCertificate, kOldFingerprint);
    EXPECT_EQ(Frame->Settings().Pipelining, "auto");
    EXPECT_TRUE(Frame->SessionPassword().empty());
}

// A CA file typed now must hold a certificate: OK leaves the dialog open with the reason and
// the field in focus. The one the settings held already is not checked again (the fixture's
// /old/ca.pem does not exist), so it never stands in the way of the other settings.
TEST_F(ConfigureTest, OkRefusesACaFileTypedNowThatCannotServe) {
    const std::string missing = Temp.File("missing.pem");
    const std::string text = Temp.Write("text.pem", "not a certificate\n");
    Services.DialogScripts.push_back([&](QDialog& dialog) -> int {
        Type(dialog, CConfigureDlg::IdRealName, "Ada Lovelace");
        auto* caFile = FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdCaFile);
        auto* ok = FindControlAs<QPushButton>(&dialog, 1);
        const struct {
            std::string Path;
            std::string Message;
        } refused[] = {
            {missing, "The CA file " + missing + " does not exist."},
            {text, "The CA file " + text + " holds no PEM certificate that OpenSSL can read."},
            {Temp.Path().string(), "The CA file " + Temp.Path().string() + " is not a file."},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.Path);
            Services.Messages.clear();
            caFile->setText(QString::fromStdString(r.Path));
            EXPECT_EQ(ClickAndResult(dialog, ok), QDialog::Rejected) << "the dialog stays open";
            EXPECT_EQ(Services.Messages.size(), 1u);
            if (Services.Messages.empty())
                continue;
            EXPECT_EQ(Services.Messages[0].first.toStdString(), r.Message);
            EXPECT_EQ(Services.Messages[0].second, MessageStyle::OkExclamation);
            EXPECT_TRUE(caFile->hasFocus());
        }
        Services.Messages.clear();
        caFile->setText("/old/ca.pem");
        return ClickAndResult(dialog, ok);
    });
    ChooseMenu(ID_FILE_CONFIGURE);

    EXPECT_TRUE(Services.Messages.empty());
    EXPECT_EQ(Frame->Settings().RealName, "Ada Lovelace");
    EXPECT_EQ(Frame->Settings().SMTPCAFile, "/old/ca.pem");
}

// An access token is printed by the password command each time: a password typed before
// OAuth was chosen is neither kept for the session nor put in the keyring.
TEST_F(ConfigureTest, OAuthLoginDropsATypedPassword) {
    Services.DialogScripts.push_back([](QDialog& dialog) {
        Type(dialog, CConfigureDlg::IdUser, "ada@example.org");
        Type(dialog, CConfigureDlg::IdPassword, "typed-before");
        auto* auth = FindControlAs<QComboBox>(&dialog, CConfigureDlg::IdAuth);
        auth->setCurrentIndex(auth->findData("xoauth2"));
        Type(dialog, CConfigureDlg::IdPasswordCommand, "oauth2-token ada");
        return ClickAndResult(dialog, FindControlAs<QPushButton>(&dialog, 1));
    });
    ChooseMenu(ID_FILE_CONFIGURE);

    EXPECT_EQ(Frame->Settings().SMTPAuth, "xoauth2");
    EXPECT_EQ(Frame->Settings().SMTPPasswordCommand, "oauth2-token ada");
    EXPECT_TRUE(Frame->SessionPassword().empty());
}

TEST_F(ConfigureTest, BrowseFillsTheCaFileAndForgetClearsTheCertificate) {
    CSettings settings;
    settings.SMTPCAFile = "/old/ca.pem";
    settings.SMTPTrustedCertificate = kOldFingerprint;
    CConfigureDlg dialog(settings);
    auto* caFile = FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdCaFile);
    auto* browse = FindControlAs<QPushButton>(&dialog, CConfigureDlg::IdCaFileBrowse);
    auto* trusted = FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdTrustedCertificate);
    auto* forget = FindControlAs<QPushButton>(&dialog, CConfigureDlg::IdForgetCertificate);
    ASSERT_TRUE(caFile && browse && trusted && forget);

    Services.OpenFileNames.push_back("/home/ada/company-ca.pem");
    browse->click();
    EXPECT_EQ(caFile->text(), "/home/ada/company-ca.pem");
    ASSERT_EQ(Services.FileQuestions.size(), 1u);
    EXPECT_EQ(Services.FileQuestions[0].Title, "Select CA File");
    EXPECT_FALSE(Services.FileQuestions[0].Save);
    browse->click();  // cancelled: the file stays
    EXPECT_EQ(caFile->text(), "/home/ada/company-ca.pem");

    EXPECT_TRUE(trusted->isReadOnly());
    EXPECT_TRUE(forget->isEnabled());
    forget->click();
    EXPECT_EQ(trusted->text(), "none");
    EXPECT_FALSE(forget->isEnabled()) << "nothing left to forget";

    CSettings saved = settings;
    dialog.Apply(saved);
    EXPECT_EQ(saved.SMTPCAFile, "/home/ada/company-ca.pem");
    EXPECT_EQ(saved.SMTPTrustedCertificate, "") << "\"none\" is only what the field shows";
}

// Which login controls can be used, for each mechanism, whether it was stored or chosen
// while the dialog is open, with and without a keyring.
TEST(ConfigureDialogTest, OAuthMechanismsDisableThePasswordAndRemember) {
    struct Case {
        const char* Mechanism;
        bool Password;  // the password and "Remember password" can be used
    };
    const Case cases[] = {
        {"auto", true},     {"plain", true},        {"login", true},
        {"xoauth2", false}, {"oauthbearer", false},
    };
    ASSERT_EQ(std::size(cases), std::size(kSmtpAuthMechanisms));
    for (const Case& c : cases) {
        for (const bool keyring : {true, false}) {
            for (const bool stored : {true, false}) {
                SCOPED_TRACE(std::string(c.Mechanism) + (keyring ? ", keyring" : ", no keyring") +
                             (stored ? ", stored" : ", chosen"));
                CSettings settings;
                // Chosen: the dialog opens on the other kind of mechanism first.
                settings.SMTPAuth = stored ? c.Mechanism : (c.Password ? "oauthbearer" : "plain");
                CConfigureDlg dialog(settings);
                dialog.SetSecretServiceAvailable(keyring);
                auto* auth = FindControlAs<QComboBox>(&dialog, CConfigureDlg::IdAuth);
                auto* password = FindControlAs<QLineEdit>(&dialog, CConfigureDlg::IdPassword);
                auto* remember =
                    FindControlAs<QCheckBox>(&dialog, CConfigureDlg::IdRememberPassword);
                ASSERT_TRUE(auth && password && remember);
                password->setText("pw");
                if (keyring)
                    remember->setChecked(true);
                if (!stored)
                    auth->setCurrentIndex(auth->findData(QString(c.Mechanism)));
                EXPECT_EQ(auth->currentData().toString(), c.Mechanism);

                EXPECT_EQ(password->isEnabled(), c.Password);
                EXPECT_EQ(remember->isEnabled(), c.Password && keyring);
                EXPECT_EQ(dialog.Password(), c.Password ? "pw" : "");
                EXPECT_EQ(dialog.RememberPassword(), c.Password && keyring);
                CSettings saved;
                dialog.Apply(saved);
                EXPECT_EQ(saved.SMTPAuth, c.Mechanism);
            }
        }
    }
}

// The box shows the stored setting, and each state is stored as its own value.
TEST(ConfigureDialogTest, PipeliningBoxShowsAndStoresTheSetting) {
    const struct {
        const char* Stored;
        bool Checked;
        const char* Toggled;
    } cases[] = {{"auto", true, "off"}, {"off", false, "auto"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        CSettings settings;
        settings.Pipelining = c.Stored;
        CConfigureDlg dialog(settings);
        auto* box = FindControlAs<QCheckBox>(&dialog, CConfigureDlg::IdPipelining);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), c.Checked);
        CSettings saved;
        dialog.Apply(saved);
        EXPECT_EQ(saved.Pipelining, c.Stored);
        box->setChecked(!c.Checked);
        dialog.Apply(saved);
        EXPECT_EQ(saved.Pipelining, c.Toggled);
    }
}

// Alt and a letter reaches one control only, in each language.
TEST(ConfigureDialogTest, EveryMnemonicIsItsOwnInEachLanguage) {
    // The letter after the one '&' of a text, lower case; none when it has no mnemonic.
    auto mnemonic = [](const QString& text) {
        const int at = QString(text).replace("&&", "__").indexOf('&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        InstallTranslations(*qApp, locale);
        CConfigureDlg dialog{CSettings()};
        auto* pipelining = FindControlAs<QCheckBox>(&dialog, CConfigureDlg::IdPipelining);
        ASSERT_NE(pipelining, nullptr);
        EXPECT_FALSE(mnemonic(pipelining->text()).isNull()) << pipelining->text().toStdString();
        std::map<QChar, QString> taken;
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                text = button->text();
            else if (auto* label = qobject_cast<QLabel*>(control))
                text = label->text();
            const QChar key = mnemonic(text);
            if (control->isHidden() || key.isNull())
                continue;
            EXPECT_EQ(taken.count(key), 0u)
                << text.toStdString() << " and " << taken[key].toStdString() << " share a mnemonic";
            taken.emplace(key, text);
        }
    }
    InstallTranslations(*qApp, QLocale(QLocale::English));
}

TEST_F(ConfigureTest, SendWithIncompleteSettingsOpensConfigureFirst) {
    Services.DialogScripts.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Configure");
        return 0;  // Cancel
    });

    ChooseMenu(ID_MESSAGE_SEND);

    ASSERT_FALSE(Services.Messages.empty());
    EXPECT_EQ(Services.Messages[0].first,
              "Some settings, such as your SMTP server name and return address, have not been "
              "configured.  Please configure these settings now.");
    EXPECT_EQ(Services.DialogsShown.size(), 1u);
}
