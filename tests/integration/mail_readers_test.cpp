// SPDX-License-Identifier: GPL-3.0-or-later
// Every kind of mail the program makes, read by software of others: Python's email package in
// strict mode, and SpamAssassin.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "SendProject.h"

namespace {

struct CMailKind {
    const char* Name;
    const char* Format;  // message --format
    std::string Body;
    std::string Attachment;  // a file name: Übersicht.txt (UTF-8 text) or logo.png; "" none
    std::string Structure;   // the MIME tree as mail_checks.py prints it
    std::string Skipped;     // why the case cannot run yet ("" when it runs)
};

// A 1x1 PNG.
const char kPng[] =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\r"
    "IDATx\x9c"
    "c\xf8\x0f\0\0\x01\x01\0\x05\x18\xd8"
    "N\0\0\0\0IEND\xae"
    "B`\x82";

const std::string kSubject = "Grüße aus Köln, [[First]]";

const CMailKind kKinds[] = {
    {"Text", "text", "Liebe Grüße, [[First]]!\r\nBis bald in Łódź.", "", "text/plain", ""},
    {"Markdown", "markdown",
     "# Einladung\r\n\r\nLiebe **[[First]]**, wir feiern im *Café Müller*.\r\n\r\n"
     "- Beginn: 19 Uhr\r\n- Ort: Hauptstraße 5\r\n",
     "", "multipart/alternative(text/plain,text/html)", ""},
    {"Html", "html", "<html><body><p>Liebe <b>[[First]]</b>, Grüße aus Köln.</p></body></html>", "",
     "multipart/alternative(text/plain,text/html)", ""},
    {"TextWithAttachment", "text", "Anbei die Übersicht, [[First]].", "Übersicht.txt",
     "multipart/mixed(text/plain,text/plain)", ""},
    {"MarkdownWithAttachment", "markdown", "Anbei die **Übersicht**, [[First]].", "Übersicht.txt",
     "multipart/mixed(multipart/alternative(text/plain,text/html),text/plain)", ""},
    {"InlineImage", "html",
     "<html><body><p>Hallo [[First]]</p><img src=\"cid:logo.png\" alt=\"Logo\"></body></html>",
     "logo.png", "multipart/related(multipart/alternative(text/plain,text/html),image/png)", ""},
    // The bulk mail of the README: List-Id, List-Unsubscribe and one-click.
    {"ListIdSet", "markdown", "Neues aus dem Verein, [[First]].", "",
     "multipart/alternative(text/plain,text/html)", ""},
};

// The rules of SpamAssassin that say a mail is made wrongly; none may fire.
const char* const kMisbuilt[] = {
    "MISSING_DATE",         "MISSING_MID",       "MISSING_FROM",          "MISSING_HEADERS",
    "INVALID_DATE",         "INVALID_MSGID",     "MIME_HTML_ONLY",        "MPART_ALT_DIFF",
    "MPART_ALT_DIFF_COUNT", "MIME_QP_LONG_LINE", "HTML_MIME_NO_HTML_TAG", "LIST_PARTIAL_SHORT_MSG"};

struct CChecked {
    int ExitCode = -1;
    std::string Out;
};

CChecked RunChecks(const CSendProject& project, const std::string& mode, const std::string& file) {
    CChildProcess checks;
    const std::string out = project.Dir.File(mode + ".out");
    CChecked result;
    if (!checks.Start({"/usr/bin/python3",
                       std::string(TAVROLIN_TEST_DIR) + "/integration/mail_checks.py", mode, file},
                      {}, out, project.Dir.File(mode + ".err")))
        return result;
    if (const auto end = checks.Wait(std::chrono::seconds(120)))
        result.ExitCode = end->ExitCode;
    result.Out = CTempDir::Read(out) + CTempDir::Read(project.Dir.File(mode + ".err"));
    return result;
}

class MailReadersTest : public ::testing::TestWithParam<CMailKind> {
protected:
    // The first record's mail as the dry run writes it (a server without 8BITMIME gets it so).
    std::string MakeMail() {
        const CMailKind& kind = GetParam();
        if (kind.Attachment == "Übersicht.txt")
            Project.Dir.Write(kind.Attachment, "Inhalt der Übersicht: Grüße\n");
        if (kind.Attachment == "logo.png")
            Project.Dir.Write(kind.Attachment, std::string(kPng, sizeof kPng - 1));
        Project.Write({{"Jörg", "joerg@example.com"}}, kSubject, kind.Body,
                      kind.Attachment.empty() ? "" : Project.Dir.File(kind.Attachment));
        Project.Settings["RealName"] = "Åsa Öberg";
        Project.WriteSettings();
        const auto format = Project.Run({"message", Project.ProjectPath, "--format", kind.Format,
                                         "--subject-placeholders", "on"});
        EXPECT_EQ(format.ExitCode, 0) << format.Err;
        if (std::string(kind.Name) == "ListIdSet") {
            const auto lists = Project.Run(
                {"message", Project.ProjectPath, "--list-id", "Club news <news.club.example.org>",
                 "--list-unsubscribe",
                 "https://club.example.org/unsubscribe?who=[[Email]], "
                 "mailto:leave@club.example.org?subject=unsubscribe"});
            EXPECT_EQ(lists.ExitCode, 0) << lists.Err;
        }
        const auto dry = Project.Run({"send", Project.ProjectPath, "--dry-run",
                                      Project.Dir.File("dry"), "--allow-unknown-fields"});
        EXPECT_EQ(dry.ExitCode, 0) << dry.Err << dry.Out;
        return Project.Dir.File("dry") + "/0001-0.eml";
    }

    CSendProject Project;
};

TEST_P(MailReadersTest, PythonsStrictParserReadsTheStructure) {
    if (!GetParam().Skipped.empty())
        GTEST_SKIP() << GetParam().Skipped;
    const std::string mail = MakeMail();
    const CChecked checked = RunChecks(Project, "structure", mail);
    ASSERT_EQ(checked.ExitCode, 0) << checked.Out;
    EXPECT_EQ(checked.Out, GetParam().Structure +
                               " | Grüße aus Köln, Jörg | Åsa Öberg <ann.sender@example.com>\n");
}

TEST_P(MailReadersTest, SpamAssassinFindsNothingMisbuilt) {
    if (!GetParam().Skipped.empty())
        GTEST_SKIP() << GetParam().Skipped;
    const std::string mail = MakeMail();
    const CChecked checked = RunChecks(Project, "spam", mail);
    if (checked.ExitCode == 77)
        GTEST_SKIP() << checked.Out;
    ASSERT_EQ(checked.ExitCode, 0) << checked.Out;
    std::istringstream words(checked.Out);
    double score = 0;
    ASSERT_TRUE(words >> score) << checked.Out;
    std::vector<std::string> fired;
    for (std::string rule; words >> rule;)
        fired.push_back(rule);
    for (const char* rule : kMisbuilt)
        EXPECT_EQ(std::find(fired.begin(), fired.end(), rule), fired.end())
            << rule << ": " << checked.Out;
    if (std::string(GetParam().Name) == "Markdown") {
        EXPECT_LE(score, 0.5) << checked.Out;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MailReadersTest, ::testing::ValuesIn(kKinds),
                         [](const auto& kind) { return std::string(kind.param.Name); });

}  // namespace
