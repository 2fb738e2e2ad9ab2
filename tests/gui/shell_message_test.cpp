// SPDX-License-Identifier: GPL-3.0-or-later
// The Message menu's Message Options dialog, Preview window and Send Test, on the offscreen
// platform.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>

#include "LoopbackSmtpServer.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "document/TavrolinDoc.h"
#include "platform/ProfileFile.h"
#include "ui/CommandIds.h"
#include "ui/MessageOptionsDlg.h"
#include "ui/MessageView.h"
#include "ui/PreviewWnd.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/SendTestDlg.h"

namespace {

QPushButton* DialogButton(QDialog& dialog, const QString& accessibleName) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->accessibleName() == accessibleName)
            return button;
    return nullptr;
}

// Every control a person works with carries a name for screen readers.
void ExpectAccessibleNames(const QWidget& window) {
    for (const QWidget* control : window.findChildren<QWidget*>()) {
        // A spin box's own line edit is read out as part of the spin box.
        if (qobject_cast<const QAbstractSpinBox*>(control->parentWidget()))
            continue;
        const bool named = !control->accessibleName().isEmpty();
        if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QCheckBox*>(control) ||
            qobject_cast<const QComboBox*>(control) ||
            qobject_cast<const QPlainTextEdit*>(control) ||
            qobject_cast<const QSpinBox*>(control) || qobject_cast<const QPushButton*>(control) ||
            qobject_cast<const QTextBrowser*>(control)) {
            EXPECT_TRUE(named) << control->metaObject()->className();
        }
    }
}

class MessageMenuTest : public CShellTest {
protected:
    void SetUp() override {
        Path = WriteProject("news", FourRecords(), 4);
        Frame = OpenProject(Path);
        ASSERT_NE(Frame, nullptr);
        Frame->Settings().RealName = "Desk";
        Frame->Settings().ReturnAddress = "desk@example.com";
    }
    CTavrolinDoc& Doc() { return App->Document(); }
    CPreviewWnd* Preview() { return Frame->findChild<CPreviewWnd*>(); }

    std::string Path;
    CMainFrame* Frame = nullptr;
};

TEST_F(MessageMenuTest, OptionsDialogTakesUsableValuesOnlyAndTheProjectKeepsThem) {
    int openings = 0;
    Services.DialogScripts.push_back([&](QDialog& d) {
        auto& dialog = dynamic_cast<CMessageOptionsDlg&>(d);
        EXPECT_EQ(dialog.windowTitle(), "Message Options");
        ExpectAccessibleNames(dialog);
        EXPECT_TRUE(dialog.TrailerCheck()->isChecked());
        EXPECT_FALSE(dialog.SubjectPlaceholdersCheck()->isChecked());
        ++openings;
        dialog.CcEdit()->setText("not an address");
        QPushButton* ok = DialogButton(dialog, "OK");
        // Refused: the dialog says why and stays open.
        EXPECT_EQ(ClickAndResult(dialog, ok), 0);
        dialog.CcEdit()->setText("Office <office@example.com>, [[Email]]");
        dialog.BccEdit()->setText("archive@example.com");
        dialog.SubjectPlaceholdersCheck()->setChecked(true);
        dialog.FormatList()->setCurrentIndex(1);
        // The one-click lines are offered by name; one-click alone is refused.
        dialog.OfferedHeaderList()->activated(2);
        dialog.HeadersEdit()->appendPlainText("X-Campaign: spring");
        dialog.TrailerCheck()->setChecked(false);
        EXPECT_EQ(ClickAndResult(dialog, ok), 0);
        dialog.OfferedHeaderList()->activated(1);
        dialog.ListIdEdit()->setText("News of the day");
        EXPECT_EQ(ClickAndResult(dialog, ok), 0);
        dialog.ListIdEdit()->setText("News <news.example.org>");
        return ClickAndResult(dialog, ok);
    });
    ChooseMenu(ID_MESSAGE_OPTIONS);
    EXPECT_EQ(openings, 1);
    ASSERT_EQ(Services.Messages.size(), 3u);
    EXPECT_TRUE(Services.Messages[0].first.contains("not an address"));
    EXPECT_TRUE(Services.Messages[1].first.contains("List-Unsubscribe-Post"));
    EXPECT_TRUE(Services.Messages[2].first.contains("List-Id"));

    CMessageOptions expected;
    expected.Cc = "Office <office@example.com>, [[Email]]";
    expected.Bcc = "archive@example.com";
    expected.SubjectPlaceholders = true;
    expected.Format = BodyFormat::Markdown;
    expected.Headers = {{"List-Unsubscribe-Post", "List-Unsubscribe=One-Click"},
                        {"X-Campaign", "spring"},
                        {"List-Unsubscribe", "<https://example.com/unsubscribe/[[Email]]>"},
                        {"List-Id", "News <news.example.org>"}};
    expected.Trailer = false;
    EXPECT_EQ(Doc().GetMessageOptions(), expected);
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_TRUE(Frame->SaveDocument(false));
    EXPECT_EQ(ReadMessageOptions(CProfileFile(Path)), expected);

    // Cancel changes nothing.
    Services.DialogScripts.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<CMessageOptionsDlg&>(d);
        dialog.FormatList()->setCurrentIndex(2);
        return ClickAndResult(dialog, DialogButton(dialog, "Cancel"));
    });
    ChooseMenu(ID_MESSAGE_OPTIONS);
    EXPECT_EQ(Doc().GetMessageOptions(), expected);
}

