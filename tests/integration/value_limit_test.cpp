// SPDX-License-Identifier: GPL-3.0-or-later
// List values too long for a mail: the run stops before connecting and names the record and
// the field; `list` shows such a value cut with a mark, and reads no more of it than that.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OdbcTestSources.h"
#include "SendProject.h"
#include "SmtpTestServer.h"
#include "platform/ProfileFile.h"
#include "platform/ValueLimit.h"
#include "project/RecordStatus.h"

namespace {

constexpr char kMark[] = "\xE2\x80\xA6";

std::string Utf16Le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string Doubled(const std::string& value) {
    std::string quoted;
    for (const char c : value) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted;
}

class ValueLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Server.Start({})) << Server.Log();
        Project.Settings["SMTPPort"] = std::to_string(Server.Port());
        Project.Write({{"Ann", "ann@example.com"}, {"Bob", "bob@example.com"}}, "Hello",
                      "Dear [[First]]");
    }
    void SetKey(const std::string& key, const std::string& value) {
        ASSERT_TRUE(WriteProfileString(Project.ProjectPath, "Settings", key, value));
    }

    CSendProject Project;
    CSmtpTestServer Server{Project.Dir.File("server")};
};

// Bob's note just under, at, just over and far over the limit, in every kind of list file: only
// a note over the limit stops the run, before it connects, naming record 1 and the field.
TEST_F(ValueLimitTest, AValueOverTheLimitStopsTheRunBeforeConnecting) {
    const struct {
        const char* Kind;
        int Type;
        std::function<std::string(const std::string&)> List;
        bool LineBreaks;  // the value holds a line break and a quote
    } kinds[] = {
        {"tab", ListTypeTab,
         [](const std::string& note) {
             return "First\tEmail\tNote\nAnn\tann@example.com\tshort\nBob\tbob@example.com\t" +
                    note + "\n";
         },
         false},
        {"comma", ListTypeComma,
         [](const std::string& note) {
             return "First,Email,Note\nAnn,ann@example.com,short\nBob,bob@example.com," + note +
                    "\n";
         },
         false},
        {"CSV, quoted with line breaks", ListTypeCsv,
         [](const std::string& note) {
             return "First,Email,Note\r\nAnn,ann@example.com,short\r\nBob,bob@example.com,\"" +
                    Doubled(note) + "\"\r\n";
         },
         true},
        {"UTF-16 tab", ListTypeTab,
         [](const std::string& note) {
             return Utf16Le(
                 "First\tEmail\tNote\r\nAnn\tann@example.com\tshort\r\nBob\t"
                 "bob@example.com\t" +
                 note + "\r\n");
         },
         false},
    };
    const std::size_t sizes[] = {kMaxValueBytes - 1, kMaxValueBytes, kMaxValueBytes + 1,
                                 5 * kMaxValueBytes};
    std::size_t received = 0;
    for (const auto& kind : kinds) {
        for (const std::size_t size : sizes) {
            SCOPED_TRACE(std::string(kind.Kind) + ", " + std::to_string(size) + " bytes");
            std::string note(size, 'n');
            if (kind.LineBreaks) {
                note[10] = '\n';
                note[20] = '"';
            }
            Project.Dir.Write("list.txt", kind.List(note));
            SetKey("DBFileType", std::to_string(kind.Type));
            SetKey("DBDelimiter", "comma");
            // Each list is a new one: its statuses are cleared, as after any edit of a sent
            // record.
            ASSERT_EQ(Project.Run({"select", Project.ProjectPath, "--clear-status"}).ExitCode, 0);
            const bool over = size > kMaxValueBytes;

            const std::vector<int> before = Project.Statuses(2);
            const auto run = Project.Run({"send", Project.ProjectPath, "--again"});
            if (over) {
                EXPECT_EQ(run.ExitCode, 10) << run.Err.substr(0, 2000);
                EXPECT_NE(run.Err.find("Record 1 holds a value over 1 MiB in the field \"Note\""),
                          std::string::npos)
                    << run.Err.substr(0, 2000);
                EXPECT_EQ(Server.ReceivedCount(), received);
                EXPECT_EQ(Project.Statuses(2), before);
            } else {
                EXPECT_EQ(run.ExitCode, 0) << run.Err.substr(0, 2000);
                received += 2;
                EXPECT_EQ(Server.ReceivedCount(), received);
            }

            const auto listed = Project.Run({"list", Project.ProjectPath});
            EXPECT_EQ(listed.ExitCode, 0) << listed.Err;
            EXPECT_EQ(listed.Out.find(kMark) != std::string::npos, over);
            if (over)
                EXPECT_LT(listed.Out.size(), kMaxValueBytes + 4096);
            else
                EXPECT_GT(listed.Out.size(), size);
        }
    }
}

