// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "platform/ProfileFile.h"
#include "project/RecordStatus.h"
#include "support/TestFrontEnd.h"

namespace fs = std::filesystem;

namespace {

// Dee has no City value; Bob's address has no "@".
const char kList[] =
    "First\tLast\tEmail\tCity\n"
    "Ann\tLee\tann@example.com\tOslo\n"
    "Bob\tRay\tbob.example.org\tLyon\n"
    "Cy\tMoe\tcy@example.net\tOsaka\n"
    "Dee\t\tdee@example.com\n";

class ProjectCommandsTest : public ::testing::Test {
protected:
    CCliResult Cli(std::vector<std::string> args, const std::string& folder = "") {
        args.insert(args.begin(), {"--settings", Dir.File("settings.ini")});
        return RunCli(args, folder.empty() ? Dir.Path().string() : folder);
    }

    // A project in proj/ whose list lies in data/, made with "new" from the temp folder.
    std::string NewProject() {
        Dir.Write("data/list.txt", kList);
        fs::create_directories(Dir.Path() / "proj");
        CCliResult r = Cli({"new", "proj/news.prj", "--list", "data/list.txt", "--type", "tab",
                            "--email-field", "Email", "--message", "proj/letter.txt"});
        EXPECT_EQ(0, r.ExitCode) << r.Err;
        return Dir.File("proj/news.prj");
    }

    // A project written by hand, with the given flag bytes as its status file.
    std::string WriteProject(const std::string& flags) {
        Dir.Write("list.txt", kList);
        Dir.Write("news.txt", "To: \nFrom:  \nSubject: Hi\nAttachment: \nDear [[First]]");
        std::string status(kStatusFileSize, '\0');
        status.replace(0, flags.size(), flags);
        Dir.Write("news.prh", status);
        return Dir.Write("news.prj",
                         "[Settings]\nMessageFile=news.txt\nDBFile=list.txt\nDBFileType=0\n"
                         "EmailFieldString=Email\nEmailFieldIndex=2\nHelperFile=news.prh\n"
                         "LastIndexSent=0\n");
    }

    // The indexes that the text listing shows as selected.
    static std::set<int> SelectedIn(const std::string& listing) {
        std::set<int> selected;
        std::istringstream lines(listing);
        std::string line;
        std::getline(lines, line);  // field names
        while (std::getline(lines, line)) {
            std::istringstream cells(line);
            std::string index, mark;
            std::getline(cells, index, '\t');
            std::getline(cells, mark, '\t');
            if (mark == "selected")
                selected.insert(std::stoi(index));
        }
        return selected;
    }

