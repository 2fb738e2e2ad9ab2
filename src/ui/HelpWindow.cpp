// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/UserPaths.h"
#include "ui/WindowAccessible.h"

namespace {
const char kContentsPage[] = "index.html";
}

// A page the language has no translation of is read from the English folder but keeps its
// place in the language's folder, so the links on it lead on to translated pages.
class CHelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    void SetFolders(const QString& pages, const QString& english) {
        PagesFolder = pages;
        EnglishFolder = english;
    }

    QVariant loadResource(int type, const QUrl& name) override {
        return QTextBrowser::loadResource(type, EnglishWhenMissing(name));
    }

private:
    QUrl EnglishWhenMissing(const QUrl& name) const {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (PagesFolder == EnglishFolder || !url.isLocalFile())
            return name;
        const QString path = QDir::cleanPath(url.toLocalFile());
        if (!path.startsWith(PagesFolder + '/') || QFileInfo::exists(path))
            return name;
        return QUrl::fromLocalFile(EnglishFolder + path.mid(PagesFolder.size()));
    }

    QString PagesFolder;
    QString EnglishFolder;
};

CHelpWindow::CHelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window), Pages(new CHelpBrowser(this)) {
    setObjectName("HelpWindow");
    InstallWindowAccessibility();
    setWindowTitle(tr("Tavrolin Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pages);
    Pages->setOpenExternalLinks(false);
    resize(640, 520);
}

void CHelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QTextBrowser* CHelpWindow::Browser() const {
    return Pages;
}

bool CHelpWindow::ShowContents(const QString& language) {
    return ShowContents(language, QString::fromStdString(HelpDirectory()));
}

bool CHelpWindow::ShowContents(const QString& language, const QString& folder) {
    const QDir english(folder);
    if (folder.isEmpty() || !QFileInfo(english.filePath(kContentsPage)).isReadable())
        return false;
    const QString englishFolder = english.absolutePath();
    const QString pages = !language.isEmpty() && QFileInfo(english.filePath(language)).isDir()
                              ? QDir::cleanPath(english.absoluteFilePath(language))
                              : englishFolder;
    // The program's language may have changed since the window was made.
    setWindowTitle(tr("Tavrolin Help"));
    Pages->SetFolders(pages, englishFolder);
    Pages->setSearchPaths({pages, englishFolder});
    Pages->setSource(QUrl::fromLocalFile(QDir(pages).filePath(kContentsPage)));
    show();
    raise();
    activateWindow();
    return true;
}

CHelpWindow* FindHelpWindow(const QWidget* owner) {
    return owner ? owner->findChild<CHelpWindow*>("HelpWindow", Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool ShowHelpWindow(QWidget* owner, const QString& language) {
    CHelpWindow* window = FindHelpWindow(owner);
    if (!window)
        window = new CHelpWindow(owner);
    return window->ShowContents(language);
}
