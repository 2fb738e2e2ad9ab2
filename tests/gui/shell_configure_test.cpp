// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "platform/ProfileFile.h"
#include "platform/UserPaths.h"
#include "ui/CommandIds.h"
#include "ui/ConfigureDlg.h"
#include "ui/DialogLayout.h"

namespace {

void Type(QDialog& dialog, int id, const char* text) {
    auto* edit = FindControlAs<QLineEdit>(&dialog, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setText(text);
}

// Fills every field of the Configure dialog and presses the button with id button.
CScriptedGuiServices::DialogScript FillConfigure(int button) {
    return [button](QDialog& dialog) {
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
        return ClickAndResult(dialog, FindControlAs<QPushButton>(&dialog, button));
    };
}

}  // namespace

class ConfigureTest : public CShellTest {
protected:
    void SetUp() override {
        WriteSettings({{"RealName", "Old Name"}, {"ReturnAddress", "old@example.com"}});
        Frame = OpenProject(WriteProject("news", FourRecords(), 1));
        ASSERT_NE(Frame, nullptr);
    }
    CMainFrame* Frame = nullptr;
};

TEST_F(ConfigureTest, OkTakesEveryValueAndTheFileGetsThemAtClose) {
    Services.DialogScripts.push_back(FillConfigure(1));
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
    EXPECT_EQ(Frame->SessionPassword(), "s3cret-pw") << "not remembered: kept for the session";
    const std::string file = SettingsFilePath();
    EXPECT_EQ(GetProfileString(file, "Settings", "RealName", ""), "Old Name");

    ASSERT_TRUE(Frame->close());
    EXPECT_EQ(GetProfileString(file, "Settings", "RealName", ""), "Ada Lovelace");
    EXPECT_EQ(GetProfileString(file, "Settings", "ReturnAddress", "missing"), "");
    EXPECT_EQ(CTempDir::Read(file).find("s3cret-pw"), std::string::npos);
}

TEST_F(ConfigureTest, CancelChangesNothing) {
    Services.DialogScripts.push_back(FillConfigure(2));
    ChooseMenu(ID_FILE_CONFIGURE);

    EXPECT_EQ(Frame->Settings().RealName, "Old Name");
    EXPECT_EQ(Frame->Settings().ReturnAddress, "old@example.com");
    EXPECT_EQ(Frame->Settings().SMTPPort, 25);
    EXPECT_TRUE(Frame->SessionPassword().empty());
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
