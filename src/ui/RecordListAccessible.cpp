// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RecordListAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QScrollBar>
#include <QWidget>

#include "document/TavrolinDoc.h"
#include "project/RecordValues.h"
#include "ui/MessageText.h"
#include "ui/RecordListBox.h"
#include "ui/RecordStatusText.h"

// Every part made here is handed to Qt's accessibility cache (registerAccessibleInterface),
// which owns and deletes it; the analyzer cannot see that and reports each use as a leak.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
namespace {

// Presents a CRecordListBox to screen readers as a table whose rows, cells and column headers are
// made on first request. Qt calls the factory for the table object; the table makes the parts,
// hands them to Qt's cache and keeps their ids by place. A part holds only a pointer back to the
// table and its position, and reads names, values and states live from the list and its document.
// The Notify functions carry news the other way, from the list to the reader. A model reset drops
// the parts, and rows and cells check isValid before they read a record.
class CRecordTableAccessible;

// The status column comes first, then the fields.
constexpr int kStatusColumn = 0;

// Reads the record afresh on each call, so the parts have no copy that could go stale after an
// edit. With no list, no document or a failed read the caller gets a cleared record and needs no
// error path of its own.
CRecordValues ReadRow(const CRecordListBox* list, int row) {
    CRecordValues record;
    if (!list || !list->Document() || !list->Document()->ReadRecord(row, record))
        record.Clear();
    return record;
}

// Table columns run one ahead of the document's fields because of the status column: column 1
// takes its name from field 0, column 2 from field 1.
QString ColumnName(const CRecordListBox* list, int column) {
    if (column == kStatusColumn)
        return QCoreApplication::translate("RecordList", "Status");
    const CTavrolinDoc* doc = list ? list->Document() : nullptr;
    const std::vector<std::string> names = doc ? doc->FieldNames() : std::vector<std::string>();
    // The conversion to an unsigned type turns a negative index into a huge one, so the single
    // size test below rejects both ends and gives an empty name.
    const auto field = static_cast<std::size_t>(column - 1);
    return field < names.size() ? DecodeText(names[field]) : QString();
}

// Clips to the viewport before converting, so a reader is never pointed at a part that is scrolled
// away. A rectangle wholly outside comes back with size zero, which also makes it fail every
// contains test in childAt.
QRect ToScreen(const CRecordListBox* list, const QRect& viewportRect) {
    const QWidget* viewport = list->viewport();
    const QRect visible = viewportRect.intersected(viewport->rect());
    return QRect(viewport->mapToGlobal(visible.topLeft()), visible.size());
}

// The state every part of a record shares.
QAccessible::State RecordState(const CRecordListBox* list, int row) {
    // The list is used below without a null test, so callers must check isValid first, as the row
    // and the cell do.
    QAccessible::State state;
    state.selectable = true;
    state.multiSelectable = true;
    // A selected record is also checked, as the list draws it: the AT-SPI bridge announces a
    // change of the checked state, not of the selected one.
    state.checkable = true;
    state.selected = ReadRow(list, row).Selected;
    state.checked = state.selected;
    const QRect rect = list->ItemRect(row);
    // A row that shows even partly counts as visible. A row scrolled out of the viewport, or any
    // row of a hidden list, is reported as both invisible and offscreen.
    state.invisible = !rect.intersects(list->viewport()->rect()) || !list->isVisible();
    state.offscreen = state.invisible;
    return state;
}

// A column's heading, reached through a cell's columnHeaderCells and not through the table's
// children, which are only rows. It has a name but an empty rectangle and state, since this list
// does not draw the headings itself.
class CRecordHeaderAccessible : public QAccessibleInterface {
public:
    CRecordHeaderAccessible(CRecordTableAccessible* table, int column)
        : Table(table), Column(column) {}
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override { return {}; }

private:
    CRecordTableAccessible* Table;
    int Column;
};

// One value of one record, or its status in column 0. It stores only its place, so after the list
// changes the same object describes whatever record now stands there, until the table drops it.
class CRecordCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CRecordCellAccessible(CRecordTableAccessible* table, int row, int column)
        : Table(table), Row(row), Column(column) {}
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters because the result travels as a void pointer: the table cell base sits
        // at another address within the object than the first base, and Qt casts the pointer
        // straight back to that base.
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return Column; }
    int rowIndex() const override { return Row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    CRecordTableAccessible* Table;
    int Row;
    int Column;
};

