// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileContent.h"
#include "platform/FileStamp.h"
#include "platform/TextEncoding.h"
#include "project/DocumentViews.h"
#include "project/MainWindow.h"
#include "project/MessageTemplate.h"
#include "project/ProjectFile.h"
#include "project/ProjectList.h"
#include "project/ProjectTrust.h"
#include "project/ProjectWizard.h"
#include "project/RecordStatus.h"
#include "project/RecordValues.h"
#include "project/StatusFileStore.h"
#include "project/UserInterface.h"

// The project document: one mail-merge project at a time, as the front ends open, show,
// change and send it. It owns the project file (ProjectFile.h), the list (a record source)
// and the status store, and answers the views; its own part is the message.
class CTavrolinDoc : private IStatusObserver {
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

    // ---- The parts ----------------------------------------------------------------------
    CProjectFile& ProjectFile() { return Project; }
    const CProjectFile& ProjectFile() const { return Project; }
    // The list's records, as a send run reads them.
    CProjectList& RecordList() { return Records; }
    const CProjectList& RecordList() const { return Records; }
    CStatusFileStore& StatusStore() { return Statuses; }
    const CStatusFileStore& StatusStore() const { return Statuses; }

    // ---- Document state kept by the framework -------------------------------------------
    bool IsModified() const { return Modified; }
    void SetModifiedFlag(bool modified = true) { Modified = modified; }
    const std::string& GetPathName() const { return Project.PathName; }
    void SetPathName(const std::string& path) { Project.PathName = path; }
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
    // A read-only document (a dry run's) changes in memory only: the status and resume-index
    // writes succeed without writing, and SaveProject fails.
    void SetReadOnly(bool readOnly) {
        ReadOnly = readOnly;
        Statuses.SetReadOnly(readOnly);
    }
    bool IsReadOnly() const { return ReadOnly; }

    const std::string& GetMessageFile() const { return Project.MessagePath; }
    void SetMessageFile(const std::string& path) { Project.MessagePath = path; }
    const std::string& GetListFile() const { return Project.ListPath; }
    void SetListFile(const std::string& path) { Project.ListPath = path; }
    int GetListType() const { return Project.ListFileType; }
    void SetListType(int type) { Project.ListFileType = type; }
    char GetListDelimiter() const { return Project.ListDelimiter; }
    void SetListDelimiter(char delimiter) { Project.ListDelimiter = delimiter; }
    // The list file's encoding by name (DBEncoding); "" reads it from the list's bytes.
    const std::string& GetListEncoding() const { return Project.ListEncoding; }
    void SetListEncoding(const std::string& encoding) { Project.ListEncoding = encoding; }
    const std::string& GetEmailFieldName() const { return Project.EmailFieldName; }
    void SetEmailFieldName(const std::string& name) { Project.EmailFieldName = name; }
    int GetEmailFieldIndex() const { return Project.EmailField; }
    void SetEmailFieldIndex(int index) { Project.EmailField = index; }
    // The user's choice of the e-mail field: its place and its name.
    void ChooseEmailField(int index) {
        Project.EmailField = index;
        if (index >= 0)
            Project.EmailFieldName = Records.GetFieldName(index);
    }
    const std::string& GetStatusFile() const { return Project.StatusPath; }
    void SetStatusFile(const std::string& path) { Project.StatusPath = path; }
    const std::string& GetAttachmentFolder() const { return Project.AttachmentFolder; }
    void SetAttachmentFolder(const std::string& folder) { Project.AttachmentFolder = folder; }
    // The record the next send run starts at (0: the beginning of the list).
    int GetResumeIndex() const { return Statuses.GetResumeIndex(); }
    void SetResumeIndex(int index) { Statuses.SetResumeIndex(index); }

    // ---- The list: files and data sources (ListReader.cpp) -----------------------------
    // Both fail, changing nothing but GetListError(), when the list cannot be read.
    bool LoadList(const std::string& path, int type);
    bool LoadFieldNames(const std::string& path, int type);
    // Why the last load of the list failed, naming it; "" after one that worked.
    std::string GetListError() const { return EnglishText(ListLoad.Sentence); }
    const CResult& ListLoadResult() const { return ListLoad; }
    // The password of a database list's login, when its DSN holds none; kept in memory only.
    void SetListPassword(const std::string& password) { ListPassword = password; }
    // False when there is no record index; one whose values cannot be read comes without
    // them, as the list's views show it (RecordList() says why).
    bool ReadRecord(int index, CRecordValues& record);
    void ReadRecords(int first, int count, std::vector<CRecordValues>& records);
    int GetRecordCount() const { return Records.GetRecordCount(); }
    bool HasList() const { return Records.HasList(); }
    int GetFieldCount() const { return Records.GetFieldCount(); }
    const std::string& GetFieldName(int field) const {  // "" outside the fields
        return Records.GetFieldName(field);
    }
    std::vector<std::string> FieldNames() const { return Records.FieldNames(); }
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

