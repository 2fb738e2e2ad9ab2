// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CliWizard.h"

#include <algorithm>

WizardMove CCliWizard::RunMessagePage(std::string& messageFile) {
    messageFile = MessageFile;
    return WizardMove::Next;
}

WizardMove CCliWizard::RunListPage(std::string& listFile, int& listType) {
    // Shown again, the list could not be read, which has been said; the answers stay the same.
    if (ListPageShown++)
        return WizardMove::Cancel;
    listFile = ListFile;
    listType = ListType;
    return WizardMove::Next;
}

WizardMove CCliWizard::RunEmailFieldPage(const std::vector<std::string>& fieldNames,
                                         int& fieldIndex, std::string& fieldName) {
    auto found = std::find(fieldNames.begin(), fieldNames.end(), EmailField);
    if (found == fieldNames.end()) {
        std::string known;
        for (const std::string& name : fieldNames)
            known += (known.empty() ? "" : ", ") + name;
        Error =
            "the list has no field named \"" + EmailField + "\"" +
            (known.empty() ? std::string(" (it has no field names)") : " (fields: " + known + ")");
        return WizardMove::Cancel;
    }
    fieldIndex = static_cast<int>(found - fieldNames.begin());
    fieldName = *found;
    return WizardMove::Next;
}

WizardMove CCliWizard::RunFinishPage(bool& showHelp) {
    showHelp = false;
    return WizardMove::Next;
}
