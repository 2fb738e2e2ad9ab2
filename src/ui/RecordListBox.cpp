// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecordListBox.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>

#include "document/TavrolinDoc.h"
#include "project/RecordValues.h"
#include "ui/AppFonts.h"
#include "ui/MessageText.h"
#include "ui/RecordColumns.h"
#include "ui/RecordListAccessible.h"
#include "ui/RecordStatusText.h"
#include "ui/ViewArtwork.h"
#include "ui/ViewColours.h"

namespace {

// Shows the document's records as fixed-height rows in a scroll area, and turns clicks and keys
// into a current item and a signal. Only the count, the current item and the minimum column width
// are kept here; values are read from the document whenever a row is painted or a tooltip is
// shown. The vertical scroll bar counts rows and the horizontal one pixels, and all positions
// derive from these two values. After a change of records or fields ResetContent must run, since
// it renews the count and the scroll ranges and informs screen readers.
int FieldCountOf(const CTavrolinDoc* doc) {
    return doc ? std::max(0, doc->GetFieldCount()) : 0;
}

}  // namespace

CRecordListBox::CRecordListBox(CTavrolinDoc* doc, QWidget* parent)
    : QAbstractScrollArea(parent), Doc(doc), MinimumColumn(kRecordMinimumColumnWidth) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    setFont(AppFonts().ListFont);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // The bar's value is a row index, so one step is one record.
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRange();
    // Comes before the accessible name is set, because setting it notifies Qt's accessibility,
    // which could otherwise make and keep a plain interface for this widget.
    InstallRecordListAccessibility();
    setAccessibleName(tr("Records"));
    setAccessibleDescription(
        tr("The mailing list, one row per record. Space or a click selects or unselects the "
           "record; selected records are sent."));
}

void CRecordListBox::ResetContent(int count) {
    // The count is set first, because the scroll range and the screen reader's rows depend on it;
    // a negative one becomes 0. Readers are told last, when everything they may ask for is up to
    // date.
    ItemCount = std::max(0, count);
    Current = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    UpdateScrollRange();
    viewport()->update();
    NotifyRecordListReset(this);
}

int CRecordListBox::FocusItem() const {
    // With no current item the top visible row stands in, so the outline and the Space key have a
    // target. Only an empty list gives -1.
    if (Current >= 0)
        return Current;
    return ItemCount > 0 ? TopIndex() : -1;
}

void CRecordListBox::SetCurrentItem(int item) {
    // -1 is allowed and means no current item; other values out of range change nothing. No signal
    // is sent, so moving here does not report a selection.
    if (item < -1 || item >= ItemCount)
        return;
    // Taken before Current changes and before any scrolling, and from FocusItem, because the old
    // outline may be on the top row without any item being current.
    const int previous = FocusItem();
    Current = item;
    if (item >= 0)
        EnsureVisible(item);
    RedrawItem(previous);
    RedrawItem(item);
    if (item >= 0)
        NotifyRecordFocused(this, item);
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

int CRecordListBox::HorizontalOffset() const {
    return horizontalScrollBar()->value();
}

QRect CRecordListBox::ItemRect(int item) const {
    // Rows above the top get a negative position: with top row 5, item 3 starts two row heights
    // above the viewport. The item is not checked against the count.
    return QRect(0, (item - TopIndex()) * kItemHeight, viewport()->width(), kItemHeight);
}

int CRecordListBox::ItemAt(QPoint viewportPoint) const {
    // Needed because integer division rounds towards zero: a point just above the viewport would
    // otherwise count as the top row.
    if (viewportPoint.y() < 0)
        return -1;
    const int item = TopIndex() + viewportPoint.y() / kItemHeight;
    return item < ItemCount ? item : -1;
}

int CRecordListBox::ViewWidth() const {
    // Uses the parent's width, so that this widget's own frame and vertical scroll bar do not
    // narrow the columns. The viewport is therefore usually a little narrower than this.
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    return owner->width();
}

int CRecordListBox::ColumnWidth() const {
    return RecordColumnWidth(ViewWidth(), FieldCountOf(Doc), MinimumColumn);
}

int CRecordListBox::ColumnAt(QPoint viewportPoint) const {
    return RecordColumnAt(viewportPoint.x() + HorizontalOffset(), ViewWidth(), FieldCountOf(Doc),
                          MinimumColumn);
}

int CRecordListBox::ColumnUnderViewPoint(int viewX) const {
    // Takes off one pixel, the same as the frame's line width: at no scroll offset, 33 becomes
    // content position 32, where the first field starts.
    const int column = RecordColumnAt(viewX - 1 + HorizontalOffset(), ViewWidth(),
                                      FieldCountOf(Doc), MinimumColumn);
    // The space right of the last field belongs to no field, so it gives -1 just as the icon and
    // check squares do. ColumnAt keeps the two apart.
    return column < FieldCountOf(Doc) ? column : -1;
}

int CRecordListBox::ColumnLeft(int column) const {
    // With columns 100 wide and an offset of 50, column 2 starts at 32 + 200 - 50 = 182.
    return kRecordFirstColumnLeft + column * ColumnWidth() - HorizontalOffset();
}

int CRecordListBox::VisibleRows() const {
    // Counts whole rows only, so a row cut off at the bottom is not taken as visible. The minimum
    // of 1 keeps paging and the scroll range meaningful in a very low view.
    return std::max(1, viewport()->height() / kItemHeight);
}

void CRecordListBox::UpdateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(VisibleRows());
    // The highest value puts the last record on the bottom row: 100 records with 20 visible give
    // 80. A list that fits has the range 0 to 0.
    bar->setRange(0, std::max(0, ItemCount - VisibleRows()));
    // Must come before the widths below, which all depend on it. Reading the names here also picks
    // up changed fields on each reset.
    MinimumColumn = RecordMinimumColumnWidth(Doc ? Doc->FieldNames() : std::vector<std::string>());
    QScrollBar* sideways = horizontalScrollBar();
    const int content = RecordContentWidth(ViewWidth(), FieldCountOf(Doc), MinimumColumn);
    sideways->setPageStep(std::max(1, viewport()->width()));
    sideways->setSingleStep(std::max(1, ColumnWidth() / 4));
    // Columns that share the view's width end a little past its edge by design; only columns
    // held at their readable minimum make the rows scroll sideways.
    const int fields = FieldCountOf(Doc);
    // An example with a minimum of 90 and a view 800 wide: 10 fields would get 80 each and are
    // held at 90, so the rows scroll; 8 fields get 100 and do not. The test for fields comes first
    // to avoid a division by zero.
    const bool heldWide = fields > 0 && ViewWidth() / fields < MinimumColumn;
    sideways->setRange(0, heldWide ? std::max(0, content - viewport()->width()) : 0);
}

