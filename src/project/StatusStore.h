// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Result.h"

// The records' selection and delivery statuses and the record the next run resumes at, as a
// send run reads and writes them. Whether a record is selected is answered as it is now, so
// a click during a run still changes what the run sends.
class IStatusStore {
public:
    virtual ~IStatusStore() = default;

    virtual int IsSelected(int index) const = 0;
    virtual int GetRecordStatus(int index) const = 0;
    // The whole flag byte (0 outside the status block).
    virtual std::uint8_t GetRecordFlag(int index) const = 0;
    virtual void SetRecordStatus(int index, int status) = 0;
    virtual void SetRecordFlag(int index, std::uint8_t flag) = 0;
    // Every status from record first on back to none.
    virtual void ClearStatusFrom(int first) = 0;
    virtual long GetSelectedCount() const = 0;
    // Negative: recount.
    virtual void UpdateSelectedCount(long count) = 0;
    virtual int GetResumeIndex() const = 0;
    virtual void SetResumeIndex(int index) = 0;
    // Whether the last run sent mail and did not reach the end of the list; kept with the
    // resume index, apart from it, since a run stopped at its first record leaves the index 0.
    virtual bool IsRunOpen() const = 0;
    virtual void SetRunOpen(bool open) = 0;

    // One record's flag byte and the resume index (with the run's open mark) written through to the
    // disk, so a crash does not lose the run's progress; and what was written made to reach the
    // disk.
    [[nodiscard]] virtual CResult PersistRecordFlag(int index) = 0;
    [[nodiscard]] virtual CResult PersistResumeIndex() = 0;
    [[nodiscard]] virtual CResult SyncStatusFile() = 0;
    // The whole status file written, or only flushed when it holds the flags already.
    [[nodiscard]] virtual CResult WriteStatusFileIfChanged() = 0;

    // The records handed to a connection whose fate is not known yet: on the disk before their
    // text goes and flushed with the statuses, so that after a crash the next run knows which
    // mails may have reached the server. A record stays in flight when its fate never became
    // known (the connection broke after its text went).
    [[nodiscard]] virtual CResult SetInFlight(int /*index*/, bool /*inFlight*/) {
        return CResult::Success();
    }
    // The records in flight when the last run ended, in list order.
    virtual std::vector<int> InFlightRecords() const { return {}; }
    [[nodiscard]] virtual CResult ClearInFlight() { return CResult::Success(); }

    // Whether the list differs from the one the statuses were written for.
    virtual bool ListChangedSinceStatuses() const = 0;
    // The list changed under a run: the statuses stay tied to the list they were written for.
    virtual void NoteListChanged() = 0;
};
