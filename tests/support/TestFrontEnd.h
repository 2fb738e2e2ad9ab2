// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "project/DocumentViews.h"
#include "project/MainWindow.h"
#include "project/ProjectWizard.h"
#include "project/Settings.h"
#include "project/UserInterface.h"

// A prompt whose answers are queued in advance; every message shown is recorded, in English.
class CScriptedPrompt : public IUserPrompt {
public:
    std::deque<MessageAnswer> Answers;  // taken in order; when empty: Ok / No
    std::vector<std::pair<std::string, MessageStyle>> Shown;
    int BusyDepth = 0;
    int BusyCount = 0;

    MessageAnswer ShowMessage(const CCoreText& text, MessageStyle style) override {
        Shown.emplace_back(EnglishText(text), style);
        if (!Answers.empty()) {
            MessageAnswer a = Answers.front();
            Answers.pop_front();
            return a;
        }
        return IsQuestion(style) ? MessageAnswer::No : MessageAnswer::Ok;
    }
    void BeginBusy() override {
        ++BusyDepth;
        ++BusyCount;
    }
    void EndBusy() override { --BusyDepth; }
};

// A main window that records what the core tells it.
class CRecordingMainWindow : public IMainWindow {
public:
    CSettings Config;
    CTavrolinDoc* CurrentDoc = nullptr;
    std::vector<std::string> ProjectFiles;  // every SetCurrentProjectFile
    std::vector<std::string> StatusTexts;   // every pane 1 text, in English
    int HelpShown = 0;
    int ConfigureRuns = 0;
    bool SaveModifiedAnswer = true;
    int SaveModifiedCalls = 0;

    void SetCurrentDocument(CTavrolinDoc* doc) override { CurrentDoc = doc; }
    void SetCurrentProjectFile(const std::string& path) override { ProjectFiles.push_back(path); }
    void SetStatusText(const CCoreText& text) override { StatusTexts.push_back(EnglishText(text)); }
    CSettings& Settings() { return Config; }
    void ShowHelpContents() override { ++HelpShown; }
    bool SaveModified(CTavrolinDoc&) override {
        ++SaveModifiedCalls;
        return SaveModifiedAnswer;
    }
    void OnConfigure() { ++ConfigureRuns; }
    std::string LastStatus() const { return StatusTexts.empty() ? "" : StatusTexts.back(); }
};

// A view of both kinds that counts the calls it gets.
class CCountingView : public IDocumentView, public IProjectView, public IMessageView {
public:
    bool IsProjectView = true;
    int Refills = 0, Redraws = 0, Loads = 0, Stores = 0;
    std::vector<int> ShownRecords;
    std::vector<std::string> Inserted;

    explicit CCountingView(bool projectView) : IsProjectView(projectView) {}
    IProjectView* AsProjectView() override { return IsProjectView ? this : nullptr; }
    IMessageView* AsMessageView() override { return IsProjectView ? nullptr : this; }
    void RefillList() override { ++Refills; }
    void RedrawList() override { ++Redraws; }
    void ShowRecord(int index) override { ShownRecords.push_back(index); }
    void LoadMessage() override { ++Loads; }
    void StoreMessage() override { ++Stores; }
    void InsertText(const std::string& text) override { Inserted.push_back(text); }
};

// A fresh folder under the system's temporary folder, removed with the object.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::filesystem::path& Path() const { return Root; }
    std::string File(const std::string& name) const { return (Root / name).string(); }
    // Writes content byte for byte and returns the full path.
    std::string Write(const std::string& name, const std::string& content) const;
    static std::string Read(const std::string& path);

private:
    std::filesystem::path Root;
};

// The files of a tab-list project: the list, a message file with these header values and
// body, and a status file whose first SelectedCount records are selected.
struct CTabProject {
    std::string List;
    std::string Subject;
    std::string Attachment;
    std::string Body;
    int SelectedCount = 0;
    int EmailFieldIndex = 0;
    int LastIndexSent = 0;
};

// Writes NAME.prj, NAME.txt, NAME.prh and list.txt into dir; returns the project's path.
std::string WriteTabProject(const CTempDir& dir, const std::string& name,
                            const CTabProject& project);