TEST_F(MessageMenuTest, PreviewShowsTheMergedMailRenderedAndWalksTheRecords) {
    CMessageOptions options;
    options.Format = BodyFormat::Markdown;
    options.SubjectPlaceholders = true;
    options.Bcc = "archive@example.com";
    Doc().SetMessageOptions(options);
    Doc().SetSubject("News for [[First]]");
    Frame->MessagePane()->LoadMessage();
    Frame->MessagePane()->Body()->setPlainText("# Dear [[First]]\n\nSee [[Nmae]] *soon*.");
    Frame->ProjectPane()->RecordList()->SetCurrentItem(1);

    ChooseMenu(ID_MESSAGE_PREVIEW);
    CPreviewWnd* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    ExpectAccessibleNames(*preview);
    EXPECT_EQ(preview->CurrentRecord(), 1);
    EXPECT_EQ(preview->RecordLabel()->text(), "Record 2 of 4");
    EXPECT_TRUE(preview->HeaderLabel()->text().contains("News for Bruno"));
    EXPECT_TRUE(preview->HeaderLabel()->text().contains("archive@example.com"));
    // Rendered: the heading is a heading, not "#" text.
    EXPECT_TRUE(preview->Preview().Rendered);
    const QString shown = preview->Body()->toPlainText();
    EXPECT_TRUE(shown.contains("Dear Bruno")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("# Dear")) << shown.toStdString();
    EXPECT_TRUE(preview->Body()->toHtml().contains("font-size")) << "a heading's size";
    // The misspelt placeholder is said and marked.
    EXPECT_FALSE(preview->NoticeLabel()->isHidden());
    EXPECT_TRUE(preview->NoticeLabel()->text().contains("[[Nmae]]"));
    EXPECT_NE(preview->Preview().BodyHtml.find(kUnknownPlaceholderClass), std::string::npos);

    preview->NextButton()->click();
    EXPECT_TRUE(preview->HeaderLabel()->text().contains("News for Chloe"));
    preview->NextButton()->click();
    EXPECT_EQ(preview->RecordLabel()->text(), "Record 4 of 4");
    EXPECT_FALSE(preview->NextButton()->isEnabled());
    for (int i = 0; i < 3; ++i)
        preview->PreviousButton()->click();
    EXPECT_EQ(preview->CurrentRecord(), 0);
    EXPECT_FALSE(preview->PreviousButton()->isEnabled());

    // Choosing Preview again brings the same window to the current record; the options
    // dialog's changes show at once.
    Frame->ProjectPane()->RecordList()->SetCurrentItem(3);
    ChooseMenu(ID_MESSAGE_PREVIEW);
    EXPECT_EQ(Frame->findChildren<CPreviewWnd*>().size(), 1);
    EXPECT_EQ(preview->CurrentRecord(), 3);
    Services.DialogScripts.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<CMessageOptionsDlg&>(d);
        dialog.FormatList()->setCurrentIndex(0);
        return ClickAndResult(dialog, DialogButton(dialog, "OK"));
    });
    ChooseMenu(ID_MESSAGE_OPTIONS);
    EXPECT_FALSE(preview->Preview().Rendered);
    EXPECT_TRUE(preview->Body()->toPlainText().contains("# Dear David"));
    // The preview changed nothing in the project.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), StatusNone);
}

