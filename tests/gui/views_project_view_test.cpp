// SPDX-License-Identifier: GPL-3.0-or-later
#include <QHelpEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <set>

#include "app/ProgramLook.h"
#include "ui/AppFonts.h"
#include "ui/ProjectView.h"
#include "ui/RecordColumns.h"
#include "ui/RecordListBox.h"
#include "views_fixture.h"

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
// The text colour expected for unselected records; ClassicDesktop() installs it as the palette's
// placeholder colour, while selected records are drawn in black.
const QColor kUnselectedGrey(112, 112, 112);

// A list of count fields with long names, and two records.
std::string WideList(int count) {
    std::string list;
    // Row 0 is the heading line, rows 1 and 2 are the records. Cells are parted by tabs, so
    // WideList(2) starts with "VeryLongFieldName01\tVeryLongFieldName02", and the first record
    // reads "Value01-of-1\tValue02-of-1".
    for (int row = 0; row < 3; ++row) {
        for (int i = 1; i <= count; ++i) {
            char cell[64];
            // The heading format uses only i; the extra argument row is then ignored, as printf
            // formatting allows.
            std::snprintf(cell, sizeof cell, row == 0 ? "VeryLongFieldName%02d" : "Value%02d-of-%d",
                          i, row);
            list += (i > 1 ? "\t" : "") + std::string(cell);
        }
        list += "\n";
    }
    return list;
}

// The tooltip a widget shows for a hover at point, empty for none.
QString ToolTipAt(QWidget* widget, QPoint point) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, point, widget->mapToGlobal(point));
    // sendEvent() returns after the widget has handled the event, so the tooltip can be read right
    // away without waiting for the hover delay.
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

int DifferingPixels(const QImage& a, const QImage& b) {
    // Both are brought to one format without alpha, so that pixels compare by colour alone.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    // Images of different sizes cannot be compared point by point; each pixel of the first then
    // counts as different.
    if (left.size() != right.size())
        return left.width() * left.height();
    int count = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            count += left.pixel(x, y) != right.pixel(x, y);
    return count;
}

// The desktop the heading strips and rows were first drawn for: grey 192 faces, white
// fields, black text. On it the program's colours are these classic ones.
QPalette ClassicDesktop() {
    // The order is window text, button, light, dark, mid, text, bright text, base and window.
    // Light and dark are what the raised edges of the headings are checked against.
    QPalette classic(kBlack, kLightGrey, kWhite, kDarkGrey, QColor(160, 160, 160), kBlack, kWhite,
                     kWhite, kLightGrey);
    classic.setColor(QPalette::PlaceholderText, kUnselectedGrey);
    return classic;
}

// Runs the record list under a fixed palette, so that tests can look for exact colours in grabbed
// images. Clicks and keys go to the list inside the view, and the outcome is read from the
// document's selection, from the list's current item and from the pixels. Because the palette
// belongs to the whole application, it is set before the base fixture starts and put back after
// that one has ended.
class ProjectViewTest : public ViewsProjectTest {
protected:
    void SetUp() override {
        // The view is a member and exists by now; it gets these colours through the application's
        // palette change.
        QApplication::setPalette(ProgramPalette(ClassicDesktop()));
        ViewsProjectTest::SetUp();
    }
    void TearDown() override {
        ViewsProjectTest::TearDown();
        QApplication::setPalette(Saved);
    }
    // Initialised while the fixture is constructed, which is before SetUp() replaces the palette,
    // so it holds the one to return to.
    const QPalette Saved = QApplication::palette();
    void Show(int width = 300, int height = 200) {
        View.resize(width, height);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    CRecordListBox& List() { return *View.RecordList(); }
    QPoint RowPoint(int item) {
        const QRect rect = List().ItemRect(item);
        // ItemRect() counts from the top of the viewport, so the point is right for a scrolled
        // list too, as long as the row is in sight.
        return QPoint(60, rect.center().y());
    }
    void ClickRow(int item) {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(item));
    }
    // Grabs the viewport and not the whole view, so y = 0 is the top of the rows and the heading
    // strip is not part of the image.
    QImage ListImage() { return List().viewport()->grab().toImage(); }
    // The text area of one value of a row, inside the list.
    QRect ValueArea(int item, int column) {
        const QRect row = List().ItemRect(item);
        const int w = View.ColumnWidth();
        // Kept clear of the separators. With columns of 100 the area covers 0 to 97 of its column,
        // while the next vertical line is at 99; the height ends above the line at the bottom of
        // the row. Sideways scrolling is not taken into account, so it fits a list scrolled fully
        // left.
        return QRect(kRecordFirstColumnLeft + column * w, row.top() + 1, w - 2,
                     CRecordListBox::kItemHeight - 3);
    }

