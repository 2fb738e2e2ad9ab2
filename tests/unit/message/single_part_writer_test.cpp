// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmime/gmime.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "message/GMimeMessageWriter.h"
#include "message/MailDate.h"
#include "message/MimeLibrary.h"
#include "message/SinglePartWriter.h"
#include "message/Trailer.h"

namespace {

// Compares the message's single-part writer with the general GMime writer, byte for byte. The
// tests start from the same plain message, change one thing or the message id, and offer it to
// WriteSinglePartMessage, which either takes it and fills a string or declines. What it takes must
// equal the output of WriteMessageWithGMime for the same input. A last test holds FormatMailDate
// against GMime's own date text while it switches the process's TZ variable, which it has to put
// back.
COutgoingMessage Sample() {
    COutgoingMessage message;
    message.To = "ann@example.com";
    message.RealName = "Mail Desk";
    message.ReturnAddress = "desk@example.org";
    message.Subject = "News for you";
    // The trailer is part of the body, so cases that prepend text keep it and cases that assign a
    // new body lose it.
    message.Body = "Dear Ann,\r\nsee you." + MailTrailer();
    message.Date = 1700000000;
    return message;
}

struct CWriterCase {
    const char* What;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*Change)(COutgoingMessage&);
    bool Fast;  // the single-part writer takes it
};

