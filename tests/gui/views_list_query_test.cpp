// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ScriptedGuiServices.h"
#include "ui/DialogLayout.h"
#include "ui/ListQueryDlg.h"
#include "views_fixture.h"

namespace {

const char kPeople[] =
    "First\tLast\tEmail\n"
    "Ann\tSmith\tann@example.com\n"
    "Bob\tsmith\tnot-an-address\n"
    "Cid\tJones\tcid@example.org\n"
    "Dee\tSmith\t\n";

class ListQueryTest : public ViewsProjectTest {
protected:
    void Run(std::function<void(CListQueryDlg&)> fill, bool ok = true) {
        Services.DialogScripts.push_back([fill, ok](QDialog& d) {
            auto& dialog = dynamic_cast<CListQueryDlg&>(d);
            fill(dialog);
            return ClickAndResult(d, FindControlAs<QPushButton>(&d, ok ? 1 : 2));
        });
        RunListQuery(Doc, nullptr);
    }
    std::vector<int> Selected() {
        std::vector<int> records;
        for (int i = 0; i < Doc.GetRecordCount(); ++i)
            if (Doc.IsSelected(i))
                records.push_back(i);
        return records;
    }

    CScriptedGuiServices Services;
    CScopedGuiServices Installed{Services};
};

TEST_F(ListQueryTest, OpensWithNoFieldChosenAndNeitherJoin) {
    ASSERT_TRUE(OpenProject(kPeople));
    CListQueryDlg dialog(Doc.FieldNames());
    EXPECT_EQ(dialog.windowTitle(), "List Query");
    for (QComboBox* list : {dialog.FirstOperator(), dialog.SecondOperator()}) {
        ASSERT_EQ(list->count(), 7);
        EXPECT_EQ(list->currentText(), "equals");
        EXPECT_EQ(list->itemText(6), "valid email address");
    }
    for (QComboBox* list : {dialog.FirstField(), dialog.SecondField()}) {
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentIndex(), -1);
    }
    const CListQuery query = dialog.Query();
    EXPECT_EQ(query.Conjunction, -1);
    EXPECT_EQ(query.FirstField, -1);
    EXPECT_EQ(query.FirstOperator, 0);
    EXPECT_EQ(query.FirstOperand, "");
    EXPECT_EQ(FindControl(&dialog, CListQueryDlg::kAndId), dialog.AndButton());
    EXPECT_EQ(FindControl(&dialog, CListQueryDlg::kOrId), dialog.OrButton());
}

TEST_F(ListQueryTest, OkRunsTheQueryOnTheDocument) {
    struct Case {
        const char* Name;
        std::function<void(CListQueryDlg&)> Fill;
        std::vector<int> Selected;
    };
    const Case cases[] = {
        {"no field chosen leaves the selection", [](CListQueryDlg&) {}, {0, 3}},
        {"equals is case-sensitive",
         [](CListQueryDlg& d) {
             d.FirstField()->setCurrentIndex(1);
             d.FirstOperand()->setText("smith");
         },
         {1}},
        {"or joins the second row",
         [](CListQueryDlg& d) {
             d.FirstField()->setCurrentIndex(1);
             d.FirstOperand()->setText("Jones");
             d.OrButton()->click();
             d.SecondField()->setCurrentIndex(0);
             d.SecondOperand()->setText("Ann");
         },
         {0, 2}},
        {"without a join the second row is ignored",
         [](CListQueryDlg& d) {
             d.FirstField()->setCurrentIndex(2);
             d.FirstOperator()->setCurrentIndex(6);
             d.SecondField()->setCurrentIndex(0);
             d.SecondOperand()->setText("Ann");
         },
         {0, 2}},
        {"and with both rows",
         [](CListQueryDlg& d) {
             d.FirstField()->setCurrentIndex(1);
             d.FirstOperand()->setText("Smith");
             d.AndButton()->click();
             d.SecondField()->setCurrentIndex(2);
             d.SecondOperator()->setCurrentIndex(1);
             d.SecondOperand()->setText("");
         },
         {0}},
        {"nothing matches",
         [](CListQueryDlg& d) {
             d.FirstField()->setCurrentIndex(0);
             d.FirstOperand()->setText("Zed");
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenProject(kPeople, {kSelectedBit, 0, 0, kSelectedBit}));
        Run(c.Fill);
        EXPECT_EQ(Selected(), c.Selected);
        EXPECT_EQ(Doc.GetSelectedCount(), static_cast<long>(c.Selected.size()));
    }
}

TEST_F(ListQueryTest, CancelChangesNothing) {
    ASSERT_TRUE(OpenProject(kPeople, {kSelectedBit}));
    Run(
        [](CListQueryDlg& d) {
            d.FirstField()->setCurrentIndex(0);
            d.FirstOperand()->setText("Bob");
        },
        false);
    EXPECT_EQ(Selected(), std::vector<int>({0}));
    EXPECT_FALSE(Doc.IsModified());
}

}  // namespace

namespace {

// The same people, with accented names, in the two encodings lists come in.
std::string AccentedPeople(bool latin1) {
    const QString text = QString::fromUtf8(
        "First\tLast\tEmail\n"
        "Ann\tSmith\tann@example.com\n"
        "Jörg\tMüller\tjoerg@example.com\n"
        "Zoë\tZwart\tzoe@example.com\n");
    return latin1 ? text.toLatin1().toStdString() : text.toStdString();
}

}  // namespace

TEST_F(ListQueryTest, TypedOperandsMatchTheListsOwnEncoding) {
    struct Case {
        const char* List;
        bool Latin1;
        int Field;
        int Operator;
        QString Typed;
        std::vector<int> Expected;
    };
    const Case cases[] = {
        {"Latin-1", true, 1, 0, QString::fromUtf8("Müller"), {1}},
        {"UTF-8", false, 1, 0, QString::fromUtf8("Müller"), {1}},
        {"Latin-1", true, 0, 1, QString::fromUtf8("Zoë"), {0, 1}},
        {"UTF-8", false, 0, 1, QString::fromUtf8("Zoë"), {0, 1}},
        {"Latin-1, plain text", true, 1, 0, "Smith", {0}},
        {"Latin-1, beyond Latin-1", true, 1, 0, QString::fromUtf8("Müller€"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.List) + " " + c.Typed.toStdString());
        ASSERT_TRUE(OpenProject(AccentedPeople(c.Latin1)));
        Run([&](CListQueryDlg& dialog) {
            dialog.FirstField()->setCurrentIndex(c.Field);
            dialog.FirstOperator()->setCurrentIndex(c.Operator);
            dialog.FirstOperand()->setText(c.Typed);
        });
        EXPECT_EQ(Selected(), c.Expected);
    }
}