    CTempDir Dir;
};

TEST_F(ProjectCommandsTest, NewProjectSelectsEveryRecordAndListsThem) {
    const std::string project = NewProject();

    CProfileFile saved(project);
    EXPECT_EQ("letter.txt", saved.GetString("Settings", "MessageFile", ""));
    EXPECT_EQ("news.prh", saved.GetString("Settings", "HelperFile", ""));
    EXPECT_EQ(0, saved.GetInt("Settings", "DBFileType", -5));
    EXPECT_EQ("Email", saved.GetString("Settings", "EmailFieldString", ""));
    EXPECT_EQ(2, saved.GetInt("Settings", "EmailFieldIndex", -5));
    EXPECT_EQ(Dir.File("data/list.txt"), saved.GetString("Settings", "DBFile", ""));
    EXPECT_EQ("To: \nFrom:  \nSubject: \nAttachment: \n",
              CTempDir::Read(Dir.File("proj/letter.txt")));

    // Listed from another folder: the project's own paths are taken from its folder.
    CCliResult text = Cli({"list", project}, "/");
    EXPECT_EQ(0, text.ExitCode) << text.Err;
    EXPECT_EQ(
        "First\tLast\tEmail\tCity\n"
        "0\tselected\tnone\tAnn\tLee\tann@example.com\tOslo\n"
        "1\tselected\tnone\tBob\tRay\tbob.example.org\tLyon\n"
        "2\tselected\tnone\tCy\tMoe\tcy@example.net\tOsaka\n"
        "3\tselected\tnone\tDee\t\tdee@example.com\n",
        text.Out);
    EXPECT_EQ("", text.Err);

    CCliResult json = Cli({"list", "proj/news.prj", "--json"});
    EXPECT_EQ(0, json.ExitCode) << json.Err;
    EXPECT_EQ(
        "{\"fields\": [\"First\", \"Last\", \"Email\", \"City\"], \"records\": ["
        "{\"index\": 0, \"selected\": true, \"status\": \"none\", \"values\": [\"Ann\", \"Lee\", "
        "\"ann@example.com\", \"Oslo\"]}, "
        "{\"index\": 1, \"selected\": true, \"status\": \"none\", \"values\": [\"Bob\", \"Ray\", "
        "\"bob.example.org\", \"Lyon\"]}, "
        "{\"index\": 2, \"selected\": true, \"status\": \"none\", \"values\": [\"Cy\", \"Moe\", "
        "\"cy@example.net\", \"Osaka\"]}, "
        "{\"index\": 3, \"selected\": true, \"status\": \"none\", \"values\": [\"Dee\", \"\", "
        "\"dee@example.com\"]}]}\n",
        json.Out);
}

TEST_F(ProjectCommandsTest, NewProjectVariants) {
    Dir.Write("people.csv", "Name,Mail,Mail\n\"Lee, Ann\",ann@example.com,second@example.com\n");
    Dir.Write("kept.txt", "To: x\r\nFrom:  \r\nSubject: Kept subject\r\nAttachment: \r\nBody");

    // Without --message the message goes beside the project; the first field of a name counts.
    CCliResult comma =
        Cli({"new", "a.prj", "--list", "people.csv", "--type", "comma", "--email-field", "Mail"});
    EXPECT_EQ(0, comma.ExitCode) << comma.Err;
    EXPECT_EQ("a.txt", GetProfileString(Dir.File("a.prj"), "Settings", "MessageFile", ""));
    EXPECT_EQ(1, GetProfileInt(Dir.File("a.prj"), "Settings", "EmailFieldIndex", -5));
    EXPECT_TRUE(fs::exists(Dir.File("a.txt")));
    CCliResult listed = Cli({"list", "a.prj"});
    EXPECT_EQ(
        "Name\tMail\tMail\n0\tselected\tnone\tLee, Ann\tann@example.com\tsecond@example.com\n",
        listed.Out);

    // An existing message is read and written back with the program's own line ends.
    CCliResult kept = Cli({"new", "b.prj", "--list", "people.csv", "--type", "comma",
                           "--email-field", "Mail", "--message", "kept.txt"});
    EXPECT_EQ(0, kept.ExitCode) << kept.Err;
    EXPECT_EQ("To: x\nFrom:  \nSubject: Kept subject\nAttachment: \nBody",
              CTempDir::Read(Dir.File("kept.txt")));

    // A .csv list without --type is a spreadsheet's CSV, its delimiter found and kept.
    Dir.Write("export.csv", "Name;Mail\r\n\"Lee; Ann\";ann@example.com\r\n");
    CCliResult csv = Cli({"new", "c.prj", "--list", "export.csv", "--email-field", "Mail"});
    EXPECT_EQ(0, csv.ExitCode) << csv.Err;
    EXPECT_EQ(ListTypeCsv, GetProfileInt(Dir.File("c.prj"), "Settings", "DBFileType", -5));
    EXPECT_EQ("semicolon", GetProfileString(Dir.File("c.prj"), "Settings", "DBDelimiter", ""));
    EXPECT_EQ("Name\tMail\n0\tselected\tnone\tLee; Ann\tann@example.com\n",
              Cli({"list", "c.prj"}).Out);
}

// Without --type the list's name says its type; a name that says none needs --type.
TEST_F(ProjectCommandsTest, NewTakesTheTypeFromTheListsName) {
    struct CCase {
        const char* File;
        const char* Content;
        int Type;
        const char* Listed;
    };
    const CCase cases[] = {
        {"people.csv", "Name,Mail\n\"Lee, Ann\",ann@example.com\n", ListTypeCsv,
         "Name\tMail\n0\tselected\tnone\tLee, Ann\tann@example.com\n"},
        {"people.txt", "Name\tMail\nLee, Ann\tann@example.com\n", ListTypeTab,
         "Name\tMail\n0\tselected\tnone\tLee, Ann\tann@example.com\n"},
        {"people.TSV", "Name\tMail\n\"Lee\"\tann@example.com\n", ListTypeTab,
         "Name\tMail\n0\tselected\tnone\tLee\tann@example.com\n"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.File);
        Dir.Write(c.File, c.Content);
        const std::string project = std::string(c.File) + ".prj";
        CCliResult made = Cli({"new", project, "--list", c.File, "--email-field", "Mail",
                               "--message", std::string(c.File) + ".msg"});
        EXPECT_EQ(0, made.ExitCode) << made.Err;
        EXPECT_EQ(c.Type, GetProfileInt(Dir.File(project), "Settings", "DBFileType", -5));
        EXPECT_EQ(c.Listed, Cli({"list", project}).Out);
    }

    Dir.Write("people.dat", "Name\tMail\n");
    CCliResult refused = Cli({"new", "dat.prj", "--list", "people.dat", "--email-field", "Mail"});
    EXPECT_EQ(1, refused.ExitCode);
    EXPECT_EQ("tavrolin-cli: --type is needed for " + Dir.File("people.dat") +
                  ": tab, comma, csv or odbc\n",
              refused.Err);
    EXPECT_FALSE(fs::exists(Dir.File("dat.prj")));
}

// The text listing keeps one record to a line and one value to a cell: what would pass for
// its own tabs and line ends is escaped, and a backslash so that the escapes read back
// unambiguously. JSON has escapes of its own and carries the values as they are.
TEST_F(ProjectCommandsTest, TextListingEscapesWhatWouldSplitItsCells) {
    Dir.Write("odd.csv",
              "\"Multi\nLine\",Mail\r\n"
              "\"a\tb\",c\\d\r\n"
              "\"one\r\ntwo\",\"C:\\new\\table\"\r\n"
              "\"cr\ronly\",\\t\r\n");
    CCliResult made = Cli({"new", "odd.prj", "--list", "odd.csv", "--email-field", "Mail"});
    ASSERT_EQ(0, made.ExitCode) << made.Err;

    CCliResult text = Cli({"list", "odd.prj"});
    EXPECT_EQ(0, text.ExitCode) << text.Err;
    EXPECT_EQ(
        "Multi\\nLine\tMail\n"
        "0\tselected\tnone\ta\\tb\tc\\\\d\n"
        "1\tselected\tnone\tone\\ntwo\tC:\\\\new\\\\table\n"
        "2\tselected\tnone\tcr\\ronly\t\\\\t\n",
        text.Out);

    CCliResult json = Cli({"list", "odd.prj", "--json"});
    EXPECT_EQ(0, json.ExitCode) << json.Err;
    EXPECT_NE(std::string::npos, json.Out.find("{\"fields\": [\"Multi\\u000aLine\", \"Mail\"]"))
        << json.Out;
    for (const char* values : {"\"values\": [\"a\\u0009b\", \"c\\\\d\"]",
                               "\"values\": [\"one\\u000atwo\", \"C:\\\\new\\\\table\"]",
                               "\"values\": [\"cr\\u000donly\", \"\\\\t\"]"})
        EXPECT_NE(std::string::npos, json.Out.find(values)) << values << "\n" << json.Out;
}

// A record holding values past the last field is listed whole and said once: those values
// reach no placeholder and no query. Values past it that are empty hold nothing to lose.
TEST_F(ProjectCommandsTest, ValuesPastTheLastFieldAreSaid) {
    struct CCase {
        const char* Name;
        const char* Type;
        const char* Content;
        const char* Err;
    };
    const CCase cases[] = {
        {"comma", "comma", "Name,Mail\nAnn,a@x\nBob,b@x,Lyon\nCy,c@x,Oslo,1\n",
         "tavrolin-cli: record 1 holds values past the list's 2 fields; they belong to no field "
         "(2 records like this)\n"},
        {"tab", "tab", "Name\tMail\nAnn\ta@x\tLyon\n",
         "tavrolin-cli: record 0 holds values past the list's 2 fields; they belong to no field "
         "(1 record like this)\n"},
        {"csv", "csv", "Name,Mail\nAnn,a@x,\"Lyon\"\n",
         "tavrolin-cli: record 0 holds values past the list's 2 fields; they belong to no field "
         "(1 record like this)\n"},
        {"trailing-empty", "comma", "Name,Mail\nAnn,a@x,,\nBob\n", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string list = std::string(c.Name) + ".list";
        const std::string project = std::string(c.Name) + ".prj";
        Dir.Write(list, c.Content);
        CCliResult made = Cli({"new", project, "--list", list, "--type", c.Type, "--email-field",
                               "Mail", "--message", std::string(c.Name) + ".msg"});
        ASSERT_EQ(0, made.ExitCode) << made.Err;
        for (const bool json : {false, true}) {
            CCliResult listed = json ? Cli({"list", project, "--json"}) : Cli({"list", project});
            EXPECT_EQ(0, listed.ExitCode);
            EXPECT_EQ(c.Err, listed.Err);
        }
    }
    EXPECT_NE(std::string::npos,
              Cli({"list", "comma.prj"}).Out.find("2\tselected\tnone\tCy\tc@x\tOslo\t1\n"));
}

TEST_F(ProjectCommandsTest, NewProjectNeverReplacesFiles) {
    Dir.Write("list.txt", kList);
    const std::string project = Dir.Write("old.prj", "[Settings]\nMessageFile=keep.txt\n");
    const std::string message = Dir.Write("other.txt", "my message");

    CCliResult overProject =
        Cli({"new", "old.prj", "--list", "list.txt", "--type", "tab", "--email-field", "Email"});
    EXPECT_EQ(1, overProject.ExitCode);
    EXPECT_EQ("[Settings]\nMessageFile=keep.txt\n", CTempDir::Read(project));

    // other.prj would derive other.txt as its message file, which holds a message already.
    CCliResult overMessage =
        Cli({"new", "other.prj", "--list", "list.txt", "--type", "tab", "--email-field", "Email"});
    EXPECT_EQ(1, overMessage.ExitCode);
    EXPECT_EQ("my message", CTempDir::Read(message));
    EXPECT_FALSE(fs::exists(Dir.File("other.prj")));

    // list.prj would derive list.txt, its own list: the message takes another name.
    CCliResult overList =
        Cli({"new", "list.prj", "--list", "list.txt", "--type", "tab", "--email-field", "Email"});
    EXPECT_EQ(0, overList.ExitCode) << overList.Err;
    EXPECT_EQ(kList, CTempDir::Read(Dir.File("list.txt")));
    EXPECT_EQ("list-message.txt",
              GetProfileString(Dir.File("list.prj"), "Settings", "MessageFile", ""));
    EXPECT_TRUE(fs::exists(Dir.File("list-message.txt")));
}

struct CSelectCase {
    std::vector<std::string> Args;
    std::set<int> Selected;
};

TEST_F(ProjectCommandsTest, SelectChangesAndSavesTheSelection) {
    const std::string project = NewProject();
    const CSelectCase cases[] = {
        {{"--none"}, {}},
        {{"--all"}, {0, 1, 2, 3}},
        {{"--query", "City", "=", "Oslo"}, {0}},
        {{"--query", "City", "=", ""}, {3}},  // a value the record lacks is empty
        {{"--query", "First", "=", "ann"}, {}},
        {{"--query", "Email", "valid-email", "whatever"}, {0, 2, 3}},
        {{"--query", "First", ">=", "Bob"}, {1, 2, 3}},
        {{"--query", "First", "<=", "Bob"}, {0, 1}},
        {{"--query", "City", "!=", "Oslo"}, {1, 2, 3}},
        {{"--query", "City", ">", "L", "--and", "First", "!=", "Cy"}, {0, 1}},
        {{"--query", "City", "<", "Lz", "--or", "First", "=", "Cy"}, {1, 2, 3}},
    };
    for (const CSelectCase& c : cases) {
        std::string name;
        for (const std::string& a : c.Args)
            name += a + " ";
        SCOPED_TRACE(name);
        std::vector<std::string> args{"select", project};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        CCliResult r = Cli(args);
        EXPECT_EQ(0, r.ExitCode) << r.Err;
        EXPECT_EQ(std::to_string(c.Selected.size()) + " Selected\n", r.Out);
        EXPECT_EQ(c.Selected, SelectedIn(Cli({"list", project}).Out));
    }
}

TEST_F(ProjectCommandsTest, SelectionThatCannotBeSavedIsNotReported) {
    const std::string project = WriteProject(std::string(1, static_cast<char>(kSelectedBit)));
    // A folder where the status file should be: the save cannot replace it.
    fs::remove(Dir.File("news.prh"));
    fs::create_directory(Dir.File("news.prh"));
    CCliResult r = Cli({"select", project, "--all"});
    EXPECT_EQ(1, r.ExitCode);
    EXPECT_EQ("", r.Out);
    EXPECT_EQ("tavrolin-cli: Unable to save the project: " + Dir.File("news.prh") +
                  " cannot be written.\n",
              r.Err);
}

// Only new writes a message file. A project whose message file is some other text (no header
// lines), or the list itself, keeps it byte for byte through list, select and send.
TEST_F(ProjectCommandsTest, CommandsNeverWriteTheMessageOrTheListFile) {
    for (const char* message : {"notes.txt", "list.txt"}) {
        SCOPED_TRACE(message);
        const std::string project = WriteProject(std::string(4, static_cast<char>(kSelectedBit)));
        const std::string notes = "Shopping: milk, bread\n";
        Dir.Write("notes.txt", notes);
        Dir.Write("news.prj", "[Settings]\nMessageFile=" + std::string(message) +
                                  "\nDBFile=list.txt\nDBFileType=0\nEmailFieldString=Email\n"
                                  "EmailFieldIndex=2\nHelperFile=news.prh\nLastIndexSent=0\n");
        Dir.Write("settings.ini",
                  "[Settings]\nReturnAddress=me@example.com\nSMTPServer=localhost\n");
        const std::string projectFile = CTempDir::Read(project);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"list", project},
              {"select", project, "--query", "City", "=", "Oslo"},
              {"send", project, "--outbox", Dir.File("out"), "--allow-empty"}}) {
            const CCliResult r = Cli(args);
            EXPECT_EQ(0, r.ExitCode) << args[0] << ": " << r.Err;
        }
        EXPECT_EQ(CTempDir::Read(Dir.File("notes.txt")), notes);
        EXPECT_EQ(CTempDir::Read(Dir.File("list.txt")), kList);
        // Its keys as they were; only the stamp of the list the statuses belong to is added.
        EXPECT_EQ(CTempDir::Read(project).rfind(projectFile + "\n[List]\n", 0), 0u)
            << CTempDir::Read(project);
    }
}