// Every case must come out the same from both writers; the fast one may only decline.
TEST(SinglePartWriter, AgreesWithTheGeneralWriter) {
    // The two cases around the fold width differ by one letter: "To: " is 4 columns and 62 letters
    // with "@example.com" are 74, which makes 78; with 63 letters the line is 79 wide and must be
    // declined.
    const CWriterCase cases[] = {
        {"sample", [](COutgoingMessage&) {}, true},
        {"utf-8 body",
         [](COutgoingMessage& m) {
             // The literal is split because "e" is a hex digit: written together, "\x9fe" would be
             // read as one escape.
             m.Body =
                 "Gr\xc3\xbc\xc3\x9f"
                 "e\r\n" +
                 m.Body;
         },
         true},
        {"utf-8 body, 8bit",
         [](COutgoingMessage& m) {
             m.Body =
                 "Gr\xc3\xbc\xc3\x9f"
                 "e\r\n" +
                 m.Body;
             m.Allow8Bit = true;
         },
         true},
        {"legacy body",
         [](COutgoingMessage& m) {
             // 0xFC cannot occur in UTF-8, so this body can only be text in an older single-byte
             // charset.
             m.Body =
                 "Gr\xfc\xdf"
                 "e \x80";
         },
         true},
        {"legacy body, 8bit",
         [](COutgoingMessage& m) {
             m.Body =
                 "Gr\xfc\xdf"
                 "e \x80";
             m.Allow8Bit = true;
         },
         true},
        {"NUL byte", [](COutgoingMessage& m) { m.Body = std::string("a\0b\r\nc", 6); }, true},
        {"998-byte line", [](COutgoingMessage& m) { m.Body = std::string(998, 'x'); }, true},
        {"999-byte line",
         [](COutgoingMessage& m) {
             // The long line stands between two short ones and is pure ASCII, so only its length,
             // one byte over the 998 that a mail line may have, sets this case apart.
             m.Body = "a\r\n" + std::string(999, 'x') + "\r\nb";
             m.Allow8Bit = true;
         },
         true},
        {"qp soft breaks, equals signs and blanks",
         [](COutgoingMessage& m) {
             // Each "=" becomes "=3D" in quoted-printable, so 200 of them need 600 columns and
             // several soft breaks at 76. Blanks and a tab stand before line ends, a dot stands
             // alone on a line, and the final 75 letters plus a character of six encoded columns
             // come to 81, so a break is due right at the end.
             m.Body = std::string(200, '=') + " \r\ntab\t\r\n.\r\nFrom here\xc3\xa4 \n" +
                      std::string(75, 'y') + "\xc3\xa4";
         },
         true},
        {"qp trailing blank at the end", [](COutgoingMessage& m) { m.Body = "\xc3\xa4 end "; },
         true},
        {"mixed line ends", [](COutgoingMessage& m) { m.Body = "lf\nonly\rcr\r\ncrlf\n\n"; }, true},
        {"body ending in a line end", [](COutgoingMessage& m) { m.Body = "x\r\n"; }, true},
        {"body ending in a line end, qp", [](COutgoingMessage& m) { m.Body = "\xc3\xa4\r\n"; },
         true},
        {"empty body", [](COutgoingMessage& m) { m.Body.clear(); }, true},
        {"quoted name", [](COutgoingMessage& m) { m.RealName = "Lee, Ann (Sales)"; }, true},
        {"no name", [](COutgoingMessage& m) { m.RealName.clear(); }, true},
        {"utf-8 name", [](COutgoingMessage& m) { m.RealName = "J\xc3\xb6rg M\xc3\xbcller"; }, true},
        {"legacy name", [](COutgoingMessage& m) { m.RealName = "J\xf6rg"; }, true},
        {"long name", [](COutgoingMessage& m) { m.RealName = std::string(90, 'n') + " x"; }, true},
        {"no return address", [](COutgoingMessage& m) { m.ReturnAddress.clear(); }, true},
        {"long subject",
         [](COutgoingMessage& m) {
             // Pure ASCII, so the subject needs folding but no encoded words.
             m.Subject =
                 "A subject long enough to need folding somewhere after the seventy-"
                 "eighth column of its line, twice over if it can";
         },
         true},
        {"utf-8 subject",
         [](COutgoingMessage& m) {
             m.Subject =
                 "Gr\xc3\xbc\xc3\x9f"
                 "e an [[First]] \xe2\x80\x93 Preise f\xc3\xbcr 2024";
         },
         true},
        {"legacy subject",
         [](COutgoingMessage& m) {
             m.Subject =
                 "Gr\xfc\xdf"
                 "e \x80";
         },
         true},
        {"empty subject", [](COutgoingMessage& m) { m.Subject.clear(); }, true},
        {"address with atext",
         [](COutgoingMessage& m) { m.To = "a.b+c_d'e{f}@Mail-1.Example.COM"; }, true},
        {"address at the fold width",
         [](COutgoingMessage& m) { m.To = std::string(62, 'a') + "@example.com"; }, true},
        {"address past the fold width",
         [](COutgoingMessage& m) { m.To = std::string(63, 'a') + "@example.com"; }, false},
        {"empty address", [](COutgoingMessage& m) { m.To.clear(); }, false},
        {"address without @", [](COutgoingMessage& m) { m.To = "nobody"; }, false},
        {"double dot", [](COutgoingMessage& m) { m.To = "a..b@example.com"; }, false},
        {"blank in address", [](COutgoingMessage& m) { m.To = "a b@example.com"; }, false},
        {"quoted local part", [](COutgoingMessage& m) { m.To = "\"a b\"@example.com"; }, false},
        {"idn domain",
         [](COutgoingMessage& m) {
             // Split for the same reason as the bodies above: "c" would be taken into the hex
             // escape.
             m.To =
                 "ann@b\xc3\xbc"
                 "cher.de";
         },
         false},
        {"attachment", [](COutgoingMessage& m) { m.AttachmentPaths = {"/nonexistent.txt"}; },
         false},
        // Bcc is never written, by either writer.
        {"bcc",
         [](COutgoingMessage& m) {
             m.Bcc = {{"", "archive@example.com"}};
         },
         true},
        {"cc",
         [](COutgoingMessage& m) {
             m.Cc = {{"Boss", "boss@example.com"}};
         },
         false},
        {"reply-to",
         [](COutgoingMessage& m) {
             m.ReplyTo = {{"", "desk@example.com"}};
         },
         false},
        {"header line",
         [](COutgoingMessage& m) {
             m.Headers = {{"X-Id", "17"}};
         },
         false},
        {"html alternative", [](COutgoingMessage& m) { m.HtmlBody = "<p>x</p>"; }, false},
    };
    for (const CWriterCase& c : cases) {
        // Built anew for each case, so that no change carries over into the next one.
        COutgoingMessage message = Sample();
        c.Change(message);
        // Gives the general writer one content string for each attachment path.
        const std::vector<std::string> contents(message.AttachmentPaths.size(), "data");
        // A fixed id handed to both writers, so that the Message-ID line cannot make them differ.
        const std::string id = "0123456789abcdef0123456789abcdef@example.org";
        // A marker that shows whether a declining writer left its output alone.
        std::string fast = "untouched";
        const bool taken = WriteSinglePartMessage(message, id, fast);
        EXPECT_EQ(taken, c.Fast) << c.What;
        // After a decline the general writer is not run; the marker itself is then the expected
        // text.
        const std::string expected =
            taken ? WriteMessageWithGMime(message, id, contents) : "untouched";
        EXPECT_EQ(fast, expected) << c.What;
    }
}