// A database's values are cut as they are fetched: a 2 MiB text reads as the limit and a mark,
// and the run names each record that holds one.
TEST_F(ValueLimitTest, ADatabaseValueOverTheLimitIsCutAndStopsTheRun) {
    if (OdbcTestSetup().SqliteDriver.empty())
        GTEST_SKIP() << "libsqliteodbc is not installed";
    auto text = [](std::size_t size) {
        return "substr(hex(zeroblob(" + std::to_string(size) + ")), 1, " + std::to_string(size) +
               ")";
    };
    std::string why;
    ASSERT_TRUE(MakeSqliteDatabase(Project.Dir.File("contacts.db"),
                                   "CREATE TABLE contacts (first TEXT, email TEXT, note TEXT);"
                                   "INSERT INTO contacts VALUES ('Ann', 'ann@example.com', " +
                                       text(kMaxValueBytes - 1) + "), ('Bea', 'bea@example.com', " +
                                       text(kMaxValueBytes) + "), ('Cy', 'cy@example.com', " +
                                       text(kMaxValueBytes + 1) + "), ('Di', 'di@example.com', " +
                                       text(2 * kMaxValueBytes) + ");",
                                   why))
        << why;
    const std::string dsn =
        Project.Dir.Write("contacts.dsn", "[ODBC]\nDriver=" + std::string(kSqliteDriverName) +
                                              "\nDatabase=contacts.db\nTable=contacts\n");
    const std::string project = Project.Dir.File("db.prj");
    const auto made =
        Project.Run({"new", project, "--list", dsn, "--type", "odbc", "--email-field", "email"});
    ASSERT_EQ(made.ExitCode, 0) << made.Err;

    // The new project's message is empty, which is not what this is about.
    const auto run = Project.Run({"send", project, "--allow-empty"});
    EXPECT_EQ(run.ExitCode, 10) << run.Err.substr(0, 2000);
    for (const char* said : {"Record 2 holds a value over 1 MiB in the field \"note\"",
                             "Record 3 holds a value over 1 MiB in the field \"note\""})
        EXPECT_NE(run.Err.find(said), std::string::npos) << run.Err.substr(0, 2000);
    EXPECT_EQ(run.Err.find("Record 0 "), std::string::npos);
    EXPECT_EQ(run.Err.find("Record 1 "), std::string::npos);
    EXPECT_EQ(Server.ReceivedCount(), 0u);

    const auto listed = Project.Run({"list", project});
    ASSERT_EQ(listed.ExitCode, 0) << listed.Err;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < listed.Out.size();) {
        const std::size_t end = listed.Out.find('\n', at);
        lines.push_back(listed.Out.substr(at, end - at));
        at = end == std::string::npos ? listed.Out.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 5u);
    for (std::size_t row = 1; row < 5; ++row) {
        const std::string& line = lines[row];
        const std::string note = line.substr(line.rfind('\t') + 1);
        if (row <= 2) {
            EXPECT_EQ(note, std::string(kMaxValueBytes - 2 + row, '0')) << row;
        } else {
            EXPECT_TRUE(note.ends_with(kMark)) << row;
            EXPECT_GT(note.size(), kMaxValueBytes);
            EXPECT_LE(note.size(), kMaxValueBytes + 4);
        }
    }
}

}  // namespace