    // ---- Record flags and status file (the status store) -------------------------------
    void SetRecordStatus(int index, int status) { Statuses.SetRecordStatus(index, status); }
    int IsSelected(int index) const { return Statuses.IsSelected(index); }
    void ToggleSelected(int index) { Statuses.ToggleSelected(index); }
    void SelectAll() { Statuses.SelectAll(); }
    void UnselectAll() { Statuses.UnselectAll(); }
    void ClearStatusFrom(int first) { Statuses.ClearStatusFrom(first); }
    void UpdateSelectedCount(long count) {  // negative: recount
        Statuses.UpdateSelectedCount(count);
    }
    long GetSelectedCount() const { return Statuses.GetSelectedCount(); }
    // The status store's writes, true when they worked (StatusStore() says why not).
    [[nodiscard]] bool WriteStatusFile() { return Statuses.WriteStatusFile().Ok(); }
    [[nodiscard]] bool WriteStatusFileIfChanged() {
        return Statuses.WriteStatusFileIfChanged().Ok();
    }
    [[nodiscard]] bool PersistRecordFlag(int index) {
        return Statuses.PersistRecordFlag(index).Ok();
    }
    bool ListChangedSinceStatuses() const { return Statuses.ListChangedSinceStatuses(); }
    void NoteListChanged() { Statuses.NoteListChanged(); }
    // The list file's path when the list is a file (not a data source), else "".
    std::string ListFilePath() const { return Project.ListFilePath(); }
    bool ReadStatusFile() { return Statuses.ReadStatusFile().Ok(); }
    int GetRecordStatus(int index) const { return Statuses.GetRecordStatus(index); }
    // The whole flag byte of record index (0 outside the status block).
    std::uint8_t GetRecordFlag(int index) const { return Statuses.GetRecordFlag(index); }
    void SetRecordFlag(int index, std::uint8_t flag) { Statuses.SetRecordFlag(index, flag); }
    std::size_t GetRecordFlagCount() const { return Statuses.GetRecordFlagCount(); }
    // Every flag byte 0, the block made when there is none.
    void ClearRecordFlags() { Statuses.ClearRecordFlags(); }

    // ---- List query (ListQuery.cpp) -----------------------------------------------------
    void SelectOnQuery(int firstField, int firstOperator, const std::string& firstOperand,
                       int conjunction, int secondField, int secondOperator,
                       const std::string& secondOperand);
    static bool TestCondition(const std::string& value, int queryOperator,
                              const std::string& operand);

    // ---- Message file (MessageFile.cpp) -------------------------------------------------
    // The message parts are UTF-8; the file is read in the encoding its bytes show and
    // written back in it (with its byte-order mark, if it had one), so an unchanged message
    // keeps its bytes. Text that Windows-1252 cannot hold makes the file UTF-8.
    bool ReadMessageFile();
    bool WriteMessageFile();
    TextEncoding GetMessageEncoding() const { return MessageEncoding; }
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
    CCoreText MessageFileProblem() const;
    // Section "Message" of the project file (MessageOptions.h).
    const CMessageOptions& GetMessageOptions() const { return Project.MessageOpts; }
    // The options as the user set them: Cc and Bcc given here count as the user's own.
    void SetMessageOptions(const CMessageOptions& options);
    // The message as it stands now, with the fields it may name.
    CMessageTemplate MessageTemplate() const;
    // Hands "[[name]]" of field fieldNumber to every message view.
    void InsertField(int fieldNumber);

private:
    // What the status store changes is shown.
    void RecordStatusChanged(int index) override;
    void RecordFlagsChanged() override;
    void SelectedCountChanged(long count) override;
    void RedrawProjectViews();

    void ShowMessage(const CCoreText& text);
    void ForgetRefusedProject();
    void AddIfOutside(const std::string& what, const std::string& value,
                      std::vector<CProjectReach>& outside) const;
    void SayWhatNoLongerFits();
    // Loads the list (names only when namesOnly); tells the notices a load brings.
    bool LoadListFrom(const std::string& path, int type, bool namesOnly);
    // Loads the project's own list, telling the user when it cannot be read.
    void LoadProjectList();
    // Takes the e-mail field by its name when the list's columns moved, and says so.
    void FollowEmailField();

    // Confirms everything the user is asked about (a new project's own choices).
    bool ReachesChosen = false;
    std::vector<CProjectReach> AllowedSources;  // database sources allowed while loaded
    std::string RecipientsAllowed;              // the Cc and Bcc allowed while loaded
    std::string ConfirmationsFile;

    CProjectFile Project;
    CStatusFileStore Statuses{Project};
    CProjectList Records{Statuses};
    CResult ListLoad;  // of the last load of the list
    std::string ListPassword;

    std::string MessageTo;
    std::string MessageSubject;
    std::string MessageAttachment;
    std::string MessageBody;
    FileReadError MessageRead = FileReadError::None;    // of the last ReadMessageFile
    bool MessageEdited = false;                         // since then
    TextEncoding MessageEncoding = TextEncoding::Utf8;  // of the message file
    bool MessageMarked = false;                         // it begins with a byte-order mark

    IMainWindow* Window = nullptr;
    IUserPrompt* Prompt = nullptr;
    IProjectWizard* Wizard = nullptr;
    std::vector<IDocumentView*> AttachedViews;
    // Set by a send run's thread as well (a selection that changed), read by the window's.
    std::atomic<bool> Modified = false;
    std::atomic<long> LastSelectedCount = -1;  // as last said to the window
    bool ReadOnly = false;
};
