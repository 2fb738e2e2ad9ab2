// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "document/RecordFlagBytes.h"
#include "platform/FileContent.h"
#include "platform/FileStamp.h"
#include "project/DocumentViews.h"
#include "project/MainWindow.h"
#include "project/MessageTemplate.h"
#include "project/ProjectTrust.h"
#include "project/ProjectWizard.h"
#include "project/RecordSource.h"
#include "project/RecordStatus.h"
#include "project/RecordValues.h"
#include "project/StatusStore.h"
#include "project/UserInterface.h"

class IListSource;

// The project document: one mail-merge project at a time (project file, list, record flags,
// message). The project file keys are MessageFile, DBFile (the list file), DBFileType (the
// list type), EmailFieldString and EmailFieldIndex (the e-mail field), HelperFile (the status
// file) and LastIndexSent (the resume index).
class CTavrolinDoc : public IRecordSource, public IStatusStore {
public:
    CTavrolinDoc();
    ~CTavrolinDoc() override;
    CTavrolinDoc(const CTavrolinDoc&) = delete;
    CTavrolinDoc& operator=(const CTavrolinDoc&) = delete;

    // ---- Front ends ---------------------------------------------------------------------
    void SetMainWindow(IMainWindow* window) { Window = window; }
    IMainWindow* MainWindow() const { return Window; }
    void SetPrompt(IUserPrompt* prompt) { Prompt = prompt; }
    IUserPrompt* GetPrompt() const { return Prompt; }
    void SetWizard(IProjectWizard* wizard) { Wizard = wizard; }
    void AddView(IDocumentView* view);
    void RemoveView(IDocumentView* view);

    // ---- Document state kept by the framework -------------------------------------------
    bool IsModified() const { return Modified; }
    void SetModifiedFlag(bool modified = true) { Modified = modified; }
    const std::string& GetPathName() const { return PathName; }
    void SetPathName(const std::string& path) { PathName = path; }
    std::string GetTitle() const;  // file name of the project, "Untitled" without one
    // A path read from the project file, taken relative to the project file's folder.
    std::string ResolvePath(const std::string& path) const;

    // ---- Project file (TavrolinDoc.cpp) -------------------------------------------------
    bool OpenProject(const std::string& path);
    [[nodiscard]] bool SaveProject(const std::string& path);
    bool NewProject();
    void ClearProject();
    void ResetProject();
    void RefreshViews();
    bool BeforeCloseFrame();
    // Copies what the message views show into the document.
    void StoreMessageViews();
    // Writes one record's flag byte and the resume index straight to disk during a send
    // run, so a crash does not lose the run's progress. No-ops (true) without a project path.
    [[nodiscard]] bool PersistRecordFlag(int index) override;
    [[nodiscard]] bool PersistResumeIndex() override;
    // Makes the status bytes written through so far reach the disk (fdatasync). True when
    // there is nothing to sync.
    [[nodiscard]] bool SyncStatusFile() override;
    // A read-only document (a dry run's) changes in memory only: the status and resume-index
    // writes succeed without writing, and SaveProject fails.
    void SetReadOnly(bool readOnly) { ReadOnly = readOnly; }
    bool IsReadOnly() const { return ReadOnly; }

    const std::string& GetMessageFile() const { return MessagePath; }
    void SetMessageFile(const std::string& path) { MessagePath = path; }
    const std::string& GetListFile() const { return ListPath; }
    void SetListFile(const std::string& path) { ListPath = path; }
    int GetListType() const { return ListFileType; }
    void SetListType(int type) { ListFileType = type; }
    // The delimiter of a spreadsheet CSV list (',', ';' or '\t'); 0 until it is found from
    // the list's header or read from the project file.
    char GetListDelimiter() const { return ListDelimiter; }
    void SetListDelimiter(char delimiter) { ListDelimiter = delimiter; }
    const std::string& GetEmailFieldName() const { return EmailFieldName; }
    void SetEmailFieldName(const std::string& name) { EmailFieldName = name; }
    int GetEmailFieldIndex() const { return EmailField; }
    void SetEmailFieldIndex(int index) { EmailField = index; }
    const std::string& GetStatusFile() const { return StatusPath; }
    void SetStatusFile(const std::string& path) { StatusPath = path; }
    // A folder besides the project's own where attachments named by list data may lie
    // (key AttachmentFolder of section Message); "" for none.
    const std::string& GetAttachmentFolder() const { return AttachmentFolder; }
    void SetAttachmentFolder(const std::string& folder) { AttachmentFolder = folder; }
    // The record the next send run starts at (0: the beginning of the list).
    int GetResumeIndex() const override { return ResumeAt; }
    void SetResumeIndex(int index) override { ResumeAt = index; }

