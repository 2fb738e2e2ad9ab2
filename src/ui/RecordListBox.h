// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <functional>

class CTavrolinDoc;
class QPainter;

// The record list: one fixed-height row per record, drawn on demand from the open list
// file, so no record text is kept in memory. Holds only the number of items and the
// current item. Rows wider than the list scroll sideways; the current row wears a focus
// frame while the list has the keyboard focus.
class CRecordListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 17;
    static constexpr int kControlId = 100;

    CRecordListBox(CTavrolinDoc* doc, QWidget* parent);

    CTavrolinDoc* Document() const { return Doc; }
    // Empties the list and adds count items, numbered 0 to count - 1.
    void ResetContent(int count = 0);
    int Count() const { return ItemCount; }
    int CurrentItem() const { return Current; }
    // The row Space acts on and the focus frame marks: the current item, else the top row.
    int FocusItem() const;
    // Makes item the current one without reporting a selection change; scrolls it into view
    // and draws it again.
    void SetCurrentItem(int item);
    // Toggles a record as a click on it does (a screen reader's select and unselect).
    void ToggleRecord(int item) { ChangeCurrentByUser(item); }
    // Whether Up, Down, Home, End and the page keys toggle each record they pass (the
    // default) or only move the current row.
    void SetArrowKeysSelect(bool select) { ArrowKeysSelect = select; }
    bool ArrowKeysSelectRecords() const { return ArrowKeysSelect; }
    void RedrawItem(int item);
    void RedrawAll();
    int TopIndex() const;
    // How far the rows are scrolled sideways, in pixels.
    int HorizontalOffset() const;
    // The item's rectangle in the list's client (viewport) coordinates.
    QRect ItemRect(int item) const;
    int ItemAt(QPoint viewportPoint) const;
    // The field column under a viewport point: -1 over the status icon.
    int ColumnAt(QPoint viewportPoint) const;
    // Left edge of field column j in viewport coordinates, and the columns' width.
    int ColumnLeft(int column) const;
    int ColumnWidth() const;
    // The field column under a point of the view above the list (its heading strip): the
    // view's columns lie one pixel right of the list's, past its border. -1 for none.
    int ColumnUnderViewPoint(int viewX) const;
    // Re-reads the layout after the fields changed or the view was resized.
    void UpdateScrollRange();

signals:
    // The user made another item current (mouse or keyboard), or clicked an item, or
    // pressed Space on one.
    void SelectionChanged();
    void HorizontallyScrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void DrawItem(QPainter& painter, int item, const QRect& rect) const;
    // The selection's check box in a row's check square.
    void DrawCheck(QPainter& painter, bool selected, const QRect& square) const;
    int ViewWidth() const;
    int VisibleRows() const;  // rows that fit whole
    void EnsureVisible(int item);
    void ChangeCurrentByUser(int item);
    bool ScrollSideways(int columns);
    QString ToolTipAt(QPoint viewportPoint) const;

    CTavrolinDoc* Doc;
    int ItemCount = 0;
    int Current = -1;
    bool ArrowKeysSelect = true;
    int MinimumColumn;  // the narrowest column the field names allow, set with the fields
};
