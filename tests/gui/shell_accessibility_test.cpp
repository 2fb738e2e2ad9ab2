// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds: walks the accessibility tree of the main window and of every
// dialog, and reads the records through the record list's table.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include "OdbcTestSources.h"
#include "ShellFixture.h"
#include "app/MainFrame.h"
#include "ui/ConfigureDlg.h"
#include "ui/DsnBuilderDlg.h"
#include "ui/ListQueryDlg.h"
#include "ui/MessageView.h"
#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "ui/WizardEmailFieldPage.h"
#include "ui/WizardFinishPage.h"
#include "ui/WizardListPage.h"
#include "ui/WizardMessagePage.h"

namespace {

// Roles a person works with; each needs a name to be told apart.
bool IsControl(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::EditableText:
        case QAccessible::ComboBox:
        case QAccessible::SpinBox:
        case QAccessible::List:
        case QAccessible::Table:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return true;
        default:
            return false;
    }
}

// Controls that hold a value the name alone does not explain.
bool NeedsDescription(QAccessible::Role role) {
    return role == QAccessible::EditableText || role == QAccessible::ComboBox ||
           role == QAccessible::SpinBox || role == QAccessible::List || role == QAccessible::Table;
}

struct CFoundControl {
    QAccessible::Role Role;
    QString Name;
    QString Description;
    QString Label;  // the text of the label that names it, if one does
    QString Path;
};

QString LabelOf(QAccessibleInterface* iface) {
    for (const auto& [other, relation] : iface->relations(QAccessible::Label))
        if (other && !other->text(QAccessible::Name).isEmpty())
            return other->text(QAccessible::Name);
    return {};
}

// The shown controls under iface; the record table is entered only to its first row.
void Walk(QAccessibleInterface* iface, const QString& path, std::vector<CFoundControl>& found) {
    if (!iface || !iface->isValid() || iface->state().invisible)
        return;
    const QString here = path + "/" + QString::number(iface->role());
    if (IsControl(iface->role()))
        found.push_back({iface->role(), iface->text(QAccessible::Name),
                         iface->text(QAccessible::Description), LabelOf(iface), here});
    if (iface->role() == QAccessible::Table)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), here, found);
}

void ExpectEveryControlNamed(QWidget& window) {
    std::vector<CFoundControl> found;
    Walk(QAccessible::queryAccessibleInterface(&window), window.windowTitle(), found);
    EXPECT_FALSE(found.empty());
    for (const CFoundControl& control : found) {
        SCOPED_TRACE(control.Path.toStdString());
        EXPECT_FALSE(control.Name.trimmed().isEmpty()) << "a control without a name";
        if (NeedsDescription(control.Role)) {
            EXPECT_FALSE(control.Description.trimmed().isEmpty())
                << control.Name.toStdString() << " has no description";
        }
    }
}

QAccessibleInterface* RecordTable(CMainFrame& frame) {
    return QAccessible::queryAccessibleInterface(frame.ProjectPane()->RecordList());
}

}  // namespace

using AccessibilityTest = CShellTest;

TEST_F(AccessibilityTest, EveryControlOfTheMainWindowAndTheDialogsHasAName) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 2));
    ASSERT_NE(frame, nullptr);
    struct Case {
        const char* Window;
        std::function<std::unique_ptr<QWidget>()> Make;
    };
    const Case cases[] = {
        {"Configure", [] { return std::make_unique<CConfigureDlg>(CSettings()); }},
        {"List Query",
         [] {
             return std::make_unique<CListQueryDlg>(std::vector<std::string>{"A", "B"});
         }},
        {"wizard page 1",
         [] {
             auto page = std::make_unique<CWizardMessagePage>(nullptr);
             page->m_nMessageChoice = 1;
             page->Prepare();
             return page;
         }},
        {"wizard page 2",
         [] {
             auto page = std::make_unique<CWizardListPage>(nullptr);
             page->Prepare();
             return page;
         }},
        {"wizard page 3",
         [] {
             auto page = std::make_unique<CWizardEmailFieldPage>(nullptr);
             page->m_pFieldNames = {"Email"};
             page->m_nFieldCount = 1;
             page->Prepare();
             return page;
         }},
        {"wizard page 4", [] { return std::make_unique<CWizardFinishPage>(nullptr); }},
        {"Build ODBC Data Source",
         [] {
             // The test's own drivers: the driver manager keeps the first registry it reads.
             OdbcTestSetup();
             return std::make_unique<CDsnBuilderDlg>(nullptr);
         }},
    };
    {
        SCOPED_TRACE("main window");
        ExpectEveryControlNamed(*frame);
        // The seven toolbar buttons say what they do.
        int toolbarButtons = 0;
        for (QWidget* button : frame->Toolbar()->findChildren<QToolButton*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            if (!button->isVisible() || !iface || iface->role() != QAccessible::PushButton)
                continue;
            ++toolbarButtons;
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
            EXPECT_FALSE(iface->text(QAccessible::Description).isEmpty());
        }
        EXPECT_EQ(toolbarButtons, 7);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Window);
        const std::unique_ptr<QWidget> window = c.Make();
        window->show();
        QApplication::processEvents();
        ExpectEveryControlNamed(*window);
    }
}