// A project whose statuses were written once does not pass off a lost status file as
// "nothing selected".
TEST_F(ProjectCommandsTest, StatusFileMissingOrCutShortIsSaid) {
    for (const std::string& damage : {std::string("deleted"), std::string("cut short")}) {
        SCOPED_TRACE(damage);
        fs::remove_all(Dir.Path() / "proj");
        const std::string project = NewProject();  // new writes the statuses and the list stamp
        const std::string status = Dir.File("proj/news.prh");
        if (damage == "deleted")
            fs::remove(status);
        else
            fs::resize_file(status, 2);
        const CCliResult r = Cli({"list", project});
        EXPECT_EQ(0, r.ExitCode) << r.Err;
        EXPECT_NE(r.Err.find("is missing or cut short"), std::string::npos) << r.Err;
    }
}

TEST_F(ProjectCommandsTest, ClearStatusKeepsTheSelection) {
    const std::string flags{static_cast<char>(kSelectedBit | StatusSent),
                            static_cast<char>(StatusBadAddress),
                            static_cast<char>(kSelectedBit | StatusPaused), static_cast<char>(5)};
    const std::string project = WriteProject(flags);

    CCliResult before = Cli({"list", project, "--json"});
    EXPECT_NE(std::string::npos,
              before.Out.find("\"index\": 0, \"selected\": true, \"status\": \"sent\""));
    EXPECT_NE(std::string::npos,
              before.Out.find("\"index\": 1, \"selected\": false, \"status\": \"bad-address\""));
    EXPECT_NE(std::string::npos,
              before.Out.find("\"index\": 2, \"selected\": true, \"status\": \"paused\""));
    EXPECT_NE(std::string::npos,
              before.Out.find("\"index\": 3, \"selected\": false, \"status\": 5,"));
    EXPECT_NE(std::string::npos, Cli({"list", project}).Out.find("3\t-\t5\tDee"));

    CCliResult r = Cli({"select", project, "--clear-status"});
    EXPECT_EQ(0, r.ExitCode) << r.Err;
    EXPECT_EQ("2 Selected\n", r.Out);
    const std::string status = CTempDir::Read(Dir.File("news.prh"));
    ASSERT_EQ(kStatusFileSize, status.size());
    EXPECT_EQ(std::string("\x80\x00\x80\x00", 4), status.substr(0, 4));
}

