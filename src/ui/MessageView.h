// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <string>

#include "project/DocumentViews.h"
#include "ui/CommandTarget.h"

class CTavrolinDoc;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The lower pane: the message editor. A grey strip with the To: field list and the Subject
// line over the body. Its controls are the working copy of the message; StoreMessage copies
// them into the document. Handles Undo, Cut, Copy and Paste, always on the body.
class CMessageView : public QWidget,
                     public IDocumentView,
                     public IMessageView,
                     public CCommandTarget {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 50;
    static constexpr int kBodyId = 100;
    static constexpr int kToListId = 101;
    static constexpr int kSubjectId = 102;

    CMessageView(CTavrolinDoc* doc, QWidget* parent = nullptr);
    ~CMessageView() override;

    IMessageView* AsMessageView() override { return this; }
    void LoadMessage() override;
    void StoreMessage() override;
    void InsertText(const std::string& text) override;
    // Shows the document's attachments in the strip (after Attach changed them).
    void ShowAttachments();

    CTavrolinDoc* Document() const { return Doc; }
    QPlainTextEdit* Body() const { return BodyEdit; }
    QComboBox* ToList() const { return ToCombo; }
    QLineEdit* Subject() const { return SubjectEdit; }
    QLabel* AttachmentLabel() const { return AttachmentText; }
    QToolButton* RemoveAttachmentButton() const { return RemoveAttachment; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddEditCommands();
    void LayoutControls();
    void OnToListChanged(int position);
    void OnRemoveAttachments();
    // Edit keys typed in the Subject line or the To: list act on the body.
    bool RouteEditKey(QKeyEvent* key);

    CTavrolinDoc* Doc;
    QPlainTextEdit* BodyEdit;
    QComboBox* ToCombo;
    QLineEdit* SubjectEdit;
    QLabel* ToLabel;
    QLabel* SubjectLabel;
    QLabel* AttachmentText;
    QToolButton* RemoveAttachment;
    bool Loading = false;
};
