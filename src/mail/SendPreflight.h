// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "message/MergeTemplate.h"
#include "platform/CoreText.h"
#include "platform/Result.h"

class IRecordSource;
class IStatusStore;

// What would stop a run half-way or send what nobody meant, found before it connects.
struct CPreflight {
    // Each stops the run before anything is sent: values that cannot go into a header, the
    // message file, placeholders in HTML where no value can go, attachments that are missing,
    // too large or outside the project, list values too large for a mail, list header lines
    // (List-Unsubscribe, List-Id) that are unusable or too long once merged.
    std::vector<CCoreText> Problems;
    // Selected records from the start on that are marked sent already; the run asks too.
    long AlreadySent = 0;
    // The most attachment bytes one mail carries.
    std::uintmax_t LargestAttachments = 0;
    // A record that could not be read, and why: the run does not start.
    int UnreadRecord = -1;
    CResult ReadFailure;

    // The problems as one text, at most a screenful of them.
    CCoreText ProblemText() const;
};

// Whether the e-mail field the message names is in the list under the name the project keeps
// for it; a failure saying which fields the list has when not.
CResult CheckEmailField(const CMessageTemplate& message);

// Checks the message as merge prepared it and the selected records of records from start on.
// Records are read only when an attachment path or a list header line is made from list data,
// and those long enough to hold a value over the limit a mail may carry (kMaxValueBytes),
// which is a problem naming the record and the field.
CPreflight CheckBeforeSending(const CMergeTemplate& merge, const CSender& sender,
                              const CCoreText& messageProblem, const IStatusStore& statuses,
                              IRecordSource& records, int start);
