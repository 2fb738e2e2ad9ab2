#include "ui/MessageText.h"

QString TextForControl(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string TextForDocument(const QString& text) {
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return stored.toStdString();
}

std::string TruncateText(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    // Step back over UTF-8 continuation bytes to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    if (end > 0 && text[end - 1] == '\r' && text[end] == '\n')
        --end;
    text.resize(end);
    return text;
}