    // ---- The list: files and data sources (ListReader.cpp) -----------------------------
    // Both fail, changing nothing but GetListError(), when the list cannot be read.
    bool LoadList(const std::string& path, int type);
    bool LoadFieldNames(const std::string& path, int type);
    // Why the last load of the list failed, naming it; "" after one that worked.
    const std::string& GetListError() const { return ListError; }
    // The password of a database list's login, when its DSN holds none; kept in memory only.
    void SetListPassword(const std::string& password) { ListPassword = password; }
    bool ReadRecord(int index, CRecordValues& record) override;
    void ReadRecords(int first, int count, std::vector<CRecordValues>& records) override;
    int GetRecordCount() const override { return RecordCount; }
    bool HasList() const { return List != nullptr; }
    int GetFieldCount() const { return FieldCount; }
    const std::string& GetFieldName(int field) const;  // "" outside the fields
    std::vector<std::string> FieldNames() const;       // the first GetFieldCount() names
    // The chosen e-mail field's value of record index; "" without a field or record.
    std::string GetEmailAddress(int index);

    // ---- What the project reaches beyond its folder (ProjectReach.cpp) -----------------
    // A project folder may come from someone else: what it names outside its folder, and
    // recipients besides the records' own, are used only once the user allowed them for
    // this project on this machine (remembered in the settings file), or chose them.
    // Where the confirmations are kept; "" (the default): the settings file.
    void SetConfirmationsFile(const std::string& path) { ConfirmationsFile = path; }
    CProjectTrust Confirmations() const;
    // The files and folders the project names that lie outside its folder, links followed:
    // message file, list file, status file and attachment folder.
    std::vector<CProjectReach> OutsidePaths() const;
    // The attachments outside the folder that take no list data (those that do must lie in
    // the project's folders when the mail is made).
    std::vector<CProjectReach> OutsideAttachments() const;
    // Cc and Bcc of every mail, naming the fields that feed them; empty without either.
    std::vector<CProjectReach> ExtraRecipients() const;
    // Asks the user about those of reaches not confirmed for this project; a Yes confirms
    // them. True when all are confirmed. prompt: who asks; null: the document's prompt.
    // heading: the question's text (its places: the project, then the listing); by default
    // that it uses what lies outside its folder.
    bool ConfirmReaches(const std::vector<CProjectReach>& reaches, IUserPrompt* prompt = nullptr,
                        TextId heading = TextId::ProjectReachesOutside);
    // Before a send run: the Cc and Bcc confirmed, or asked about. False: not allowed.
    bool ConfirmExtraRecipients(IUserPrompt* prompt = nullptr);
    // Whether a database list may read source with tableOrQuery (asked once per project).
    bool ApproveDataSource(const std::string& source, const std::string& tableOrQuery);
    // What the project reaches beyond its folder now: files, folders, the database allowed,
    // and with withRecipients its Cc and Bcc.
    std::vector<CProjectReach> CurrentReaches(bool withRecipients) const;
    // Confirms, for the project's path, what it reaches now: what the user chose or allowed
    // (a save, a new project). Says so and returns false when they cannot be remembered.
    bool ConfirmAsChosen();

    // ---- Record flags and status file (RecordFlags.cpp) --------------------------------
    void SetRecordStatus(int index, int status) override;
    int IsSelected(int index) const override;
    void ToggleSelected(int index);
    void SelectAll();
    void UnselectAll();
    void ClearStatusFrom(int first) override;
    void UpdateSelectedCount(long count) override;  // negative: recount
    long GetSelectedCount() const override { return SelectedCount; }
    // Also records in the project file which list the statuses belong to.
    [[nodiscard]] bool WriteStatusFile();
    // WriteStatusFile, but a file that already holds the flags is only flushed to the disk.
    [[nodiscard]] bool WriteStatusFileIfChanged() override;
    // True when the list file differs from the one the statuses were written for (section
    // List of the project file), until the records are selected anew or the statuses cleared.
    bool ListChangedSinceStatuses() const override { return ListChanged; }
    // The list file changed while the statuses were being written (a send run saw it): they
    // stay tied to the list they were written for.
    void NoteListChanged() override { ListChanged = true; }
    // The list file's path when the list is a file (not a data source), else "".
    std::string ListFilePath() const;
    bool ReadStatusFile();
    int GetRecordStatus(int index) const override;
    // The whole flag byte of record index (0 outside the status block).
    std::uint8_t GetRecordFlag(int index) const override;
    void SetRecordFlag(int index, std::uint8_t flag) override;
    std::size_t GetRecordFlagCount() const { return Flags.size(); }
    // Every flag byte 0, the block made when there is none.
    void ClearRecordFlags() { Flags.assign(kStatusFileSize, 0); }

