// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FileDialogs.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 500;

void FitColumns(QTreeView& list) {
    QHeaderView& header = *list.header();
    int others = 0;
    for (int column = 1; column < header.count(); ++column) {
        list.resizeColumnToContents(column);
        others += header.sectionSize(column);
    }
    list.resizeColumnToContents(0);
    header.resizeSection(0, std::max(header.sectionSize(0), list.viewport()->width() - others));
}

// Qt's own dialog makes its widgets when it is first shown (a desktop's dialog has none), so
// the detail list is looked for then.
class CColumnFitter : public QObject {
public:
    explicit CColumnFitter(QFileDialog& dialog) : QObject(&dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || Connected)
            return false;
        auto* list = watched->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* files = watched->findChild<QFileSystemModel*>();
        if (list && files) {
            connect(files, &QFileSystemModel::directoryLoaded, list, [list] { FitColumns(*list); });
            Connected = true;
        }
        return false;
    }

private:
    bool Connected = false;
};

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title,
                                            const QString& filter, FileDialogKind kind) {
    auto dialog = std::make_unique<QFileDialog>(parent, title, QString(), filter);
    switch (kind) {
        case FileDialogKind::OpenOne:
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setOption(QFileDialog::ReadOnly);
            break;
        case FileDialogKind::OpenMany:
            dialog->setFileMode(QFileDialog::ExistingFiles);
            dialog->setOption(QFileDialog::ReadOnly);
            break;
        case FileDialogKind::Save:
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            break;
    }
    dialog->setViewMode(QFileDialog::Detail);
    const QScreen* screen = parent ? parent->screen() : dialog->screen();
    const QSize room = screen ? screen->availableGeometry().size() : QSize(kWidth, kHeight);
    dialog->resize(std::min(kWidth, room.width()), std::min(kHeight, room.height()));
    new CColumnFitter(*dialog);
    return dialog;
}
