// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include "ui/CommandIds.h"
#include "ui/MessageView.h"
#include "views_fixture.h"

namespace {

// Drives a real message view over the document that the base fixture opens. A test puts a state in
// through OpenProject or the document, acts on the controls with simulated keys and clicks or with
// their setters, and reads the result back from the document, the controls or the clipboard. Typed
// subject and body text reaches the document when StoreMessage runs, so tests of it store first
// and then look at the document.
class MessageViewTest : public ViewsProjectTest {
protected:
    // Puts the view on screen, which tests of focus, layout or visibility need. A failed assertion
    // in here ends this helper, not the test that called it.
    void Show() {
        View.resize(600, 300);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    // Selects body characters [from, to).
    void SelectBody(int from, int to) {
        QTextCursor cursor = View.Body()->textCursor();
        // The first call drops the old selection and sets the anchor; the second moves the caret
        // and leaves the anchor behind.
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        // textCursor() hands out a copy, so nothing is selected in the editor until the cursor is
        // set back.
        View.Body()->setTextCursor(cursor);
    }
    static QString Clipboard() { return QGuiApplication::clipboard()->text(); }

    // Doc belongs to the base class, so it is built before the view that points to it and
    // destroyed after it.
    CMessageView View{&Doc};
};

TEST_F(MessageViewTest, LoadFillsTheControlsFromTheDocument) {
    // The last argument is the position of the email field; the 1 must come back below as the
    // list's current index.
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "Spring news", "Line one\r\nLine two\r\n", 1));
    EXPECT_EQ(View.Subject()->text(), "Spring news");
    // The editor holds line ends as a bare \n, so each \r\n of the document counts as one
    // character here.
    EXPECT_EQ(View.Body()->toPlainText(), "Line one\nLine two\n");
    ASSERT_EQ(View.ToList()->count(), 3);
    EXPECT_EQ(View.ToList()->itemText(0), "First");
    EXPECT_EQ(View.ToList()->itemText(2), "Email");
    EXPECT_EQ(View.ToList()->currentIndex(), 1);
    EXPECT_FALSE(Doc.IsModified());  // loading is no choice of the user's

    // A store right after a load has to give the same text back, with each \n turned into \r\n
    // again; otherwise looking at a project would mark it as changed.
    View.StoreMessage();
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_EQ(Doc.GetBody(), "Line one\r\nLine two\r\n");
}

TEST_F(MessageViewTest, StoreMarksModifiedOnlyWhenTheControlsDiffer) {
    struct Case {
        const char* Name;
        std::function<void(CMessageView&)> Edit;
        bool Modified;
    };
    const Case cases[] = {
        {"nothing", [](CMessageView&) {}, false},
        {"subject", [](CMessageView& v) { v.Subject()->setText("Other"); }, true},
        {"body typed",
         [](CMessageView& v) {
             v.Body()->moveCursor(QTextCursor::End);
             QTest::keyClicks(v.Body(), "PS");
         },
         true},
        // The list stores a choice at once; here the document holds another field.
        {"To: position", [](CMessageView& v) { v.Document()->SetEmailFieldIndex(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Opening a project for each case resets both the controls and the modified flag, so one
        // case cannot decide the next.
        ASSERT_TRUE(OpenProject(ListOf(1)));
        c.Edit(View);
        View.StoreMessage();
        EXPECT_EQ(Doc.IsModified(), c.Modified);
    }
}

// Typing B, Return and C after "A\r\n" gives the editor "A\nB\nC", and the document must get
// "A\r\nB\r\nC", with no line end added after the C.
TEST_F(MessageViewTest, TypedBodyKeepsMarkingModifiedAndIsStoredWithCrLf) {
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "Hi", "A\r\n"));
    View.Body()->moveCursor(QTextCursor::End);
    QTest::keyClicks(View.Body(), "B");
    QTest::keyClick(View.Body(), Qt::Key_Return);
    QTest::keyClicks(View.Body(), "C");
    View.StoreMessage();
    EXPECT_EQ(Doc.GetBody(), "A\r\nB\r\nC");
    Doc.SetModifiedFlag(false);  // as after a save
    // Nothing was typed since the last store and the document already holds this body, yet the
    // flag must come back: a body that has been typed in marks the project at each store.
    View.StoreMessage();
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(MessageViewTest, ChoosingTheEmailFieldTakesEffectAtOnce) {
    // The project opens on field 2, so choosing 0 below is a real change; setting the same index
    // again would send no signal.
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "Hi", "", 2));
    // No StoreMessage follows, so the combo box itself has to pass the choice on to the document.
    View.ToList()->setCurrentIndex(0);
    EXPECT_EQ(Doc.GetEmailFieldIndex(), 0);
    // The choice is kept by name too, so opening the project again never undoes it.
    EXPECT_EQ(Doc.GetEmailFieldName(), "First");
    EXPECT_TRUE(Doc.IsModified());
    ASSERT_TRUE(Doc.SaveProject(Dir.File("news.prj")));
    // A second document reads the saved file, so the index and name checked below can come only
    // from what was written.
    CTavrolinDoc reopened;
    ASSERT_TRUE(reopened.OpenProject(Dir.File("news.prj")));
    EXPECT_EQ(reopened.GetEmailFieldIndex(), 0);
    EXPECT_EQ(reopened.GetEmailFieldName(), "First");
}

