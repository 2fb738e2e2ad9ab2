#pragma once

#include <string>

class CTavrolinDoc;
struct CSettings;

// What the document and the send run need from the main window. The GUI's frame and the
// command line's stand-in both implement it; a document with no main window is given none.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;
    // Makes doc the current document and rebuilds the Insert-field menu from its fields.
    virtual void SetCurrentDocument(CTavrolinDoc* doc) = 0;
    // The project file loaded or saved last; "" for a new project not yet saved.
    virtual void SetCurrentProjectFile(const std::string& path) = 0;
    // Status bar pane 1: the selected count and the send run's progress.
    virtual void SetStatusText(const std::string& text) = 0;
    virtual CSettings& Settings() = 0;
    virtual void ShowHelpContents() {}
    // The framework's close check: offer to save a modified project. False keeps it open.
    virtual bool SaveModified(CTavrolinDoc& /*doc*/) { return true; }
    // Runs the Configure dialog (the send run calls it when settings are incomplete).
    virtual void OnConfigure() {}

    // "%ld Selected" in pane 1.
    void ShowSelectedCount(long count);
};
