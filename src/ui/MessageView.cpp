// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStringList>
#include <QToolButton>
#include <tuple>

#include "document/TavrolinDoc.h"
#include "ui/AppFonts.h"
#include "ui/CommandIds.h"
#include "ui/DialogLayout.h"
#include "ui/MessageText.h"
#include "ui/ViewColours.h"

namespace {

constexpr int kStandardControlLeft = 60;
constexpr int kControlWidth = 300;
constexpr int kToTop = 3;
constexpr int kSubjectTop = 26;
constexpr int kSubjectHeight = 20;
constexpr int kLabelLeft = 4;

QString AttachmentCaption(const std::string& attachments) {
    QStringList names;
    for (const QString& path :
         QString::fromStdString(attachments).split(QChar(u';'), Qt::SkipEmptyParts))
        names << QFileInfo(path.trimmed()).fileName();
    return names.isEmpty()
               ? QString()
               : CMessageView::tr("Attachment: %1").arg(names.join(QStringLiteral(", ")));
}

}  // namespace

CMessageView::CMessageView(CTavrolinDoc* doc, QWidget* parent)
    : QWidget(parent),
      Doc(doc),
      BodyEdit(new QPlainTextEdit(this)),
      ToCombo(new QComboBox(this)),
      SubjectEdit(new QLineEdit(this)),
      ToLabel(new QLabel(this)),
      SubjectLabel(new QLabel(this)),
      AttachmentText(new QLabel(this)),
      RemoveAttachment(new QToolButton(this)) {
    const CAppFonts& fonts = AppFonts();

    BodyEdit->setObjectName(QStringLiteral("Body"));
    SetControlId(BodyEdit, kBodyId);
    BodyEdit->setFont(fonts.MessageFont);
    BodyEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    BodyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    BodyEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ToCombo->setObjectName(QStringLiteral("ToList"));
    SetControlId(ToCombo, kToListId);
    ToCombo->setFont(fonts.ListFont);
    ToCombo->setEditable(false);
    ToCombo->setMaxVisibleItems(8);
    connect(ToCombo, &QComboBox::currentIndexChanged, this, &CMessageView::OnToListChanged);

    SubjectEdit->setObjectName(QStringLiteral("Subject"));
    SetControlId(SubjectEdit, kSubjectId);
    SubjectEdit->setFont(fonts.ListFont);

    AttachmentText->setFont(fonts.ListFont);
    AttachmentText->setObjectName(QStringLiteral("Attachments"));
    RemoveAttachment->setText(QStringLiteral("x"));
    RemoveAttachment->setToolTip(tr("Remove the attachment"));
    RemoveAttachment->setAccessibleName(tr("Remove the attachment"));
    RemoveAttachment->setAccessibleDescription(tr("The mail goes out without the attached files"));
    RemoveAttachment->setObjectName(QStringLiteral("RemoveAttachments"));
    connect(RemoveAttachment, &QToolButton::clicked, this, &CMessageView::OnRemoveAttachments);
    AttachmentText->hide();
    RemoveAttachment->hide();

    // Labels of their own, not painted text, so screen readers know what each control is.
    for (const auto& [label, text, buddy] :
         {std::tuple{ToLabel, tr("To:"), static_cast<QWidget*>(ToCombo)},
          std::tuple{SubjectLabel, tr("Subject:"), static_cast<QWidget*>(SubjectEdit)}}) {
        label->setText(text);
        label->setFont(fonts.LabelFont);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Over the strip, so in the strip's text colour.
        label->setForegroundRole(QPalette::ButtonText);
        label->setBuddy(buddy);
    }
    BodyEdit->setAccessibleName(tr("Message"));
    BodyEdit->setAccessibleDescription(
        tr("The text every record is sent; [[Field]] stands for that field of the record"));
    ToCombo->setAccessibleName(tr("To"));
    ToCombo->setAccessibleDescription(tr("The field of the list that holds each e-mail address"));
    SubjectEdit->setAccessibleName(tr("Subject"));
    SubjectEdit->setAccessibleDescription(tr("The subject line of every mail"));
    AttachmentText->setAccessibleName(tr("Attachments"));

    SubjectEdit->installEventFilter(this);
    ToCombo->installEventFilter(this);

    setFocusProxy(BodyEdit);
    AddEditCommands();
    LayoutControls();
    if (Doc)
        Doc->AddView(this);
}

CMessageView::~CMessageView() {
    if (Doc)
        Doc->RemoveView(this);
}

void CMessageView::AddEditCommands() {
    AddCommand(
        ID_EDIT_COPY, [this] { BodyEdit->copy(); },
        [this] { return BodyEdit->textCursor().hasSelection(); });
    AddCommand(
        ID_EDIT_CUT, [this] { BodyEdit->cut(); },
        [this] { return BodyEdit->textCursor().hasSelection(); });
    AddCommand(
        ID_EDIT_PASTE, [this] { BodyEdit->paste(); },
        [] {
            const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
            return clipboard && clipboard->hasText();
        });
    AddCommand(
        ID_EDIT_UNDO, [this] { BodyEdit->undo(); },
        [this] { return BodyEdit->document()->isUndoAvailable(); });
}

