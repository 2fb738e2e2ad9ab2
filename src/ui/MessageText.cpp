// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageText.h"

#include "message/TextCharset.h"

QString DecodeText(const std::string& bytes) {
    if (IsValidUtf8(bytes))
        return QString::fromStdString(bytes);
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString TextForControl(const std::string& text) {
    QString shown = DecodeText(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string TextForDocument(const QString& text) {
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return stored.toStdString();
}
