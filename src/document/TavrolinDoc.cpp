// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/TavrolinDoc.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "project/ProjectPaths.h"

CTavrolinDoc::CTavrolinDoc() {
    Statuses.SetObserver(this);
}
CTavrolinDoc::~CTavrolinDoc() = default;

void CTavrolinDoc::AddView(IDocumentView* view) {
    if (view && std::find(AttachedViews.begin(), AttachedViews.end(), view) == AttachedViews.end())
        AttachedViews.push_back(view);
}

void CTavrolinDoc::RemoveView(IDocumentView* view) {
    AttachedViews.erase(std::remove(AttachedViews.begin(), AttachedViews.end(), view),
                        AttachedViews.end());
}

std::string CTavrolinDoc::GetTitle() const {
    if (Project.PathName.empty())
        return "Untitled";
    return std::filesystem::path(Project.PathName).filename().string();
}

std::string CTavrolinDoc::ResolvePath(const std::string& path) const {
    return Project.ResolvePath(path);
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
    Statuses.Clear();
    MessageBody.clear();
    Records.DropRecords();
    MessageTo.clear();
    MessageSubject.clear();
    MessageAttachment.clear();
    MessageRead = FileReadError::None;
    MessageEdited = false;
    MessageEncoding = TextEncoding::Utf8;
    MessageMarked = false;
    Project.AttachmentFolder.clear();
    Project.ListStamp = {};
    Project.MessageOpts = {};
    ReachesChosen = false;
    AllowedSources.clear();
    RecipientsAllowed.clear();
}

void CTavrolinDoc::ResetProject() {
    Records.Clear();
    Statuses.SetRecordCount(0);
    ListLoad = {};
    Project.EmailField = -1;
    Project.ListFileType = ListTypeNone;
    Project.ListDelimiter = 0;
    Project.ListEncoding.clear();
    // The flag block doubles as the marker of whether the blocks exist: a reset without a
    // clear before it keeps what they hold.
    if (Statuses.GetRecordFlagCount() == 0) {
        Statuses.ClearRecordFlags();
        MessageBody.clear();
    }
    RefreshViews();
}

bool CTavrolinDoc::OpenProject(const std::string& path) {
    ClearProject();
    ResetProject();
    int resumeIndex = 0;
    if (const CResult loaded = Project.Load(path, resumeIndex); loaded.Failed()) {
        ShowMessage(CCoreText(TextId::ErrorLoadingProjectBecause, path, loaded.Sentence));
        return false;
    }
    Statuses.SetResumeIndex(resumeIndex);
    Statuses.SetRunOpen(Project.RunOpen);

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
    Project.PathName.clear();
    Project.MessagePath.clear();
    Project.ListPath.clear();
    Project.StatusPath.clear();
    Statuses.SetResumeIndex(0);
    Statuses.SetRunOpen(false);
}

// The statuses and selection are kept per record by place: said when they no longer belong
// to the records, or are gone.
void CTavrolinDoc::SayWhatNoLongerFits() {
    const CFileStamp& ListStamp = Project.ListStamp;
    const bool statusesWritten = !ListStamp.Empty() || Statuses.GetResumeIndex() > 0;
    if (Statuses.StatusFileShort() && statusesWritten)
        ShowMessage(CCoreText(TextId::StatusFileShort, ResolvePath(Project.StatusPath)));
    const std::string list = ListFilePath();
    // Record by record where the prints are kept; else by the whole file, as projects
    // written before them were.
    const auto printsOver = [this](const std::vector<std::string>& fields,
                                   std::vector<std::uint64_t>& prints) {
        return Records.ComputeRecordPrints(fields, prints).Ok();
    };
    switch (Statuses.CheckRecordPrints(printsOver)) {
        case CStatusFileStore::ListFit::Fits:
            return;
        case CStatusFileStore::ListFit::Moved:
            Statuses.NoteListChanged();
            ShowMessage(CCoreText(TextId::ListChangedSinceStatuses,
                                  list.empty() ? ResolvePath(Project.ListPath) : list));
            return;
        case CStatusFileStore::ListFit::Unknown:
            break;
    }
    CFileStamp now;
    if (ListStamp.Empty() || list.empty() || !StampFile(list, now))
        return;
    if (now.Sha256 != ListStamp.Sha256) {
        Statuses.NoteListChanged();
        ShowMessage(CCoreText(TextId::ListChangedSinceStatuses, list));
    }
}

bool CTavrolinDoc::SaveProject(const std::string& path) {
    if (ReadOnly)
        return false;
    // Paths kept relative to the old project folder are re-based on the new one; a save
    // that fails puts them back.
    std::string& PathName = Project.PathName;
    std::string& MessagePath = Project.MessagePath;
    std::string& ListPath = Project.ListPath;
    std::string& StatusPath = Project.StatusPath;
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

    const bool projectWritten = Project.Save(path, Statuses.GetResumeIndex()).Ok();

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
    Project.PathName.clear();
    SetModifiedFlag(false);
    ResetProject();
    Statuses.SetResumeIndex(0);
    Statuses.SetRunOpen(false);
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
                    Project.MessagePath = messageFile;
                break;
            }
            case 2: {
                std::string listFile;
                int listType = ListTypeTab;
                move = Wizard->RunListPage(listFile, listType);
                if (move == WizardMove::Next) {
                    Project.ListPath = listFile;
                    Project.ListFileType = listType;
                    // A list chosen anew is read with its own delimiter, and in the
                    // encoding chosen with it (or its bytes show).
                    Project.ListDelimiter = 0;
                    Project.ListEncoding = Wizard->ListEncoding();
                    // A database the list page connected to is read with the same login.
                    if (const std::string password = Wizard->ListPassword(); !password.empty())
                        ListPassword = password;
                    // Read here, once (a database's query is run once): its field names are
                    // what page 3 offers; a list that cannot be read is said, and the page is
                    // shown again.
                    if (!LoadListFrom(ResolvePath(Project.ListPath), listType, false)) {
                        ShowMessage(ListLoad.Sentence);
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
                    Project.EmailField = fieldIndex;
                    Project.EmailFieldName = fieldName;
                }
                break;
            }
            case 4:
                move = Wizard->RunFinishPage(showHelp);
                break;
        }
        if (move == WizardMove::Cancel) {
            // A project not made holds none of the list its list page read.
            Records.Clear();
            Statuses.SetRecordCount(0);
            return false;
        }
        if (move == WizardMove::Back)
            page = std::max(1, page - 1);
        else
            ++page;
    }

    if (Window) {
        Window->SetCurrentDocument(this);
        Window->SetCurrentProjectFile("");
    }
    if (Project.MessagePath.size() > 3)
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

void CTavrolinDoc::RedrawProjectViews() {
    // Copied first: a view may detach itself while drawing.
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->RedrawList();
}

void CTavrolinDoc::RecordStatusChanged(int index) {
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IProjectView* list = view->AsProjectView())
            list->ShowRecord(index);
}

void CTavrolinDoc::RecordFlagsChanged() {
    RedrawProjectViews();
}

void CTavrolinDoc::SelectedCountChanged(long count) {
    if (Window)
        Window->ShowSelectedCount(count);
    // A recount that finds the selection as it was (a run clearing statuses) leaves nothing
    // to save.
    if (LastSelectedCount.exchange(count) != count)
        SetModifiedFlag(true);
}