// The list is not valid UTF-8 as a whole, so all of it is read as Windows-1252: its UTF-8
// bytes too come out as the characters Windows-1252 gives them.
TEST_F(ProjectCommandsTest, JsonEscapesWhatIsNotPlainText) {
    Dir.Write("list.txt", std::string("A\tB\tC\tD\tE\tF\tG\n") +
                              "q\"uote\tback\\slash\tctl\x01x\tcaf\xc3\xa9\tbad\xe9"
                              "byte\t\xf0\x9f\x98\x80\t\xc0\xaf\n");
    Dir.Write("news.txt", "");
    Dir.Write("news.prh", std::string(kStatusFileSize, '\0'));
    const std::string project =
        Dir.Write("news.prj",
                  "[Settings]\nMessageFile=news.txt\nDBFile=list.txt\nDBFileType=0\n"
                  "EmailFieldIndex=0\nHelperFile=news.prh\n");
    CCliResult r = Cli({"list", project, "--json"});
    EXPECT_EQ(0, r.ExitCode) << r.Err;
    EXPECT_NE(std::string::npos,
              r.Out.find("\"values\": [\"q\\\"uote\", \"back\\\\slash\", \"ctl\\u0001x\", "
                         "\"caf\xc3\x83\xc2\xa9\", \"bad\xc3\xa9"
                         "byte\", \"\xc3\xb0\xc5\xb8\xcb\x9c\xe2\x82\xac\", "
                         "\"\xc3\x80\xc2\xaf\"]"))
        << r.Out;
}