    CProjectView View{&Doc};
};

TEST_F(ProjectViewTest, HeadingsAreEqualColumnsOverTheRowsDrawnAsRaisedButtons) {
    ASSERT_TRUE(OpenProject(ListOf(3)));
    Show(300, 200);
    // The view's 300 pixels are shared out evenly among three fields.
    EXPECT_EQ(View.ColumnWidth(), 100);
    const QImage image = View.grab().toImage();
    const int first = CProjectView::kFirstColumnLeft;
    // Each heading must have white left and top edges and dark right and bottom ones, which is
    // what makes it look raised.
    for (int left : {first, first + 100, first + 200}) {
        SCOPED_TRACE(left);
        EXPECT_TRUE(SameColour(image.pixel(left - 1, 7), kWhite));   // left edge
        EXPECT_TRUE(SameColour(image.pixel(left + 40, 0), kWhite));  // top edge
        if (left + 98 < image.width()) {  // the last heading runs past the view's edge
            EXPECT_TRUE(SameColour(image.pixel(left + 98, 7), kDarkGrey));
        }
        EXPECT_TRUE(SameColour(image.pixel(left + 40, 14), kDarkGrey));     // bottom edge
        EXPECT_TRUE(AreaHasColour(image, QRect(left, 1, 60, 13), kBlack));  // the name
    }
    // Left of the first heading the strip is plain grey, above the icons.
    EXPECT_TRUE(SameColour(image.pixel(8, 7), kLightGrey));
    // The strip takes the top 15 pixels and the list gets the other 200 - 15 = 185.
    EXPECT_EQ(List().geometry(), QRect(0, 15, 300, 185));
}

TEST_F(ProjectViewTest, RowsShowStatusIconColoursAndSeparators) {
    // Record 0 selected and sent, record 1 unselected, record 2 with a damaged status.
    ASSERT_TRUE(OpenProject(ListOf(3), {kSelectedBit | StatusSent, 0, 0x05}));
    Show(300, 200);
    EXPECT_EQ(List().Count(), 3);
    const QImage image = ListImage();
    EXPECT_TRUE(AreaHasColour(image, QRect(0, 2 * CRecordListBox::kItemHeight + 2, 14, 14),
                              kDarkGrey));  // the "?" square

    EXPECT_TRUE(AreaHasColour(image, QRect(0, 2, 14, 14), kGreen));
    // The same square one row further down: record 1 was not sent, so no green may show there.
    EXPECT_FALSE(AreaHasColour(image, QRect(0, 19, 14, 14), kGreen));
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        // Record 0 is selected and record 1 is not, so black has to be found in the first row's
        // text and be missing from the second's.
        EXPECT_TRUE(AreaHasColour(image, ValueArea(0, column), kBlack));
        EXPECT_FALSE(AreaHasColour(image, ValueArea(1, column), kBlack));
        EXPECT_TRUE(AreaHasColour(image, ValueArea(1, column), kUnselectedGrey));
        // Separator at each column's left, one pixel before its text.
        EXPECT_TRUE(
            SameColour(image.pixel(kRecordFirstColumnLeft - 1 + column * 100, 8), kLightGrey));
    }
    // Beside the icon, a check box tells a selected record by more than its colour.
    const QRect check(kRecordCheckLeft, 2, kRecordCheckSize, kRecordCheckSize);
    // Rows 0 and 1 differ in selection, so their boxes must differ by more than a few stray
    // pixels; rows 1 and 2 are both unselected and must match exactly.
    EXPECT_GT(DifferingPixels(image.copy(check),
                              image.copy(check.translated(0, CRecordListBox::kItemHeight))),
              10);
    EXPECT_EQ(DifferingPixels(image.copy(check.translated(0, CRecordListBox::kItemHeight)),
                              image.copy(check.translated(0, 2 * CRecordListBox::kItemHeight))),
              0)
        << "two unselected records show the same empty box";
    EXPECT_TRUE(SameColour(image.pixel(150, CRecordListBox::kItemHeight - 1), kLightGrey));
    // The current item looks like any other: no highlight after a click.
    ClickRow(1);
    const QImage after = ListImage();
    // A point of row 1 near its upper edge, which a highlight would have coloured.
    EXPECT_TRUE(SameColour(after.pixel(76, CRecordListBox::kItemHeight + 3), kWhite));
}

