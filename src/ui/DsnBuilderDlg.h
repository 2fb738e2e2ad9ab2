// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "project/OdbcDsnWriter.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Makes an ODBC file DSN: a registered driver, then the database file (SQLite) or the server,
// port, database and user, then a table of that database or a query. Saved where the user
// says, as a .dsn file; the password is used to list the tables and to preview the list, and
// is never written.
class CDsnBuilderDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDsnBuilderDlg(QWidget* parent = nullptr);

    // Once accepted: the file written, and the password given (may be empty).
    const QString& DsnPath() const { return Written; }
    QString Password() const;

    QComboBox* DriverBox() const { return Driver; }
    QLineEdit* FileEdit() const { return File; }
    QPushButton* FileBrowseButton() const { return FileBrowse; }
    QLineEdit* ServerEdit() const { return Server; }
    QLineEdit* PortEdit() const { return Port; }
    QLineEdit* DatabaseEdit() const { return Database; }
    QLineEdit* UserEdit() const { return User; }
    QLineEdit* PasswordEdit() const { return PasswordField; }
    QPushButton* ListTablesButton() const { return ListTables; }
    QListWidget* TableList() const { return Tables; }
    QRadioButton* TableChoice() const { return UseTable; }
    QRadioButton* QueryChoice() const { return UseQuery; }
    QPlainTextEdit* QueryEdit() const { return Query; }
    QLabel* StatusLabel() const { return Status; }
    QPushButton* SaveButton() const { return Save; }

    // What the controls say, as the writer takes it.
    COdbcDsnPlan Plan() const;

private:
    void OnDriverChanged();
    void OnFileBrowse();
    void OnListTables();
    void OnSave();
    void UpdateSave();

    QComboBox* Driver;
    QWidget* FilePart;    // a file driver's database
    QWidget* ServerPart;  // a server driver's
    QLineEdit* File;
    QPushButton* FileBrowse;
    QLineEdit* Server;
    QLineEdit* Port;
    QLineEdit* Database;
    QLineEdit* User;
    QLineEdit* PasswordField;
    QPushButton* ListTables;
    QListWidget* Tables;
    QRadioButton* UseTable;
    QRadioButton* UseQuery;
    QPlainTextEdit* Query;
    QLabel* Status;
    QPushButton* Save;
    QPushButton* Cancel;
    QString Written;
};
