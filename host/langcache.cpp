// SPDX-License-Identifier: LicenseRef-Proprietary
#include "langcache.h"

#include "qldatabase.h"
#include "qllanguagefile.h"
#include "qlmodulelangcache.h"
#include "qlnumbertext.h"
#include "qldataset.h"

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

int LoadLanguage(int languageId)
{
    // Numbers and dates follow the program language from here on, in the
    // host and in every module; refusals of number boxes read the host's
    // texts.
    QlSetProgramLanguage(languageCode(languageId));
    QlSetNumberTextSource([](int id) { return GetText(id); });
    // The database name is looked up at each load: the host may have
    // switched databases since the last one.
    shippedTexts().reset();
    texts() = std::make_unique<TLangCache>(HostModuleId, QlDatabase::DatabaseName);
    try {
        // Of two rows with the same number the first is kept.
        texts()->SetLanguage(languageId);
    } catch (const std::exception &) {
        // The texts read before the failure stay.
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
    auto table = std::make_unique<QHash<int, QString>>();
    try {
        for (const QString &file : QlLanguageFile::files())
            for (const QlLanguageFile::Row &row : QlLanguageFile::read(file))
                if (row.module == HostModuleId && row.language == languageId && !table->contains(row.id))
                    table->insert(row.id, row.text);
    } catch (const std::exception &) {
        return 1;
    }
    if (table->isEmpty())
        return 1;
    texts().reset();
    shippedTexts() = std::move(table);
    return 0;
}

QString GetText(int id)
{
    if (TLangCache *cache = texts().get())
        return cache->GetText(id);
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
