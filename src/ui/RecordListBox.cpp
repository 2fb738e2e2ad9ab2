#include "ui/RecordListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "project/RecordValues.h"
#include "project/TavrolinDoc.h"
#include "ui/AppFonts.h"
#include "ui/MessageText.h"
#include "ui/ViewArtwork.h"
#include "ui/ViewColours.h"

CRecordListBox::CRecordListBox(CTavrolinDoc* doc, QWidget* parent)
    : QAbstractScrollArea(parent), Doc(doc) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setFont(AppFonts().ListFont);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, kWhite);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRange();
}

void CRecordListBox::ResetContent(int count) {
    ItemCount = std::max(0, count);
    Current = -1;
    verticalScrollBar()->setValue(0);
    UpdateScrollRange();
    viewport()->update();
}

void CRecordListBox::SetCurrentItem(int item) {
    if (item < -1 || item >= ItemCount)
        return;
    const int previous = Current;
    Current = item;
    if (item >= 0)
        EnsureVisible(item);
    RedrawItem(previous);
    RedrawItem(item);
}

void CRecordListBox::RedrawItem(int item) {
    if (item < 0 || item >= ItemCount)
        return;
    viewport()->update(ItemRect(item));
}

void CRecordListBox::RedrawAll() {
    viewport()->update();
}

int CRecordListBox::TopIndex() const {
    return verticalScrollBar()->value();
}

QRect CRecordListBox::ItemRect(int item) const {
    return QRect(0, (item - TopIndex()) * kItemHeight, viewport()->width(), kItemHeight);
}

int CRecordListBox::ItemAt(QPoint viewportPoint) const {
    if (viewportPoint.y() < 0)
        return -1;
    const int item = TopIndex() + viewportPoint.y() / kItemHeight;
    return item < ItemCount ? item : -1;
}

int CRecordListBox::ColumnWidth() const {
    const int fields = Doc ? Doc->GetFieldCount() : 0;
    if (fields <= 0)
        return 0;
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    return owner->width() / fields;
}

int CRecordListBox::VisibleRows() const {
    return std::max(1, viewport()->height() / kItemHeight);
}

void CRecordListBox::UpdateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(VisibleRows());
    bar->setRange(0, std::max(0, ItemCount - VisibleRows()));
}

void CRecordListBox::EnsureVisible(int item) {
    const int top = TopIndex();
    if (item < top)
        verticalScrollBar()->setValue(item);
    else if (item >= top + VisibleRows())
        verticalScrollBar()->setValue(item - VisibleRows() + 1);
}

void CRecordListBox::ChangeCurrentByUser(int item) {
    if (item < 0 || item >= ItemCount)
        return;
    SetCurrentItem(item);
    emit SelectionChanged();
}

void CRecordListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect dirty = event->rect();
    const int first = std::max(TopIndex(), ItemAt(dirty.topLeft()));
    for (int item = first; item >= 0 && item < ItemCount; ++item) {
        const QRect rect = ItemRect(item);
        if (rect.top() > dirty.bottom())
            break;
        DrawItem(painter, item, rect);
    }
}

void CRecordListBox::DrawItem(QPainter& painter, int item, const QRect& rect) const {
    CRecordValues record;
    if (!Doc || !Doc->ReadRecord(item, record))
        record.Clear();

    const int fields = Doc ? Doc->GetFieldCount() : 0;
    const int width = ColumnWidth();
    // Edges below are exclusive, as the rows are laid out in whole pixels: [left, right).
    const int itemRight = rect.left() + rect.width();
    const int itemBottom = rect.top() + rect.height();

    painter.drawPixmap(0, rect.top() + 2, kStatusIconSize, kStatusIconSize,
                       StatusIcon(record.Status));

    painter.setPen(record.Selected ? kBlack : kLightGrey);
    int left = 16;
    int right = 16 + width;
    const int top = rect.top() + 1;
    const int bottom = itemBottom - 2;
    for (int j = 0; j < record.ValueCount(); ++j) {
        painter.setPen(record.Selected ? kBlack : kLightGrey);
        painter.drawText(QRect(left, top, std::max(0, right - left), bottom - top),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         DecodeText(record.Value(j)));
        painter.setPen(kLightGrey);
        painter.drawLine(left - 1, top - 1, left - 1, bottom);
        left = right;
        right = (j == fields - 1) ? itemRight : right + width;
    }
    painter.setPen(kLightGrey);
    painter.drawLine(rect.left(), itemBottom - 1, itemRight - 1, itemBottom - 1);
}

void CRecordListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CRecordListBox::scrollContentsBy(int, int) {
    viewport()->update();
}

void CRecordListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // Every click reports, also on the current item, so a record can be toggled twice in a row.
    ChangeCurrentByUser(ItemAt(event->position().toPoint()));
}

void CRecordListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press already toggled the record; the double-click adds nothing.
    event->accept();
}

void CRecordListBox::keyPressEvent(QKeyEvent* event) {
    if (ItemCount == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int current = Current < 0 ? -1 : Current;
    int target = current;
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            target = current <= 0 ? 0 : current - 1;
            break;
        case Qt::Key_Down:
        case Qt::Key_Right:
            target = current + 1;
            break;
        case Qt::Key_PageUp:
            target = std::max(0, current - (VisibleRows() - 1));
            break;
        case Qt::Key_PageDown:
            target = current + std::max(1, VisibleRows() - 1);
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = ItemCount - 1;
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    target = std::clamp(target, 0, ItemCount - 1);
    event->accept();
    if (target != current)
        ChangeCurrentByUser(target);
}