TEST_F(ProjectCommandsTest, ProjectThatCannotBeOpened) {
    Dir.Write("list.txt", kList);
    const std::vector<std::string> projects{
        Dir.File("missing.prj"),
        Dir.Write("empty.prj", ""),
        Dir.Write("nohelper.prj", "[Settings]\nMessageFile=news.txt\nDBFile=list.txt\n"),
        Dir.Write("short.prj", "[Settings]\nMessageFile=ab\nHelperFile=news.prh\n"),
        Dir.File("folder.prj"),
    };
    fs::create_directory(Dir.File("folder.prj"));
    for (const std::string& project : projects) {
        for (const std::vector<std::string>& command : {std::vector<std::string>{"list", project},
                                                        {"list", project, "--json"},
                                                        {"select", project, "--all"}}) {
            SCOPED_TRACE(command[0] + " " + project);
            CCliResult r = Cli(command);
            EXPECT_EQ(2, r.ExitCode);
            EXPECT_EQ("tavrolin-cli: Error loading project\n", r.Err);
            EXPECT_EQ("", r.Out);
        }
    }
    EXPECT_FALSE(fs::exists(Dir.File("missing.prj")));
    EXPECT_EQ("", CTempDir::Read(Dir.File("empty.prj")));
}

TEST_F(ProjectCommandsTest, AListThatCannotBeReadIsNamedAndStopsEveryCommand) {
    const std::string project = NewProject();
    const std::string list = Dir.File("data/list.txt");
    fs::rename(list, Dir.File("data/moved.txt"));
    const std::string statusBefore = CTempDir::Read(Dir.File("proj/news.prh"));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list", project},
          {"select", project, "--all"},
          {"preview", project},
          {"send", project, "--restart", "--outbox", Dir.File("outbox")}}) {
        SCOPED_TRACE(command[0]);
        CCliResult r = Cli(command);
        EXPECT_EQ(2, r.ExitCode);
        EXPECT_EQ("tavrolin-cli: The list " + list + " cannot be read: not found.\n", r.Err);
        EXPECT_EQ("", r.Out);
    }
    EXPECT_EQ(statusBefore, CTempDir::Read(Dir.File("proj/news.prh")));
    EXPECT_FALSE(fs::exists(Dir.File("outbox")));
}

