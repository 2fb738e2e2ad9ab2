// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "message/MergeTemplate.h"
#include "platform/CoreText.h"

class IRecordSource;
class IStatusStore;

// What would stop a run half-way or send what nobody meant, found before it connects.
struct CPreflight {
    // Each stops the run before anything is sent: values that cannot go into a header, the
    // message file, placeholders in HTML where no value can go, attachments that are missing,
    // too large or outside the project.
    std::vector<CCoreText> Problems;
    // Selected records from the start on that are marked sent already; the run asks too.
    long AlreadySent = 0;
    // The most attachment bytes one mail carries.
    std::uintmax_t LargestAttachments = 0;

    // The problems as one text, at most a screenful of them.
    CCoreText ProblemText() const;
};

// Checks the message as merge prepared it and the selected records of records from start on.
// Records are read only when an attachment path is made from list data.
CPreflight CheckBeforeSending(const CMergeTemplate& merge, const CSender& sender,
                              const std::string& messageProblem, const IStatusStore& statuses,
                              IRecordSource& records, int start);
