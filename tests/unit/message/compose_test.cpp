// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergeFixture.h"
#include "message/Trailer.h"
#include "support/ParsedMail.h"

namespace {

// Composes plain-text mails from the fixture's list and checks headers, encodings, line ends,
// trailer and refusals. Where exact bytes matter the tests search the raw mail; elsewhere they
// compare what ParseMail decodes from it. A test changes Doc or Window.Config first and composes
// afterwards, because a composition works from their current state. The inherited Compose uses a
// fixed Message-ID, so tests that want a generated one, or expect an error, call ComposeMessage
// themselves.
class ComposeTest : public MergeFixture {
protected:
    void SetUp() override {
        // Runs first because the tests rely on the list it provides; the subject and body set
        // afterwards then stay in force.
        MergeFixture::SetUp();
        Doc.SetSubject("News for [[First]]");
        Doc.SetBody("Dear [[First]] [[Last]],\r\nyour number is [[Id]].");
    }
};

TEST_F(ComposeTest, HeadersComeInTheirOrderAndAnEmptyLineEndsThem) {
    const std::string mail = Compose(0);
    // A search backwards from position 0 can match only at the very start, so a result of 0 means
    // the mail begins with these lines.
    ASSERT_EQ(mail.rfind("To: ann@example.com\r\nFrom: Mail Desk <desk@tavrolin.test>\r\n"
                         "Subject: News for [[First]]\r\n",
                         0),
              0u)
        << mail;
    const CParsedMail parsed = ParseMail(mail);
    ASSERT_TRUE(parsed.Parsed);
    const std::vector<std::string> expected = {
        "To",         "From",         "Subject",      "Date",
        "Message-ID", "MIME-Version", "Content-Type", "Content-Transfer-Encoding"};
    EXPECT_EQ(parsed.HeaderNames(), expected);
    EXPECT_EQ(parsed.Header("MIME-Version"), "1.0");
    EXPECT_EQ(parsed.MessageId, "fixed@tavrolin.test");
    // The first empty line ends the headers, and the merged body has to follow it directly.
    EXPECT_NE(mail.find("\r\n\r\nDear Ann Lee,"), std::string::npos);
}

TEST_F(ComposeTest, BodyDecodesToTheMergedTextWithTheTrailer) {
    const CParsedMail parsed = ParseMail(Compose(1));
    EXPECT_EQ(parsed.TopType, "text/plain");
    EXPECT_EQ(parsed.TextCharset, "utf-8");
    // The merged text and the trailer are pure ASCII here, so no transfer encoding is needed
    // although the charset is utf-8.
    EXPECT_EQ(parsed.TextEncoding, "7bit");
    EXPECT_EQ(parsed.Text, "Dear Bob Ray,\r\nyour number is 18." + MailTrailer());
    EXPECT_EQ(parsed.Subject, "News for [[First]]");  // the subject is not merged
}

TEST_F(ComposeTest, TrailerFollowsThePlaceholderAtTheVeryEnd) {
    Doc.SetBody("Hello [[Last]]");
    const std::string mail = Compose(0);
    // The trailer brings its own line break and empty line, so it cannot run into a value that
    // ends the body.
    const std::string tail = "Hello Lee\r\n\r\n>>>RU Varuvevudu Vazi Radur by:\r\n>>>";
    EXPECT_NE(mail.find(tail), std::string::npos) << mail;
    // No line end after the trailer's last line.
    EXPECT_EQ(mail.substr(mail.size() - MailTrailer().size()), MailTrailer());
    EXPECT_NE(mail.back(), '\n');
}

TEST_F(ComposeTest, EmptyBodyGivesTheTrailerAlone) {
    Doc.SetBody("");
    EXPECT_EQ(ParseMail(Compose(0)).Text, MailTrailer());
}

TEST_F(ComposeTest, ComposingTwiceIsIdenticalAndLeavesTheMessageAlone) {
    const std::string body = Doc.GetBody();
    const std::string first = Compose(0);
    // Equality is possible only because date and ID are given rather than made anew.
    EXPECT_EQ(Compose(0), first);
    EXPECT_EQ(Doc.GetBody(), body);
    EXPECT_EQ(Doc.GetSubject(), "News for [[First]]");
    // Composing may ask views to store their text but must not make them load it again, which
    // could disturb what the user is typing.
    EXPECT_EQ(MessageView.Loads, 0);
}

TEST_F(ComposeTest, MessageViewsAreStoredBeforeEveryComposition) {
    // A view that puts its edited body into the document when asked to store.
    class CEditingView : public CCountingView {
    public:
        CEditingView(CTavrolinDoc& doc) : CCountingView(false), Doc(doc) {}
        void StoreMessage() override {
            // The base call raises Stores before the body is built from it, so the first
            // composition reads "(1)" and not "(0)".
            CCountingView::StoreMessage();
            Doc.SetBody("Edited for [[First]] (" + std::to_string(Stores) + ")");
        }
        CTavrolinDoc& Doc;
    } editing(Doc);
    Doc.AddView(&editing);

    // Passes only if the views are stored before the body is read: the view writes "Edited for
    // [[First]] (1)", and that new text is then merged with Ann's record.
    EXPECT_EQ(ParseMail(Compose(0)).Text, "Edited for Ann (1)" + MailTrailer());
    EXPECT_EQ(ParseMail(Compose(1)).Text, "Edited for Bob (2)" + MailTrailer());
    EXPECT_EQ(MessageView.Stores, 2);
    // The view is a local object, so the document has to let go of it before the test returns.
    Doc.RemoveView(&editing);
}

TEST_F(ComposeTest, MessageIdsAreUniqueWhenNotGiven) {
    // Neither date nor ID is set, so the composer has to supply both.
    CComposeOptions options;
    std::string first, second;
    ASSERT_TRUE(ComposeMessage(0, first, options));
    ASSERT_TRUE(ComposeMessage(0, second, options));
    const std::string id = ParseMail(first).MessageId;
    EXPECT_NE(id, ParseMail(second).MessageId);
    // The generated part takes 32 characters and "@tavrolin.test" another 14, 46 together. The
    // domain is that of the sender's address.
    EXPECT_EQ(id.size(), 32 + std::string("@tavrolin.test").size()) << id;
    EXPECT_EQ(id.substr(32), "@tavrolin.test");
    EXPECT_FALSE(ParseMail(first).Header("Date").empty());
}

// The C library takes up a changed TZ at tzset, so it is called after setting the variable and
// again after removing it. Berlin is one hour ahead of UTC in November, hence +0100. The zone is
// put back before the comparison, so a mismatch does not carry it into later tests.
TEST_F(ComposeTest, DateIsTheGivenTimeWithAZoneOffset) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    const std::string date = ParseMail(Compose(0)).Header("Date");
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(date, "Tue, 14 Nov 2023 23:13:20 +0100");
}

