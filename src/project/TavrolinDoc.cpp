#include "project/TavrolinDoc.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/ProfileFile.h"
#include "project/ListFile.h"
#include "project/ProjectPaths.h"

namespace {

const char kSection[] = "Settings";
const char kErrorLoadingProject[] = "Error loading project";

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
    if (PathName.empty()) return "Untitled";
    return std::filesystem::path(PathName).filename().string();
}

std::string CTavrolinDoc::ResolvePath(const std::string& path) const {
    return ResolveProjectPath(PathName, path);
}

void CTavrolinDoc::ShowMessage(const std::string& text) {
    if (Prompt) Prompt->ShowMessage(text, MessageStyle::OkExclamation);
}

void CTavrolinDoc::StoreMessageViews() {
    // Copied first: a view may detach itself while storing.
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views)
        if (IMessageView* message = view->AsMessageView()) message->StoreMessage();
}

void CTavrolinDoc::RefreshViews() {
    const std::vector<IDocumentView*> views = AttachedViews;
    for (IDocumentView* view : views) {
        if (IMessageView* message = view->AsMessageView()) message->LoadMessage();
        if (IProjectView* list = view->AsProjectView()) list->RefillList();
    }
}

void CTavrolinDoc::ClearProject() {
    ClosePersistFile();
    RecordIndex.clear();
    RecordIndex.shrink_to_fit();
    RecordFlags.clear();
    RecordFlags.shrink_to_fit();
    MessageBody.clear();
    ListFile.reset();
    MessageTo.clear();
    MessageSubject.clear();
    MessageAttachment.clear();
    SelectedCount = 0;
}

void CTavrolinDoc::ResetProject() {
    RecordCount = 0;
    FieldCount = 0;
    ListFile.reset();
    EmailFieldIndex = -1;
    DBFileType = ListTypeNone;
    // The flag block doubles as the marker of whether the blocks exist: a reset without a
    // clear before it keeps what they hold.
    if (RecordFlags.empty()) {
        RecordFlags.assign(kStatusFileSize, 0);
        RecordIndex.clear();
        MessageBody.clear();
    }
    RefreshViews();
}

bool CTavrolinDoc::OpenProject(const std::string& path) {
    ClearProject();
    ResetProject();
    // Paths inside the project are taken relative to its folder from here on.
    PathName = path;

    CProfileFile project(path);
    std::string messageFile = project.GetString(kSection, "MessageFile", "");
    if (messageFile.size() < 3) {
        PathName.clear();
        ShowMessage(kErrorLoadingProject);
        return false;
    }
    MessageFile = messageFile;
    DBFile = project.GetString(kSection, "DBFile", "");
    DBFileType = project.GetInt(kSection, "DBFileType", 0);
    EmailFieldString = project.GetString(kSection, "EmailFieldString", "");
    EmailFieldIndex = project.GetInt(kSection, "EmailFieldIndex", 0);

    std::string helperFile = project.GetString(kSection, "HelperFile", "");
    if (helperFile.size() < 3) {
        PathName.clear();
        ShowMessage(kErrorLoadingProject);
        return false;
    }
    HelperFile = helperFile;
    LastIndexSent = project.GetInt(kSection, "LastIndexSent", 0);

    // A missing message, status or list file leaves that part empty.
    ReadMessageFile();
    ReadStatusFile();
    if (DBFileType == ListTypeTab || DBFileType == ListTypeComma)
        LoadList(ResolvePath(DBFile), DBFileType);

    RefreshViews();
    if (Window) {
        Window->SetCurrentDocument(this);
        Window->SetCurrentProjectFile(path);
    }
    UpdateSelectedCount(-1);
    return true;
}

