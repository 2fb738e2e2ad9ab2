// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/DocumentSend.h"

#include "document/TavrolinDoc.h"
#include "mail/SendRun.h"

// Connects a send run to a document. The job is built only when the run calls TakeJob, so it
// carries the edits made until then; doc is held by reference and must outlive the context.
void SetSendProject(CSendRunContext& context, CTavrolinDoc& doc) {
    context.TakeJob = [&doc] {
        doc.StoreMessageViews();
        CSendJob job;
        job.ProjectPath = doc.GetPathName();
        job.ListPath = doc.ListFilePath();
        // ListFilePath is empty for a list that is not a text file, such as a database; ListName
        // still names that one.
        job.ListName = job.ListPath.empty() && !doc.GetListFile().empty()
                           ? doc.ResolvePath(doc.GetListFile())
                           : job.ListPath;
        job.StatusPath = doc.GetStatusFile().empty() ? "" : doc.ResolvePath(doc.GetStatusFile());
        job.Message = doc.MessageTemplate();
        job.MessageProblem = doc.MessageFileProblem();
        job.ListProblem = doc.ListLoadResult();
        job.ConfirmRecipients = [&doc](IUserPrompt* prompt) {
            return doc.ConfirmExtraRecipients(prompt);
        };
        return job;
    };
    if (!context.Records)
        context.Records = &doc.RecordList();
    context.Statuses = &doc.StatusStore();
    if (!context.Status)
        context.Status = doc.MainWindow();
    if (!context.Prompt)
        context.Prompt = doc.GetPrompt();
}
