// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedGuiServices.h"
#include "app/TavrolinApp.h"
#include "support/TestFrontEnd.h"

class CMainFrame;

// One record of a fixture list: first name, last name, address.
struct CFixtureRecord {
    std::string First;
    std::string Last;
    std::string Email;
};

// A fresh settings file and send log in a temporary folder, scripted dialogs, and helpers
// to write projects and to start the application on them.
class CShellTest : public ::testing::Test {
protected:
    CShellTest();
    ~CShellTest() override;

    // Writes NAME.prj with its list, message (subject "Hello") and status file; the first
    // selectedCount records are selected. Returns the project's path.
    std::string WriteProject(const std::string& name, const std::vector<CFixtureRecord>& records,
                             int selectedCount);
    std::string WriteList(const std::string& name, const std::vector<CFixtureRecord>& records);
    static std::vector<CFixtureRecord> FourRecords();
    // Settings file holding these keys of section "Settings".
    void WriteSettings(const std::vector<std::pair<std::string, std::string>>& keys);

    // Starts the application as the program does; the main window, or nullptr.
    CMainFrame* StartApp();
    // Opens path in a running (or new) application and returns its main window.
    CMainFrame* OpenProject(const std::string& path);
    // Queues the wizard's four pages: a new message, listPath as a tab list, field
    // emailField, and Finish with "No" help.
    void QueueWizard(const std::string& listPath, int emailField);
    // Runs the queued events (menu commands go through the queue), and lets a send run or
    // test mail they started end.
    static void ProcessEvents();
    // Lets the window work until the send run or test mail under way has ended and its
    // closing boxes are done: the run works on a thread of its own.
    static void WaitForRunEnd();
    // Triggers a menu item as the user would, and lets the queue deliver it.
    void ChooseMenu(int id);

    CTempDir Temp;
    CScriptedGuiServices Services;
    std::unique_ptr<CTavrolinApp> App;

private:
    CScopedGuiServices ScopedServices{Services};
    std::string SavedStateHome;
};