void CRecordListBox::EnsureVisible(int item) {
    // Scrolls no further than needed: with top 5 and 10 rows visible, item 15 sets the top to 6,
    // and an item already in view moves nothing.
    const int top = TopIndex();
    if (item < top)
        verticalScrollBar()->setValue(item);
    else if (item >= top + VisibleRows())
        verticalScrollBar()->setValue(item - VisibleRows() + 1);
}

void CRecordListBox::ChangeCurrentByUser(int item) {
    if (item < 0 || item >= ItemCount)
        return;
    // The order matters: the current item is set before the signal, so receivers can ask for it,
    // and readers are told after the signal, when directly connected receivers have already
    // changed the record. A click beside the records arrives as -1 and has been dropped above.
    SetCurrentItem(item);
    emit SelectionChanged();
    NotifyRecordSelectionChanged(this, item);
}

bool CRecordListBox::ScrollSideways(int columns) {
    QScrollBar* sideways = horizontalScrollBar();
    // False means there is nothing to scroll, so the caller can pass the key on. At either end the
    // result is still true, as the bar clamps its value.
    if (sideways->maximum() == 0)
        return false;
    sideways->setValue(sideways->value() + columns * ColumnWidth());
    return true;
}

void CRecordListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect dirty = event->rect();
    // Starts at the first row that needs painting. If the area begins below the last record ItemAt
    // gives -1 and painting starts at the top row, where clipping discards it.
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
    // A record that cannot be read is drawn cleared, so its row still gets its grid line and
    // outline.
    if (!Doc || !Doc->ReadRecord(item, record))
        record.Clear();

    const int fields = FieldCountOf(Doc);
    const int width = ColumnWidth();
    const int offset = HorizontalOffset();
    // Edges below are exclusive, as the rows are laid out in whole pixels: [left, right).
    const int itemRight = std::max(rect.left() + rect.width(),
                                   RecordContentWidth(ViewWidth(), fields, MinimumColumn) - offset);
    const int itemBottom = rect.top() + rect.height();

    painter.drawPixmap(-offset, rect.top() + 2, kStatusIconSize, kStatusIconSize,
                       StatusIcon(record.Status));

    const QPalette& colours = palette();
    DrawCheck(painter, record.Selected,
              QRect(kRecordCheckLeft - offset, rect.top() + 2, kRecordCheckSize, kRecordCheckSize));
    const QColor text = record.Selected ? SelectedRowText(colours) : UnselectedRowText(colours);
    const QFontMetrics metrics(font());
    int left = kRecordFirstColumnLeft - offset;
    int right = left + width;
    const int top = rect.top() + 1;
    const int bottom = itemBottom - 2;
    // Goes by the record's values, not the fields, and stops at the first column beyond the right
    // edge. Columns scrolled off to the left are not drawn but still move the position on.
    for (int j = 0; j < record.ValueCount() && left < rect.width(); ++j) {
        if (right > 0) {
            // A value that does not fit ends in an ellipsis; its tooltip shows it whole.
            const QRect cell(left, top, std::max(0, right - left), bottom - top);
            painter.setPen(text);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                             metrics.elidedText(DecodeText(record.Value(j)), Qt::ElideRight,
                                                std::max(0, cell.width() - 2)));
            painter.setPen(RowGrid(colours));
            painter.drawLine(left - 1, top - 1, left - 1, bottom);
        }
        left = right;
        // After the last field the next cell takes the rest of the row. With 3 fields 100 wide and
        // no offset the fields end at 332, and a fourth value runs from there to itemRight; any
        // further value would start past the edge and is not drawn.
        right = (j == fields - 1) ? itemRight : right + width;
    }
    painter.setPen(RowGrid(colours));
    painter.drawLine(rect.left(), itemBottom - 1, rect.left() + rect.width() - 1, itemBottom - 1);

    if (hasFocus() && item == FocusItem()) {
        painter.setPen(QPen(SelectedRowText(colours), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // An outline one pixel wide extends a pixel past the rectangle's size, so it is shrunk to
        // stay within its own row, which is all that RedrawItem repaints.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void CRecordListBox::DrawCheck(QPainter& painter, bool selected, const QRect& square) const {
    // The style's own check box, so it follows the desktop's theme and contrast.
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = square;
    // Replaces the state that initFrom copied from the list, so that the list's own focus or hover
    // does not show on every box.
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
}

void CRecordListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Both ranges depend on the size: the height decides the visible rows, the width the columns.
    UpdateScrollRange();
}

void CRecordListBox::scrollContentsBy(int dx, int) {
    // Repaints everything, because the vertical distance is in rows and not in pixels, so the old
    // picture cannot simply be shifted by it.
    viewport()->update();
    if (dx != 0)
        emit HorizontallyScrolled();
}

void CRecordListBox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The outline is drawn only with focus, so this row alone needs repainting, here and when the
    // focus leaves.
    RedrawItem(FocusItem());
}

