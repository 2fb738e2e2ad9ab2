// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "project/ProjectWizard.h"

// The new-project wizard answered from the command line's options: every page goes Next
// with the given answer. A missing e-mail field cancels it, with Error saying why; so does a
// list that cannot be read, whose reason the document tells.
class CCliWizard : public IProjectWizard {
public:
    std::string MessageFile;  // "" for a new message
    std::string ListFile;
    int ListType = 0;
    std::string EmailField;  // the first field of this name is taken
    std::string Encoding;    // the list's encoding by name; "" reads it from its bytes
    std::string Error;       // "" when the reason has been told already

    WizardMove RunMessagePage(std::string& messageFile) override;
    WizardMove RunListPage(std::string& listFile, int& listType) override;
    std::string ListEncoding() const override { return Encoding; }
    WizardMove RunEmailFieldPage(const std::vector<std::string>& fieldNames, int& fieldIndex,
                                 std::string& fieldName) override;
    WizardMove RunFinishPage(bool& showHelp) override;

private:
    int ListPageShown = 0;
};