// One record, the table's direct child and the parent of its cells. Cells come from the table's
// cache and not from the row, so a cell reached through the row and one reached through cellAt are
// the same object.
class CRecordRowAccessible : public QAccessibleInterface {
public:
    CRecordRowAccessible(CRecordTableAccessible* table, int row) : Table(table), Row(row) {}
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Row; }
    QAccessible::State state() const override;
    // Lets the table turn a child pointer back into its row index without searching through its
    // cache.
    int RowNumber() const { return Row; }

private:
    CRecordTableAccessible* Table;
    int Row;
};

// The root of the parts and the only place that makes or drops them. Row, Cell and Header check
// the range first and return null outside it, so callers may pass on an index such as the -1 of
// ItemAt unchecked.
class CRecordTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CRecordTableAccessible(CRecordListBox* list)
        : QAccessibleWidget(list, QAccessible::Table) {}
    // The parts keep a raw pointer to this table, so they must be gone before it is; otherwise
    // Qt's cache would still hold parts that point to a deleted table.
    ~CRecordTableAccessible() override { Forget(); }

    // Null once the widget is gone, which is why the methods below test it before use. The static
    // cast holds because the constructor takes nothing but a CRecordListBox.
    CRecordListBox* List() const { return static_cast<CRecordListBox*>(widget()); }
    int Rows() const { return List() ? List()->Count() : 0; }
    int Columns() const {
        const CTavrolinDoc* doc = List() ? List()->Document() : nullptr;
        // The status column is there even without a document, so the count is at least 1. With 4
        // fields it is 5, and the valid columns are 0 to 4.
        return 1 + (doc ? std::max(0, doc->GetFieldCount()) : 0);
    }

    // Parts are kept by their place, so a screen reader asking twice gets the same one.
    QAccessibleInterface* Row(int row) {
        if (row < 0 || row >= Rows())
            return nullptr;
        return Cached(RowIds, row, [&] { return new CRecordRowAccessible(this, row); });
    }
    QAccessibleInterface* Cell(int row, int column) {
        if (row < 0 || row >= Rows() || column < 0 || column >= Columns())
            return nullptr;
        return Cached(CellIds, Key(row, column),
                      [&] { return new CRecordCellAccessible(this, row, column); });
    }
    QAccessibleInterface* Header(int column) {
        if (column < 0 || column >= Columns())
            return nullptr;
        return Cached(HeaderIds, column, [&] { return new CRecordHeaderAccessible(this, column); });
    }
    int RowIndex(const QAccessibleInterface* iface) const {
        // The child may be any accessible object, hence the dynamic cast. A row that belongs to
        // another list's table is refused by its parent and gives -1, like an object that is no
        // row.
        const auto* row = dynamic_cast<const CRecordRowAccessible*>(iface);
        return row && row->parent() == this ? row->RowNumber() : -1;
    }
    // Drops every part: the list was refilled.
    void Forget() {
        // Qt owns the parts, so they are deleted through their ids and never directly. The hashes
        // are emptied afterwards, so that the next request makes a new part instead of looking up
        // a dead id.
        for (QHash<qint64, QAccessible::Id>* ids : {&RowIds, &CellIds, &HeaderIds}) {
            for (QAccessible::Id id : *ids)
                QAccessible::deleteAccessibleInterface(id);
            ids->clear();
        }
    }

    // QAccessibleInterface
    int childCount() const override { return Rows(); }
    QAccessibleInterface* child(int index) const override {
        // Qt declares this method const, yet the first request for a row has to enter it in the
        // cache; the cast allows that without changing what the table reports.
        return const_cast<CRecordTableAccessible*>(this)->Row(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override { return RowIndex(child); }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!List())
            return nullptr;
        // Readers ask in screen coordinates, while ItemAt counts from the viewport's corner. A
        // point below the last record gives -1, which Row turns into null.
        const QPoint inside = List()->viewport()->mapFromGlobal(QPoint(x, y));
        return child(List()->ItemAt(inside));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The table interface is a second base class, so it needs the cast to its own address.
        // Other types go to QAccessibleWidget, which must keep answering for what it supports.
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return const_cast<CRecordTableAccessible*>(this)->Cell(row, column);
    }
    int selectedCellCount() const override { return 0; }
    // Selected records are listed by row; the cells of a long selection are not made.
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int column) const override { return ColumnName(List(), column); }
    int columnCount() const override { return Columns(); }
    int rowCount() const override { return Rows(); }
    int selectedColumnCount() const override { return 0; }
    // Builds the whole list of selected rows to count it, so the cost grows with the number of
    // records, not with the number selected.
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QString rowDescription(int row) const override {
        // Spoken numbers start at 1: row 0 is "Record 1".
        return QCoreApplication::translate("RecordList", "Record %1").arg(row + 1);
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        QList<int> rows;
        const CTavrolinDoc* doc = List() ? List()->Document() : nullptr;
        // Asks the document for the flag alone instead of reading each record in full through
        // ReadRow. Without a document the loop does not start and the list stays empty.
        for (int row = 0; doc && row < Rows(); ++row)
            if (doc->IsSelected(row))
                rows.push_back(row);
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return ReadRow(List(), row).Selected; }
    // A screen reader selects and unselects records as a click does.
    bool selectRow(int row) override { return SetRowSelected(row, true); }
    bool unselectRow(int row) override { return SetRowSelected(row, false); }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Qt calls this when NotifyRecordListReset sends its event. Dropping everything is enough, as
    // parts are made again when next asked for.
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

