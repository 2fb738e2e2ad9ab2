// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>
#include <memory>

namespace {

// Installed with the program, beside a program run from where it was installed, and in a
// developer's build tree for a program run from there.
QStringList ProgramTranslationFolders() {
    return {
        QStringLiteral(TAVROLIN_DATA_DIR "/translations"),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tavrolin/translations"),
#ifdef TAVROLIN_TRANSLATIONS_BUILD_DIR
        QStringLiteral(TAVROLIN_TRANSLATIONS_BUILD_DIR),
#endif
    };
}

std::unique_ptr<QTranslator>& QtTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator>& ProgramTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

void Replace(QCoreApplication& application, std::unique_ptr<QTranslator>& slot,
             std::unique_ptr<QTranslator> next) {
    if (slot)
        application.removeTranslator(slot.get());
    slot = std::move(next);
    if (slot)
        application.installTranslator(slot.get());
}

}  // namespace

bool InstallTranslations(QCoreApplication& application, const QLocale& locale) {
    auto qt = std::make_unique<QTranslator>();
    const bool qtFound = qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Replace(application, QtTranslator(), qtFound ? std::move(qt) : nullptr);

    auto own = std::make_unique<QTranslator>();
    bool found = false;
    for (const QString& folder : ProgramTranslationFolders()) {
        if (own->load(locale, QStringLiteral("tavrolin"), QStringLiteral("_"), folder)) {
            found = true;
            break;
        }
    }
    Replace(application, ProgramTranslator(), found ? std::move(own) : nullptr);
    return found;
}

QString ProgramLanguage() {
    const QTranslator* translator = ProgramTranslator().get();
    return translator ? QLocale::languageToCode(QLocale(translator->language()).language())
                      : QString();
}