    // ---- List query (ListQuery.cpp) -----------------------------------------------------
    void SelectOnQuery(int firstField, int firstOperator, const std::string& firstOperand,
                       int conjunction, int secondField, int secondOperator,
                       const std::string& secondOperand);
    static bool TestCondition(const std::string& value, int queryOperator,
                              const std::string& operand);

    // ---- Message file (MessageFile.cpp) -------------------------------------------------
    bool ReadMessageFile();
    bool WriteMessageFile();
    const std::string& GetMessageTo() const { return MessageTo; }
    void SetMessageTo(const std::string& to) { MessageTo = to; }
    const std::string& GetSubject() const { return MessageSubject; }
    void SetSubject(const std::string& subject) {
        MessageEdited = MessageEdited || subject != MessageSubject;
        MessageSubject = subject;
    }
    const std::string& GetAttachment() const { return MessageAttachment; }
    void SetAttachment(const std::string& attachment) { MessageAttachment = attachment; }
    const std::string& GetBody() const { return MessageBody; }
    void SetBody(const std::string& body) {
        MessageEdited = MessageEdited || body != MessageBody;
        MessageBody = body;
    }
    // Why the message file could not be read when the project was opened, while the message
    // has not been typed or saved since; "" when the message stands. A run does not send then.
    std::string MessageFileProblem() const;
    // Section "Message" of the project file (MessageOptions.h).
    const CMessageOptions& GetMessageOptions() const { return MessageOpts; }
    // The options as the user set them: Cc and Bcc given here count as the user's own.
    void SetMessageOptions(const CMessageOptions& options);
    // The message as it stands now, with the fields it may name.
    CMessageTemplate MessageTemplate() const;
    // Hands "[[name]]" of field fieldNumber to every message view.
    void InsertField(int fieldNumber);

private:
    void ShowMessage(const CCoreText& text);
    void ForgetRefusedProject();
    void AddIfOutside(const std::string& what, const std::string& value,
                      std::vector<CProjectReach>& outside) const;
    void SayWhatNoLongerFits();
    void ClosePersistFile();
    // Section List of the project file: the list the statuses on disk belong to.
    [[nodiscard]] bool RecordListStamp();
    // Loads the list (names only when namesOnly); tells the notices a load brings.
    bool LoadListFrom(const std::string& path, int type, bool namesOnly);
    // Loads the project's own list, telling the user when it cannot be read.
    void LoadProjectList();

    // Confirms everything the user is asked about (a new project's own choices).
    bool ReachesChosen = false;
    std::vector<CProjectReach> AllowedSources;  // database sources allowed while loaded
    std::string RecipientsAllowed;              // the Cc and Bcc allowed while loaded
    std::string ConfirmationsFile;

    std::string MessagePath;
    std::string ListPath;
    int ListFileType = ListTypeNone;
    char ListDelimiter = 0;
    std::string EmailFieldName;
    int EmailField = -1;
    std::string StatusPath;
    std::string AttachmentFolder;
    // What a send run reads and writes from its own thread while the window shows it (the
    // flag bytes, the counts, the resume index, the list's state) is atomic.
    std::atomic<int> ResumeAt = 0;
    CFileStamp ListStamp;  // the list the statuses belong to, as the project file recorded it
    std::atomic<bool> ListChanged = false;
    bool StatusFileShort = false;  // missing or shorter than a whole status file when read

    std::unique_ptr<IListSource> List;
    // Held while the list is read: the run reads records while the window draws them.
    mutable std::mutex ListLock;
    std::string ListError;
    std::string ListPassword;
    std::vector<std::string> FieldNameTable;  // FieldCount names
    int FieldCount = 0;
    int RecordCount = 0;
    CRecordFlagBytes Flags;  // kStatusFileSize bytes while a project is loaded
    std::atomic<long> SelectedCount = 0;

    std::string MessageTo;
    std::string MessageSubject;
    std::string MessageAttachment;
    std::string MessageBody;
    FileReadError MessageRead = FileReadError::None;  // of the last ReadMessageFile
    bool MessageEdited = false;                       // since then
    CMessageOptions MessageOpts;

    // The status file kept open while a send run writes its records through, so each
    // record costs one write; closed whenever the file may be replaced. PersistPath is the
    // project path and the status file as written, joined by a line feed.
    int PersistFd = -1;
    std::string PersistPath;

    IMainWindow* Window = nullptr;
    IUserPrompt* Prompt = nullptr;
    IProjectWizard* Wizard = nullptr;
    std::vector<IDocumentView*> AttachedViews;
    std::string PathName;
    std::atomic<bool> Modified = false;
    bool ReadOnly = false;
};