private:
    // Packs the row into the upper 32 bits and the column into the lower 32, so no two cells share
    // a key: row 2, column 3 gives 2 * 4294967296 + 3 = 8589934595. The column goes through
    // quint32 so that no sign bits spill into the row's half.
    static qint64 Key(int row, int column) { return (qint64(row) << 32) | quint32(column); }

    template <class Make>
    QAccessibleInterface* Cached(QHash<qint64, QAccessible::Id>& ids, qint64 key, Make make) {
        // A known place returns the registered part; make runs only for a new one. The id is
        // stored and not the pointer, because Qt owns the object and looks it up by id.
        if (auto it = ids.find(key); it != ids.end())
            return QAccessible::accessibleInterface(it.value());
        QAccessibleInterface* made = make();
        ids.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    bool SetRowSelected(int row, bool selected) {
        if (!List() || row < 0 || row >= Rows())
            return false;
        // ToggleRecord is called only when the state differs from the one asked for, so selecting
        // a selected record leaves it selected. Such a request still returns true, because the
        // wanted state holds; false means there is no such row.
        if (isRowSelected(row) != selected)
            List()->ToggleRecord(row);
        return true;
    }

    QHash<qint64, QAccessible::Id> RowIds;
    QHash<qint64, QAccessible::Id> CellIds;
    QHash<qint64, QAccessible::Id> HeaderIds;
};

// ---- Header ---------------------------------------------------------------------------------

bool CRecordHeaderAccessible::isValid() const {
    // A header depends on the column count alone: it stays valid in an empty list but not after
    // its field is gone.
    return Table->isValid() && Column < Table->Columns();
}

QAccessibleInterface* CRecordHeaderAccessible::parent() const {
    return Table;
}

QString CRecordHeaderAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Name ? ColumnName(Table->List(), Column) : QString();
}

// ---- Cell -----------------------------------------------------------------------------------

bool CRecordCellAccessible::isValid() const {
    // Both bounds are checked against the present counts, so a cell that a reader still holds
    // turns invalid when the list shrinks or loses fields.
    return Table->isValid() && Row < Table->Rows() && Column < Table->Columns();
}

QAccessibleInterface* CRecordCellAccessible::parent() const {
    // The parent is the row and not the table, which matches the tree that child walks down.
    // Asking may create the row.
    return Table->Row(Row);
}

QString CRecordCellAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    // The description is the field's name and the name is the value, so a reader can speak the
    // value with its field. Other kinds of text are empty.
    if (t == QAccessible::Description)
        return ColumnName(Table->List(), Column);
    if (t != QAccessible::Name)
        return {};
    const CRecordValues record = ReadRow(Table->List(), Row);
    if (Column == kStatusColumn)
        return RecordStatusText(record.Status);
    return DecodeText(record.Value(Column - 1));
}

QRect CRecordCellAccessible::rect() const {
    const CRecordListBox* list = Table->List();
    if (!isValid() || !list)
        return {};
    // Only the vertical extent is taken from the row; the horizontal one comes from the column
    // layout, shifted by the sideways scrolling.
    const QRect row = list->ItemRect(Row);
    const int left =
        Column == kStatusColumn ? -list->HorizontalOffset() : list->ColumnLeft(Column - 1);
    // The status cell reaches from the row's left end to the first field. At a scroll offset of 10
    // its left is -10 and the first field starts at 32 - 10 = 22, so the width is 22 + 10 = 32 at
    // any offset; ToScreen then cuts off the hidden part.
    const int width = Column == kStatusColumn ? list->ColumnLeft(0) - left : list->ColumnWidth();
    return ToScreen(list, QRect(left, row.top(), width, row.height()));
}

QAccessible::State CRecordCellAccessible::state() const {
    // A cell shares its record's selected and checked state, since selection works on whole
    // records.
    return isValid() ? RecordState(Table->List(), Row) : QAccessible::State();
}

