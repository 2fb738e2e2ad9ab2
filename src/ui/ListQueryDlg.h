// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class CTavrolinDoc;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;

// What the List Query dialog asks for: one condition, or two joined by And or Or.
struct CListQuery {
    int Conjunction = -1;  // -1 none, 0 And, 1 Or
    int FirstField = -1;
    int FirstOperator = 0;
    std::string FirstOperand;
    int SecondField = -1;
    int SecondOperator = 0;
    std::string SecondOperand;
};

// The operator texts, in the order of their numbers.
const std::vector<std::string>& QueryOperatorTexts();

// Dialog 123, "List Query".
class CListQueryDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstFieldId = 1015;
    static constexpr int kFirstOperatorId = 1017;
    static constexpr int kFirstOperandId = 1011;
    static constexpr int kAndId = 1013;
    static constexpr int kSecondFieldId = 1018;
    static constexpr int kSecondOperatorId = 1019;
    static constexpr int kSecondOperandId = 1012;
    static constexpr int kOrId = 1004;

    CListQueryDlg(const std::vector<std::string>& fieldNames, QWidget* parent = nullptr);

    // The query as the controls hold it now.
    CListQuery Query() const;

    QComboBox* FirstField() const { return Field1; }
    QComboBox* FirstOperator() const { return Operator1; }
    QLineEdit* FirstOperand() const { return Operand1; }
    QComboBox* SecondField() const { return Field2; }
    QComboBox* SecondOperator() const { return Operator2; }
    QLineEdit* SecondOperand() const { return Operand2; }
    QRadioButton* AndButton() const { return And; }
    QRadioButton* OrButton() const { return Or; }

private:
    void SetControls(const CListQuery& query);

    QComboBox* Field1;
    QComboBox* Operator1;
    QLineEdit* Operand1;
    QRadioButton* And;
    QComboBox* Field2;
    QComboBox* Operator2;
    QLineEdit* Operand2;
    QRadioButton* Or;
    QButtonGroup* Join;
};

// Select on Query: runs the dialog for the document and, on OK, replaces its selection with
// the records that satisfy the query. False when cancelled.
bool RunListQuery(CTavrolinDoc& doc, QWidget* parent);
