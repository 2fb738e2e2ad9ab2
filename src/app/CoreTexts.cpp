// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CoreTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

namespace {

// Every text the core shows, with %1, %2, ... where it puts names and numbers.
const char* const kCoreTexts[] = {
    QT_TRANSLATE_NOOP("CoreText", "%1 Selected"),
    QT_TRANSLATE_NOOP("CoreText", "Connecting..."),
    QT_TRANSLATE_NOOP("CoreText", "Starting Send"),
    QT_TRANSLATE_NOOP("CoreText", "Sending %1 of %2"),
    QT_TRANSLATE_NOOP("CoreText", "Sending %1 of %2 - Error %3"),
    QT_TRANSLATE_NOOP("CoreText", "Sending %1 of %2 - not recorded"),
    QT_TRANSLATE_NOOP("CoreText", "Complete"),
    QT_TRANSLATE_NOOP("CoreText", "Error loading project"),
    QT_TRANSLATE_NOOP("CoreText", "Untitled"),
    QT_TRANSLATE_NOOP("CoreText", "Unable to save the project: %1 cannot be written."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The list has more than 32000 records; only the first 32000 are used."),
    QT_TRANSLATE_NOOP("CoreText",
                      "Some settings, such as your SMTP server name and return address, have "
                      "not been configured.  Please configure these settings now."),
    QT_TRANSLATE_NOOP("CoreText",
                      "Your last send operation did not complete.  Do you wish to start this "
                      "send from the beginning of the list?\nSelect Yes to start from "
                      "beginning, select No to continue."),
    QT_TRANSLATE_NOOP("CoreText", "The message for record %1 could not be composed."),
    QT_TRANSLATE_NOOP("CoreText", "The attachment file %1 cannot be read."),
    QT_TRANSLATE_NOOP("CoreText", "The attachment file name holds a line break."),
    QT_TRANSLATE_NOOP("CoreText", "The recipient address holds a line break."),
    QT_TRANSLATE_NOOP("CoreText", "The sender name holds a line break."),
    QT_TRANSLATE_NOOP("CoreText", "The return address holds a line break."),
    QT_TRANSLATE_NOOP("CoreText", "The subject holds a line break."),
    QT_TRANSLATE_NOOP("CoreText", "The message id holds a line break."),
    QT_TRANSLATE_NOOP("CoreText", "The outbox folder %1 cannot be created."),
    QT_TRANSLATE_NOOP("CoreText", "Unable to contact local host %1"),
    QT_TRANSLATE_NOOP("CoreText", "Error creating socket"),
    QT_TRANSLATE_NOOP("CoreText", "Socket connect failed"),
    QT_TRANSLATE_NOOP("CoreText", "The secure connection to %1 could not be made: %2"),
    QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the connection:\n%1"),
    QT_TRANSLATE_NOOP("CoreText", "The SMTP server %1 does not offer STARTTLS; nothing was sent."),
    QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the greeting:\n%1"),
    QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused STARTTLS:\n%1"),
    QT_TRANSLATE_NOOP("CoreText",
                      "The SMTP server %1 sent data before the secure connection was made; the "
                      "connection was closed."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The SMTP server offers no secure connection; the password is not sent."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The SMTP server offers no login method that Tavrolin supports (PLAIN or "
                      "LOGIN)."),
    QT_TRANSLATE_NOOP("CoreText", "The SMTP server refused the login:\n%1"),
    QT_TRANSLATE_NOOP("CoreText", "The SMTP password command failed: %1"),
    QT_TRANSLATE_NOOP("CoreText", "No password command is set."),
    QT_TRANSLATE_NOOP("CoreText", "The password command cannot be started: %1"),
    QT_TRANSLATE_NOOP("CoreText", "The password command could not be waited for."),
    QT_TRANSLATE_NOOP("CoreText", "The password command failed (exit status %1)."),
    QT_TRANSLATE_NOOP("CoreText", "The password command was ended by signal %1."),
    QT_TRANSLATE_NOOP("CoreText", "The password command printed no password."),
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The project %1 uses what lies outside its folder %2:\n%3\nA project from "
        "someone else could use this to read or change your files, or to send your mail "
        "to others. Allow it for this project? Tavrolin remembers a Yes for this project."),
    QT_TRANSLATE_NOOP(
        "CoreText",
        "The project %1 sends every mail to others besides its record:\n%2\nA project "
        "from someone else could use this to read or change your files, or to send your "
        "mail to others. Allow it for this project? Tavrolin remembers a Yes for this "
        "project."),
    QT_TRANSLATE_NOOP(
        "CoreText",
        "Your yes cannot be remembered, as %1 cannot be written: you will be asked again "
        "next time."),
};

struct CPattern {
    const char* Source;
    QRegularExpression Match;
    int Literal;  // characters outside the placeholders: the longer, the more specific
};

const std::vector<CPattern>& Patterns() {
    static const std::vector<CPattern> patterns = [] {
        std::vector<CPattern> made;
        static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
        for (const char* source : kCoreTexts) {
            const QString text = QString::fromUtf8(source);
            QString expression;
            int literal = 0;
            qsizetype from = 0;
            for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) {
                expression += QRegularExpression::escape(text.mid(from, m.capturedStart() - from));
                literal += static_cast<int>(m.capturedStart() - from);
                expression += QStringLiteral("(.*)");
                from = m.capturedEnd();
            }
            expression += QRegularExpression::escape(text.mid(from));
            literal += static_cast<int>(text.size() - from);
            made.push_back({source,
                            QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                               QRegularExpression::DotMatchesEverythingOption),
                            literal});
        }
        return made;
    }();
    return patterns;
}

QString Translate(const QString& text) {
    const CPattern* best = nullptr;
    QRegularExpressionMatch bestMatch;
    for (const CPattern& pattern : Patterns()) {
        QRegularExpressionMatch match = pattern.Match.match(text);
        if (match.hasMatch() && (!best || pattern.Literal > best->Literal)) {
            best = &pattern;
            bestMatch = match;
        }
    }
    if (!best)
        return text;
    const QString translated = QCoreApplication::translate("CoreText", best->Source);
    // A part may itself be a sentence of the core (the reason a password command failed).
    QStringList parts;
    for (int i = 1; i <= bestMatch.lastCapturedIndex(); ++i)
        parts << Translate(bestMatch.captured(i));
    // All parts at once, so a part that holds "%2" is not filled in again.
    switch (parts.size()) {
        case 0:
            return translated;
        case 1:
            return translated.arg(parts[0]);
        case 2:
            return translated.arg(parts[0], parts[1]);
        default:
            return translated.arg(parts[0], parts[1], parts[2]);
    }
}

}  // namespace

QString TranslateCoreText(const std::string& text) {
    return Translate(QString::fromStdString(text));
}