TEST_F(MessageViewTest, WithoutFieldsTheToListIsEmptyAndStoresNone) {
    Doc.ResetProject();
    Doc.SetSubject("S");
    // Position 3 fits no field here. It gives StoreMessage a value to replace with -1, the current
    // index of an empty combo box.
    Doc.SetEmailFieldIndex(3);
    View.LoadMessage();
    EXPECT_EQ(View.ToList()->count(), 0);
    Doc.SetEmailFieldName("Email");
    View.StoreMessage();
    EXPECT_EQ(Doc.GetEmailFieldIndex(), -1);
    // No choice, so the name stays: the field is found by it once the list has fields again.
    EXPECT_EQ(Doc.GetEmailFieldName(), "Email");
}

TEST_F(MessageViewTest, InsertedFieldReplacesTheSelectionThroughTheClipboard) {
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "Hi", "Dear Sir,\r\n"));
    SelectBody(5, 8);  // "Sir"
    // The request goes to the document, and the view answers it by changing its own body and the
    // clipboard.
    Doc.InsertField(0);
    EXPECT_EQ(View.Body()->toPlainText(), "Dear [[First]],\n");
    EXPECT_EQ(Clipboard(), "[[First]]");
    // The selection began at 5 and "[[First]]" has 9 characters: 5 + 9 = 14.
    EXPECT_EQ(View.Body()->textCursor().position(), 14);  // the caret ends after it
    EXPECT_TRUE(View.Body()->document()->isModified());

    View.Body()->undo();  // the insertion is one undoable edit
    EXPECT_EQ(View.Body()->toPlainText(), "Dear Sir,\n");
}

TEST_F(MessageViewTest, EditCommandsFollowTheBodyOnly) {
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "Subject text", "Body text\r\n"));
    Show();
    View.Subject()->selectAll();
    ASSERT_TRUE(View.Subject()->hasSelectedText());
    // The subject has a selection and the body has none, so these states show which of the two the
    // commands look at.
    EXPECT_FALSE(View.IsEnabled(ID_EDIT_COPY));
    EXPECT_FALSE(View.IsEnabled(ID_EDIT_CUT));
    EXPECT_FALSE(View.IsEnabled(ID_EDIT_UNDO));

    SelectBody(0, 4);
    EXPECT_TRUE(View.IsEnabled(ID_EDIT_COPY));
    EXPECT_TRUE(View.IsEnabled(ID_EDIT_CUT));

    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(View.IsEnabled(ID_EDIT_PASTE));
    QGuiApplication::clipboard()->setText("x");
    EXPECT_TRUE(View.IsEnabled(ID_EDIT_PASTE));

    // The cut takes characters 0 to 4 and leaves the space after them, hence " text\n" below.
    ASSERT_TRUE(View.RunCommand(ID_EDIT_CUT));
    EXPECT_EQ(Clipboard(), "Body");
    EXPECT_EQ(View.Body()->toPlainText(), " text\n");
    EXPECT_TRUE(View.IsEnabled(ID_EDIT_UNDO));
    View.RunCommand(ID_EDIT_UNDO);
    EXPECT_EQ(View.Body()->toPlainText(), "Body text\n");
    EXPECT_EQ(View.Subject()->text(), "Subject text");
}

