// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/UserPaths.h"

namespace {
const char kContentsPage[] = "index.html";
}

CHelpWindow::CHelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), Pages(new QTextBrowser(this)) {
    setObjectName("HelpWindow");
    setWindowTitle(tr("Tavrolin Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages);
    Pages->setOpenExternalLinks(false);
    resize(640, 520);
}

bool CHelpWindow::ShowContents() {
    const QString folder = QString::fromStdString(HelpDirectory());
    const QFileInfo contents(QDir(folder).filePath(kContentsPage));
    if (folder.isEmpty() || !contents.isReadable())
        return false;
    Pages->setSearchPaths({contents.absolutePath()});
    Pages->setSource(QUrl::fromLocalFile(contents.absoluteFilePath()));
    show();
    raise();
    activateWindow();
    return true;
}

CHelpWindow* FindHelpWindow(const QWidget* owner) {
    return owner ? owner->findChild<CHelpWindow*>("HelpWindow", Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool ShowHelpWindow(QWidget* owner) {
    CHelpWindow* window = FindHelpWindow(owner);
    if (!window)
        window = new CHelpWindow(owner);
    return window->ShowContents();
}
