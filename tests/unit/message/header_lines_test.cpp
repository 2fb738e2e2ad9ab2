// SPDX-License-Identifier: GPL-3.0-or-later
// The header lines of a mail as strict readers see them: no line over 998 octets, long words
// encoded or refused, unsubscribe links that stay links whatever the list holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MergeFixture.h"
#include "message/ListHeaders.h"

namespace {

const std::string kLongWord(1200, 'w');

// Words of 40 letters and a blank, 3000 characters in all.
std::string SpacedText() {
    std::string text;
    while (text.size() < 3000)
        text += std::string(40, 's') + ' ';
    text.pop_back();
    return text;
}

// The longest line of the mail's header, its CR LF not counted.
std::size_t LongestHeaderLine(const std::string& mail) {
    const std::size_t headerEnd = mail.find("\r\n\r\n");
    std::size_t longest = 0;
    for (std::size_t start = 0; start < headerEnd;) {
        const std::size_t end = mail.find("\r\n", start);
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

// name's value as Python's email package reads mail in strict mode: unfolded and decoded,
// the display name of the first address for address headers. "<defect>" when it refuses
// the mail.
std::string StrictlyRead(CTempDir& dir, const std::string& mail, const std::string& name) {
    const std::string path = dir.Write("mail.eml", mail);
    const std::string script =
        "import sys, email, email.policy\n"
        "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.strict)\n"
        "v = m[sys.argv[2]]\n"
        "a = getattr(v, 'addresses', None)\n"
        "sys.stdout.write(a[0].display_name if a else str(v))\n";
    const std::string scriptPath = dir.Write("read.py", script);
    const std::string command = "python3 '" + scriptPath + "' '" + path + "' '" + name + "' 2>&1";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "<no python>";
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    return ::pclose(pipe) == 0 ? out : "<defect> " + out;
}

class HeaderLinesTest : public MergeFixture {
protected:
    void SetUp() override {
        // The fixture takes the addresses from the third field.
        LoadList(
            "First\tLast\tEmail\tLong\tSpaced\tUrl\tName\n"
            "Ann\tLee\tann@example.com\t" +
            kLongWord + "\t" + SpacedText() +
            "\thttps://example.org/out?u=1\t\xc5\x81ukasz W\xc3\xb3jcik-\xc3\x98rsted\n"
            "Bob\tRay\tbob@example.org\tx\ty\tx>, <https://evil.example/unsub\tBob\n"
            "Cy\tDo\tcy@example.org\tx\ty\tjavascript:alert(1)\tCy\n");
    }
    void SetHeaders(std::vector<CHeaderLine> headers) {
        CMessageOptions options;
        options.Headers = std::move(headers);
        Doc.SetMessageOptions(options);
    }
};

// Every header the program writes, with a value too long for one line: what a strict reader
// gets back, or the refusal naming the header.
TEST_F(HeaderLinesTest, NoLineIsOver998OctetsAndLongValuesReadBackWhole) {
    const std::string longUrl = "<https://example.com/u/" + kLongWord + ">";
    struct CCase {
        const char* What;
        std::string Subject, RealName, Cc, ReplyTo;
        std::vector<CHeaderLine> Headers;
        std::string Header;    // the header to read back
        std::string Expected;  // its value; "" when the record is refused
    };
    const CCase cases[] = {
        {"subject", "[[Long]]", "", "", "", {}, "Subject", kLongWord},
        {"sender name", "Hi", kLongWord, "", "", {}, "From", kLongWord},
        {"cc name", "Hi", "", "[[Long]] <cc@example.com>", "", {}, "Cc", kLongWord},
        {"reply-to name", "Hi", "", "", "[[Long]] <desk@example.com>", {}, "Reply-To", kLongWord},
        {"custom word", "Hi", "", "", "", {{"X-Long", "[[Long]]"}}, "X-Long", kLongWord},
        {"custom words", "Hi", "", "", "", {{"X-Spaced", "[[Spaced]]"}}, "X-Spaced", SpacedText()},
        {"custom non-ASCII",
         "Hi",
         "",
         "",
         "",
         {{"X-Name", "[[Name]] [[Long]]"}},
         "X-Name",
         "\xc5\x81ukasz W\xc3\xb3jcik-\xc3\x98rsted " + kLongWord},
        {"two long links fold at the blank",
         "Hi",
         "",
         "",
         "",
         {{"List-Unsubscribe", "<https://example.com/" + std::string(900, 'a') +
                                   ">, <mailto:out@example.com?subject=" + std::string(900, 'b') +
                                   ">"}},
         "List-Unsubscribe",
         "<https://example.com/" + std::string(900, 'a') +
             ">, <mailto:out@example.com?subject=" + std::string(900, 'b') + ">"},
        {"one long link", "Hi", "", "", "", {{"List-Unsubscribe", longUrl}}, "", ""},
        {"long link from the list",
         "Hi",
         "",
         "",
         "",
         {{"List-Unsubscribe", "<https://example.com/u/[[Long]]>"}},
         "",
         ""},
        {"long list name", "Hi", "", "", "", {{"List-Id", "[[Long]] <news.example.org>"}}, "", ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.What);
        CMessageOptions options;
        options.SubjectPlaceholders = true;
        options.Cc = c.Cc;
        options.ReplyTo = c.ReplyTo;
        options.Headers = c.Headers;
        Doc.SetMessageOptions(options);
        Doc.SetSubject(c.Subject);
        Window.Config.RealName = c.RealName;
        std::string mail, error;
        ComposeError reason = ComposeError::None;
        ComposeMessage(0, mail, {}, &error, &reason);
        if (c.Expected.empty()) {
            EXPECT_EQ(reason, ComposeError::UnusableHeaderLine);
            EXPECT_NE(error.find(c.Headers[0].Name), std::string::npos) << error;
            EXPECT_NE(error.find("998"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(reason, ComposeError::None) << error;
        EXPECT_LE(LongestHeaderLine(mail), 998u);
        std::string read = StrictlyRead(Dir, mail, c.Header);
        // Python keeps the blanks between the encoded words of a display name; the long
        // names here have none of their own.
        if (c.Header == "From" || c.Header == "Cc" || c.Header == "Reply-To")
            std::erase(read, ' ');
        EXPECT_EQ(read, c.Expected);
    }
}

// Short lines stay as they were always written: unencoded ASCII, folded at blanks only.
TEST_F(HeaderLinesTest, ShortAsciiLinesStayUnencoded) {
    SetHeaders({{"X-Campaign", "spring " + std::string(100, 'c')}});
    const std::string mail = Compose(0);
    EXPECT_NE(mail.find("\r\nX-Campaign: spring\r\n " + std::string(100, 'c') + "\r\n"),
              std::string::npos)
        << mail;
}

// A value inside a link is percent-encoded; one that is a whole target must be an https or
// mailto link, else the record is refused: no value can end a link or add another.
TEST_F(HeaderLinesTest, ListValuesCannotBreakOutOfUnsubscribeLinks) {
    const struct {
        std::string Value;
        int Record;
        std::string Expected;  // "" when refused
    } cases[] = {
        {"<https://example.com/u?n=[[Name]]>", 0,
         "<https://example.com/u?n=%C5%81ukasz%20W%C3%B3jcik-%C3%98rsted>"},
        {"<mailto:out@example.com?subject=[[Url]]>", 1,
         "<mailto:out@example.com?subject=x%3E%2C%20%3Chttps%3A%2F%2Fevil.example%2Funsub>"},
        {"<[[Url]]>", 0, "<https://example.org/out?u=1>"},
        {"<[[Url]]>", 1, ""},
        {"<[[Url]]>", 2, ""},
        {"<[[Email]]>", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value + " / record " + std::to_string(c.Record));
        SetHeaders({{"List-Unsubscribe", c.Value}});
        std::string mail, error;
        ComposeError reason = ComposeError::None;
        ComposeMessage(c.Record, mail, {}, &error, &reason);
        if (c.Expected.empty()) {
            EXPECT_EQ(reason, ComposeError::UnusableHeaderLine);
            EXPECT_NE(error.find("List-Unsubscribe"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(reason, ComposeError::None) << error;
        EXPECT_NE(mail.find("\r\nList-Unsubscribe: " + c.Expected + "\r\n"), std::string::npos)
            << mail;
        EXPECT_EQ(mail.find("=?"), std::string::npos) << mail;
        EXPECT_EQ(StrictlyRead(Dir, mail, "List-Unsubscribe"), c.Expected);
    }
}

// The values as they are set, before any record: what the options and the dialog refuse.
TEST(ListHeadersProblemTest, OnlyLinksInBracketsAndOneClickWithHttps) {
    const std::string oneClick = kOneClickUnsubscribeValue;
    const struct {
        std::vector<CHeaderLine> Headers;
        TextId Expected;  // Plain: accepted
    } cases[] = {
        {{{"List-Unsubscribe", "<https://example.test/u>, <mailto:u@example.test>"}},
         TextId::Plain},
        {{{"List-Unsubscribe", "<http://example.test/u/[[Id]]>"}}, TextId::Plain},
        {{{"List-Unsubscribe", "<[[Url]]>"}, {"List-Unsubscribe-Post", oneClick}}, TextId::Plain},
        {{{"List-Unsubscribe", "example.test/u"}}, TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<example.test/u>"}}, TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<javascript:alert(1)>"}}, TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<https://example.test/?x=<y>>"}},
         TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<https://example.test/a b>"}}, TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<https://example.test/\xc3\xbc>"}},
         TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<https://example.test/u>,"}}, TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe", "<[[Base]]/u>"}}, TextId::UnsubscribeTargetUnusable},
        {{{"List-Unsubscribe-Post", oneClick}}, TextId::OneClickWithoutHttps},
        {{{"List-Unsubscribe", "<mailto:u@example.test>"}, {"List-Unsubscribe-Post", oneClick}},
         TextId::OneClickWithoutHttps},
        {{{"List-Unsubscribe", "<http://example.test/u>"}, {"List-Unsubscribe-Post", oneClick}},
         TextId::OneClickWithoutHttps},
        {{{"List-Unsubscribe", "<https://example.test/u>"}, {"List-Unsubscribe-Post", "yes"}},
         TextId::OneClickWithoutHttps},
        {{{"List-Id", "News <news.example.org>"}}, TextId::Plain},
        {{{"List-Id", "<news.localhost>"}}, TextId::Plain},
        {{{"List-Id", "News"}}, TextId::ListIdUnusable},
        {{{"List-Id", "News <news>"}}, TextId::ListIdUnusable},
        {{{"List-Id", "News <news..example.org>"}}, TextId::ListIdUnusable},
        {{{"List-Id", "News <a b.example.org>"}}, TextId::ListIdUnusable},
        {{{"X-Other", "<javascript:alert(1)>"}}, TextId::Plain},
    };
    for (const auto& c : cases) {
        const CCoreText problem = ListHeadersProblem(c.Headers);
        EXPECT_EQ(problem.Id, c.Expected)
            << c.Headers[0].Name << ": " << c.Headers[0].Value << " -> " << EnglishText(problem);
    }
}

}  // namespace
