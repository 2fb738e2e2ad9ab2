// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListQueryDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "document/TavrolinDoc.h"
#include "ui/DialogLayout.h"
#include "ui/GuiServices.h"
#include "ui/MessageText.h"

const std::vector<std::string>& QueryOperatorTexts() {
    static const std::vector<std::string> kTexts = {
        QT_TRANSLATE_NOOP("CListQueryDlg", "equals"),
        QT_TRANSLATE_NOOP("CListQueryDlg", "does not equal"),
        QT_TRANSLATE_NOOP("CListQueryDlg", "greater than"),
        QT_TRANSLATE_NOOP("CListQueryDlg", "greater than or equal"),
        QT_TRANSLATE_NOOP("CListQueryDlg", "less than"),
        QT_TRANSLATE_NOOP("CListQueryDlg", "less than or equal"),
        QT_TRANSLATE_NOOP("CListQueryDlg", "valid email address"),
    };
    return kTexts;
}

namespace {

void FillOperators(QComboBox* list) {
    for (const std::string& text : QueryOperatorTexts())
        list->addItem(CListQueryDlg::tr(text.c_str()));
}

}  // namespace

CListQueryDlg::CListQueryDlg(const std::vector<std::string>& fieldNames, QWidget* parent)
    : QDialog(parent),
      Field1(new QComboBox(this)),
      Operator1(new QComboBox(this)),
      Operand1(new QLineEdit(this)),
      And(new QRadioButton(tr("And"), this)),
      Field2(new QComboBox(this)),
      Operator2(new QComboBox(this)),
      Operand2(new QLineEdit(this)),
      Or(new QRadioButton(tr("Or"), this)),
      Join(new QButtonGroup(this)) {
    setWindowTitle(tr("List Query"));
    setFont(DialogFont());
    const CDialogUnits units(font());

    auto* ok = new QPushButton(tr("&OK"), this);
    auto* cancel = new QPushButton(tr("&Cancel"), this);
    struct ControlLayout {
        QWidget* Control;
        int Id, X, Y, Width, Height;
    };
    // Heights of the lists are those of their closed box; the dropped-down part is Qt's own.
    const ControlLayout layout[] = {
        {Field1, kFirstFieldId, 5, 9, 91, 12},
        {Operator1, kFirstOperatorId, 100, 9, 84, 12},
        {Operand1, kFirstOperandId, 188, 9, 90, 12},
        {And, kAndId, 13, 26, 26, 10},
        {Field2, kSecondFieldId, 5, 41, 91, 12},
        {Operator2, kSecondOperatorId, 100, 41, 84, 12},
        {Operand2, kSecondOperandId, 188, 41, 90, 12},
        {ok, 1, 94, 65, 40, 14},
        {cancel, 2, 147, 65, 40, 14},
        {Or, kOrId, 42, 26, 23, 10},
    };
    for (const ControlLayout& c : layout) {
        SetControlId(c.Control, c.Id);
        PlaceControl(c.Control, units.Rect(c.X, c.Y, c.Width, c.Height));
    }
    // "Or" sits right of "And"; keep the two apart when the font widens "And".
    if (Or->x() < And->geometry().right() + 4)
        Or->move(And->geometry().right() + 4, Or->y());
    const struct {
        QWidget* Control;
        QString Name;
        QString Description;
    } names[] = {
        {Field1, tr("Field of the first condition"), tr("The field the first condition tests")},
        {Operator1, tr("Test of the first condition"), tr("How the field is compared")},
        {Operand1, tr("Value of the first condition"), tr("The text the field is compared with")},
        {Field2, tr("Field of the second condition"), tr("The field the second condition tests")},
        {Operator2, tr("Test of the second condition"), tr("How the field is compared")},
        {Operand2, tr("Value of the second condition"), tr("The text the field is compared with")},
        {And, And->text(), tr("Records must meet both conditions")},
        {Or, Or->text(), tr("Records must meet at least one of the conditions")},
    };
    for (const auto& n : names) {
        n.Control->setAccessibleName(n.Name);
        n.Control->setAccessibleDescription(n.Description);
    }
    Join->addButton(And, 0);
    Join->addButton(Or, 1);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetTabOrder({Field1, Operator1, Operand1, And, Or, Field2, Operator2, Operand2, ok, cancel});
    Field1->setFocus();
    FitDialogToControls(this, QSize(units.X(283), units.Y(84)));

    FillOperators(Operator1);
    FillOperators(Operator2);
    SetControls(CListQuery{});
    // The names come after the controls were set, so neither field list has a choice yet.
    for (const std::string& name : fieldNames) {
        Field1->addItem(DecodeText(name));
        Field2->addItem(DecodeText(name));
    }
    Field1->setCurrentIndex(-1);
    Field2->setCurrentIndex(-1);
}

void CListQueryDlg::SetControls(const CListQuery& query) {
    Field1->setCurrentIndex(query.FirstField);
    Operator1->setCurrentIndex(query.FirstOperator);
    Operand1->setText(QString::fromStdString(query.FirstOperand));
    Field2->setCurrentIndex(query.SecondField);
    Operator2->setCurrentIndex(query.SecondOperator);
    Operand2->setText(QString::fromStdString(query.SecondOperand));
    // An exclusive group cannot uncheck its last button, and "neither" is a valid answer.
    Join->setExclusive(false);
    And->setChecked(query.Conjunction == 0);
    Or->setChecked(query.Conjunction == 1);
    Join->setExclusive(true);
}

CListQuery CListQueryDlg::Query() const {
    CListQuery query;
    query.Conjunction = And->isChecked() ? 0 : Or->isChecked() ? 1 : -1;
    query.FirstField = Field1->currentIndex();
    query.FirstOperator = Operator1->currentIndex();
    query.FirstOperand = Operand1->text().toStdString();
    query.SecondField = Field2->currentIndex();
    query.SecondOperator = Operator2->currentIndex();
    query.SecondOperand = Operand2->text().toStdString();
    return query;
}

bool RunListQuery(CTavrolinDoc& doc, QWidget* parent) {
    CListQueryDlg dialog(doc.FieldNames(), parent);
    if (Gui().ExecDialog(dialog) != QDialog::Accepted)
        return false;
    CListQuery q = dialog.Query();
    doc.SelectOnQuery(q.FirstField, q.FirstOperator, q.FirstOperand, q.Conjunction, q.SecondField,
                      q.SecondOperator, q.SecondOperand);
    return true;
}
