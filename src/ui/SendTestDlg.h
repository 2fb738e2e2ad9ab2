// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QSpinBox;

// Message → Send Test…: the record whose mail goes out and the one address it goes to.
class CSendTestDlg : public QDialog {
    Q_OBJECT
public:
    // record counts from 0; recordCount is the list's size.
    CSendTestDlg(const std::string& address, int record, int recordCount,
                 QWidget* parent = nullptr);

    std::string Address() const;
    int Record() const;  // from 0

    QLineEdit* AddressEdit() const { return AddressField; }
    QSpinBox* RecordSpin() const { return RecordField; }

private:
    QLineEdit* AddressField;
    QSpinBox* RecordField;
};