// The preview shows each line break of the mail once: a blank line is one blank line, as the
// mail on the wire has it.
TEST_F(MessageMenuTest, ThePreviewShowsEachLineBreakOnce) {
    struct CCase {
        BodyFormat Format;
        const char* Body;
        const char* Shown;
    };
    for (const CCase& c :
         {CCase{BodyFormat::Text, "Dear [[First]],\n\nline two\nline three",
                "Dear Bruno,\n\nline two\nline three"},
          CCase{BodyFormat::Markdown, "Dear [[First]],\n\n    code one\n    code two",
                "Dear Bruno,\ncode one\ncode two"},
          CCase{BodyFormat::Html, "<p>Dear [[First]],</p><pre>one\ntwo</pre>",
                "Dear Bruno,\none\ntwo"}}) {
        SCOPED_TRACE(c.Body);
        CMessageOptions options;
        options.Format = c.Format;
        options.Trailer = false;
        Doc().SetMessageOptions(options);
        Frame->MessagePane()->LoadMessage();
        Frame->MessagePane()->Body()->setPlainText(c.Body);
        Frame->ProjectPane()->RecordList()->SetCurrentItem(1);
        ChooseMenu(ID_MESSAGE_PREVIEW);
        CPreviewWnd* preview = Preview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->Body()->toPlainText().trimmed().toStdString(), c.Shown);
    }
}

TEST_F(MessageMenuTest, SendTestMailsTheChosenRecordToOneAddressOnly) {
    CLoopbackSmtpServer server;
    CSettings& settings = Frame->Settings();
    settings.SMTPServer = "127.0.0.1";
    settings.SMTPPort = server.Port();
    settings.SMTPSecurity = "none";
    CMessageOptions options;
    options.Cc = "office@example.com";
    Doc().SetMessageOptions(options);
    Frame->ProjectPane()->RecordList()->SetCurrentItem(2);

    Services.DialogScripts.push_back([](QDialog& d) {
        auto& dialog = dynamic_cast<CSendTestDlg&>(d);
        ExpectAccessibleNames(dialog);
        EXPECT_EQ(dialog.AddressEdit()->text(), "desk@example.com");
        EXPECT_EQ(dialog.RecordSpin()->value(), 3);
        dialog.AddressEdit()->setText("me@example.org");
        return ClickAndResult(dialog, DialogButton(dialog, "Send the test mail"));
    });
    ChooseMenu(ID_MESSAGE_SEND_TEST);
    EXPECT_EQ(server.Recipients(), std::vector<std::string>{"me@example.org"});
    ASSERT_EQ(Services.Messages.size(), 1u);
    EXPECT_EQ(Services.Messages[0].first, "The test mail of record 3 was sent to me@example.org.");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Doc().GetRecordStatus(i), StatusNone);
    EXPECT_EQ(Doc().GetResumeIndex(), 0);

    // Cancel sends nothing.
    Services.DialogScripts.push_back(
        [](QDialog& d) { return ClickAndResult(d, DialogButton(d, "Cancel")); });
    ChooseMenu(ID_MESSAGE_SEND_TEST);
    EXPECT_EQ(server.Recipients().size(), 1u);
}

TEST_F(MessageMenuTest, SendAsksBeforeSendingPlaceholdersThatNameNoField) {
    CLoopbackSmtpServer server;
    CSettings& settings = Frame->Settings();
    settings.SMTPServer = "127.0.0.1";
    settings.SMTPPort = server.Port();
    settings.SMTPSecurity = "none";
    Frame->MessagePane()->Body()->setPlainText("Dear [[Frist]]");
    Services.MessageAnswers = {MessageAnswer::No};
    ChooseMenu(ID_MESSAGE_SEND);
    ASSERT_FALSE(Services.Messages.empty());
    EXPECT_TRUE(Services.Messages[0].first.contains("[[Frist]]"));
    EXPECT_EQ(Services.Messages[0].second, MessageStyle::YesNoQuestionDefaultNo);
    EXPECT_EQ(server.Connections(), 0);

    Services.MessageAnswers = {MessageAnswer::Yes};
    ChooseMenu(ID_MESSAGE_SEND);
    EXPECT_EQ(server.Recipients().size(), 4u);
}

}  // namespace
