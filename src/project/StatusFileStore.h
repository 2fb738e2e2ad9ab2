// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "project/InFlightFile.h"
#include "project/RecordPrints.h"
#include "project/StatusStore.h"

class CProjectFile;

// Who hears of changes to the statuses (the document, which tells its views and window).
// Called on the thread that made the change, with no lock of the store held.
class IStatusObserver {
public:
    virtual ~IStatusObserver() = default;
    // Record index's status changed.
    virtual void RecordStatusChanged(int index) = 0;
    // The flags of many records changed at once.
    virtual void RecordFlagsChanged() = 0;
    // count records are selected now; the selection is the project's, so it is modified.
    virtual void SelectedCountChanged(long count) = 0;
};

// The records' flag bytes and the resume index of the project, kept in the project's status
// file (kStatusFileSize bytes, one per record) and in its project file; the records in flight
// in a file of their own beside the status file (InFlightFile.h). Safe to use from two
// threads at once: a send run's worker writing statuses while the window reads and toggles
// the selection.
class CStatusFileStore : public IStatusStore {
public:
    // project: where the status file and the resume index are named and kept.
    explicit CStatusFileStore(CProjectFile& project);
    ~CStatusFileStore() override;
    CStatusFileStore(const CStatusFileStore&) = delete;
    CStatusFileStore& operator=(const CStatusFileStore&) = delete;

    void SetObserver(IStatusObserver* observer) { Observer = observer; }
    // How many records the list has: what a selection of all, or a recount, covers.
    void SetRecordCount(int count);
    // A read-only store (a dry run's) changes in memory only: the status and resume-index
    // writes succeed without writing.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;

    // ---- IStatusStore ----------------------------------------------------------------
    int IsSelected(int index) const override;
    int GetRecordStatus(int index) const override;
    std::uint8_t GetRecordFlag(int index) const override;
    void SetRecordStatus(int index, int status) override;
    void SetRecordFlag(int index, std::uint8_t flag) override;
    void ClearStatusFrom(int first) override;
    long GetSelectedCount() const override;
    void UpdateSelectedCount(long count) override;
    int GetResumeIndex() const override;
    void SetResumeIndex(int index) override;
    bool IsRunOpen() const override;
    void SetRunOpen(bool open) override;
    // Write through to the status file kept open while a run writes its records, so each
    // record costs one write. Successes without writing for a project not saved yet.
    [[nodiscard]] CResult PersistRecordFlag(int index) override;
    [[nodiscard]] CResult PersistResumeIndex() override;
    // Makes the bytes written through so far reach the disk (fdatasync); a success when
    // there is nothing to sync.
    [[nodiscard]] CResult SyncStatusFile() override;
    // WriteStatusFile, but a file that already holds the flags is only flushed to the disk.
    [[nodiscard]] CResult WriteStatusFileIfChanged() override;
    // Written through to the in-flight file as the flags are (no flush; SyncStatusFile flushes
    // it too); the file is made with the first record in flight. In memory only for a
    // read-only store or a project not saved yet.
    [[nodiscard]] CResult SetInFlight(int index, bool inFlight) override;
    // As read with the status file, and as set since.
    std::vector<int> InFlightRecords() const override;
    // None in flight, and no in-flight file.
    [[nodiscard]] CResult ClearInFlight() override;
    // True when the list file differs from the one the statuses were written for (section
    // List of the project file), until the records are selected anew or the statuses cleared.
    bool ListChangedSinceStatuses() const override;
    void NoteListChanged() override;

    // ---- The selection ---------------------------------------------------------------
    void ToggleSelected(int index);
    void SelectAll();
    void UnselectAll();

    // ---- Which list the statuses belong to -------------------------------------------
    // The prints of the records as loaded (RecordPrints.h); known false when they could not
    // all be read. Kept beside the status file whenever it is written for this list.
    void SetRecordPrints(CKeptPrints prints, bool known);
    enum class ListFit {
        Fits,     // every record with statuses or an unselected bit still stands at its place
        Moved,    // one of them does not: the statuses no longer belong to the list
        Unknown,  // no prints are kept (a project written before them), or the list unread
    };
    // Checks the statuses read against the prints kept beside the status file; printsOver
    // gives the records' prints over the fields kept when those are not the list's own (false:
    // they cannot be read). When they fit, the records added since (past the prints kept) get
    // the default flags: selected, no status.
    using PrintsOver = std::function<bool(const std::vector<std::string>& fieldNames,
                                          std::vector<std::uint64_t>& prints)>;
    ListFit CheckRecordPrints(const PrintsOver& printsOver);

    // ---- The status file -------------------------------------------------------------
    // Replaces the status file with the flags (atomically); also records in the project file
    // which list the statuses belong to.
    [[nodiscard]] CResult WriteStatusFile();
    // Takes the flags from the status file. A failure when it cannot be opened or read;
    // StatusFileShort() then, and when it is shorter than a whole status file.
    [[nodiscard]] CResult ReadStatusFile();
    bool StatusFileShort() const;

    std::size_t GetRecordFlagCount() const;
    // Every flag byte 0, the block made when there is none.
    void ClearRecordFlags();
    // No flag block (a project closed), nothing known of the status file, none selected.
    void Clear();

private:
    long CountSelectedLocked() const;
    [[nodiscard]] CResult WriteStatusFileLocked();
    // The prints file and section List of the project file: the list the statuses on disk
    // belong to.
    [[nodiscard]] CResult RecordListLocked();
    void ClosePersistFileLocked();
    // The in-flight file made to hold what memory holds: written whole, or removed when
    // nothing is in flight.
    [[nodiscard]] CResult SaveInFlightLocked();
    // Where the in-flight file of the project's status file is; empty when it is kept in
    // memory only.
    std::string InFlightPathLocked() const;

    CProjectFile& Project;
    IStatusObserver* Observer = nullptr;

    // Guards everything below; held across the file writes, so a run and the window never
    // interleave them.
    mutable std::mutex Lock;
    std::vector<std::uint8_t> Flags;  // kStatusFileSize bytes while a project is loaded
    int RecordCount = 0;
    long SelectedCount = 0;
    int ResumeAt = 0;
    bool RunOpen = false;
    bool ListChanged = false;
    bool FileShort = false;  // missing or shorter than a whole status file when read
    bool ReadOnly = false;
    CKeptPrints Prints;  // of the records as loaded
    bool PrintsKnown = false;
    // The status file kept open while a send run writes its records through; closed
    // whenever the file may be replaced. PersistPath is the project path and the status file
    // as written, joined by a line feed.
    int PersistFd = -1;
    std::string PersistPath;
    // The records in flight, one bit each (kInFlightBytes bytes), and their file, kept open
    // for the status file named by InFlightKey (as PersistPath names it). Dirty: the file may
    // not hold what memory does (a write failed, statuses were cleared); the next write of
    // it writes it whole.
    std::vector<std::uint8_t> InFlight = std::vector<std::uint8_t>(kInFlightBytes, 0);
    CInFlightFile InFlightFile;
    std::string InFlightKey;
    bool InFlightDirty = false;
};
