// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "document/TavrolinDoc.h"
#include "project/FieldNames.h"
#include "project/ListSource.h"
#include "project/ProjectPaths.h"

bool CTavrolinDoc::LoadListFrom(const std::string& path, int type, bool namesOnly) {
    // A database beyond the project's folder is read once the user allowed it.
    const CDsnApproval approve = [this](const std::string& source,
                                        const std::string& tableOrQuery) {
        return ApproveDataSource(source, tableOrQuery);
    };
    CListSpec where{path,
                    type,
                    Project.ListDelimiter,
                    ListPassword,
                    ProjectFolder(Project.PathName),
                    approve,
                    Project.ListEncoding};
    CListLoad load;
    if (type == ListTypeOdbc && Prompt) {
        // A database may keep us waiting: the person may cancel, and the window may be painting
        // the list meanwhile, so the load fills only its own result until it is taken below.
        Prompt->RunCancellable(CCoreText(TextId::ReadingListFromDatabase),
                               [&where, &load, namesOnly](const CCancelWait& cancel) {
                                   where.Cancel = cancel;
                                   load = LoadListSource(where, namesOnly);
                               });
    } else {
        const CBusyScope busy(Prompt);
        load = LoadListSource(where, namesOnly);
    }
    ListLoad = Records.Take(std::move(load));
    if (ListLoad.Failed()) {
        Statuses.SetRecordPrints({}, false);
        return false;
    }
    // What the statuses are checked against, and kept with them when they are written.
    CKeptPrints prints{Records.FieldNames(), {}};
    const bool printed = !namesOnly && Records.HasList() &&
                         Records.ComputeRecordPrints(prints.FieldNames, prints.Prints).Ok();
    Statuses.SetRecordPrints(std::move(prints), printed);
    if (type == ListTypeCsv)
        Project.ListDelimiter = Records.LoadedDelimiter();
    Statuses.SetRecordCount(Records.GetRecordCount());
    // Told rather than cut silently: the records past the limit are not mailed.
    if (Records.LoadTruncated())
        ShowMessage(CCoreText(TextId::ListTooLong));
    if (!Records.LoadWarning().Empty())
        ShowMessage(Records.LoadWarning());
    if (!namesOnly && !Records.LoadNotice().Empty())
        ShowMessage(Records.LoadNotice());
    return true;
}

bool CTavrolinDoc::LoadList(const std::string& path, int type) {
    // A list load by itself leaves the project unmodified.
    const bool loaded = LoadListFrom(path, type, false);
    if (loaded)
        SetModifiedFlag(false);
    return loaded;
}

bool CTavrolinDoc::LoadFieldNames(const std::string& path, int type) {
    return LoadListFrom(path, type, true);
}

void CTavrolinDoc::LoadProjectList() {
    if (!LoadList(ResolvePath(Project.ListPath), Project.ListFileType)) {
        ShowMessage(ListLoad.Sentence);
        return;
    }
    FollowEmailField();
}

// The e-mail field is known by its name as well as its place: when the list's columns moved,
// the field of that name (the leftmost) is taken, and its new place is written to the project
// file at once, so the move is said once. A name the list lacks stops a run before it starts.
void CTavrolinDoc::FollowEmailField() {
    const std::string& name = Project.EmailFieldName;
    if (name.empty() || Records.GetFieldName(Project.EmailField) == name)
        return;
    const std::vector<std::string>& fields = Records.FieldNames();
    const auto found = std::find(fields.begin(), fields.end(), name);
    if (found == fields.end())
        return;
    const int was = Project.EmailField;
    Project.EmailField = static_cast<int>(found - fields.begin());
    if (!ReadOnly && !Project.PathName.empty())
        static_cast<void>(Project.WriteEmailFieldIndex());
    ShowMessage(CCoreText(TextId::EmailFieldMoved, QuotedFieldName(name), was, Project.EmailField));
}

bool CTavrolinDoc::ReadRecord(int index, CRecordValues& record) {
    // The views show a record that cannot be read as one without values, as they always did.
    return Records.ReadRecord(index, record).Ok() || Records.HasRecord(index);
}

void CTavrolinDoc::ReadRecords(int first, int count, std::vector<CRecordValues>& records) {
    // Each record of the range has its entry, those that cannot be read without values.
    static_cast<void>(Records.ReadRecords(first, count, records));
}

std::string CTavrolinDoc::GetEmailAddress(int index) {
    // No e-mail field chosen gives the empty address, which the address test rejects.
    CRecordValues record;
    if (Project.EmailField < 0 || !ReadRecord(index, record))
        return "";
    return record.Value(Project.EmailField);
}
