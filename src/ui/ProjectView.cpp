// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProjectView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolTip>

#include "document/TavrolinDoc.h"
#include "ui/AppFonts.h"
#include "ui/GuiThread.h"
#include "ui/MessageText.h"
#include "ui/RecordColumns.h"
#include "ui/RecordListBox.h"
#include "ui/ViewColours.h"

CProjectView::CProjectView(CTavrolinDoc* doc, QWidget* parent)
    : QWidget(parent), Doc(doc), List(new CRecordListBox(doc, this)) {
    List->setObjectName(QStringLiteral("RecordList"));
    List->setGeometry(0, kHeadingHeight, width(), std::max(0, height() - kHeadingHeight));
    setFocusProxy(List);
    connect(List, &CRecordListBox::SelectionChanged, this, &CProjectView::ToggleCurrentRecord);
    // The headings move sideways with the rows.
    connect(List, &CRecordListBox::HorizontallyScrolled, this, [this] { update(); });
    if (Doc)
        Doc->AddView(this);
}

CProjectView::~CProjectView() {
    if (Doc)
        Doc->RemoveView(this);
}

void CProjectView::RefillList() {
    if (!Doc)
        return;
    if (Doc->GetRecordCount() <= 0)
        List->ResetContent(0);
    if (Doc->GetFieldCount() > 0)
        List->ResetContent(std::max(0, Doc->GetRecordCount()));
    // Another project may bring other names and another number of columns.
    List->UpdateScrollRange();
    update();
}

// A send run sets statuses from its own thread: the list shows them on the window's.
void CProjectView::RedrawList() {
    PostToThreadOf(this, [this] { List->RedrawAll(); });
}

void CProjectView::ShowRecord(int index) {
    PostToThreadOf(this, [this, index] { List->SetCurrentItem(index); });
}

int CProjectView::ColumnWidth() const {
    return List->ColumnWidth();
}

int CProjectView::HeadingAt(QPoint point) const {
    if (point.y() < 0 || point.y() >= kHeadingHeight)
        return -1;
    return List->ColumnUnderViewPoint(point.x());
}

void CProjectView::ToggleCurrentRecord() {
    const int item = List->CurrentItem();
    if (!Doc || item < 0)
        return;
    Doc->ToggleSelected(item);
    List->RedrawItem(item);
    Doc->SetModifiedFlag(true);
}

void CProjectView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, std::max(width(), List->width() + 25), kHeadingHeight),
                     StripFace(palette()));
    painter.setFont(AppFonts().LabelFont);
    const QFontMetrics metrics(AppFonts().LabelFont);

    const std::vector<std::string> names = Doc ? Doc->FieldNames() : std::vector<std::string>();
    const int width = ColumnWidth();
    // Edges are exclusive: a column covers [left, right) and rows [0, kHeadingHeight).
    int left = kFirstColumnLeft - List->HorizontalOffset();
    int right = left + width;
    const int top = 0;
    const int bottom = kHeadingHeight;
    for (const std::string& name : names) {
        if (left >= this->width())
            break;
        if (right > 0) {
            painter.setPen(StripText(palette()));
            painter.drawText(QRect(left, top, std::max(0, right - left), bottom - top),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             metrics.elidedText(DecodeText(name), Qt::ElideRight,
                                                std::max(0, right - left - 3)));
            // A raised button: white top and left edges, dark grey right and bottom edges.
            painter.setPen(StripLightEdge(palette()));
            painter.drawLine(left - 1, top, left - 1, bottom - 2);
            painter.drawLine(left - 1, top, right - 2, top);
            painter.setPen(StripDarkEdge(palette()));
            painter.drawLine(right - 2, top, right - 2, bottom - 2);
            painter.drawLine(right - 2, bottom - 1, left, bottom - 1);
        }
        left = right;
        right += width;
    }
}

bool CProjectView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int column = HeadingAt(help->pos());
        const std::vector<std::string> names = Doc ? Doc->FieldNames() : std::vector<std::string>();
        if (column >= 0 && column < static_cast<int>(names.size()))
            QToolTip::showText(help->globalPos(),
                               DecodeText(names[static_cast<std::size_t>(column)]), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CProjectView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    List->setGeometry(0, kHeadingHeight, width(), std::max(0, height() - kHeadingHeight));
    List->UpdateScrollRange();
    update();
}