TEST_F(ProjectViewTest, EveryClickTogglesTheRecordUnderIt) {
    ASSERT_TRUE(OpenProject(ListOf(4), {0, kSelectedBit, 0, 0}));
    Show();
    ASSERT_EQ(Doc.GetSelectedCount(), 1);

    ClickRow(0);  // grey -> black
    EXPECT_EQ(Doc.IsSelected(0), 1);
    EXPECT_EQ(Doc.GetSelectedCount(), 2);
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Window.LastStatus(), "2 Selected");
    EXPECT_TRUE(AreaHasColour(ListImage(), ValueArea(0, 0), kBlack));

    ClickRow(1);  // black, not current -> grey
    EXPECT_EQ(Doc.IsSelected(1), 0);
    EXPECT_EQ(Doc.GetSelectedCount(), 1);

    // Clicking the row that is already current changes no current item, so a list that acted on
    // such changes alone would miss this toggle.
    ClickRow(1);  // the current item again
    EXPECT_EQ(Doc.IsSelected(1), 1);
    EXPECT_EQ(List().CurrentItem(), 1);

    // Below the last row there is nothing to toggle.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(60, 150));
    // Still records 0 and 1, as after the click before.
    EXPECT_EQ(Doc.GetSelectedCount(), 2);
}

TEST_F(ProjectViewTest, DoubleClickTogglesOnlyOnce) {
    ASSERT_TRUE(OpenProject(ListOf(4), {0, kSelectedBit, 0, 0}));
    Show();
    // A double-click arrives as press, release, double-click, release: only the first
    // press toggles.
    struct Case {
        int Row;
        int SelectedAfter;
    };
    // One row starts unselected and the other selected, so the single toggle is seen in both
    // directions.
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.Row);
        // Supplies the first press and release; the two calls after it add the double-click event
        // and its release.
        ClickRow(c.Row);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, RowPoint(c.Row));
        QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, RowPoint(c.Row));
        EXPECT_EQ(Doc.IsSelected(c.Row), c.SelectedAfter);
    }
    // One was selected at the start; row 0 was added and row 1 taken away.
    EXPECT_EQ(Doc.GetSelectedCount(), 1);
}

TEST_F(ProjectViewTest, ArrowKeysToggleEachRowPassed) {
    ASSERT_TRUE(OpenProject(ListOf(10)));
    Show();
    ClickRow(0);
    ASSERT_EQ(Doc.GetSelectedCount(), 1);
    // The click turned row 0 on, and each Down turns on the row it lands on, so rows 0 to 5 make
    // six.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&List(), Qt::Key_Down);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(Doc.IsSelected(i), 1) << i;
    EXPECT_EQ(Doc.IsSelected(6), 0);
    EXPECT_EQ(Doc.GetSelectedCount(), 6);

    QTest::keyClick(&List(), Qt::Key_Up);  // back onto record 4: unselected again
    EXPECT_EQ(Doc.IsSelected(4), 0);
    // Home toggles the row it lands on and not those it jumps over: 1, 2, 3 and 5 stay selected,
    // which gives the 4 below.
    QTest::keyClick(&List(), Qt::Key_Home);
    EXPECT_EQ(Doc.IsSelected(0), 0);
    QTest::keyClick(&List(), Qt::Key_Up);  // already at the top: no change, no toggle
    EXPECT_EQ(Doc.IsSelected(0), 0);
    EXPECT_EQ(Doc.GetSelectedCount(), 4);
}

