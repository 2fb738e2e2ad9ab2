// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The four pages of the new-project wizard, as NewProject drives them. Each page keeps its own
// answers between showings; the GUI implements it with dialogs, the command line with the
// answers given as options.
enum class WizardMove { Next, Back, Cancel };

class IProjectWizard {
public:
    virtual ~IProjectWizard() = default;
    // Page 1: the message file path (empty for a new message unless one was typed).
    virtual WizardMove RunMessagePage(std::string& messageFile) = 0;
    // Page 2: the list file and its type (0 tab, 1 comma, 2 ODBC).
    virtual WizardMove RunListPage(std::string& listFile, int& listType) = 0;
    // The list's encoding by name as chosen with page 2; "" to read it from the list's bytes.
    virtual std::string ListEncoding() const { return ""; }
    // The login's password page 2 connected to its chosen database with, for reading that list
    // now; "" when it holds none. Kept in memory only.
    virtual std::string ListPassword() const { return ""; }
    // Page 3: given the field names, the chosen field's index and name.
    virtual WizardMove RunEmailFieldPage(const std::vector<std::string>& fieldNames,
                                         int& fieldIndex, std::string& fieldName) = 0;
    // Page 4: whether to show help afterwards.
    virtual WizardMove RunFinishPage(bool& showHelp) = 0;
};
