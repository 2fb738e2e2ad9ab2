// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "ui/CommandTarget.h"

class CTavrolinDoc;
class QWidget;

// The document's link of the command chain: Save, Save As and the List selections.
class CDocumentCommands : public CCommandTarget {
public:
    // save(askForName) saves the project, asking for a name when told to or when it has none.
    CDocumentCommands(CTavrolinDoc& doc, std::function<bool(bool)> save, QWidget* dialogParent);

private:
    CTavrolinDoc& Doc;
    std::function<bool(bool)> Save;
    QWidget* DialogParent;
};
