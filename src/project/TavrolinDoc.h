#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "message/ComposeError.h"
#include "project/DocumentViews.h"
#include "project/MainWindow.h"
#include "project/ProjectWizard.h"
#include "project/RecordStatus.h"
#include "project/RecordValues.h"
#include "project/UserInterface.h"

class CListFile;

// How ComposeMessage builds the outgoing mail for one record.
struct CComposeOptions {
    bool Allow8Bit = false;       // the server offered 8BITMIME
    std::time_t Date = 0;         // 0: now
    std::string MessageId;        // empty: a new unique id
};

// The project document: one mail-merge project at a time (project file, list, record flags,
// message). Members carry the names of their project-file keys.
class CTavrolinDoc {
public:
    CTavrolinDoc();
    ~CTavrolinDoc();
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
    const std::vector<IDocumentView*>& Views() const { return AttachedViews; }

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
    bool SaveProject(const std::string& path);
    bool NewProject();
    void ClearProject();
    void ResetProject();
    void RefreshViews();
    bool BeforeCloseFrame();
    // Writes one record's flag byte and the resume index straight to disk during a send
    // run, so a crash does not lose the run's progress. No-ops without a project path.
    bool PersistRecordFlag(int index);
    bool PersistLastIndexSent();

    // ---- Delimited list files (ListReader.cpp) -----------------------------------------
    bool LoadList(const std::string& path, int type);
    bool LoadFieldNames(const std::string& path, int type);
    bool ReadRecord(int index, CRecordValues& record);
    std::vector<std::string> FieldNames() const;  // the first FieldCount names

    // ---- Record flags and status file (RecordFlags.cpp) --------------------------------
    void SetRecordStatus(int index, int status);
    int IsSelected(int index) const;
    void ToggleSelected(int index);
    void SelectAll();
    void UnselectAll();
    void ClearStatusFrom(int first);
    void UpdateSelectedCount(long count);  // negative: recount
    bool WriteStatusFile();
    bool ReadStatusFile();
    int GetRecordStatus(int index) const;

    // ---- List query (ListQuery.cpp) -----------------------------------------------------
    void SelectOnQuery(int firstField, int firstOperator, const std::string& firstOperand,
                       int conjunction, int secondField, int secondOperator,
                       const std::string& secondOperand);
    static bool TestCondition(const std::string& value, int queryOperator,
                              const std::string& operand);

    // ---- Message file (MessageFile.cpp) -------------------------------------------------
    bool ReadMessageFile();
    bool WriteMessageFile();
    const std::string& GetSubject() const { return MessageSubject; }
    void SetSubject(const std::string& subject) { MessageSubject = subject; }
    const std::string& GetBody() const { return MessageBody; }
    void SetBody(const std::string& body) { MessageBody = body; }
    int GetEmailFieldIndex() const { return EmailFieldIndex; }
    void SetEmailFieldIndex(int index) { EmailFieldIndex = index; }

    // ---- Merge and outgoing message (message/Merge.cpp) ---------------------------------
    std::string GetEmailAddress(int index);
    // The text with every placeholder replaced by record index's values.
    std::string MergeText(int index, const std::string& text);
    // The whole outgoing mail for record index. False (with error set) when the mail cannot
    // be made, for example a missing attachment.
    // reason, when given, tells which kind of failure it was.
    bool ComposeMessage(int index, std::string& out, const CComposeOptions& options,
                        std::string* error = nullptr, ComposeError* reason = nullptr);
    void InsertField(int fieldNumber);

    // ---- Project values ----------------------------------------------------------------
    std::string MessageFile;
    std::string DBFile;
    int DBFileType = ListTypeNone;
    std::string EmailFieldString;
    int EmailFieldIndex = -1;
    std::string HelperFile;
    std::vector<std::uint8_t> RecordFlags;  // kStatusFileSize bytes while a project is loaded
    std::vector<std::int64_t> RecordIndex;  // file offset of each record's line
    int RecordCount = 0;
    int FieldCount = 0;
    std::unique_ptr<CListFile> ListFile;
    std::array<std::string, kMaxFields> FieldTable;
    int LastIndexSent = 0;
    std::string MessageBody;
    std::string MessageTo;
    std::string MessageSubject;
    std::string MessageAttachment;
    long SelectedCount = 0;

private:
    void StoreMessageViews();
    void ShowMessage(const std::string& text);
    void ClosePersistFile();

    // The status file kept open while a send run writes its records through, so each
    // record costs one write; closed whenever the file may be replaced.
    int PersistFd = -1;
    std::string PersistPath;

    IMainWindow* Window = nullptr;
    IUserPrompt* Prompt = nullptr;
    IProjectWizard* Wizard = nullptr;
    std::vector<IDocumentView*> AttachedViews;
    std::string PathName;
    bool Modified = false;
};