TEST_F(ProjectViewTest, ShowRecordMakesItCurrentAndVisibleWithoutToggling) {
    ASSERT_TRUE(OpenProject(ListOf(200)));
    Show();
    // Moves the current row without user input; unlike an arrow key, it must leave selection and
    // modified flag alone.
    View.ShowRecord(150);
    EXPECT_EQ(List().CurrentItem(), 150);
    EXPECT_LE(List().TopIndex(), 150);
    EXPECT_GE(List().ItemRect(150).top(), 0);
    EXPECT_LE(List().ItemRect(150).bottom(), List().viewport()->height());
    EXPECT_EQ(Doc.GetSelectedCount(), 0);
    EXPECT_FALSE(Doc.IsModified());

    // A status set by the send run shows its icon at once.
    Doc.SetRecordStatus(150, StatusSent);
    // Taken again from the list, as row 150 lies somewhere in the scrolled viewport.
    const QRect row = List().ItemRect(150);
    EXPECT_TRUE(AreaHasColour(ListImage(), QRect(0, row.top() + 2, 14, 14), kGreen));
}

TEST_F(ProjectViewTest, SelectAllRedrawsRowsWithoutRebuildingTheList) {
    ASSERT_TRUE(OpenProject(ListOf(5)));
    Show();
    ClickRow(3);
    Doc.SelectAll();
    EXPECT_EQ(List().CurrentItem(), 3);  // a rebuild would have lost it
    const QImage image = ListImage();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(AreaHasColour(image, ValueArea(i, 1), kBlack)) << i;
}

TEST_F(ProjectViewTest, ProjectWithoutRecordsShowsHeadingsOverAnEmptyList) {
    ASSERT_TRUE(OpenProject("First\tLast\tEmail\n"));
    Show();
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(AreaHasColour(View.grab().toImage(),
                              QRect(CProjectView::kFirstColumnLeft, 1, 60, 13), kBlack));
    // Light grey is the colour of the separators, so finding none means that no row was drawn.
    EXPECT_FALSE(AreaHasColour(ListImage(), QRect(0, 0, 300, 40), kLightGrey));
}

TEST_F(ProjectViewTest, LongListScrollsToItsLastRecord) {
    ASSERT_TRUE(OpenProject(ListOf(kMaxRecords)));
    Show();
    ASSERT_EQ(List().Count(), kMaxRecords);
    // End makes the last record current and, like other key moves, toggles it; that is why it is
    // expected to be selected and black below.
    QTest::keyClick(&List(), Qt::Key_End);
    EXPECT_EQ(List().CurrentItem(), kMaxRecords - 1);
    EXPECT_EQ(Doc.IsSelected(kMaxRecords - 1), 1);
    EXPECT_EQ(List().verticalScrollBar()->value(), List().verticalScrollBar()->maximum());
    const QImage image = ListImage();
    EXPECT_TRUE(AreaHasColour(image, ValueArea(kMaxRecords - 1, 0), kBlack));
}

TEST_F(ProjectViewTest, HeadingStripFollowsEveryProjectChangeWithoutAResize) {
    ASSERT_TRUE(OpenProject(ListOf(3)));
    Show(600, 200);
    // Gets the first project's headings painted, so that there is an old picture that could stay
    // behind.
    QApplication::processEvents();

    // Another project with other names and another number of fields, in the same window.
    ASSERT_TRUE(OpenProject("Town\tStreet\tZip\tCountry\tEmail\nOslo\tX\t1\tNO\ta@b.no\n", {},
                            "Hello", "Body", 4));
    QApplication::processEvents();  // paints what was marked for painting, nothing more

    const QRect strip(0, 0, 600, CProjectView::kHeadingHeight);
    // grabWindow() takes what is on the screen, while View.grab() draws the strip afresh. They
    // agree only if the change of project had the strip repainted.
    const QImage onScreen = View.screen()->grabWindow(View.winId()).toImage().copy(strip);
    EXPECT_EQ(DifferingPixels(onScreen, View.grab(strip).toImage()), 0)
        << "the heading strip still shows the old project";
}

