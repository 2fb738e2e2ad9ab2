// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "project/DocumentViews.h"
#include "ui/CommandTarget.h"
#include "ui/RecordColumns.h"

class CTavrolinDoc;
class CRecordListBox;

// The upper pane: a heading strip of field names over the record list. Shows the document's
// records; keeps nothing of its own. Has no commands of its own.
class CProjectView : public QWidget,
                     public IDocumentView,
                     public IProjectView,
                     public CCommandTarget {
    Q_OBJECT
public:
    static constexpr int kHeadingHeight = 15;
    // The rows' first column, one pixel in because of the list's border.
    static constexpr int kFirstColumnLeft = kRecordFirstColumnLeft + 1;

    CProjectView(CTavrolinDoc* doc, QWidget* parent = nullptr);
    ~CProjectView() override;

    IProjectView* AsProjectView() override { return this; }
    void RefillList() override;
    void RedrawList() override;
    void ShowRecord(int index) override;

    CTavrolinDoc* Document() const { return Doc; }
    CRecordListBox* RecordList() const { return List; }
    // Width of one field column; 0 without fields. Columns keep a readable width, so a
    // list with many fields scrolls sideways.
    int ColumnWidth() const;
    // The field whose heading is at point, -1 for none.
    int HeadingAt(QPoint point) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ToggleCurrentRecord();

    CTavrolinDoc* Doc;
    CRecordListBox* List;
};
