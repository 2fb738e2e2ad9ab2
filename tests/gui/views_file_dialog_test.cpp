// SPDX-License-Identifier: GPL-3.0-or-later
// The program's file dialogs, where Qt's own is shown: the detail list's columns are all in
// view and wide enough for what they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

#include "ui/FileDialogs.h"

TEST(FileDialogTest, EveryColumnOfTheFolderListIsInViewAndFitsItsEntries) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"members-2026-winter-campaign.prj", "members.txt", "notes.md"}) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
    }
    for (FileDialogKind kind :
         {FileDialogKind::OpenOne, FileDialogKind::OpenMany, FileDialogKind::Save}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::unique_ptr<QFileDialog> dialog =
            MakeFileDialog(nullptr, "Open", "All files (*)", kind);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(folder.path());
        dialog->show();
        auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(files, nullptr);
        QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        ASSERT_TRUE(loaded.wait(5000));
        QApplication::processEvents();
        ASSERT_TRUE(list->isVisible());

        const QHeaderView& header = *list->header();
        const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
        ASSERT_TRUE(first.isValid());
        for (int column = 0; column < header.count(); ++column) {
            SCOPED_TRACE(column);
            EXPECT_LE(header.sectionViewportPosition(column) + header.sectionSize(column),
                      list->viewport()->width())
                << "column cut off at the list's right edge";
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex entry = list->model()->index(row, column, list->rootIndex());
                const int wanted = list->fontMetrics().horizontalAdvance(entry.data().toString());
                EXPECT_GE(header.sectionSize(column), wanted)
                    << "\"" << entry.data().toString().toStdString() << "\" does not fit";
            }
        }
    }
}
