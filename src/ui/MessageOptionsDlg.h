// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "project/MessageOptions.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// Message → Message Options…: the project's Cc, Bcc, Reply-To, subject placeholders, body
// format, header lines, List-Id and trailer. OK is taken only when every value can be used; else
// the dialog says why and stays open.
class CMessageOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMessageOptionsDlg(const CMessageOptions& options, QWidget* parent = nullptr);

    // The options as the controls hold them (valid once the dialog was accepted).
    CMessageOptions Options() const { return Result; }

    QLineEdit* CcEdit() const { return Cc; }
    QLineEdit* BccEdit() const { return Bcc; }
    QLineEdit* ReplyToEdit() const { return ReplyTo; }
    QCheckBox* SubjectPlaceholdersCheck() const { return SubjectPlaceholders; }
    QComboBox* FormatList() const { return Format; }
    QPlainTextEdit* HeadersEdit() const { return Headers; }
    QLineEdit* ListIdEdit() const { return ListId; }
    QComboBox* OfferedHeaderList() const { return OfferedHeaders; }
    QCheckBox* TrailerCheck() const { return Trailer; }

    void accept() override;

private:
    void InsertOfferedHeader(int index);
    // Reads the controls into Result; false with the reason when a value is not usable.
    bool ReadControls(QString& problem);

    QLineEdit* Cc;
    QLineEdit* Bcc;
    QLineEdit* ReplyTo;
    QCheckBox* SubjectPlaceholders;
    QComboBox* Format;
    QPlainTextEdit* Headers;
    QLineEdit* ListId;
    QComboBox* OfferedHeaders;
    QCheckBox* Trailer;
    CMessageOptions Result;
};