TEST_F(ProjectCommandsTest, UsageErrorsAreOneLineAndChangeNothing) {
    const std::string project = WriteProject(std::string(1, static_cast<char>(kSelectedBit)));
    const std::string projectBefore = CTempDir::Read(project);
    const std::string statusBefore = CTempDir::Read(Dir.File("news.prh"));
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frobnicate"},
        {"list"},
        {"select", project},
        {"select", project, "--all", "--none"},
        {"select", project, "--query", "Email", "~", "x"},
        {"select", project, "--query", "Nope", "=", "x"},
        {"select", project, "--query", "Email", "="},
        {"select", project, "--and", "Email", "=", "x"},
        {"select", project, "--query", "City", "=", "Oslo", "--and", "Nope", "=", "x"},
        {"select", project, "--query", "City", "=", "a", "--and", "City", "=", "b", "--or", "City",
         "=", "c"},
        {"new", "n.prj", "--list", "list.txt", "--type", "tab", "--email-field", "Nope"},
        {"new", "n.prj", "--list", "list.txt", "--type", "xls", "--email-field", "Email"},
        {"new", "n.prj", "--list", "list.dat", "--email-field", "Email"},  // no type for .dat
        {"new", "n.prj", "--list", "list.txt", "--type", "tab", "--email-field", "Email",
         "--message", "./list.txt"},
        {"new", "n.prj", "--list", "missing.txt", "--type", "tab", "--email-field", "Email"},
        {"new", "n.prj", "--type", "tab", "--email-field", "Email"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string name;
        for (const std::string& a : args)
            name += a + " ";
        SCOPED_TRACE(name);
        CCliResult r = Cli(args);
        EXPECT_EQ(1, r.ExitCode);
        EXPECT_EQ(0u, r.Err.rfind("tavrolin-cli: ", 0)) << r.Err;
        ASSERT_FALSE(r.Err.empty());
        EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << r.Err;
    }
    EXPECT_EQ(projectBefore, CTempDir::Read(project));
    EXPECT_EQ(statusBefore, CTempDir::Read(Dir.File("news.prh")));
    EXPECT_FALSE(fs::exists(Dir.File("n.prj")));

    // A misspelt command or option is named, not reported as a missing command.
    EXPECT_EQ("tavrolin-cli: unknown command \"frobnicate\" (see tavrolin-cli --help)\n",
              Cli({"frobnicate"}).Err);
    EXPECT_EQ("tavrolin-cli: unknown option \"--frobnicate\" (see tavrolin-cli --help)\n",
              Cli({"--frobnicate"}).Err);
}

