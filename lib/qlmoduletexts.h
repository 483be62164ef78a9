// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULETEXTS_H
#define QL_QLMODULETEXTS_H

#include "qldensitytext.h"
#include "qlmodulelangcache.h"

#include <QString>

#include <cstdint>

// The numbered texts of a module: GetLText, GetLSubText and GetL2SubText,
// defined over the module's language cache LC by
// QL_DEFINE_MODULE_TEXTS() in one source of the module, in the namespace
// that declares them. Before the module has started (no cache) a text reads
// "## <id> ##"; the sub texts replace the first "{1}" (and "{2}").
// GetLTextOr gives the fallback instead of "## <id> ##" for a text the
// language table lacks (texts added after older databases were made).
#define QL_DEFINE_MODULE_TEXTS()                                                                               \
    QString GetLText(int32_t id)                                                                               \
    {                                                                                                          \
        return LC ? LC->GetText(id) : QlLangText::missingText(id);                                             \
    }                                                                                                          \
    QString GetLSubText(int32_t id, const QString &s1)                                                         \
    {                                                                                                          \
        return QlSubText(GetLText(id), s1);                                                                    \
    }                                                                                                          \
    QString GetL2SubText(int32_t id, const QString &s1, const QString &s2)                                     \
    {                                                                                                          \
        return QlSub2Text(GetLText(id), s1, s2);                                                               \
    }                                                                                                          \
    QString GetLTextOr(int32_t id, const QString &fallback)                                                    \
    {                                                                                                          \
        const QString text = GetLText(id);                                                                     \
        return text == QlLangText::missingText(id) ? fallback : text;                                          \
    }                                                                                                          \
    static_assert(true, "")

// The module's text of that number; germanDefault while no texts are loaded.
inline QString QlDialogText(TLangCache *lang, int32_t id, const QString &germanDefault)
{
    if (lang && lang->Count() > 0)
        return lang->GetText(id);
    return germanDefault;
}

#endif
