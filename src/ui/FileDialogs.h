// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

enum class FileDialogKind { OpenOne, OpenMany, Save };

// The file dialog the program shows. Where the desktop has no dialog of its own and Qt's is
// used, it opens large enough for its detail list, and the list's size, type and date columns
// fit what they show once a folder is read, the name column taking the rest.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title,
                                            const QString& filter, FileDialogKind kind);
