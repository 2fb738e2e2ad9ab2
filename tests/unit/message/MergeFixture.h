// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/TavrolinDoc.h"
#include "message/Compose.h"
#include "support/TestFrontEnd.h"

// A document with a tab-delimited list loaded from a temporary project folder, a main window
// holding the sender settings, and one message view.
class MergeFixture : public ::testing::Test {
protected:
    static constexpr const char* kList =
        "First\tLast\tEmail\tId\n"
        "Ann\tLee\tann@example.com\t17\n"
        "Bob\tRay\tbob@example.org\t18\n"
        "Cy\n";

    void SetUp() override { LoadList(kList); }

    void LoadList(const std::string& content) {
        Doc.SetPathName(Dir.File("news.prj"));
        Doc.SetMainWindow(&Window);
        Doc.AddView(&MessageView);
        Doc.SetListType(ListTypeTab);
        ASSERT_TRUE(Doc.LoadList(Dir.Write("list.txt", content), ListTypeTab));
        Doc.SetListType(ListTypeTab);
        Doc.SetEmailFieldIndex(2);
        Window.Config.RealName = "Mail Desk";
        Window.Config.ReturnAddress = "desk@tavrolin.test";
    }

    // Record index's mail as the send run makes it: the views stored, one read of the record,
    // the merge with the window's sender.
    bool ComposeMessage(int index, std::string& out, const CComposeOptions& options,
                        std::string* error = nullptr, ComposeError* reason = nullptr) {
        Doc.StoreMessageViews();
        CRecordValues record;
        Doc.ReadRecord(index, record);
        CSender sender;
        if (Doc.MainWindow() == &Window)
            sender = {Window.Config.RealName, Window.Config.ReturnAddress};
        CCoreText problem;
        const ComposeError result =
            ComposeRecordMessage(Doc.MessageTemplate(), record, sender, options, out, &problem);
        if (error)
            *error = EnglishText(problem);
        if (reason)
            *reason = result;
        return result == ComposeError::None;
    }

    // Composes record index with a fixed date and id, failing the test when it cannot.
    std::string Compose(int index, bool allow8Bit = false) {
        CComposeOptions options;
        options.Allow8Bit = allow8Bit;
        options.Date = 1700000000;
        options.MessageId = "fixed@tavrolin.test";
        std::string out, error;
        EXPECT_TRUE(ComposeMessage(index, out, options, &error)) << error;
        return out;
    }

    CTempDir Dir;
    CRecordingMainWindow Window;
    CCountingView MessageView{false};
    CTavrolinDoc Doc;
};
