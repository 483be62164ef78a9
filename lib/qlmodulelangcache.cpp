// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmodulelangcache.h"

#include "qlcp1252.h"
#include "qldataset.h"
#include "qlfailuretext.h"
#include "qlrowview.h"

#include <exception>

int32_t TBegriff::Compare(const TRBTreeData *other) const
{
    const auto *o = static_cast<const TBegriff *>(other);
    if (ID < o->ID)
        return -1;
    if (ID > o->ID)
        return 1;
    return 0;
}

TLangCache::TLangCache(int32_t moduleId, const QString &databaseName)
    : m_moduleId(moduleId), m_probe(0, QString(), 0), m_databaseName(databaseName)
{
}

TLangCache::~TLangCache() = default;

void TLangCache::SetLanguage(int32_t lang)
{
    m_language = lang;
    m_loaded = false;
    m_deferred = false;
    m_tree.FreeAll();

    // Every module reads its texts at the start: the rows go straight from
    // SQLite into the tree, without a data set holding them first.
    QlQuery query(m_databaseName);
    query.setSql(QStringLiteral(
        "select lid, lislong, ltext, llongtext from lang.db where lfkmodid=:modid: and llang=:lang: order by lid"));
    query.setParam(QStringLiteral("modid"), int(m_moduleId));
    query.setParam(QStringLiteral("lang"), int(lang));
    query.forEachRow([this](const QlRowView &row) {
        const QString stored = row.asInteger(1) == 1 ? row.asString(3) : row.asString(2);
        auto *item = new TBegriff(row.asInteger(0), QlLangText::unescape(stored), 0);
        if (!m_tree.Add(item, true))
            delete item;   // a second row of a number already loaded
    });
    m_loaded = true;
    // The windows keep their built-in captions then, which would hide that
    // the rows are missing: the log names them, once for each read.
    if (m_tree.Count() == 0)
        QlLogError(QStringLiteral("The texts of module %1 in language %2: the database holds none; "
                                  "the module's windows keep their built-in captions.")
                       .arg(m_moduleId)
                       .arg(lang));
}

void TLangCache::SetLanguage(const QString &)
{
}

void TLangCache::DeferLanguage(int32_t lang)
{
    m_language = lang;
    m_loaded = false;
    m_tree.FreeAll();
    m_deferred = true;
}

void TLangCache::loadDeferred()
{
    if (!m_deferred)
        return;
    try {
        SetLanguage(m_language);
    } catch (const std::exception &failure) {
        QlLogFailure(QStringLiteral("The texts of module %1 in language %2").arg(m_moduleId).arg(m_language),
                     failure);
    }
}

int TLangCache::Count()
{
    loadDeferred();
    return m_tree.Count();
}

TBegriff *TLangCache::lookup(int32_t id)
{
    loadDeferred();
    m_probe.ID = id;
    return static_cast<TBegriff *>(m_tree.Find(&m_probe));
}

QString TLangCache::GetText(int32_t id)
{
    if (const TBegriff *item = lookup(id))
        return item->Text;
    return QlLangText::missingText(id);
}

int32_t TLangCache::GetLaufweite(int32_t id)
{
    if (const TBegriff *item = lookup(id))
        return item->Laufweite;
    return 0;
}

namespace QlLangText {

QString missingText(int32_t id)
{
    return QStringLiteral("## %1 ##").arg(id);
}

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

}

QString unescape(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;   // most texts hold no escape
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            result.append(c);
            continue;
        }
        if (n - i - 1 < 2)
            continue;   // too short for an escape: drop the backslash
        const int high = hexValue(text.at(i + 1));
        const int low = hexValue(text.at(i + 2));
        if (high < 0 || low < 0) {
            result.append(c);   // not an escape: keep the backslash
            continue;
        }
        // The code is a byte of the Windows code page the texts were written
        // in: \84 and \93 are German quotation marks, \80 the euro sign.
        result.append(QlCp1252::toUnicode(QByteArray(1, char(high * 16 + low))));
        i += 2;
    }
    return result;
}

} // namespace QlLangText