bool CTavrolinDoc::SaveProject(const std::string& path) {
    // Paths kept relative to the old project folder are re-based on the new one; a save
    // that fails puts them back.
    const std::string oldPathName = PathName;
    const std::string oldMessageFile = MessageFile;
    const std::string oldDBFile = DBFile;
    const std::string oldHelperFile = HelperFile;
    auto rebase = [&](const std::string& value) {
        if (value.empty()) return value;
        return MakeProjectRelative(path, ResolveProjectPath(oldPathName, value));
    };
    MessageFile = rebase(MessageFile);
    DBFile = rebase(DBFile);
    PathName = path;

    HelperFile = MakeProjectRelative(path, DeriveSiblingPath(path, "prh"));
    if (MessageFile.size() < 3) MessageFile = MakeProjectRelative(path, DeriveSiblingPath(path, "txt"));

    CProfileFile project(path);
    // A value the file cannot hold (a line break) fails the save instead of being dropped.
    bool keysTaken = project.SetString(kSection, "MessageFile", MessageFile);
    keysTaken &= project.SetString(kSection, "DBFile", DBFile);
    project.SetInt(kSection, "DBFileType", DBFileType);
    keysTaken &= project.SetString(kSection, "EmailFieldString", EmailFieldString);
    project.SetInt(kSection, "EmailFieldIndex", EmailFieldIndex);
    keysTaken &= project.SetString(kSection, "HelperFile", HelperFile);
    project.SetInt(kSection, "LastIndexSent", LastIndexSent);
    const bool projectWritten = keysTaken && project.Save();

    StoreMessageViews();
    const bool messageWritten = WriteMessageFile();
    const bool statusWritten = WriteStatusFile();

    // A save that did not reach the disk is not reported as done: the project stays
    // modified and keeps its old place, so it is offered for saving again.
    if (!projectWritten || !messageWritten || !statusWritten) {
        std::string failed = !projectWritten   ? path
                             : !messageWritten ? ResolvePath(MessageFile)
                                               : ResolvePath(HelperFile);
        PathName = oldPathName;
        MessageFile = oldMessageFile;
        DBFile = oldDBFile;
        HelperFile = oldHelperFile;
        ShowMessage("Unable to save the project: " + failed + " cannot be written.");
        return false;
    }
    if (Window) Window->SetCurrentProjectFile(path);
    SetModifiedFlag(false);
    return true;
}

bool CTavrolinDoc::NewProject() {
    ClearProject();
    PathName.clear();
    SetModifiedFlag(false);
    ResetProject();
    LastIndexSent = 0;
    if (!Wizard) return false;

    int page = 1;
    bool showHelp = false;
    while (page <= 4) {
        WizardMove move = WizardMove::Cancel;
        switch (page) {
            case 1: {
                std::string messageFile;
                move = Wizard->RunMessagePage(messageFile);
                if (move == WizardMove::Next) MessageFile = messageFile;
                break;
            }
            case 2: {
                std::string listFile;
                int listType = ListTypeTab;
                move = Wizard->RunListPage(listFile, listType);
                if (move == WizardMove::Next) {
                    DBFile = listFile;
                    DBFileType = listType;
                    if (listType == ListTypeTab || listType == ListTypeComma)
                        LoadFieldNames(ResolvePath(DBFile), listType);
                }
                break;
            }
            case 3: {
                int fieldIndex = -1;
                std::string fieldName;
                move = Wizard->RunEmailFieldPage(FieldNames(), fieldIndex, fieldName);
                if (move == WizardMove::Next) {
                    EmailFieldIndex = fieldIndex;
                    EmailFieldString = fieldName;
                }
                break;
            }
            case 4:
                move = Wizard->RunFinishPage(showHelp);
                break;
        }
        if (move == WizardMove::Cancel) return false;
        if (move == WizardMove::Back)
            page = std::max(1, page - 1);
        else
            ++page;
    }

    if (Window) {
        Window->SetCurrentDocument(this);
        Window->SetCurrentProjectFile("");
    }
    if (DBFileType == ListTypeTab || DBFileType == ListTypeComma)
        LoadList(ResolvePath(DBFile), DBFileType);
    if (MessageFile.size() > 3) ReadMessageFile();
    SelectAll();
    SetModifiedFlag(true);
    RefreshViews();
    if (showHelp && Window) Window->ShowHelpContents();
    return true;
}

bool CTavrolinDoc::BeforeCloseFrame() {
    StoreMessageViews();
    return Window ? Window->SaveModified(*this) : true;
}

bool CTavrolinDoc::PersistLastIndexSent() {
    if (PathName.empty()) return true;
    return WriteProfileString(PathName, kSection, "LastIndexSent", std::to_string(LastIndexSent));
}
