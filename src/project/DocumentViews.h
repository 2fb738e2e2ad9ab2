// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The two kinds of view a project document shows itself in. The document keeps one list of
// attached views and asks each which kind it is.
class IProjectView {
public:
    virtual ~IProjectView() = default;
    virtual void RefillList() = 0;           // rebuild the items from RecordCount
    virtual void RedrawList() = 0;           // draw every visible item again
    virtual void ShowRecord(int index) = 0;  // make it current, scroll to it, draw it (no toggle)
};

class IMessageView {
public:
    virtual ~IMessageView() = default;
    virtual void LoadMessage() = 0;   // document -> controls
    virtual void StoreMessage() = 0;  // controls -> document (marks modified when they differ)
    virtual void InsertText(const std::string& text) = 0;  // at the caret, via the clipboard
};

class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    virtual IProjectView* AsProjectView() { return nullptr; }
    virtual IMessageView* AsMessageView() { return nullptr; }
};
