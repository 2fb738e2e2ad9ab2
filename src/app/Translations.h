// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// Shows the program in the language of locale: installs Qt's own translation (its dialogs'
// buttons) and the program's, when there are ones for that language. Translations
// installed before by this function are taken out first, so it may be called again.
// Returns whether the program's own translation was found.
bool InstallTranslations(QCoreApplication& application, const QLocale& locale);
// The language of the program's translation installed last, as its code ("de"); empty while
// the program shows its own English texts.
QString ProgramLanguage();
