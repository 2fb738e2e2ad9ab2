// SPDX-License-Identifier: GPL-3.0-or-later
// A database that takes the connection and never answers, or answers a query too slowly: the
// list is refused within its time limit, naming the step, instead of waiting for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "OdbcTestSources.h"
#include "document/TavrolinDoc.h"
#include "platform/OdbcConnection.h"
#include "project/OdbcListSource.h"
#include "support/SilentServer.h"
#include "support/TestFrontEnd.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;

class OdbcTimeoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (OdbcTestSetup().PostgresDriver.empty())
            GTEST_SKIP() << "odbc-postgresql is not installed (scripts/install-deps.sh --tests)";
        Doc.SetPrompt(&Prompt);
        Doc.SetListPassword(CPostgresTestServer::kPassword);
        Doc.ResetProject();
    }

    std::string Dsn(int port, const std::string& keys) {
        return Dir.Write("contacts.dsn",
                         "[ODBC]\nDriver=" + std::string(kPostgresDriverName) +
                             "\nServername=127.0.0.1\nPort=" + std::to_string(port) +
                             "\nDatabase=postgres\nUID=" + CPostgresTestServer::kUser + "\n" +
                             keys);
    }

    // Loads the list; its error, and how long the load took.
    std::string Load(const std::string& dsn, Clock::duration& took) {
        const auto start = Clock::now();
        Doc.LoadList(dsn, ListTypeOdbc);
        took = Clock::now() - start;
        return Doc.GetListError();
    }

    CTempDir Dir;
    CScriptedPrompt Prompt;
    CTavrolinDoc Doc;
};

TEST_F(OdbcTimeoutTest, AServerThatNeverAnswersIsGivenUpAfterTheConnectTimeLimit) {
    CSilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    const std::string dsn = Dsn(silent.Port(), "Table=contacts\nConnectTimeout=1\n");
    Clock::duration took{};
    const std::string error = Load(dsn, took);
    EXPECT_EQ(Doc.GetRecordCount(), 0);
    // The driver's own words follow when it gave up by itself soon after.
    EXPECT_EQ(error.rfind("The list " + dsn +
                              " cannot be read: the connection failed: the data source did not "
                              "answer within 1 s (connecting and logging in)",
                          0),
              0u)
        << error;
    EXPECT_LT(took, seconds(20));

    // The command line says the same and ends as for any list that cannot be read.
    const std::string project = Dir.File("news.prj");
    const CCommandRun made =
        RunCommand({TAVROLIN_CLI_PATH, "--settings", Dir.File("settings.ini"), "new", project,
                    "--list", dsn, "--type", "odbc", "--email-field", "email"},
                   {{"TAVROLIN_LIST_PASSWORD", CPostgresTestServer::kPassword}});
    EXPECT_NE(made.ExitCode, 0);
    EXPECT_NE(made.ExitCode, -1) << "it did not end by itself";
    EXPECT_NE(made.Output.find("did not answer within 1 s (connecting and logging in)"),
              std::string::npos)
        << made.Output;
}

TEST_F(OdbcTimeoutTest, AQueryThatTakesTooLongIsStoppedAfterTheQueryTimeLimit) {
    CPostgresTestServer server;
    std::string why;
    if (!server.Start(why))
        GTEST_SKIP() << why;
    const std::string dsn = Dsn(server.Port(),
                                "Query=SELECT 'a@example.com' AS email FROM pg_sleep(60)\n"
                                "QueryTimeout=1\n");
    Clock::duration took{};
    const std::string error = Load(dsn, took);
    EXPECT_EQ(Doc.GetRecordCount(), 0);
    EXPECT_EQ(error.rfind("The list " + dsn + " cannot be read: the query failed: ", 0), 0u)
        << error;
    // Stopped by the driver's own limit or by the program's, whichever comes first.
    EXPECT_TRUE(error.find("did not answer within 1 s") != std::string::npos ||
                error.find("timeout") != std::string::npos)
        << error;
    EXPECT_LT(took, seconds(20));

    // Within the limit, the same source reads.
    const std::string quick =
        Dsn(server.Port(), "Query=SELECT 'a@example.com' AS email\nQueryTimeout=30\n");
    EXPECT_EQ(Load(quick, took), "");
    EXPECT_EQ(Doc.GetRecordCount(), 1);
}

// The person's cancel ends a wait on a silent server at once, far short of its time limit,
// whether it comes during the wait or came before it, and it is said as a cancel, not as a
// server that did not answer.
TEST_F(OdbcTimeoutTest, ACancelEndsTheWaitForASilentServer) {
    CSilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    const std::string connection = "Driver={" + std::string(kPostgresDriverName) +
                                   "};Servername=127.0.0.1;Port=" + std::to_string(silent.Port()) +
                                   ";Database=postgres";
    struct Case {
        const char* Name;
        bool CancelFirst;  // else during the wait
    };
    for (const Case c : {Case{"during the wait", false}, Case{"before it", true}}) {
        SCOPED_TRACE(c.Name);
        CCancelToken token;
        COdbcConnection database;
        database.SetTimeouts(seconds(60), seconds(60));
        database.SetCancel(CCancelWait(&token));
        if (c.CancelFirst)
            token.Cancel();
        std::thread canceller([&] {
            if (!c.CancelFirst) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                token.Cancel();
            }
        });
        const auto start = Clock::now();
        EXPECT_FALSE(database.Connect(connection));
        const auto took = Clock::now() - start;
        canceller.join();
        EXPECT_TRUE(database.WasCancelled());
        EXPECT_NE(database.Error().find("the connection to the data source was cancelled"),
                  std::string::npos)
            << database.Error();
        EXPECT_LT(took, seconds(20));
        // Done with: what follows fails without waiting.
        COdbcRows rows;
        EXPECT_FALSE(database.Query("SELECT 1", 1, rows));
    }

    // A list whose load was cancelled says so, naming the list, and has no records.
    const std::string dsn = Dsn(silent.Port(), "Table=contacts\nConnectTimeout=60\n");
    CCancelToken token;
    const CCancelWait cancel(&token);
    token.Cancel();
    const CListLoad load = LoadOdbcList(
        dsn, CPostgresTestServer::kPassword, false, Dir.Path().string(),
        [](const std::string&, const std::string&) { return true; }, cancel);
    EXPECT_FALSE(load.Ok());
    EXPECT_EQ(load.Result.Sentence, CCoreText(TextId::ListLoadCancelled, dsn));
    EXPECT_EQ(load.Source, nullptr);
}

}  // namespace
