// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/CoreText.h"
#include "platform/Result.h"

// Checks how a text id and its arguments become an English sentence, how numbered places are
// filled, and how a failed result joins its own sentence with the server's reply.
TEST(CoreTextTest, EnglishTextFillsEachPlaceOnce) {
    struct Case {
        const char* What;
        CCoreText Text;
        std::string English;
    };
    const Case cases[] = {
        {"numbers", CCoreText(TextId::SendingError, 4, 5, 10054), "Sending 4 of 5 - Error 10054"},
        {"a text inside a text",
         CCoreText(TextId::PasswordCommandFailedSmtp,
                   CCoreText(TextId::PasswordCommandExitStatus, 2)),
         "The SMTP password command failed: The password command failed (exit status 2)."},
        // A path that holds a place's mark is shown as it is, not filled in again.
        {"an argument holding %2", CCoreText(TextId::ListChangedDuringRun, "/l/%2.csv", 7),
         "The list file /l/%2.csv changed during the run: it stopped before record 7. Its "
         "records may have moved; select them anew or clear the statuses before the next run."},
        {"plain", CCoreText::Plain("554 5.7.1 no %1"), "554 5.7.1 no %1"},
        {"nothing", CCoreText(), ""},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the cases share one expectation.
        SCOPED_TRACE(c.What);
        EXPECT_EQ(EnglishText(c.Text), c.English);
    }
    EXPECT_TRUE(CCoreText().Empty());
    EXPECT_FALSE(CCoreText(TextId::Complete).Empty());
}

// Places are filled by number and not by position, so "%2%1" with x and y gives "yx". With one
// argument "%2" stays as it is, and so does the "%" at the end, which has no number.
TEST(CoreTextTest, FillPlacesLeavesPlacesWithoutAnArgument) {
    EXPECT_EQ(FillPlaces("%1 and %2, 100%", {"a"}), "a and %2, 100%");
    EXPECT_EQ(FillPlaces("%2%1", {"x", "y"}), "yx");
}

// A reply with its sentence: the sentence, then the server's words on the next lines.
TEST(CoreTextTest, DescribeJoinsTheSentenceAndTheReply) {
    CResult refused = CResult::Failure(ErrorKind::Refused, 535, CCoreText(TextId::SmtpRefusedLogin),
                                       "535 5.7.8 no");
    EXPECT_EQ(EnglishText(refused.Describe()), "The SMTP server refused the login:\n535 5.7.8 no");
    // With no sentence left, the reply must stand alone, without a line break before it.
    refused.Sentence = {};
    EXPECT_EQ(EnglishText(refused.Describe()), "535 5.7.8 no");
}
