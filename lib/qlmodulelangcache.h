// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULELANGCACHE_H
#define QL_QLMODULELANGCACHE_H

#include "qllib_export.h"

#include "rbtree.h"

#include <QString>

#include <cstdint>


// Language texts of one module in one language, from table "lang"
// (lfkmodid, llang, lid, ltext, llongtext, lislong). The translation of
// windows by the text numbers their widgets carry, with a cache's texts
// too, is in qllangwidgets.h (UI library).
// One text: its number, the text, and a run width the module caches do not
// use (always 0). Ordered by number.
class QL_LIB_EXPORT TBegriff : public TRBTreeData
{
public:
    TBegriff(int32_t id = 0, const QString &text = {}, int32_t laufweite = 0)
        : ID(id), Text(text), Laufweite(laufweite) {}
    int32_t Compare(const TRBTreeData *other) const override;

    int32_t ID;
    QString Text;
    int32_t Laufweite;
};

class QL_LIB_EXPORT TLangCache
{
public:
    // No text is loaded until SetLanguage (or DeferLanguage).
    TLangCache(int32_t moduleId, const QString &databaseName);
    ~TLangCache();
    TLangCache(const TLangCache &) = delete;
    TLangCache &operator=(const TLangCache &) = delete;

    // Replaces the texts by those of this module in language lang. A database
    // failure is thrown (QlDatabaseError); the cache then holds the texts
    // read before the failure. Of two rows with the same number the first
    // (in number order) is kept.
    void SetLanguage(int32_t lang);
    // Languages are chosen by number; a name selects nothing.
    void SetLanguage(const QString &lang);
    // Chooses language lang as SetLanguage does, but reads its texts only at
    // the first question for a text (GetText, GetLaufweite, Count), with the
    // module and database names of that moment: a module started but never
    // opened reads none. That read runs where any window may ask, so its
    // failure is logged instead of thrown; the texts read before it stay, the
    // others read "## <id> ##" until the next SetLanguage.
    void DeferLanguage(int32_t lang);

    // The text of that number, or "## <id> ##" when there is none.
    QString GetText(int32_t id);
    int32_t GetLaufweite(int32_t id);

    // Take effect at the next SetLanguage; nothing is reloaded.
    void SetDatabase(const QString &name) { m_databaseName = name; }
    void SetModuleID(int32_t id) { m_moduleId = id; }

    int32_t ModuleID() const { return m_moduleId; }
    QString DatabaseName() const { return m_databaseName; }
    int32_t Language() const { return m_language; }
    // Whether the texts of `language` are in the cache: the last SetLanguage
    // read them completely, or DeferLanguage chose them (read at first use).
    bool HasLoaded(int32_t language) const { return (m_loaded || m_deferred) && m_language == language; }
    int Count();

private:
    TBegriff *lookup(int32_t id);
    // The read DeferLanguage put off, once.
    void loadDeferred();

    int32_t m_moduleId;
    TBegriff m_probe;
    QString m_databaseName;
    TRBTree m_tree{false};
    int32_t m_language = 0;
    bool m_loaded = false;
    bool m_deferred = false;
};

// What both language caches (the modules' TLangCache and the host's own)
// share: the decoding of stored texts and the marker of a missing text.
namespace QlLangText {

// The text shown for a number that has no text: "## <id> ##".
QL_LIB_EXPORT QString missingText(int32_t id);

// Decodes the escapes of a stored text. Texts of older databases write
// characters outside their code page as a backslash and two hexadecimal
// digits (upper or lower case) giving the character's code: "Gr\FC\DFe" is
// "Grüße", "A\41B" is "AAB".
//  - A backslash with fewer than two characters after it is dropped and the
//    rest is copied: "x\4" gives "x4", "abc\" gives "abc".
//  - A backslash whose next two characters are not both hexadecimal digits
//    is not an escape: it is kept and copying goes on with the character
//    after it, so "\ZZ" stays "\ZZ". (Reading such digits as numbers anyway
//    would turn ordinary text into unrelated or invalid characters.)
QL_LIB_EXPORT QString unescape(const QString &text);

}

#endif