TEST_F(ProjectViewTest, ManyLongFieldsKeepReadableColumnsAndScrollSideways) {
    ASSERT_TRUE(OpenProject(WideList(25)));
    Show(900, 200);
    const int width = View.ColumnWidth();
    EXPECT_GE(width, kRecordMinimumColumnWidth);
    // Wide enough for every name: no two headings are cut to the same few letters.
    EXPECT_GE(width, QFontMetrics(AppFonts().LabelFont).horizontalAdvance("VeryLongFieldName25"));
    QScrollBar* sideways = List().horizontalScrollBar();
    // The range is the width of the icon area and all 25 columns, less the part that is in sight.
    EXPECT_EQ(sideways->maximum(),
              kRecordFirstColumnLeft + 25 * width - List().viewport()->width());

    // Scrolled to the end, the last heading stands over the last column of the rows.
    sideways->setValue(sideways->maximum());
    // At full scroll this comes to the viewport's width less one column, so the last column ends
    // right at the edge.
    const int lastLeft = kRecordFirstColumnLeft + (25 - 1) * width - sideways->value();
    EXPECT_EQ(List().ColumnLeft(25 - 1), lastLeft);
    const QImage view = View.grab().toImage();
    // A heading starts one pixel right of its column, and its raised edge lies one pixel before
    // the heading; the + 1 - 1 spells out both steps.
    EXPECT_TRUE(SameColour(view.pixel(lastLeft + 1 - 1, 7), kWhite)) << "heading's left edge";
    EXPECT_TRUE(AreaHasColour(view, QRect(lastLeft + 1, 1, 60, 13), kBlack));
    const QImage rows = ListImage();
    EXPECT_TRUE(SameColour(rows.pixel(lastLeft - 1, 8), kLightGrey)) << "column separator";
    // No record is selected in this project, so the values are looked for in grey and not in
    // black.
    EXPECT_TRUE(AreaHasColour(rows, QRect(lastLeft, 1, 60, 14), kUnselectedGrey));
}

TEST_F(ProjectViewTest, OnlyColumnsHeldAtTheirMinimumScrollSideways) {
    struct Case {
        const char* List;
        std::string Text;
        int Width;
        bool Scrolls;
    };
    // The same three fields fit at 300 but not at 200, where equal shares would fall below the
    // minimum; 25 long names need the bar even at 900.
    const Case cases[] = {
        {"3 short fields", ListOf(3), 300, false},
        {"3 short fields, narrow", ListOf(3), 200, true},
        {"25 long fields", WideList(25), 900, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.List);
        ASSERT_TRUE(OpenProject(c.Text));
        Show(c.Width, 200);
        // Range and visibility are checked together, so a bar can neither show with nothing to
        // scroll nor stay hidden while columns are out of reach.
        EXPECT_EQ(List().horizontalScrollBar()->maximum() > 0, c.Scrolls);
        EXPECT_EQ(List().horizontalScrollBar()->isVisible(), c.Scrolls);
    }
}

