// SPDX-License-Identifier: GPL-3.0-or-later
// What a project reaches beyond its own folder, and the user's yes to it.
#include <filesystem>
#include <string>
#include <vector>

#include "document/TavrolinDoc.h"
#include "platform/FolderCheck.h"
#include "platform/UserPaths.h"
#include "project/FieldPlaceholders.h"
#include "project/ListSource.h"

namespace {

// The attachment list's entries, as the merge splits them.
std::vector<std::string> AttachmentEntries(const std::string& text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    // The end of the text counts as a start too, which ends the loop one step later: "a.pdf;
    // b.pdf;" gives "a.pdf", "b.pdf" and a last empty piece, which is dropped like a blank one.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        const std::size_t first = entry.find_first_not_of(" \t\r\n");
        if (first != std::string::npos)
            entries.push_back(entry.substr(first, entry.find_last_not_of(" \t\r\n") - first + 1));
        start = end + 1;
    }
    return entries;
}

// text, and the fields that feed it: "[[Boss]] (from the list's field Boss)".
std::string WithFeedingFields(const std::string& text, const std::vector<std::string>& fields) {
    const std::vector<std::string> named = FieldsNamedIn(text, fields);
    if (named.empty())
        return text;
    std::string names;
    for (const std::string& name : named)
        names += (names.empty() ? "" : ", ") + name;
    return text + (named.size() == 1 ? " (from the list's field " : " (from the list's fields ") +
           names + ")";
}

// Besides being compact, this text is what RecipientsAllowed is compared with, so a changed
// address or feeding field no longer matches an earlier yes.
std::string Listing(const std::vector<CProjectReach>& reaches) {
    std::string text;
    for (const CProjectReach& reach : reaches)
        text += reach.What + "\n" + reach.Target + "\n";
    return text;
}

}  // namespace

// Made anew for each call, so it follows a change of either file name.
CProjectTrust CTavrolinDoc::Confirmations() const {
    return CProjectTrust(ConfirmationsFile.empty() ? SettingsFilePath() : ConfirmationsFile);
}

void CTavrolinDoc::AddIfOutside(const std::string& what, const std::string& value,
                                std::vector<CProjectReach>& outside) const {
    if (value.empty())
        return;
    const std::string path = ResolvePath(value);
    if (LiesInsideFolder(path, ResolvePath(".")))
        return;
    // The real path is what the user is shown and allows; when none is found, the resolved path
    // stands in, so the reach is still listed.
    const std::string real = RealPathOf(path);
    outside.push_back({what, real.empty() ? path : real});
}

std::vector<CProjectReach> CTavrolinDoc::OutsidePaths() const {
    std::vector<CProjectReach> outside;
    auto check = [&](const std::string& what, const std::string& value) {
        AddIfOutside(what, value, outside);
    };
    const int ListFileType = Project.ListFileType;
    check("the message file", Project.MessagePath);
    // Other list types add no path here; a database is asked about in ApproveDataSource, while the
    // list loads.
    if (ListFileType == ListTypeOdbc)
        check("the list's data source file", Project.ListPath);
    else if (ListFileType == ListTypeTab || ListFileType == ListTypeComma ||
             ListFileType == ListTypeCsv)
        check("the list file", Project.ListPath);
    check("the status file", Project.StatusPath);
    check("the folder for attachments named by the list", Project.AttachmentFolder);
    return outside;
}

std::vector<CProjectReach> CTavrolinDoc::OutsideAttachments() const {
    std::vector<CProjectReach> outside;
    // An entry that names a field, such as "[[File]].pdf", differs from record to record and
    // cannot be listed as one path. The folder for such attachments is listed by OutsidePaths
    // instead.
    for (const std::string& entry : AttachmentEntries(MessageAttachment))
        if (FieldsNamedIn(entry, Records.FieldNames()).empty())
            AddIfOutside("the attachment", entry, outside);
    return outside;
}

std::vector<CProjectReach> CTavrolinDoc::ExtraRecipients() const {
    std::vector<CProjectReach> recipients;
    const CMessageOptions& MessageOpts = Project.MessageOpts;
    const std::vector<std::string>& FieldNameTable = Records.FieldNames();
    if (!MessageOpts.Cc.empty())
        recipients.push_back({"Cc", WithFeedingFields(MessageOpts.Cc, FieldNameTable)});
    if (!MessageOpts.Bcc.empty())
        recipients.push_back({"Bcc", WithFeedingFields(MessageOpts.Bcc, FieldNameTable)});
    return recipients;
}