void CMessageView::LoadMessage() {
    if (!Doc)
        return;
    Loading = true;
    SubjectEdit->setText(DecodeText(Doc->GetSubject()));
    BodyEdit->setPlainText(TextForControl(Doc->GetBody()));
    BodyEdit->document()->setModified(false);
    ToCombo->clear();
    for (int i = 0; i < Doc->GetFieldCount(); ++i)
        ToCombo->addItem(DecodeText(Doc->GetFieldName(i)));
    const int email = Doc->GetEmailFieldIndex();
    ToCombo->setCurrentIndex(email >= 0 && email < ToCombo->count() ? email : -1);
    Loading = false;
    ShowAttachments();
}

void CMessageView::StoreMessage() {
    if (!Doc)
        return;
    bool changed = BodyEdit->document()->isModified();
    const std::string subject = SubjectEdit->text().toStdString();
    if (subject != Doc->GetSubject())
        changed = true;
    const int email = ToCombo->currentIndex();
    if (email != Doc->GetEmailFieldIndex())
        changed = true;
    if (changed)
        Doc->SetModifiedFlag(true);
    Doc->SetSubject(subject);
    // A field chosen is kept by its place and its name, so a later move of the list's columns
    // follows the user's choice.
    Doc->ChooseEmailField(email);
    Doc->SetBody(TextForDocument(BodyEdit->toPlainText()));
}

void CMessageView::InsertText(const std::string& text) {
    // Through the clipboard, so the body's own paste replaces the selection and records undo.
    QGuiApplication::clipboard()->setText(DecodeText(text));
    BodyEdit->paste();
}

void CMessageView::ShowAttachments() {
    const QString caption = Doc ? AttachmentCaption(Doc->GetAttachment()) : QString();
    AttachmentText->setText(caption);
    AttachmentText->setToolTip(Doc ? QString::fromStdString(Doc->GetAttachment()) : QString());
    AttachmentText->setVisible(!caption.isEmpty());
    RemoveAttachment->setVisible(!caption.isEmpty());
    LayoutControls();
}

void CMessageView::OnToListChanged(int position) {
    if (Loading || !Doc || position < 0)
        return;
    Doc->ChooseEmailField(position);
    Doc->SetModifiedFlag(true);
}

void CMessageView::OnRemoveAttachments() {
    if (!Doc)
        return;
    Doc->SetAttachment("");
    Doc->SetModifiedFlag(true);
    ShowAttachments();
}

bool CMessageView::RouteEditKey(QKeyEvent* key) {
    struct Route {
        QKeySequence::StandardKey Key;
        int Command;
    };
    static const Route kRoutes[] = {
        {QKeySequence::Copy, ID_EDIT_COPY},
        {QKeySequence::Cut, ID_EDIT_CUT},
        {QKeySequence::Paste, ID_EDIT_PASTE},
        {QKeySequence::Undo, ID_EDIT_UNDO},
    };
    int command = 0;
    for (const Route& route : kRoutes)
        if (key->matches(route.Key))
            command = route.Command;
    if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::AltModifier)
        command = ID_EDIT_UNDO;
    if (command == 0)
        return false;
    if (key->type() == QEvent::KeyPress && IsEnabled(command))
        RunCommand(command);
    return true;
}

bool CMessageView::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == SubjectEdit || watched == ToCombo) &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (RouteEditKey(key)) {
            // Taking the override keeps the line edit's own copy/paste from running; the
            // key press that follows then lands here.
            event->accept();
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CMessageView::LayoutControls() {
    // The labels' column is widened when the label font would clip "Subject:".
    const QFontMetrics labels(AppFonts().LabelFont);
    const int labelWidth =
        std::max(labels.horizontalAdvance(tr("To:")), labels.horizontalAdvance(tr("Subject:")));
    const int controlLeft = std::max(kStandardControlLeft, kLabelLeft + labelWidth + 4);
    const int comboHeight = std::min(kSubjectTop - kToTop - 1, ToCombo->sizeHint().height());
    ToCombo->setGeometry(controlLeft, kToTop, kControlWidth, std::max(comboHeight, 20));
    SubjectEdit->setGeometry(controlLeft, kSubjectTop, kControlWidth, kSubjectHeight);
    BodyEdit->setGeometry(0, kStripHeight, width(), std::max(0, height() - kStripHeight));
    const int labelRight = controlLeft - 2;
    ToLabel->setGeometry(kLabelLeft, 3, labelRight - kLabelLeft, 20);
    SubjectLabel->setGeometry(kLabelLeft, 26, labelRight - kLabelLeft, 20);

    const int attachLeft = controlLeft + kControlWidth + 10;
    const int buttonSize = kSubjectHeight;
    RemoveAttachment->setGeometry(attachLeft, kSubjectTop, buttonSize, buttonSize);
    AttachmentText->setGeometry(attachLeft + buttonSize + 4, kSubjectTop,
                                std::max(0, width() - attachLeft - buttonSize - 8), kSubjectHeight);
}

void CMessageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int right = width();
    const int bottom = kStripHeight;
    painter.fillRect(QRect(0, 0, right, bottom), StripFace(palette()));
    // A raised strip: white top and left edges, a dark grey bottom edge. Its dark right
    // edge would lie on the exclusive right bound, outside the pane, so none is drawn.
    painter.setPen(StripLightEdge(palette()));
    painter.drawLine(0, 0, 0, bottom - 2);
    painter.drawLine(0, 0, right - 1, 0);
    painter.setPen(StripDarkEdge(palette()));
    painter.drawLine(right - 1, bottom - 1, 1, bottom - 1);
    // The labels "To:" and "Subject:" are the ToLabel and SubjectLabel widgets over the strip.
}

void CMessageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutControls();
}
