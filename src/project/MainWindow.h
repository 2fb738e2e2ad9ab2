// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "project/UserInterface.h"

class CTavrolinDoc;

// What the document needs from the main window (the GUI's frame); a document without one,
// as on the command line, is given none.
class IMainWindow : public IStatusText {
public:
    // Makes doc the current document and rebuilds the Insert-field menu from its fields.
    virtual void SetCurrentDocument(CTavrolinDoc* doc) = 0;
    // The project file loaded or saved last; "" for a new project not yet saved.
    virtual void SetCurrentProjectFile(const std::string& path) = 0;
    virtual void ShowHelpContents() {}
    // The framework's close check: offer to save a modified project. False keeps it open.
    virtual bool SaveModified(CTavrolinDoc& /*doc*/) { return true; }

    // "%ld Selected" in pane 1.
    void ShowSelectedCount(long count);
};