TEST(SinglePartWriter, MessageIdsGMimeWouldFoldOrRewriteGoTheGeneralWay) {
    struct CIdCase {
        std::string Id;
        bool Fast;
    };
    // The lengths of 64 and 65 straddle the limit: the header line is 78 columns wide with the
    // first and 79 with the second.
    const CIdCase cases[] = {
        {"abc@example.org", true},
        {std::string(64, 'a'), true},  // "Message-ID: <" + 64 +
                                       // ">" is 78 wide
        {std::string(65, 'a'), false},
        {"a b@example.org", false},
        {"", false},
        {"\xc3\xa4@example.org", false},
    };
    for (const CIdCase& c : cases) {
        std::string fast;
        EXPECT_EQ(WriteSinglePartMessage(Sample(), c.Id, fast), c.Fast) << c.Id;
        if (c.Fast) {
            // The sample has no attachments, hence the empty list of contents.
            EXPECT_EQ(fast, WriteMessageWithGMime(Sample(), c.Id, {})) << c.Id;
        }
    }
}

// The reference for the date test: it turns the time into local time under the current TZ and lets
// GMime format it.
std::string GMimeDate(std::time_t date) {
    EnsureMimeLibrary();
    GDateTime* local = g_date_time_new_from_unix_local(static_cast<gint64>(date));
    GCharPtr text(g_mime_utils_header_format_date(local));
    g_date_time_unref(local);
    return text.get();
}

TEST(MailDate, MatchesGMimeInEveryZone) {
    const char* savedZone = std::getenv("TZ");
    // Copied at once, because a later setenv may invalidate the pointer from getenv. After that
    // savedZone only tells an unset variable from an empty one.
    const std::string saved = savedZone ? savedZone : "";
    // Includes offsets that are not whole hours, such as +05:30 in Kolkata, and Lord Howe, whose
    // summer time moves the clock by only half an hour.
    const char* zones[] = {"UTC",
                           "Europe/Berlin",
                           "America/St_Johns",
                           "Asia/Kolkata",
                           "America/Los_Angeles",
                           "Australia/Lord_Howe",
                           "Pacific/Chatham",
                           "Europe/Amsterdam"};
    // Covers a northern winter and summer, the last second of 29 February 2024 in UTC, two turns
    // of the year, a one-digit day in January 1970 and, with a negative value, the start of 1920.
    const std::time_t dates[] = {1700000000, 1690000000, 946684800,  1709251199,
                                 1704067200, 86400 * 3,  -1577923200};
    for (const char* zone : zones) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value, which not every local time function does
        // by itself.
        tzset();
        for (std::time_t date : dates)
            EXPECT_EQ(FormatMailDate(date), GMimeDate(date)) << zone << " " << date;
    }
    if (savedZone)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // The restored zone has to be taken up as well, or later tests in this process could still run
    // in the last zone of the list.
    tzset();
}

}  // namespace
