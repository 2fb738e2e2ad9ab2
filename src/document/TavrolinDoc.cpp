// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TavrolinDoc.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/FolderCheck.h"
#include "platform/ProfileFile.h"
#include "project/CsvListSource.h"
#include "project/ListSource.h"
#include "project/ProjectPaths.h"

namespace {

const char kSection[] = "Settings";
const char kMessageSection[] = "Message";
const char kDelimiterKey[] = "DBDelimiter";

}  // namespace

CTavrolinDoc::CTavrolinDoc() = default;
CTavrolinDoc::~CTavrolinDoc() {
    ClosePersistFile();
}

void CTavrolinDoc::AddView(IDocumentView* view) {
    if (view && std::find(AttachedViews.begin(), AttachedViews.end(), view) == AttachedViews.end())
        AttachedViews.push_back(view);
}

void CTavrolinDoc::RemoveView(IDocumentView* view) {
    AttachedViews.erase(std::remove(AttachedViews.begin(), AttachedViews.end(), view),
                        AttachedViews.end());
}

std::string CTavrolinDoc::GetTitle() const {
    if (PathName.empty())
        return "Untitled";
    return std::filesystem::path(PathName).filename().string();
}

std::string CTavrolinDoc::ResolvePath(const std::string& path) const {
    return ResolveProjectPath(PathName, path);
}

void CTavrolinDoc::ShowMessage(const CCoreText& text) {
    if (Prompt)
        Prompt->ShowMessage(text, MessageStyle::OkExclamation);
}

void CTavrolinDoc::StoreMessageViews() {
    // Copied first: a view may detach itself while storing.
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IMessageView* message = view->AsMessageView())
            message->StoreMessage();
}

void CTavrolinDoc::RefreshViews() {
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views) {
        if (IMessageView* message = view->AsMessageView())
            message->LoadMessage();
        if (IProjectView* list = view->AsProjectView())
            list->RefillList();
    }
}

void CTavrolinDoc::ClearProject() {
    ClosePersistFile();
    Flags.clear();
    Flags.shrink_to_fit();
    MessageBody.clear();
    List.reset();
    MessageTo.clear();
    MessageSubject.clear();
    MessageAttachment.clear();
    MessageRead = FileReadError::None;
    MessageEdited = false;
    AttachmentFolder.clear();
    ListStamp = {};
    ListChanged = false;
    StatusFileShort = false;
    MessageOpts = {};
    SelectedCount = 0;
    ReachesChosen = false;
    AllowedSources.clear();
    RecipientsAllowed.clear();
}

void CTavrolinDoc::ResetProject() {
    RecordCount = 0;
    FieldCount = 0;
    FieldNameTable.clear();
    List.reset();
    ListError.clear();
    EmailField = -1;
    ListFileType = ListTypeNone;
    ListDelimiter = 0;
    // The flag block doubles as the marker of whether the blocks exist: a reset without a
    // clear before it keeps what they hold.
    if (Flags.empty()) {
        Flags.assign(kStatusFileSize, 0);
        MessageBody.clear();
    }
    RefreshViews();
}