// True means the caller may go on: there was nothing to ask, everything was confirmed earlier, or
// the user said yes just now.
bool CTavrolinDoc::ConfirmReaches(const std::vector<CProjectReach>& reaches, IUserPrompt* prompt,
                                  TextId heading) {
    if (!prompt)
        prompt = Prompt;
    // Without a project file nothing was read from anyone else: what it names was chosen here.
    const std::string& PathName = Project.PathName;
    if (reaches.empty() || ReachesChosen || PathName.empty())
        return true;
    const CProjectTrust trust = Confirmations();
    // Only what is still open is asked and stored: with three reaches and two confirmed before,
    // the question names one.
    const std::vector<CProjectReach> open = trust.Unconfirmed(PathName, reaches);
    if (open.empty())
        return true;
    // This heading's text takes the project's folder as an extra argument, so the two calls differ
    // in their number of arguments.
    const CCoreText text =
        heading == TextId::ProjectReachesOutside
            ? CCoreText(heading, PathName,
                        std::filesystem::path(ResolvePath(PathName)).parent_path().string(),
                        ReachListing(open))
            : CCoreText(heading, PathName, ReachListing(open));
    // Without a prompt there is nobody to ask, and that counts as a no.
    if (!prompt || !prompt->AllowReach(text))
        return false;
    // A yes that cannot be stored still holds for this call; the user is told that it will not be
    // remembered. RunTrust checks the stored state again for this reason.
    if (!trust.Confirm(PathName, open))
        ShowMessage(CCoreText(TextId::YesNotRemembered, trust.File()));
    return true;
}

bool CTavrolinDoc::ConfirmExtraRecipients(IUserPrompt* prompt) {
    const std::vector<CProjectReach> recipients = ExtraRecipients();
    // A yes given in this document is not asked for again while the recipients stay the same, even
    // if it could not be stored.
    if (recipients.empty() || RecipientsAllowed == Listing(recipients))
        return true;
    if (!ConfirmReaches(recipients, prompt, TextId::ProjectSendsCopies))
        return false;
    RecipientsAllowed = Listing(recipients);
    return true;
}

bool CTavrolinDoc::ApproveDataSource(const std::string& source, const std::string& tableOrQuery) {
    // The table or query is part of the target, so the yes names what is read as well as where.
    const CProjectReach reach{"the database", source + " with " + tableOrQuery};
    if (!ConfirmReaches({reach}))
        return false;
    // Kept because CurrentReaches cannot derive a database source from the project's paths; a
    // refused source never gets here.
    AllowedSources.push_back(reach);
    return true;
}

// Gathers paths, fixed attachments and the sources approved so far, so it is complete only once
// the list has been loaded.
std::vector<CProjectReach> CTavrolinDoc::CurrentReaches(bool withRecipients) const {
    std::vector<CProjectReach> reaches = OutsidePaths();
    const std::vector<CProjectReach> attachments = OutsideAttachments();
    reaches.insert(reaches.end(), attachments.begin(), attachments.end());
    reaches.insert(reaches.end(), AllowedSources.begin(), AllowedSources.end());
    if (withRecipients) {
        const std::vector<CProjectReach> recipients = ExtraRecipients();
        reaches.insert(reaches.end(), recipients.begin(), recipients.end());
    }
    return reaches;
}

bool CTavrolinDoc::ConfirmAsChosen() {
    const std::string& PathName = Project.PathName;
    if (PathName.empty())
        return true;
    // Cc and Bcc only when the user gave or allowed them: a save is no yes to a stranger's.
    const std::vector<CProjectReach> recipients = ExtraRecipients();
    const bool recipientsAllowed = RecipientsAllowed == Listing(recipients);
    const CProjectTrust trust = Confirmations();
    // Recipients not yet allowed are left out, but the other reaches are still confirmed.
    if (trust.Confirm(PathName, CurrentReaches(recipientsAllowed)))
        return true;
    ShowMessage(CCoreText(TextId::ReachNotRemembered, trust.File()));
    return false;
}

void CTavrolinDoc::SetMessageOptions(const CMessageOptions& options) {
    CMessageOptions& MessageOpts = Project.MessageOpts;
    // Compared before the options are overwritten. Changing only some other option leaves
    // RecipientsAllowed alone, so it does not allow Cc and Bcc that came with the project.
    const bool recipientsGiven = options.Cc != MessageOpts.Cc || options.Bcc != MessageOpts.Bcc;
    MessageOpts = options;
    // ExtraRecipients reads the project's options, so this must follow the assignment to list the
    // new recipients.
    if (recipientsGiven)
        RecipientsAllowed = Listing(ExtraRecipients());
}
