// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Owns the catalogue in use between calls. Qt keeps only a pointer to an installed translator, so
// the object has to live on here.
std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool InstallQtTranslations(const QString &isoCode)
{
    // The old catalogue is taken out of use before it is destroyed. This comes ahead of the
    // language check, so a change to English, or a language without a catalogue, leaves Qt's
    // built-in English texts.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString code = isoCode.trimmed().toLower();
    if (code.isEmpty() || code == QLatin1String("en"))
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale locale(code);
    // "qt" gathers every module's catalogue; "qtbase" alone still covers
    // the dialogs when the gathering file is missing.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)
        && !translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    if (!QCoreApplication::installTranslator(translator.get()))
        return false;
    installed() = std::move(translator);
    return true;
}
