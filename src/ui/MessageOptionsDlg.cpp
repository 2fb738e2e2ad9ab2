// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageOptionsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "message/ListHeaders.h"
#include "message/Mailbox.h"
#include "project/HeaderValue.h"
#include "ui/CoreTexts.h"
#include "ui/DialogLayout.h"
#include "ui/GuiServices.h"

namespace {

constexpr BodyFormat kFormats[] = {BodyFormat::Text, BodyFormat::Markdown, BodyFormat::Html};

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A list that holds no placeholder can be checked now; one with placeholders when merged.
bool UsableAddressList(const QString& list, QString& bad) {
    const std::string text = list.toStdString();
    if (text.find("[[") != std::string::npos)
        return true;
    for (const CMailbox& mailbox : ParseAddressList(text)) {
        if (!IsUsableListAddress(mailbox.Address)) {
            bad = FromStd(mailbox.Address);
            return false;
        }
    }
    return true;
}

}  // namespace

CMessageOptionsDlg::CMessageOptionsDlg(const CMessageOptions& options, QWidget* parent)
    : QDialog(parent), Result(options) {
    setWindowTitle(tr("Message Options"));
    setFont(DialogFont());
    setAccessibleName(tr("Message Options"));

    auto* form = new QFormLayout;
    auto addEdit = [&](QLineEdit*& edit, const QString& label, const QString& accessible,
                       const std::string& value) {
        edit = new QLineEdit(FromStd(value), this);
        edit->setAccessibleName(accessible);
        edit->setPlaceholderText(tr("name@example.com, [[Field]]"));
        form->addRow(label, edit);
    };
    addEdit(Cc, tr("&Cc:"), tr("Cc addresses"), options.Cc);
    addEdit(Bcc, tr("&Bcc:"), tr("Bcc addresses, never shown in the mail"), options.Bcc);
    addEdit(ReplyTo, tr("&Reply-To:"), tr("Reply-To addresses"), options.ReplyTo);

    SubjectPlaceholders = new QCheckBox(tr("Replace placeholders in the &subject"), this);
    SubjectPlaceholders->setChecked(options.SubjectPlaceholders);
    SubjectPlaceholders->setAccessibleName(SubjectPlaceholders->text().remove('&'));
    form->addRow(QString(), SubjectPlaceholders);

    Format = new QComboBox(this);
    Format->addItem(tr("Plain text"));
    Format->addItem(tr("Markdown"));
    Format->addItem(tr("HTML"));
    for (int i = 0; i < 3; ++i)
        if (kFormats[i] == options.Format)
            Format->setCurrentIndex(i);
    Format->setAccessibleName(tr("Body format"));
    form->addRow(tr("Body &format:"), Format);

    Headers = new QPlainTextEdit(this);
    // The List-Id line has a field of its own.
    QStringList lines;
    QString listId;
    for (const CHeaderLine& header : options.Headers) {
        if (QString::fromStdString(header.Name).compare(kListIdHeader, Qt::CaseInsensitive) == 0)
            listId = FromStd(header.Value);
        else
            lines << FromStd(HeaderLineText(header));
    }
    Headers->setPlainText(lines.join('\n'));
    Headers->setTabChangesFocus(true);
    Headers->setAccessibleName(tr("Header lines, one \"Name: value\" per line"));
    Headers->setPlaceholderText(tr("Name: value (one per line; placeholders allowed)"));
    Headers->setFixedHeight(Headers->fontMetrics().lineSpacing() * 5);
    form->addRow(tr("&Header lines:"), Headers);

    OfferedHeaders = new QComboBox(this);
    OfferedHeaders->addItem(tr("Add a header line..."));
    OfferedHeaders->addItem(kListUnsubscribeHeader);
    OfferedHeaders->addItem(kListUnsubscribePostHeader);
    OfferedHeaders->setAccessibleName(tr("Add a header line by name"));
    connect(OfferedHeaders, &QComboBox::activated, this, &CMessageOptionsDlg::InsertOfferedHeader);
    form->addRow(QString(), OfferedHeaders);

    ListId = new QLineEdit(listId, this);
    ListId->setAccessibleName(tr("List-Id, the list's name and id"));
    ListId->setPlaceholderText(tr("News <news.example.org>"));
    form->addRow(tr("&List-Id:"), ListId);

    Trailer = new QCheckBox(tr("End every mail with the &trailer"), this);
    Trailer->setChecked(options.Trailer);
    Trailer->setAccessibleName(Trailer->text().remove('&'));
    form->addRow(QString(), Trailer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    Cc->setFocus();
}

void CMessageOptionsDlg::InsertOfferedHeader(int index) {
    QString line;
    if (index == 1)
        line = QString(kListUnsubscribeHeader) + ": <https://example.com/unsubscribe/[[Email]]>";
    else if (index == 2)
        line = QString(kListUnsubscribePostHeader) + ": " + kOneClickUnsubscribeValue;
    OfferedHeaders->setCurrentIndex(0);
    if (line.isEmpty())
        return;
    QString text = Headers->toPlainText();
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    Headers->setPlainText(text + line);
    Headers->setFocus();
}

bool CMessageOptionsDlg::ReadControls(QString& problem) {
    CMessageOptions options;
    const std::pair<QLineEdit*, std::string*> lists[] = {
        {Cc, &options.Cc}, {Bcc, &options.Bcc}, {ReplyTo, &options.ReplyTo}};
    for (const auto& [edit, value] : lists) {
        QString bad;
        if (!UsableAddressList(edit->text(), bad)) {
            problem = tr("\"%1\" is not an e-mail address.").arg(bad);
            edit->setFocus();
            return false;
        }
        *value = edit->text().trimmed().toStdString();
    }
    options.SubjectPlaceholders = SubjectPlaceholders->isChecked();
    options.Format = kFormats[std::max(0, Format->currentIndex())];
    for (const QString& line : Headers->toPlainText().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        CHeaderLine header;
        std::string reason;
        if (!ParseHeaderLine(line.toStdString(), header, reason)) {
            problem = FromStd(reason);
            Headers->setFocus();
            return false;
        }
        options.Headers.push_back(header);
    }
    if (HoldsLineBreakOrNul(ListId->text().toStdString())) {
        problem = tr("The List-Id must not hold a line break.");
        ListId->setFocus();
        return false;
    }
    ReplaceListId(options.Headers, ListId->text().toStdString());
    if (const CCoreText listProblem = ListHeadersProblem(options.Headers); !listProblem.Empty()) {
        problem = TranslateCoreText(listProblem);
        const bool listIdLine = listProblem.Id == TextId::ListIdUnusable;
        (listIdLine ? static_cast<QWidget*>(ListId) : Headers)->setFocus();
        return false;
    }
    options.Trailer = Trailer->isChecked();
    Result = options;
    return true;
}

void CMessageOptionsDlg::accept() {
    QString problem;
    if (!ReadControls(problem)) {
        Gui().MessageBox(this, problem, MessageStyle::OkExclamation);
        return;
    }
    QDialog::accept();
}
