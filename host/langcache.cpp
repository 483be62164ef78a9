// SPDX-License-Identifier: LicenseRef-Proprietary
#include "langcache.h"

#include "qldatabase.h"
#include "qllanguagefile.h"
#include "qlmodulelangcache.h"
#include "qlnumbertext.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QHash>

#include <exception>
#include <memory>

// The host's texts are module 0 of table "lang", read by the same cache the
// modules use. How widgets, actions, menus and list-view columns carry their
// numbers, and what each number sets, is written down in
// qlmodulelangcache.h; the host differs only in leaving edits and panels
// alone.

namespace {

constexpr int HostModuleId = 0;

// Null before the first load and after FreeLanguage: every number is then
// missing.
std::unique_ptr<TLangCache> &texts()
{
    static std::unique_ptr<TLangCache> cache;
    return cache;
}

// The shipped texts, while no database cache is loaded.
std::unique_ptr<QHash<int, QString>> &shippedTexts()
{
    static std::unique_ptr<QHash<int, QString>> table;
    return table;
}

// The language of the loaded database texts.
int &loadedLanguage()
{
    static int language = 0;
    return language;
}

// The host's texts of a language as the program ships them; empty when the
// files cannot be read or have none of that language.
QHash<int, QString> readShippedTexts(int languageId)
{
    QHash<int, QString> table;
    try {
        for (const QString &file : QlLanguageFile::files())
            for (const QlLanguageFile::Row &row : QlLanguageFile::read(file))
                if (row.module == HostModuleId && row.language == languageId && !table.contains(row.id))
                    table.insert(row.id, row.text);
    } catch (const std::exception &) {
        table.clear();
    }
    return table;
}

// A text the database lacks, from the shipped texts of the same language:
// an older installation's table may not have it yet. Read once per language.
QString shippedFallback(int languageId, int id)
{
    static QHash<int, QHash<int, QString>> byLanguage;
    auto found = byLanguage.find(languageId);
    if (found == byLanguage.end())
        found = byLanguage.insert(languageId, readShippedTexts(languageId));
    const auto text = found->constFind(id);
    return text != found->cend() ? UnescapeText(*text) : QString();
}

}

namespace {

// The code of a language ("de", "en") from table "ldef"; the seed's numbers
// when the table cannot be read.
QString languageCode(int languageId)
{
    try {
        QlQuery query(QlDatabase::DatabaseName);
        query.setSql(QStringLiteral("select ldISO from ldef.db where ldid=:id:"));
        query.setParam(QStringLiteral("id"), languageId);
        query.open();
        if (!query.isEmpty())
            return query.fieldByName(QStringLiteral("ldISO")).asString();
    } catch (const std::exception &) {
        // Falls back below.
    }
    return languageId == 1 ? QStringLiteral("de") : QStringLiteral("en");
}

} // namespace

int LoadLanguage(int languageId, QString *reason)
{
    // Numbers and dates follow the program language from here on, in the
    // host and in every module; refusals of number boxes read the host's
    // texts.
    QlSetProgramLanguage(languageCode(languageId));
    QlSetNumberTextSource([](int id) { return GetText(id); });
    // The database name is looked up at each load: the host may have
    // switched databases since the last one.
    shippedTexts().reset();
    loadedLanguage() = languageId;
    texts() = std::make_unique<TLangCache>(HostModuleId, QlDatabase::DatabaseName);
    try {
        // Of two rows with the same number the first is kept.
        texts()->SetLanguage(languageId);
    } catch (const std::exception &e) {
        // The texts read before the failure stay.
        if (reason) {
            const auto *ql = dynamic_cast<const QlException *>(&e);
            *reason = ql ? ql->message() : QString::fromLocal8Bit(e.what());
        }
        return 1;
    }
    return 0;
}

void FreeLanguage()
{
    texts().reset();
    shippedTexts().reset();
}

int LoadShippedLanguage(int languageId)
{
    auto table = std::make_unique<QHash<int, QString>>(readShippedTexts(languageId));
    if (table->isEmpty())
        return 1;
    texts().reset();
    shippedTexts() = std::move(table);
    return 0;
}

// A number the loaded database texts lack (an older installation's table)
// comes from the shipped texts of the same language.
QString GetText(int id)
{
    if (TLangCache *cache = texts().get()) {
        const QString text = cache->GetText(id);
        if (text != QlLangText::missingText(id))
            return text;
        const QString shipped = shippedFallback(loadedLanguage(), id);
        return shipped.isEmpty() ? text : shipped;
    }
    if (const QHash<int, QString> *table = shippedTexts().get()) {
        const auto found = table->constFind(id);
        if (found != table->cend())
            return UnescapeText(*found);
    }
    return QlLangText::missingText(id);
}

QString UnescapeText(const QString &text)
{
    return QlLangText::unescape(text);
}