bool CTavrolinDoc::OpenProject(const std::string& path) {
    ClearProject();
    ResetProject();
    // Paths inside the project are taken relative to its folder from here on: the folder the
    // file really lies in, so a link to a project elsewhere finds that project's files, and
    // saves reach the file itself.
    const std::string real = RealPathOf(path);
    PathName = real.empty() ? path : real;

    CProfileFile project(path);
    std::string messageFile = project.GetString(kSection, "MessageFile", "");
    if (messageFile.size() < 3) {
        PathName.clear();
        ShowMessage(CCoreText(TextId::ErrorLoadingProject));
        return false;
    }
    MessagePath = messageFile;
    ListPath = project.GetString(kSection, "DBFile", "");
    ListFileType = project.GetInt(kSection, "DBFileType", 0);
    ListDelimiter = CsvDelimiterFromName(project.GetString(kSection, kDelimiterKey, ""));
    EmailFieldName = project.GetString(kSection, "EmailFieldString", "");
    EmailField = project.GetInt(kSection, "EmailFieldIndex", 0);

    std::string helperFile = project.GetString(kSection, "HelperFile", "");
    if (helperFile.size() < 3) {
        PathName.clear();
        ShowMessage(CCoreText(TextId::ErrorLoadingProject));
        return false;
    }
    StatusPath = helperFile;
    ResumeAt = project.GetInt(kSection, "LastIndexSent", 0);
    AttachmentFolder = project.GetString(kMessageSection, "AttachmentFolder", "");

    ListStamp = {};
    if (const std::string hash = project.GetString("List", "Sha256", ""); !hash.empty()) {
        ListStamp.Sha256 = hash;
        ListStamp.Size = std::strtoull(project.GetString("List", "Size", "0").c_str(), nullptr, 10);
        ListStamp.ModifiedNs =
            std::strtoll(project.GetString("List", "Modified", "0").c_str(), nullptr, 10);
    }
    MessageOpts = ReadMessageOptions(project);

    // Nothing outside the project's folder is read or written unless the user allows it.
    if (!ConfirmReaches(OutsidePaths())) {
        ForgetRefusedProject();
        return false;
    }
    // A missing message, status or list file leaves that part empty.
    ReadMessageFile();
    ReadStatusFile();
    LoadProjectList();
    // Which attachments take list data is known once the list's fields are.
    if (!ConfirmReaches(OutsideAttachments())) {
        ForgetRefusedProject();
        return false;
    }
    SayWhatNoLongerFits();

    RefreshViews();
    if (Window) {
        Window->SetCurrentDocument(this);
        Window->SetCurrentProjectFile(path);
    }
    UpdateSelectedCount(-1);
    return true;
}

// Nothing of a project the user did not allow stays behind, so no later save or run can
// take its paths for the user's own.
void CTavrolinDoc::ForgetRefusedProject() {
    ClearProject();
    ResetProject();
    PathName.clear();
    MessagePath.clear();
    ListPath.clear();
    StatusPath.clear();
    ResumeAt = 0;
}

// The statuses and selection are kept per record by place: said when they may no longer
// belong to the records, or are gone.
void CTavrolinDoc::SayWhatNoLongerFits() {
    const bool statusesWritten = !ListStamp.Empty() || ResumeAt > 0;
    if (StatusFileShort && statusesWritten)
        ShowMessage(CCoreText(TextId::StatusFileShort, ResolvePath(StatusPath)));
    const std::string list = ListFilePath();
    CFileStamp now;
    if (ListStamp.Empty() || list.empty() || !StampFile(list, now))
        return;
    ListChanged = now.Sha256 != ListStamp.Sha256;
    if (ListChanged)
        ShowMessage(CCoreText(TextId::ListChangedSinceStatuses, list));
}

