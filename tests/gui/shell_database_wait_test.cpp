// SPDX-License-Identifier: GPL-3.0-or-later
// A project whose database takes the connection and never answers: the window goes on while it
// waits, a dialog offers Cancel, and a cancel opens the project without records, saying why.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <string>

#include "OdbcTestSources.h"
#include "ShellFixture.h"
#include "app/BusyTaskDlg.h"
#include "document/TavrolinDoc.h"
#include "platform/CoreText.h"
#include "support/SilentServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds nothing to the shell fixture; the name of its own groups the test, which takes App, Temp
// and Services from the fixture.
class DatabaseWaitTest : public CShellTest {};

// The dialog is made inside the program and no pointer to it reaches the test, so it is looked up
// among the top-level windows. Null means that none is visible at the moment.
CBusyTaskDlg* VisibleTaskDialog() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<CBusyTaskDlg*>(window); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST_F(DatabaseWaitTest, ASilentDatabaseCanBeCancelledWhileTheWindowGoesOn) {
    if (OdbcTestSetup().PostgresDriver.empty())
        GTEST_SKIP() << "odbc-postgresql is not installed (scripts/install-deps.sh --tests)";
    CSilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    // The 120 seconds of ConnectTimeout are far beyond the one second allowed after the cancel, so
    // a timeout of the connection cannot pass for the cancel.
    const std::string dsn = Temp.Write(
        "contacts.dsn", "[ODBC]\nDriver=" + std::string(kPostgresDriverName) +
                            "\nServername=127.0.0.1\nPort=" + std::to_string(silent.Port()) +
                            "\nDatabase=postgres\nTable=contacts\nConnectTimeout=120\n");
    Temp.Write("news.txt", "To: [[email]]\nFrom: \nSubject: Hello\nAttachment: \nNews.\n");
    const std::string project = Temp.Write(
        "news.prj",
        "[Settings]\nMessageFile=news.txt\nDBFile=contacts.dsn\nDBFileType=2\n"
        "EmailFieldString=email\nEmailFieldIndex=0\nHelperFile=news.prh\nLastIndexSent=0\n");
    // Yes to reaching the server.
    Services.MessageAnswers.push_back(MessageAnswer::Yes);

    int ticks = 0;
    // OpenDocumentFile blocks the test, so this timer can fire during the wait only if events are
    // handled there.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    int ticksBeforeCancel = -1;
    Clock::time_point cancelled{};
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        CBusyTaskDlg* dialog = VisibleTaskDialog();
        if (!dialog || ticksBeforeCancel >= 0)
            return;
        // Both values are taken before the click, which may run the cancel at once. From then on
        // ticksBeforeCancel is no longer -1, so later firings return and Cancel is clicked once.
        ticksBeforeCancel = ticks;
        cancelled = Clock::now();
        dialog->CancelButton()->click();
    });
    watcher.start(50);

    App = std::make_unique<CTavrolinApp>();
    EXPECT_EQ(App->OpenDocumentFile(project), CTavrolinApp::OpenResult::Opened);
    const Clock::time_point ended = Clock::now();

    ASSERT_GE(ticksBeforeCancel, 0) << "no dialog with Cancel was shown";
    // More than 5 means at least six ticks of 20 ms, so about 120 ms of handled events before the
    // cancel.
    EXPECT_GT(ticksBeforeCancel, 5) << "the window's timers did not fire during the wait";
    EXPECT_LT(ended - cancelled, std::chrono::seconds(1));
    const CTavrolinDoc& doc = App->Document();
    EXPECT_EQ(doc.GetRecordCount(), 0);
    // As any list that cannot be read: a send is refused for it.
    EXPECT_TRUE(doc.ListLoadResult().Failed());
    // The document keeps the sentence untranslated, with the data source file as its argument; its
    // English text must also have reached a message box.
    EXPECT_EQ(doc.ListLoadResult().Sentence, CCoreText(TextId::ListLoadCancelled, dsn));
    const QString said = QString::fromStdString(EnglishText(doc.ListLoadResult().Sentence));
    EXPECT_TRUE(Services.MessageTexts().contains(said))
        << Services.MessageTexts().join("\n").toStdString();
}

}  // namespace
