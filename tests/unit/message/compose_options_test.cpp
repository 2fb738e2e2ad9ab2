// SPDX-License-Identifier: GPL-3.0-or-later
// The message options in the composed mail: address lists, subject placeholders, header
// lines of the project's own, the trailer switch.
#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MergeFixture.h"
#include "message/Trailer.h"
#include "support/ParsedMail.h"

namespace {

// Sets message options on a document with a small list and checks how they change the composed
// mail. SetOptions replaces the document's whole option set, so a test fills a CMessageOptions,
// stores it and composes after that. The inherited Compose gives the mail's bytes for ParseMail,
// Result gives just the error code, and Mail gives the envelope's copy recipients, which the bytes
// cannot show. Tests pick a record by index for the kind of Boss value it has.
class ComposeOptionsTest : public MergeFixture {
protected:
    // The Boss column drives the cases: record 0 has a usable address, record 1 an empty value,
    // record 2 text that is no address, and record 3 a lone \r followed by what looks like a Bcc
    // line. That \r stays part of the value, because rows end at \n.
    void SetUp() override {
        // Fields First, Last, Email, Id, Boss; record 0 is Ann Lee with a boss.
        LoadList(
            "First\tLast\tEmail\tId\tBoss\n"
            "Ann\tLee\tann@example.com\t17\tbea@example.com\n"
            "Bob\tRay\tbob@example.org\t18\t\n"
            "Cy\tDo\tcy@example.org\t19\tnot an address\n"
            "Di\tPo\tdi@example.org\t20\tdi\rBcc: evil@example.net\n");
        Doc.SetSubject("News for [[First]]");
        Doc.SetBody("Dear [[First]],\r\nhello.");
    }
    void SetOptions(const CMessageOptions& options) { Doc.SetMessageOptions(options); }
    // Discards the mail and returns the reason alone, which stays None when composing succeeds. A
    // caller that also wants the message text passes a string for it.
    ComposeError Result(int index, std::string* error = nullptr) {
        std::string out;
        ComposeError reason = ComposeError::None;
        CComposeOptions options;
        ComposeMessage(index, out, options, error, &reason);
        return reason;
    }
    CComposedMail Mail(int index) {
        // Open views may hold edits the document does not have yet, so they are stored before the
        // template is taken from it.
        Doc.StoreMessageViews();
        CRecordValues record;
        Doc.ReadRecord(index, record);
        CComposedMail mail;
        // Recorded without stopping, as a function that returns a value cannot use ASSERT.
        EXPECT_EQ(
            ComposeRecordMail(CMergeTemplate(Doc.MessageTemplate()), record,
                              {Window.Config.RealName, Window.Config.ReturnAddress}, {}, mail),
            ComposeError::None);
        return mail;
    }
};

// By default the trailer is added and the subject keeps its placeholder as typed, although the
// body is merged.
TEST_F(ComposeOptionsTest, DefaultsComposeTheMailAsBefore) {
    const CMessageOptions defaults;
    SetOptions(defaults);
    const std::string mail = Compose(0);
    const CParsedMail parsed = ParseMail(mail);
    EXPECT_EQ(parsed.Subject, "News for [[First]]");
    EXPECT_EQ(parsed.Structure, "text/plain");
    EXPECT_EQ(parsed.Text, "Dear Ann,\r\nhello." + MailTrailer());
    EXPECT_TRUE(parsed.Cc.empty());
    // Header gives an empty string for a header the mail does not have.
    EXPECT_EQ(parsed.Header("Reply-To"), "");
}

TEST_F(ComposeOptionsTest, AddressListsReachHeaderAndEnvelopeButBccOnlyTheEnvelope) {
    CMessageOptions options;
    options.Cc = "\"Lee, Office\" <office@example.com>; [[Boss]]";
    options.Bcc = "archive@example.com, [[Email]]";
    options.ReplyTo = "Help Desk <help@example.com>";
    SetOptions(options);

    const std::string mail = Compose(0);
    const CParsedMail parsed = ParseMail(mail);
    ASSERT_TRUE(parsed.Parsed);
    EXPECT_EQ(
        parsed.HeaderNames(),
        (std::vector<std::string>{"To", "Cc", "From", "Reply-To", "Subject", "Date", "Message-ID",
                                  "MIME-Version", "Content-Type", "Content-Transfer-Encoding"}));
    EXPECT_EQ(parsed.Cc, (std::vector<std::string>{"office@example.com", "bea@example.com"}));
    EXPECT_EQ(parsed.CcNames[0], "Lee, Office");
    EXPECT_EQ(parsed.ReplyTo, std::vector<std::string>{"help@example.com"});
    // Searches the whole mail, so neither the address nor the header name may turn up in any part
    // of it.
    EXPECT_EQ(mail.find("archive@"), std::string::npos);
    EXPECT_EQ(mail.find("Bcc"), std::string::npos);
    // The record's own address is To already; it goes into the envelope once.
    EXPECT_EQ(
        Mail(0).CopyRecipients,
        (std::vector<std::string>{"office@example.com", "bea@example.com", "archive@example.com"}));
    // A placeholder with an empty value gives no address.
    EXPECT_EQ(ParseMail(Compose(1)).Cc, std::vector<std::string>{"office@example.com"});
}

// A send run prepares the message once and merges every record with it: each record's mail
// must be the one its own merge gives, whatever records came before.
TEST_F(ComposeOptionsTest, MessagePreparedOnceMergesEachRecordAsItsOwnMergeDoes) {
    CMessageOptions options;
    options.Cc = "[[Boss]]";
    options.Bcc = "archive@example.com";
    options.ReplyTo = "Desk <desk@example.com>";
    options.SubjectPlaceholders = true;
    options.Headers = {{"X-Id", "[[Id]]"}, {"X-Fixed", "same"}};
    SetOptions(options);
    Doc.SetSubject("For [[First]] [[Nobody]]");
    // Covers the awkward brackets. In "[[[Id]]]" the outer pair is text around a placeholder and
    // gives "[17]"; "[[Id]" is not closed and stays as typed. So does [[Nobody]] in the subject,
    // which names no field.
    Doc.SetBody("[[First]] [[Last]]: [[Boss]] [[[Id]]] [[Id]");
    Doc.StoreMessageViews();
    const CMessageTemplate message = Doc.MessageTemplate();
    const CMergeTemplate prepared(message);
    const CSender sender{"Sender", "sender@example.com"};
    // Both compositions need the same date and ID, or their texts would differ even when the merge
    // agrees.
    CComposeOptions fixed;
    fixed.Date = 1700000000;
    fixed.MessageId = "id@example.com";
    // Record 3 fails because its Boss is no usable address, and record 0 comes again after it, so
    // anything left over from another record or from a failed merge would show.
    for (int index : {0, 1, 3, 0}) {
        CRecordValues record;
        Doc.ReadRecord(index, record);
        CComposedMail once, own;
        const ComposeError onceResult = ComposeRecordMail(prepared, record, sender, fixed, once);
        const ComposeError ownResult =
            ComposeRecordMail(CMergeTemplate(message), record, sender, fixed, own);
        // Compares the two results with each other instead of expecting None, since record 3 has
        // to fail both ways.
        EXPECT_EQ(onceResult, ownResult) << index;
        EXPECT_EQ(once.Text, own.Text) << index;
        EXPECT_EQ(once.CopyRecipients, own.CopyRecipients) << index;
    }
    CRecordValues ann;
    Doc.ReadRecord(0, ann);
    EXPECT_EQ(prepared.Body(ann), "Ann Lee: bea@example.com [17] [[Id]");
    EXPECT_EQ(prepared.Subject(ann), "For Ann [[Nobody]]");
}

TEST_F(ComposeOptionsTest, AddressThatFailsTheTestMakesTheRecordABadAddress) {
    CMessageOptions options;
    options.Cc = "[[Boss]]";
    SetOptions(options);
    std::string error;
    EXPECT_EQ(Result(2, &error), ComposeError::UnusableAddress);
    // The message quotes the offending value, so the user can find it in the list.
    EXPECT_NE(error.find("not an address"), std::string::npos) << error;
    // A line break in a value never becomes a header of its own.
    EXPECT_EQ(Result(3), ComposeError::UnusableAddress);

    const struct {
        const char* List;
        ComposeError Expected;
    } lists[] = {
        {"a@example.com, b@example.org", ComposeError::None},
        {"Ann <a@example.com>", ComposeError::None},
        {"", ComposeError::None},
        {"a@example.com,,", ComposeError::None},
        {"nobody", ComposeError::UnusableAddress},
        {"team: a@example.com, b@example.com;", ComposeError::UnusableAddress},
        {"a@localhost", ComposeError::UnusableAddress},
        {"_a@example.com", ComposeError::UnusableAddress},
        {"a@example.com (Ann), Bob (home) <b@example.org>", ComposeError::None},
        // A comment that never closes would drop the address before it and all after it.
        {"a@example.com, b@example.org (", ComposeError::UnusableAddress},
        {"a@example.com (Ann, b@example.org", ComposeError::UnusableAddress},
        // A backslash escapes a parenthesis within a comment.
        {"a@example.com (Ann \\( Lee), b@example.org", ComposeError::None},
        {"b@example.org, a@example.com (Ann \\)", ComposeError::UnusableAddress},
    };
    for (const auto& list : lists) {
        // Emptied so that the result depends on the Reply-To list alone.
        options.Cc = "";
        options.ReplyTo = list.List;
        SetOptions(options);
        EXPECT_EQ(Result(0), list.Expected) << list.List;
    }
}

TEST_F(ComposeOptionsTest, SubjectPlaceholdersAreReplacedWhenAskedAndValuesStayOnOneLine) {
    CMessageOptions options;
    options.SubjectPlaceholders = true;
    SetOptions(options);
    EXPECT_EQ(ParseMail(Compose(0)).Subject, "News for Ann");
    Doc.SetSubject("[[Id]]: [[Boss]]");
    const std::string mail = Compose(3);
    const CParsedMail parsed = ParseMail(mail);
    EXPECT_EQ(parsed.Subject, "20: di Bcc: evil@example.net");
    EXPECT_EQ(parsed.Header("Bcc"), "");
}

TEST_F(ComposeOptionsTest, HeaderLinesAreMergedAndWrittenAsTyped) {
    // Long on purpose. Merged with 17 the link has 67 characters; with the header name, the angle
    // brackets and the comma its line reaches 88, beyond the usual 78, and still it must not be
    // broken or encoded.
    const std::string url =
        "https://lists.example.com/unsubscribe/news/2024/[[Id]]?token=abcdef0123";
    CMessageOptions options;
    options.Headers = {{kListUnsubscribeHeader, "<" + url + ">, <mailto:leave@example.com>"},
                       {kListUnsubscribePostHeader, kOneClickUnsubscribeValue},
                       {"X-Greeting", "Gr\xc3\xbc\xc3\x9f [[First]]"},
                       {"X-Boss", "[[Boss]]"}};
    SetOptions(options);
    const std::string mail = Compose(0);
    const CParsedMail parsed = ParseMail(mail);
    // Encoded words would break the link for the mail readers that act on it.
    EXPECT_EQ(parsed.Header("List-Unsubscribe"),
              "<https://lists.example.com/unsubscribe/news/2024/17?token=abcdef0123>, "
              "<mailto:leave@example.com>");
    EXPECT_EQ(mail.find("=?us-ascii?"), std::string::npos) << mail;
    // Matched with its line ends on both sides, so the header has to stand on one line exactly as
    // typed.
    EXPECT_NE(mail.find("\r\nList-Unsubscribe-Post: List-Unsubscribe=One-Click\r\n"),
              std::string::npos);
    // Folded at the blank, where the long link leaves room.
    EXPECT_NE(mail.find("abcdef0123>,\r\n <mailto:leave@example.com>\r\n"), std::string::npos)
        << mail;
    // Other text is encoded as any header is.
    char* greeting = g_mime_utils_header_decode_text(nullptr, parsed.Header("X-Greeting").c_str());
    EXPECT_STREQ(greeting, "Gr\xc3\xbc\xc3\x9f Ann");
    // The decoder returns a newly allocated string that belongs to the caller.
    g_free(greeting);
    // Holds despite the umlauts in X-Greeting, because they go out as encoded words.
    EXPECT_TRUE(IsAscii(mail));
    // The header lines come after Message-ID, before the content headers.
    EXPECT_LT(mail.find("Message-ID:"), mail.find("List-Unsubscribe:"));
    EXPECT_LT(mail.find("X-Boss:"), mail.find("MIME-Version:"));
    EXPECT_EQ(ParseMail(Compose(3)).Header("X-Boss"), "di Bcc: evil@example.net");
}

// With the trailer off the text stops at the last character of the body, with no line end added.
TEST_F(ComposeOptionsTest, TrailerCanBeLeftOut) {
    CMessageOptions options;
    options.Trailer = false;
    SetOptions(options);
    const CParsedMail parsed = ParseMail(Compose(0));
    EXPECT_EQ(parsed.Text, "Dear Ann,\r\nhello.");
    // Trailer is still false in the reused options, so this checks the switch for both parts of a
    // Markdown mail.
    options.Format = BodyFormat::Markdown;
    SetOptions(options);
    const CParsedMail markdown = ParseMail(Compose(0));
    EXPECT_EQ(markdown.Text, "Dear Ann,\r\nhello.");
    EXPECT_EQ(markdown.Html.find("Varuvevudu"), std::string::npos);
}

}  // namespace