TEST_F(ProjectCommandsTest, NewRefusesFoldersBeforeWritingAnything) {
    Dir.Write("list.txt", kList);
    fs::create_directory(Dir.File("folder"));
    struct CCase {
        std::vector<std::string> Args;
        std::string Error;
    };
    const CCase cases[] = {
        {{"--list", "folder"},
         "tavrolin-cli: The list " + Dir.File("folder") + " cannot be read: not a regular file."},
        {{"--list", "list.txt", "--message", "folder"},
         "tavrolin-cli: the message file " + Dir.File("folder") + " is a folder"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.Error);
        std::vector<std::string> args{"new", "n.prj", "--type", "tab", "--email-field", "Email"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        CCliResult r = Cli(args);
        EXPECT_EQ(1, r.ExitCode);
        EXPECT_EQ(c.Error + "\n", r.Err);
        EXPECT_FALSE(fs::exists(Dir.File("n.prj")));
        EXPECT_FALSE(fs::exists(Dir.File("n.prh")));
    }
}

TEST_F(ProjectCommandsTest, CopiedDemoProjectWorksFromItsNewFolder) {
    const fs::path copy = Dir.Path() / "copies" / "demo";
    fs::create_directories(copy.parent_path());
    fs::copy(fs::path(TAVROLIN_SOURCE_DIR) / "examples" / "demo", copy,
             fs::copy_options::recursive);
    const std::string project = (copy / "demo.prj").string();

    CCliResult listed = Cli({"list", project}, "/");
    EXPECT_EQ(0, listed.ExitCode) << listed.Err;
    EXPECT_EQ(0u, listed.Out.rfind("First\tLast\tEmail\tCity\n", 0)) << listed.Out;
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}), SelectedIn(listed.Out));

    CCliResult selected =
        Cli({"select", "copies/demo/demo.prj", "--query", "Email", "valid-email", ""});
    EXPECT_EQ(0, selected.ExitCode) << selected.Err;
    EXPECT_EQ("7 Selected\n", selected.Out);
    // Saved with its paths still relative, so the folder stays movable.
    CProfileFile saved(project);
    EXPECT_EQ("demo.txt", saved.GetString("Settings", "MessageFile", ""));
    EXPECT_EQ("contacts.txt", saved.GetString("Settings", "DBFile", ""));
    EXPECT_EQ("demo.prh", saved.GetString("Settings", "HelperFile", ""));
    EXPECT_EQ(CTempDir::Read((fs::path(TAVROLIN_SOURCE_DIR) / "examples/demo/demo.txt").string()),
              CTempDir::Read((copy / "demo.txt").string()));
}

}  // namespace
