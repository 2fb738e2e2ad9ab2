// SPDX-License-Identifier: GPL-3.0-or-later
#include <QScrollBar>
#include <QTest>

#include "ui/ProjectView.h"
#include "ui/RecordListBox.h"
#include "views_fixture.h"

namespace {

const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);

class ProjectViewTest : public ViewsProjectTest {
protected:
    void Show(int width = 300, int height = 200) {
        View.resize(width, height);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    CRecordListBox& List() { return *View.RecordList(); }
    QPoint RowPoint(int item) {
        const QRect rect = List().ItemRect(item);
        return QPoint(60, rect.center().y());
    }
    void ClickRow(int item) {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, RowPoint(item));
    }
    QImage ListImage() { return List().viewport()->grab().toImage(); }
    // The text area of one value of a row, inside the list.
    QRect ValueArea(int item, int column) {
        const QRect row = List().ItemRect(item);
        const int w = View.ColumnWidth();
        return QRect(16 + column * w, row.top() + 1, w - 2, CRecordListBox::kItemHeight - 3);
    }

    CProjectView View{&Doc};
};

TEST_F(ProjectViewTest, HeadingsAreEqualColumnsFromX17DrawnAsRaisedButtons) {
    ASSERT_TRUE(OpenProject(ListOf(3)));
    Show(300, 200);
    EXPECT_EQ(View.ColumnWidth(), 100);
    const QImage image = View.grab().toImage();
    for (int left : {17, 117, 217}) {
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
    EXPECT_FALSE(AreaHasColour(image, QRect(0, 19, 14, 14), kGreen));
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(AreaHasColour(image, ValueArea(0, column), kBlack));
        EXPECT_FALSE(AreaHasColour(image, ValueArea(1, column), kBlack));
        EXPECT_TRUE(AreaHasColour(image, ValueArea(1, column), kLightGrey));
        // Separator at each column's left, one pixel before its text.
        EXPECT_TRUE(SameColour(image.pixel(15 + column * 100, 8), kLightGrey));
    }
    EXPECT_TRUE(SameColour(image.pixel(150, CRecordListBox::kItemHeight - 1), kLightGrey));
    // The current item looks like any other: no highlight after a click.
    ClickRow(1);
    const QImage after = ListImage();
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

    ClickRow(1);  // the current item again
    EXPECT_EQ(Doc.IsSelected(1), 1);
    EXPECT_EQ(List().CurrentItem(), 1);

    // Below the last row there is nothing to toggle.
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, QPoint(60, 150));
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
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        SCOPED_TRACE(c.Row);
        ClickRow(c.Row);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, RowPoint(c.Row));
        QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, RowPoint(c.Row));
        EXPECT_EQ(Doc.IsSelected(c.Row), c.SelectedAfter);
    }
    EXPECT_EQ(Doc.GetSelectedCount(), 1);
}

TEST_F(ProjectViewTest, ArrowKeysToggleEachRowPassed) {
    ASSERT_TRUE(OpenProject(ListOf(10)));
    Show();
    ClickRow(0);
    ASSERT_EQ(Doc.GetSelectedCount(), 1);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&List(), Qt::Key_Down);
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(Doc.IsSelected(i), 1) << i;
    EXPECT_EQ(Doc.IsSelected(6), 0);
    EXPECT_EQ(Doc.GetSelectedCount(), 6);

    QTest::keyClick(&List(), Qt::Key_Up);  // back onto record 4: unselected again
    EXPECT_EQ(Doc.IsSelected(4), 0);
    QTest::keyClick(&List(), Qt::Key_Home);
    EXPECT_EQ(Doc.IsSelected(0), 0);
    QTest::keyClick(&List(), Qt::Key_Up);  // already at the top: no change, no toggle
    EXPECT_EQ(Doc.IsSelected(0), 0);
    EXPECT_EQ(Doc.GetSelectedCount(), 4);
}

TEST_F(ProjectViewTest, ShowRecordMakesItCurrentAndVisibleWithoutToggling) {
    ASSERT_TRUE(OpenProject(ListOf(200)));
    Show();
    View.ShowRecord(150);
    EXPECT_EQ(List().CurrentItem(), 150);
    EXPECT_LE(List().TopIndex(), 150);
    EXPECT_GE(List().ItemRect(150).top(), 0);
    EXPECT_LE(List().ItemRect(150).bottom(), List().viewport()->height());
    EXPECT_EQ(Doc.GetSelectedCount(), 0);
    EXPECT_FALSE(Doc.IsModified());

    // A status set by the send run shows its icon at once.
    Doc.SetRecordStatus(150, StatusSent);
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
    EXPECT_TRUE(AreaHasColour(View.grab().toImage(), QRect(17, 1, 60, 13), kBlack));
    EXPECT_FALSE(AreaHasColour(ListImage(), QRect(0, 0, 300, 40), kLightGrey));
}

TEST_F(ProjectViewTest, LongListScrollsToItsLastRecord) {
    ASSERT_TRUE(OpenProject(ListOf(kMaxRecords)));
    Show();
    ASSERT_EQ(List().Count(), kMaxRecords);
    QTest::keyClick(&List(), Qt::Key_End);
    EXPECT_EQ(List().CurrentItem(), kMaxRecords - 1);
    EXPECT_EQ(Doc.IsSelected(kMaxRecords - 1), 1);
    EXPECT_EQ(List().verticalScrollBar()->value(), List().verticalScrollBar()->maximum());
    const QImage image = ListImage();
    EXPECT_TRUE(AreaHasColour(image, ValueArea(kMaxRecords - 1, 0), kBlack));
}

}  // namespace