bool CRecordCellAccessible::isSelected() const {
    return isValid() && ReadRow(Table->List(), Row).Selected;
}

QList<QAccessibleInterface*> CRecordCellAccessible::columnHeaderCells() const {
    // Null for a column that no longer exists; it is left out, so that the list holds no null
    // entry.
    QAccessibleInterface* header = Table->Header(Column);
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* CRecordCellAccessible::table() const {
    return Table;
}

// ---- Row ------------------------------------------------------------------------------------

bool CRecordRowAccessible::isValid() const {
    return Table->isValid() && Row < Table->Rows();
}

QAccessibleInterface* CRecordRowAccessible::parent() const {
    return Table;
}

int CRecordRowAccessible::childCount() const {
    return isValid() ? Table->Columns() : 0;
}

QAccessibleInterface* CRecordRowAccessible::child(int index) const {
    return isValid() ? Table->Cell(Row, index) : nullptr;
}

int CRecordRowAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Compares pointers, which works because the table returns the same object for the same place.
    // The walk makes any cell of this row that does not exist yet.
    for (int column = 0; column < childCount(); ++column)
        if (Table->Cell(Row, column) == child)
            return column;
    return -1;
}

QAccessibleInterface* CRecordRowAccessible::childAt(int x, int y) const {
    // Tests the clipped screen rectangles, so a column scrolled out of view cannot be hit.
    for (int column = 0; column < childCount(); ++column)
        if (QAccessibleInterface* cell = Table->Cell(Row, column);
            cell && cell->rect().contains(x, y))
            return cell;
    return nullptr;
}

QString CRecordRowAccessible::text(QAccessible::Text t) const {
    if (!isValid())
        return {};
    if (t == QAccessible::Name)
        return Table->rowDescription(Row);
    // The delivery status is also the description of the row, so it can be heard without entering
    // the status cell.
    if (t == QAccessible::Description)
        return RecordStatusText(ReadRow(Table->List(), Row).Status);
    return {};
}

QRect CRecordRowAccessible::rect() const {
    return isValid() ? ToScreen(Table->List(), Table->List()->ItemRect(Row)) : QRect();
}

QAccessible::State CRecordRowAccessible::state() const {
    if (!isValid())
        return {};
    QAccessible::State state = RecordState(Table->List(), Row);
    const CRecordListBox* list = Table->List();
    state.focusable = true;
    // Uses FocusItem, so the focused row is the one with the dotted outline, even when no item is
    // current and the outline is on the top row.
    state.focused = list->hasFocus() && list->FocusItem() == Row;
    return state;
}

QAccessibleInterface* Factory(const QString&, QObject* object) {
    // Qt offers objects of many classes here; null leaves the others to Qt's other factories.
    if (auto* list = qobject_cast<CRecordListBox*>(object))
        return new CRecordTableAccessible(list);
    return nullptr;
}

CRecordTableAccessible* TableOf(CRecordListBox* list) {
    // May create the table through the factory on first use. The dynamic cast gives null if Qt has
    // another kind of interface for the list, and the callers then send nothing.
    return dynamic_cast<CRecordTableAccessible*>(QAccessible::queryAccessibleInterface(list));
}

}  // namespace

void InstallRecordListAccessibility() {
    // Each list's constructor calls this, but the static's initialiser runs once, so the factory
    // is not installed again for a second list.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void NotifyRecordListReset(CRecordListBox* list) {
    // Does no work while no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    // Qt passes this event to the table's modelChange, which drops the old parts. The list must
    // already have its new count, because a reader may ask for rows at once.
    QAccessibleTableModelChangeEvent event(list, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}

void NotifyRecordFocused(CRecordListBox* list, int row) {
    // A list without the keyboard focus stays silent; otherwise a change made by the program would
    // draw the reader away from the widget in use.
    if (!QAccessible::isActive() || !list->hasFocus())
        return;
    if (CRecordTableAccessible* table = TableOf(list))
        if (QAccessibleInterface* iface = table->Row(row)) {
            QAccessibleEvent event(iface, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
}

void NotifyRecordSelectionChanged(CRecordListBox* list, int row) {
    if (!QAccessible::isActive())
        return;
    if (CRecordTableAccessible* table = TableOf(list))
        if (QAccessibleInterface* iface = table->Row(row)) {
            // These flags say which states changed, not their new values. The reader asks the
            // row's state for those, so the record must be updated before this is called.
            QAccessible::State changed;
            changed.selected = true;
            changed.checked = true;
            QAccessibleStateChangeEvent event(iface, changed);
            QAccessible::updateAccessibility(&event);
        }
}

// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)
