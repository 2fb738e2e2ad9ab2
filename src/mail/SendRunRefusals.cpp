// SPDX-License-Identifier: GPL-3.0-or-later
// A recipient the server refused for good. Once the server has taken a recipient of the run,
// a refusal is the mailbox's own: the record is a bad address and the run goes on. Before
// that, a refusal that speaks of the client (a login wanted, a relay refused), or the same
// refusal for the first three records, says the server takes no mail from this run at all:
// the run stops, and the records it refused stay open for the next run.
#include <algorithm>

#include "mail/RecipientRefusal.h"
#include "mail/SendRunner.h"
#include "project/RecordStatus.h"

namespace {

constexpr std::size_t kSameRefusalsForEveryone = 3;

}  // namespace

bool CSendRun::RefusesEveryone(const CRecordPlan& plan, const CResult& result) {
    if (RecipientAccepted || result.ServerReply.empty())
        return false;
    if (RefusalConcernsClient(result.ServerReply))
        return true;
    if (EarlyRefusalsDiffer)
        return false;
    std::string reply = ReplyWithoutAddress(result.ServerReply, plan.Mail.Recipient);
    if (EarlyRefusals.empty()) {
        EarlyRefusalReply = std::move(reply);
    } else if (reply != EarlyRefusalReply) {
        EarlyRefusalsDiffer = true;
        return false;
    }
    EarlyRefusals.push_back(plan.Index);
    return EarlyRefusals.size() >= kSameRefusalsForEveryone;
}

bool CSendRun::SettleRefusedRecipient(CRecordPlan& plan, const CResult& result, int& unrecorded) {
    LogAttempt(plan, result.Number, result.ServerReply);
    // Refusals still coming in once the run stops for the server's refusal say the same.
    if (Stopping && Stopping->EveryoneRefused) {
        FirstLeftOpen = std::min(FirstLeftOpen, plan.Index);
        return true;
    }
    if (RefusesEveryone(plan, result)) {
        // The records refused before were not at fault either.
        for (const int index : EarlyRefusals) {
            if (index == plan.Index)
                continue;
            if (!SetStatus(index, StatusNone)) {
                unrecorded = index;
                return false;
            }
            FirstLeftOpen = std::min(FirstLeftOpen, index);
            std::erase_if(RefusedRecipients, [index](const CRefusedRecipient& refused) {
                return refused.Index == index;
            });
        }
        FirstLeftOpen = std::min(FirstLeftOpen, plan.Index);
        if (!Stopping || Stopping->Reason != CStopping::Why::Failure) {
            Stopping = CStopping{CStopping::Why::Failure, std::move(plan), result};
            Stopping->EveryoneRefused = true;
        }
        return UpdateResumeIndex();
    }
    RefusedRecipients.push_back({plan.Index, plan.Mail.Recipient, result.ServerReply});
    if (!MarkBadAddress(plan.Index)) {
        unrecorded = plan.Index;
        return false;
    }
    return true;
}
