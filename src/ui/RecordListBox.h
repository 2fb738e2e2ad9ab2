// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <functional>

class CTavrolinDoc;
class QPainter;

// The record list: one fixed-height row per record, drawn on demand from the open list
// file, so no record text is kept in memory. Holds only the number of items and the
// current item; the current item is never highlighted.
class CRecordListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 17;
    static constexpr int kControlId = 100;

    CRecordListBox(CTavrolinDoc* doc, QWidget* parent);

    // Empties the list and adds count items, numbered 0 to count - 1.
    void ResetContent(int count = 0);
    int Count() const { return ItemCount; }
    int CurrentItem() const { return Current; }
    // Makes item the current one without reporting a selection change; scrolls it into view
    // and draws it again.
    void SetCurrentItem(int item);
    void RedrawItem(int item);
    void RedrawAll();
    int TopIndex() const;
    // The item's rectangle in the list's client (viewport) coordinates.
    QRect ItemRect(int item) const;
    int ItemAt(QPoint viewportPoint) const;

signals:
    // The user made another item current (mouse or keyboard), or clicked an item.
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void DrawItem(QPainter& painter, int item, const QRect& rect) const;
    int ColumnWidth() const;
    int VisibleRows() const;  // rows that fit whole
    void UpdateScrollRange();
    void EnsureVisible(int item);
    void ChangeCurrentByUser(int item);

    CTavrolinDoc* Doc;
    int ItemCount = 0;
    int Current = -1;
};