TEST_F(ComposeTest, SenderNameIsQuotedOrEncodedAsNeeded) {
    struct CNameCase {
        const char* RealName;
        const char* DecodedName;
        const char* FromLine;  // empty: checked by decoding only
    };
    // A comma or parenthesis has a meaning of its own in an address header, so such names need
    // quotes, while "Mail Desk" goes without. A lone \xf6 is not valid UTF-8 and is read as
    // windows-1252, which gives the same decoded name as \xc3\xb6.
    const CNameCase cases[] = {
        {"Lee, Ann", "Lee, Ann", "From: \"Lee, Ann\" <desk@tavrolin.test>\r\n"},
        {"Ann (Sales)", "Ann (Sales)", "From: \"Ann (Sales)\" <desk@tavrolin.test>\r\n"},
        {"Mail Desk", "Mail Desk", "From: Mail Desk <desk@tavrolin.test>\r\n"},
        {"", "", "From: <desk@tavrolin.test>\r\n"},
        {"J\xc3\xb6rg M\xc3\xbcller", "J\xc3\xb6rg M\xc3\xbcller", ""},
        {"J\xf6rg", "J\xc3\xb6rg", ""},  // windows-1252 from an old settings file
    };
    for (const CNameCase& c : cases) {
        Window.Config.RealName = c.RealName;
        const std::string mail = Compose(0);
        if (*c.FromLine) {
            EXPECT_NE(mail.find(c.FromLine), std::string::npos) << mail;
        }
        const CParsedMail parsed = ParseMail(mail);
        EXPECT_EQ(parsed.FromAddress, "desk@tavrolin.test");
        EXPECT_EQ(parsed.FromName, c.DecodedName) << c.RealName;
        EXPECT_TRUE(IsAscii(parsed.Header("From"))) << parsed.Header("From");
    }
}

TEST_F(ComposeTest, NonAsciiSubjectIsEncodedAndDecodesBack) {
    Doc.SetSubject(
        "Gr\xc3\xbc\xc3\x9f"
        "e an [[First]] \xe2\x80\x93 Preise f\xc3\xbcr 2024");
    const std::string mail = Compose(0);
    // Cut at the first empty line, so the ASCII check covers the headers alone.
    const std::string header = mail.substr(0, mail.find("\r\n\r\n"));
    EXPECT_TRUE(IsAscii(header)) << header;
    EXPECT_NE(header.find("=?"), std::string::npos);
    // The placeholder survives encoding and decoding as typed, since the subject is not merged by
    // default.
    EXPECT_EQ(ParseMail(mail).Subject, Doc.GetSubject());
}

