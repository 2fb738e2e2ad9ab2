// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/TavrolinDoc.h"
#include "support/TestFrontEnd.h"

using Strings = std::vector<std::string>;

// A document with recording front ends and a project view, reset as for a new project.
class ListDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        Doc.SetPrompt(&Prompt);
        Doc.SetMainWindow(&Window);
        Doc.AddView(&ListView);
        Doc.ResetProject();
    }

    // Writes content as list.txt and loads it as a list of type.
    bool Load(const std::string& content, int type = ListTypeTab) {
        ListPath = Dir.Write("list.txt", content);
        Doc.SetListType(type);
        return Doc.LoadList(ListPath, type);
    }

    Strings Values(int index) {
        CRecordValues record;
        EXPECT_TRUE(Doc.ReadRecord(index, record)) << "record " << index;
        return record.Values;
    }

    std::vector<Strings> AllRecords() {
        std::vector<Strings> records;
        for (int i = 0; i < Doc.GetRecordCount(); ++i)
            records.push_back(Values(i));
        return records;
    }

    // Every record read a block of block records at a time, as a send run reads them.
    std::vector<Strings> RecordsInBlocks(int block) {
        std::vector<Strings> records;
        std::vector<CRecordValues> read;
        for (int first = 0; first < Doc.GetRecordCount(); first += block) {
            Doc.ReadRecords(first, block, read);
            for (CRecordValues& record : read)
                records.push_back(std::move(record.Values));
        }
        return records;
    }

    CTempDir Dir;
    std::string ListPath;
    CScriptedPrompt Prompt;
    CRecordingMainWindow Window;
    CCountingView ListView{true};
    CTavrolinDoc Doc;
};