TEST_F(ProjectViewTest, TooltipsShowWholeNamesAndValues) {
    ASSERT_TRUE(OpenProject(WideList(25), {StatusSent}));
    Show(900, 200);
    // Scrolled by exactly three columns, which puts column 3 first in sight. Columns count from 0
    // and the names from 1, so its heading is VeryLongFieldName04.
    List().horizontalScrollBar()->setValue(3 * View.ColumnWidth());
    struct Case {
        const char* Where;
        QWidget* Widget;
        int Column;  // -1: the status icon
        int Row;     // -1: the heading strip
        QString Expected;
    };
    const Case cases[] = {
        {"first heading in sight", &View, 3, -1, "VeryLongFieldName04"},
        {"a cell", List().viewport(), 5, 0, "VeryLongFieldName06: Value06-of-1"},
        {"a cell of the second record", List().viewport(), 3, 1,
         "VeryLongFieldName04: Value04-of-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Where);
        // Five pixels into the column, and one more on the heading strip, whose headings start one
        // pixel further right than the columns.
        const int x = List().ColumnLeft(c.Column) + 5 + (c.Widget == &View ? 1 : 0);
        const int y = c.Row < 0 ? 7 : List().ItemRect(c.Row).center().y();
        EXPECT_EQ(ToolTipAt(c.Widget, QPoint(x, y)), c.Expected);
    }
    // Back to the left end, where the status icons are; the first record was opened as sent, the
    // second has no status.
    List().horizontalScrollBar()->setValue(0);
    EXPECT_EQ(ToolTipAt(List().viewport(), QPoint(5, List().ItemRect(0).center().y())), "Sent");
    EXPECT_EQ(ToolTipAt(List().viewport(), QPoint(5, List().ItemRect(1).center().y())), "Not sent");
    // Leaves no tooltip on screen for the tests that follow.
    QToolTip::hideText();
}

TEST_F(ProjectViewTest, SpaceTogglesTheRowInFocus) {
    struct Case {
        const char* Keys;
        std::vector<Qt::Key> Presses;
        std::set<int> Selected;
        int Current;
    };
    // On a fresh list no row is current. Space then takes row 0, and the first Down lands on row 0
    // as well. In the second case the Downs turn rows 0 and 1 on and Space turns 1 off again; in
    // the third, row 9 goes on, off and on.
    const Case cases[] = {
        {"Space on a fresh list", {Qt::Key_Space}, {0}, 0},
        {"Down, Down, Space", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Space}, {0}, 1},
        {"End, Space, Space", {Qt::Key_End, Qt::Key_Space, Qt::Key_Space}, {9}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keys);
        ASSERT_TRUE(OpenProject(ListOf(10)));
        Show();
        List().setFocus();
        for (Qt::Key key : c.Presses)
            QTest::keyClick(&List(), key);
        // Collected from the document and not from the picture, so a record toggled by mistake
        // shows up in the comparison too.
        std::set<int> selected;
        for (int i = 0; i < 10; ++i)
            if (Doc.IsSelected(i))
                selected.insert(i);
        EXPECT_EQ(selected, c.Selected);
        EXPECT_EQ(Doc.GetSelectedCount(), static_cast<long>(c.Selected.size()));
        EXPECT_EQ(List().CurrentItem(), c.Current);
    }
}

TEST_F(ProjectViewTest, OnlyTheRowInFocusWearsAFocusFrame) {
    struct Case {
        const char* Situation;
        bool Focused;
        int Current;
        int Framed;  // -1: none
    };
    const Case cases[] = {
        {"focused, current row 2", true, 2, 2},
        {"focused, no current row: the top row", true, -1, 0},
        {"not focused", false, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Situation);
        ASSERT_TRUE(OpenProject(ListOf(5)));
        Show();
        // A widget has the keyboard focus only while its window is active, so the focused cases
        // need this wait.
        View.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&View));
        // Given -1 the list is left with no current row; the frame must then fall on the top row.
        View.ShowRecord(c.Current);
        if (c.Focused)
            List().setFocus();
        else
            List().clearFocus();
        QApplication::processEvents();
        const QImage rows = ListImage();
        for (int row = 0; row < 5; ++row) {
            // The frame's top edge lies on the row's first line, where no text reaches.
            const QRect edge(1, List().ItemRect(row).top(), List().viewport()->width() - 2, 1);
            // Each row is checked, so a frame on a second row fails just as a missing one does;
            // with Framed at -1 no row may have one.
            EXPECT_EQ(AreaHasColour(rows, edge, kBlack), row == c.Framed) << "row " << row;
        }
    }
}

}  // namespace