bool CTavrolinDoc::SaveProject(const std::string& path) {
    if (ReadOnly)
        return false;
    // Paths kept relative to the old project folder are re-based on the new one; a save
    // that fails puts them back.
    const std::string oldPathName = PathName;
    const std::string oldMessageFile = MessagePath;
    const std::string oldDBFile = ListPath;
    const std::string oldHelperFile = StatusPath;
    auto restore = [&] {
        PathName = oldPathName;
        MessagePath = oldMessageFile;
        ListPath = oldDBFile;
        StatusPath = oldHelperFile;
    };
    auto rebase = [&](const std::string& value) {
        if (value.empty())
            return value;
        return MakeProjectRelative(path, ResolveProjectPath(oldPathName, value));
    };
    MessagePath = rebase(MessagePath);
    ListPath = rebase(ListPath);
    PathName = path;

    StatusPath = MakeProjectRelative(path, DeriveSiblingPath(path, "prh"));
    if (MessagePath.size() < 3)
        MessagePath = MakeProjectRelative(path, DeriveMessagePath(path, ResolvePath(ListPath)));

    // The list is only ever read: no file of the project may be written over it.
    const std::string listFile = ResolvePath(ListPath);
    for (const std::string& target : {path, ResolvePath(MessagePath), ResolvePath(StatusPath)}) {
        if (IsSameFile(target, listFile)) {
            restore();
            ShowMessage(CCoreText(TextId::SaveOverList, target));
            return false;
        }
    }

    CProfileFile project(path);
    // A value the file cannot hold (a line break) fails the save instead of being dropped.
    bool keysTaken = project.SetString(kSection, "MessageFile", MessagePath);
    keysTaken &= project.SetString(kSection, "DBFile", ListPath);
    project.SetInt(kSection, "DBFileType", ListFileType);
    // Kept so a reopened list is read as it was first read, whatever its header holds now.
    if (ListFileType == ListTypeCsv)
        keysTaken &= project.SetString(kSection, kDelimiterKey, CsvDelimiterName(ListDelimiter));
    keysTaken &= project.SetString(kSection, "EmailFieldString", EmailFieldName);
    project.SetInt(kSection, "EmailFieldIndex", EmailField);
    keysTaken &= project.SetString(kSection, "HelperFile", StatusPath);
    project.SetInt(kSection, "LastIndexSent", ResumeAt);
    if (!AttachmentFolder.empty())
        keysTaken &= project.SetString(kMessageSection, "AttachmentFolder", AttachmentFolder);
    keysTaken &= WriteMessageOptions(project, MessageOpts);
    const bool projectWritten = keysTaken && project.Save();

    StoreMessageViews();
    const bool messageWritten = WriteMessageFile();
    const bool statusWritten = WriteStatusFile();

    // A save that did not reach the disk is not reported as done: the project stays
    // modified and keeps its old place, so it is offered for saving again.
    if (!projectWritten || !messageWritten || !statusWritten) {
        std::string failed = !projectWritten   ? path
                             : !messageWritten ? ResolvePath(MessagePath)
                                               : ResolvePath(StatusPath);
        restore();
        ShowMessage(CCoreText(TextId::SaveFailed, failed));
        return false;
    }
    // What the project reaches now is what the user chose, or allowed when it was opened.
    ConfirmAsChosen();
    if (Window)
        Window->SetCurrentProjectFile(path);
    SetModifiedFlag(false);
    return true;
}

bool CTavrolinDoc::NewProject() {
    ClearProject();
    PathName.clear();
    SetModifiedFlag(false);
    ResetProject();
    ResumeAt = 0;
    if (!Wizard)
        return false;
    // What the wizard's pages name is the user's own choice.
    ReachesChosen = true;

    int page = 1;
    bool showHelp = false;
    while (page <= 4) {
        WizardMove move = WizardMove::Cancel;
        switch (page) {
            case 1: {
                std::string messageFile;
                move = Wizard->RunMessagePage(messageFile);
                if (move == WizardMove::Next)
                    MessagePath = messageFile;
                break;
            }
            case 2: {
                std::string listFile;
                int listType = ListTypeTab;
                move = Wizard->RunListPage(listFile, listType);
                if (move == WizardMove::Next) {
                    ListPath = listFile;
                    ListFileType = listType;
                    // A list chosen anew is read with its own delimiter.
                    ListDelimiter = 0;
                    // Its field names are what page 3 offers: a list that cannot be read is
                    // said, and the page is shown again.
                    if (!LoadFieldNames(ResolvePath(ListPath), listType)) {
                        ShowMessage(CCoreText::Plain(ListError));
                        continue;
                    }
                }
                break;
            }
            case 3: {
                int fieldIndex = -1;
                std::string fieldName;
                move = Wizard->RunEmailFieldPage(FieldNames(), fieldIndex, fieldName);
                if (move == WizardMove::Next) {
                    EmailField = fieldIndex;
                    EmailFieldName = fieldName;
                }
                break;
            }
            case 4:
                move = Wizard->RunFinishPage(showHelp);
                break;
        }
        if (move == WizardMove::Cancel)
            return false;
        if (move == WizardMove::Back)
            page = std::max(1, page - 1);
        else
            ++page;
    }

    if (Window) {
        Window->SetCurrentDocument(this);
        Window->SetCurrentProjectFile("");
    }
    LoadProjectList();
    if (MessagePath.size() > 3)
        ReadMessageFile();
    SelectAll();
    SetModifiedFlag(true);
    RefreshViews();
    if (showHelp && Window)
        Window->ShowHelpContents();
    return true;
}

bool CTavrolinDoc::BeforeCloseFrame() {
    StoreMessageViews();
    return Window ? Window->SaveModified(*this) : true;
}

bool CTavrolinDoc::PersistResumeIndex() {
    if (PathName.empty() || ReadOnly)
        return true;
    return WriteProfileString(PathName, kSection, "LastIndexSent", std::to_string(ResumeAt));
}
