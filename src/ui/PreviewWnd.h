// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <functional>

#include "message/MailPreview.h"
#include "ui/ReadableLabel.h"

class CTavrolinDoc;
class QLabel;
class QPushButton;
class QTextBrowser;

// Message → Preview: the merged mail of one record as it would go out, the body rendered for
// HTML and Markdown, placeholders that name no field marked, and Previous/Next to walk the
// records. It shows the message as the views hold it each time it moves to a record.
class CPreviewWnd : public QWidget {
    Q_OBJECT
public:
    // sender gives the sender settings as they are when a record is shown.
    CPreviewWnd(CTavrolinDoc& doc, std::function<CSender()> sender, QWidget* parent = nullptr);

    // Shows record (clamped to the list); again with the current message and options.
    void ShowRecord(int record);
    void Refresh() { ShowRecord(Record); }
    int CurrentRecord() const { return Record; }
    const CMailPreview& Preview() const { return Shown; }

    QLabel* RecordLabel() const { return Position; }
    QLabel* HeaderLabel() const { return HeaderText; }
    QLabel* NoticeLabel() const { return Notice; }
    QTextBrowser* Body() const { return BodyView; }
    QPushButton* PreviousButton() const { return Previous; }
    QPushButton* NextButton() const { return Next; }

protected:
    // Esc closes the window, as it does a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowHeaders();
    void ShowNotice();

    CTavrolinDoc& Doc;
    std::function<CSender()> Sender;
    int Record = 0;
    CMailPreview Shown;
    CReadableLabel* Position;
    CReadableLabel* HeaderText;
    QLabel* Notice;
    QTextBrowser* BodyView;
    QPushButton* Previous;
    QPushButton* Next;
};