TEST_F(MessageViewTest, EditKeysInTheSubjectActOnTheBody) {
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "Subject text", "Body text\r\n"));
    Show();
    SelectBody(5, 9);  // "text"
    View.Subject()->setFocus();
    View.Subject()->selectAll();
    // Emptied first, so that text left from an earlier copy cannot pass for the result.
    QGuiApplication::clipboard()->clear();
    // A plain line edit would copy its own selection, "Subject text"; the view has to send the key
    // to the body instead.
    QTest::keyClick(View.Subject(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Clipboard(), "text");

    QGuiApplication::clipboard()->setText("note");
    // "text" is still selected in the body, so the paste replaces it and does not add to it.
    QTest::keyClick(View.Subject(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(View.Body()->toPlainText(), "Body note\n");
    EXPECT_EQ(View.Subject()->text(), "Subject text");
}

TEST_F(MessageViewTest, SubjectScrollsSidewaysAndKeepsAllThatIsTyped) {
    ASSERT_TRUE(OpenProject(ListOf(1), {}, "", ""));
    Show();
    View.Subject()->setFocus();
    // 153 characters, far wider than the 300 pixel field, so a field that stopped taking input at
    // its right edge would lose the final "end".
    const QString typed = QString(150, QChar(u'W')) + QStringLiteral("end");
    QTest::keyClicks(View.Subject(), typed);

    EXPECT_EQ(View.Subject()->text(), typed);
    // The caret at the end stays in sight: the line has scrolled.
    View.Subject()->repaint();  // the line works out its scrolling as it paints
    const QRect caret = View.Subject()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(View.Subject()->rect().contains(caret.center()));
    View.StoreMessage();
    EXPECT_EQ(Doc.GetSubject(), typed.toStdString());
}

TEST_F(MessageViewTest, LayoutKeepsTheStripControlsAndGivesTheBodyTheRest) {
    ASSERT_TRUE(OpenProject(ListOf(1)));
    Show();
    // Two widths tell fixed from stretching parts: the strip's controls keep their size, while the
    // body takes the full width and the height below the strip, 400 - 50 = 350.
    for (int width : {500, 900}) {
        View.resize(width, 400);
        EXPECT_EQ(View.ToList()->width(), 300);
        EXPECT_EQ(View.Subject()->geometry().size(), QSize(300, 20));
        EXPECT_EQ(View.Subject()->y(), 26);
        EXPECT_EQ(View.ToList()->y(), 3);
        EXPECT_EQ(View.Body()->geometry(), QRect(0, 50, width, 350));
    }
}

TEST_F(MessageViewTest, AttachmentsShowInTheStripAndCanBeRemoved) {
    ASSERT_TRUE(OpenProject(ListOf(1)));
    Show();
    EXPECT_FALSE(View.AttachmentLabel()->isVisible());
    // Paths are joined by a semicolon in the document; the label shows just the file names, joined
    // by a comma.
    Doc.SetAttachment("/tmp/files/report.pdf;/tmp/files/map.png");
    View.ShowAttachments();
    EXPECT_TRUE(View.AttachmentLabel()->isVisible());
    EXPECT_EQ(View.AttachmentLabel()->text(), "Attachment: report.pdf, map.png");

    // The button acts on the document at once, without a StoreMessage, and the strip hides its
    // label again.
    QTest::mouseClick(View.RemoveAttachmentButton(), Qt::LeftButton);
    EXPECT_EQ(Doc.GetAttachment(), "");
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_FALSE(View.AttachmentLabel()->isVisible());
}

}  // namespace

namespace {

// Old Windows messages are 8-bit Latin text, read as UTF-8 like any other; long bodies are
// not cut.
TEST_F(MessageViewTest, StoringKeepsEightBitTextAndLongBodiesWhole) {
    struct Case {
        const char* Name;
        std::string Subject;
        std::string Body;
        std::string Utf8Subject, Utf8Body;  // as read, when not the same
    };
    // The literals are split before each "e" because it is a hex digit: written in one piece,
    // "\xdfe" would be read as a single escape.
    const Case cases[] = {
        {"latin-1",
         "Gr\xfc\xdf"
         "e",
         "Sch\xf6ne Gr\xfc\xdf"
         "e\r\n",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         "Sch\xc3\xb6ne Gr\xc3\xbc\xc3\x9f"
         "e\r\n"},
        {"utf-8",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         "Sch\xc3\xb6ne\r\n"},
        {"long body", "Long", std::string(40000, 'x') + "\r\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenProject(ListOf(1), {}, c.Subject, c.Body, 1));
        // The text goes from the document through the controls and back. The converted form must
        // survive that trip byte for byte, and the conversion on reading must not count as an
        // edit.
        View.StoreMessage();
        EXPECT_EQ(Doc.GetSubject(), c.Utf8Subject.empty() ? c.Subject : c.Utf8Subject);
        EXPECT_EQ(Doc.GetBody(), c.Utf8Body.empty() ? c.Body : c.Utf8Body);
        EXPECT_FALSE(Doc.IsModified());
    }
}

}  // namespace