TEST_F(ComposeTest, TransferEncodingFollowsTheServersOffer) {
    const std::string umlauts =
        "Gr\xc3\xbc\xc3\x9f"
        "e";
    // The line holding a single dot has to come through unchanged. Doubling it is a matter of the
    // SMTP transfer, not of the composed mail.
    Doc.SetBody(umlauts + ", [[First]]!\r\n.\r\nEnde");
    const std::string expected = umlauts + ", Ann!\r\n.\r\nEnde" + MailTrailer();
    struct CEncodingCase {
        bool Allow8Bit;
        const char* Encoding;
    };
    for (const CEncodingCase c : {CEncodingCase{true, "8bit"}, {false, "quoted-printable"}}) {
        const std::string mail = Compose(0, c.Allow8Bit);
        const CParsedMail parsed = ParseMail(mail);
        EXPECT_EQ(parsed.TextEncoding, c.Encoding);
        EXPECT_EQ(parsed.TextCharset, "utf-8");
        EXPECT_EQ(parsed.Text, expected);
        // With 8bit the umlauts stay as raw bytes; quoted-printable turns them into ASCII.
        EXPECT_EQ(IsAscii(mail), !c.Allow8Bit);
    }
}

TEST_F(ComposeTest, EveryLineEndIsCrLf) {
    // Mixes the line ends a body may hold. Every one becomes a single CRLF: an existing \r\n is
    // not doubled, and "\n\n" gives two, so the empty line is kept.
    Doc.SetBody("lf\nonly\rcr\r\ncrlf\n\n[[First]]");
    const std::string mail = Compose(0, true);
    for (std::size_t i = 0; i < mail.size(); ++i) {
        // Position 0 is tested first so that i - 1 is not read before the start; the next line
        // guards the last position in the same way.
        const bool bareLf = mail[i] == '\n' && (i == 0 || mail[i - 1] != '\r');
        const bool bareCr = mail[i] == '\r' && (i + 1 == mail.size() || mail[i + 1] != '\n');
        ASSERT_FALSE(bareLf || bareCr) << "at " << i << " of " << mail;
    }
    EXPECT_EQ(ParseMail(mail).Text, "lf\r\nonly\r\ncr\r\ncrlf\r\n\r\nAnn" + MailTrailer());
}

TEST_F(ComposeTest, EmptyAddressStillComposes) {
    // The send run rejects it afterwards by its address test.
    Doc.SetEmailFieldIndex(-1);
    EXPECT_EQ(Compose(0).rfind("To: \r\nFrom: ", 0), 0u);
    // Back to the Email column, so the next check meets an empty value rather than a missing
    // field.
    Doc.SetEmailFieldIndex(2);
    EXPECT_EQ(Compose(2).rfind("To: \r\n", 0), 0u);  // "Cy" has no address
}

TEST_F(ComposeTest, NoMainWindowGivesAnEmptySender) {
    Doc.SetMainWindow(nullptr);
    // With no window there are no settings to take a name or address from, so both come out empty.
    EXPECT_NE(Compose(0).find("\r\nFrom: <>\r\n"), std::string::npos);
}

TEST_F(ComposeTest, LineBreaksInHeaderValuesAreRefused) {
    LoadList("First\tEmail\nAnn\tann@example.com\rBcc: all@example.com\nBob\tbob@example.org\n");
    // This list has only two columns, which moves Email from index 2 to 1.
    Doc.SetEmailFieldIndex(1);
    struct CUnsafeCase {
        const char* What;
        std::function<void()> Spoil;
    };
    const CUnsafeCase cases[] = {
        {"address from the list", [] {}},
        {"subject", [&] { Doc.SetSubject("Hi\r\nBcc: all@example.com"); }},
        {"real name", [&] { Window.Config.RealName = "Desk\nBcc: all@example.com"; }},
        {"return address", [&] { Window.Config.ReturnAddress = std::string("d@x.org\0y", 9); }},
    };
    for (const CUnsafeCase& c : cases) {
        c.Spoil();
        // Ann's address already holds the line break, so the other cases use Bob's record, whose
        // own address is fine.
        const int record = std::string(c.What) == "address from the list" ? 0 : 1;
        // Filled beforehand so that the emptiness check shows a refusal clears the output.
        std::string out = "old", error;
        ComposeError reason = ComposeError::None;
        EXPECT_FALSE(ComposeMessage(record, out, {}, &error, &reason)) << c.What;
        EXPECT_EQ(reason, ComposeError::UnsafeHeaderValue) << c.What;
        EXPECT_TRUE(out.empty()) << c.What;
        EXPECT_FALSE(error.empty()) << c.What;
    }
}

}  // namespace