void CRecordListBox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    RedrawItem(FocusItem());
}

QString CRecordListBox::ToolTipAt(QPoint viewportPoint) const {
    const int item = ItemAt(viewportPoint);
    CRecordValues record;
    if (item < 0 || !Doc || !Doc->ReadRecord(item, record))
        return {};
    const int column = ColumnAt(viewportPoint);
    // Over the icon or check box the tip is the status. A record with fewer values than fields has
    // no tip in its empty columns, and a value beyond the named fields is shown without a name.
    if (column < 0)
        return RecordStatusText(record.Status);
    if (column >= record.ValueCount())
        return {};
    const std::vector<std::string> names = Doc->FieldNames();
    const QString value = DecodeText(record.Value(column));
    if (column >= static_cast<int>(names.size()))
        return value;
    return tr("%1: %2").arg(DecodeText(names[static_cast<std::size_t>(column)]), value);
}

bool CRecordListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        // An empty tip also hides the one still shown from another cell. The row's rectangle
        // passed below makes Qt hide the tip once the pointer leaves that row.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), ItemRect(ItemAt(help->pos())));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CRecordListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Focus is taken first, because NotifyRecordFocused stays silent without it.
    setFocus(Qt::MouseFocusReason);
    // Every click reports, also on the current item, so a record can be toggled twice in a row.
    ChangeCurrentByUser(ItemAt(event->position().toPoint()));
}

void CRecordListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press already toggled the record; the double-click adds nothing.
    event->accept();
}

void CRecordListBox::keyPressEvent(QKeyEvent* event) {
    // From here on there is at least one record, which the clamp further down relies on: its upper
    // bound would otherwise be -1, below the lower one.
    if (ItemCount == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Sideways by one column; plain Left and Right move through the records.
        if (ScrollSideways(event->key() == Qt::Key_Left ? -1 : 1))
            event->accept();
        else
            QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // With no current item this acts on the outlined top row and makes it current.
        ChangeCurrentByUser(FocusItem());
        return;
    }
    // Without a current item this is -1, so Down leads to record 0, as does Up.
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
            // Pages overlap by one row: with 10 visible, record 4 leads to 13. At least one row is
            // moved, even if only one is visible.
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
    // At either end nothing is reported, so holding Down on the last record does not act on it
    // again and again.
    if (target == current)
        return;
    if (ArrowKeysSelect)
        ChangeCurrentByUser(target);
    else
        SetCurrentItem(target);
}
