// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PreviewWnd.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "document/TavrolinDoc.h"
#include "message/PlaceholderScan.h"
#include "ui/CoreTexts.h"
#include "ui/ReadableLabel.h"
#include "ui/ViewColours.h"
#include "ui/WindowAccessible.h"

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CPreviewWnd::CPreviewWnd(CTavrolinDoc& doc, std::function<CSender()> sender, QWidget* parent)
    : QWidget(parent, Qt::Window), Doc(doc), Sender(std::move(sender)) {
    setObjectName("CPreviewWnd");
    InstallWindowAccessibility();
    setWindowTitle(tr("Preview"));
    setAccessibleName(tr("Preview of the merged mail"));

    Previous = new QPushButton(tr("&Previous"), this);
    Previous->setAccessibleName(tr("Previous record"));
    Next = new QPushButton(tr("&Next"), this);
    Next->setAccessibleName(tr("Next record"));
    Position = new CReadableLabel(this);
    Position->setAccessibleName(tr("Record shown"));
    connect(Previous, &QPushButton::clicked, this, [this] { ShowRecord(Record - 1); });
    connect(Next, &QPushButton::clicked, this, [this] { ShowRecord(Record + 1); });

    HeaderText = new CReadableLabel(this);
    HeaderText->setTextFormat(Qt::RichText);
    HeaderText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    HeaderText->setAccessibleName(tr("Header lines"));
    Notice = new QLabel(this);
    Notice->setWordWrap(true);
    QPalette warn = Notice->palette();
    warn.setColor(QPalette::WindowText, WarningText(warn));
    Notice->setPalette(warn);
    Notice->setAccessibleName(tr("Warnings"));
    BodyView = new QTextBrowser(this);
    // Nothing is fetched or followed from a mail being checked.
    BodyView->setOpenLinks(false);
    BodyView->setOpenExternalLinks(false);
    BodyView->setAccessibleName(tr("Body of the mail"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Previous);
    buttons->addWidget(Next);
    buttons->addWidget(Position, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(HeaderText);
    layout->addWidget(Notice);
    layout->addWidget(BodyView, 1);
    resize(640, 560);
}

void CPreviewWnd::ShowRecord(int record) {
    const int count = Doc.GetRecordCount();
    Record = std::clamp(record, 0, std::max(0, count - 1));
    Doc.StoreMessageViews();
    CRecordValues values;
    if (count == 0 || !Doc.ReadRecord(Record, values))
        values.Clear();
    Shown = PreviewRecord(Doc.MessageTemplate(), values, Sender ? Sender() : CSender());
    Position->setText(count == 0 ? tr("The list holds no records.")
                                 : tr("Record %1 of %2").arg(Record + 1).arg(count));
    Previous->setEnabled(Record > 0);
    Next->setEnabled(Record + 1 < count);
    ShowHeaders();
    ShowNotice();
    BodyView->setHtml(FromStd(Shown.BodyHtml));
}

void CPreviewWnd::ShowHeaders() {
    QString rows;
    // A screen reader reads the table as plain lines, one header each, as it cannot walk it.
    QStringList lines;
    for (const auto& [name, value] : Shown.Headers) {
        lines << FromStd(name) + ": " + FromStd(value);
        QString shownName = FromStd(name).toHtmlEscaped();
        if (name == "Bcc")
            shownName += " " + tr("(envelope only)").toHtmlEscaped();
        rows += "<tr><td><b>" + shownName + ":</b></td><td>" + FromStd(value).toHtmlEscaped() +
                "</td></tr>";
    }
    for (const std::string& path : Shown.Attachments)
        rows += "<tr><td><b>" + tr("Attachment").toHtmlEscaped() + ":</b></td><td>" +
                FromStd(path).toHtmlEscaped() + "</td></tr>";
    for (const std::string& path : Shown.Attachments)
        lines << tr("Attachment") + ": " + FromStd(path);
    HeaderText->setText("<table>" + rows + "</table>", lines.join('\n'));
}

void CPreviewWnd::ShowNotice() {
    QStringList lines;
    if (!Shown.UnknownPlaceholders.empty())
        lines << tr("These placeholders name no field of the list and go out as typed: %1")
                     .arg(FromStd(PlaceholderList(Shown.UnknownPlaceholders)));
    if (!Shown.Problem.Empty())
        lines << TranslateCoreText(Shown.Problem);
    Notice->setText(lines.join('\n'));
    Notice->setVisible(!lines.isEmpty());
}

void CPreviewWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