TEST_F(AccessibilityTest, MessageControlsAreLabelledAsTheStripShowsThem) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 2));
    ASSERT_NE(frame, nullptr);
    // A drop-down list is named by its choice; the label says what the choice is for.
    struct Case {
        QWidget* Control;
        QString Label;
    };
    const Case cases[] = {
        {frame->MessagePane()->ToList(), "To:"},
        {frame->MessagePane()->Subject(), "Subject:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label.toStdString());
        EXPECT_EQ(LabelOf(QAccessible::queryAccessibleInterface(c.Control)), c.Label);
    }
}

TEST_F(AccessibilityTest, RecordListReadsAsATableOfRecords) {
    // Records 0 and 1 selected; record 0 sent.
    const std::string project = WriteProject("news", FourRecords(), 2);
    CMainFrame* frame = OpenProject(project);
    ASSERT_NE(frame, nullptr);
    App->Document().SetRecordStatus(0, StatusSent);
    QAccessibleInterface* table = RecordTable(*frame);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), "Records");
    ASSERT_EQ(table->childCount(), 4);
    QAccessibleTableInterface* grid = table->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->columnCount(), 4);  // status, First, Last, Email
    EXPECT_EQ(grid->columnDescription(2), "Last");
    EXPECT_EQ(grid->selectedRows(), QList<int>({0, 1}));

    struct Row {
        const char* Status;
        bool Selected;
        std::vector<QString> Values;
    };
    const Row rows[] = {
        {"Sent", true, {"Anna", "Berg", "anna.berg@example.com"}},
        {"Not sent", true, {"Bruno", "Costa", "bruno.costa@example.org"}},
        {"Not sent", false, {"Chloe", "Dupont", "chloe.dupont@example.com"}},
        {"Not sent", false, {"David", "Evans", "david.evans@example.net"}},
    };
    const QStringList fields = {"Status", "First", "Last", "Email"};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        QAccessibleInterface* row = table->child(r);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row, table->child(r)) << "asked twice, the same row";
        EXPECT_EQ(row->role(), QAccessible::Row);
        EXPECT_EQ(row->parent(), table);
        EXPECT_EQ(table->indexOfChild(row), r);
        EXPECT_EQ(row->text(QAccessible::Name), QString("Record %1").arg(r + 1));
        EXPECT_EQ(row->text(QAccessible::Description), rows[r].Status);
        EXPECT_EQ(row->state().selected, rows[r].Selected);
        // Checked too: the state change screen readers are told of is the checked one.
        EXPECT_TRUE(row->state().checkable);
        EXPECT_EQ(row->state().checked, rows[r].Selected);
        ASSERT_EQ(row->childCount(), 4);
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(c);
            QAccessibleInterface* cell = row->child(c);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell, grid->cellAt(r, c));
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->parent(), row);
            const QString expected = c == 0 ? QString(rows[r].Status) : rows[r].Values[c - 1];
            EXPECT_EQ(cell->text(QAccessible::Name), expected);
            EXPECT_EQ(cell->text(QAccessible::Description), fields[c]);
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), r);
            EXPECT_EQ(place->columnIndex(), c);
            EXPECT_EQ(place->isSelected(), rows[r].Selected);
            ASSERT_EQ(place->columnHeaderCells().size(), 1);
            EXPECT_EQ(place->columnHeaderCells().front()->text(QAccessible::Name), fields[c]);
        }
    }
}

TEST_F(AccessibilityTest, ScreenReaderSelectsRecordsAsAClickDoes) {
    CMainFrame* frame = OpenProject(WriteProject("news", FourRecords(), 1));
    ASSERT_NE(frame, nullptr);
    QAccessibleTableInterface* grid = RecordTable(*frame)->tableInterface();
    ASSERT_NE(grid, nullptr);

    EXPECT_TRUE(grid->selectRow(2));
    EXPECT_TRUE(grid->selectRow(2));  // already selected: stays so
    EXPECT_TRUE(grid->unselectRow(0));
    EXPECT_EQ(App->Document().IsSelected(2), 1);
    EXPECT_EQ(App->Document().IsSelected(0), 0);
    EXPECT_EQ(App->Document().GetSelectedCount(), 1);
    EXPECT_EQ(frame->StatusPane(1)->text(), "1 Selected");
    EXPECT_TRUE(App->Document().IsModified());
    EXPECT_FALSE(grid->selectRow(4)) << "no such record";
}

TEST_F(AccessibilityTest, RowsFollowTheProjectThatIsOpen) {
    CMainFrame* frame = OpenProject(WriteProject("four", FourRecords(), 0));
    ASSERT_NE(frame, nullptr);
    QAccessibleInterface* table = RecordTable(*frame);
    QAccessibleInterface* lastRow = table->child(3);
    ASSERT_NE(lastRow, nullptr);
    EXPECT_TRUE(lastRow->isValid());

    OpenProject(WriteProject("two", {FourRecords()[0], FourRecords()[1]}, 0));
    table = RecordTable(*frame);
    EXPECT_EQ(table->childCount(), 2);
    EXPECT_EQ(table->child(3), nullptr);
    EXPECT_EQ(table->child(1)->child(1)->text(QAccessible::Name), "Bruno");
}
