// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVIMPORTTEXTS_H
#define QL_FVIMPORTTEXTS_H

#include "korveltglobals.h"
#include "qlentryguard.h"
#include "qlexchange.h"
#include "qlexception.h"
#include "qltdatetime.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdint>
#include <exception>

namespace Korv {

// What the import's reading, merging and dialog share: text numbers and
// small text and date helpers.
namespace FVImportTexts {

// Gives the import's texts their numbers, with two helpers that look a text up by number and pass
// a German wording as the default. The number is the only link between a call and its text, so
// changing one here makes its users fetch a different text. Values are neither sorted nor
// contiguous: 6123 comes after 6169, so check the whole list before adding one.
enum : int32_t {
    TxtCombExists = 614,
    TxtFinish = 618,
    TxtNotFirstDisk = 619,
    TxtNoExportFile = 620,
    TxtOtherProduct = 621,
    TxtOtherModule = 622,
    TxtTooNew = 623,
    TxtNoChunk = 624,
    TxtBadChunk = 625,
    TxtNomExists = 628,
    TxtTitle = 6140,
    TxtPageFile = 6141,
    TxtPagePrepare = 6142,
    TxtPageOptions = 6143,
    TxtPageImport = 6144,
    TxtFile = 6145,
    TxtDateRange = 6146,
    TxtCombs = 6147,
    TxtMasterData = 6148,
    TxtUnpacking = 6149,
    TxtPreparing = 6150,
    TxtNewGroup = 6151,
    TxtExistingGroup = 6152,
    TxtMergeCombs = 6153,
    TxtTakeNoms = 6154,
    TxtComb = 6155,
    TxtNom = 6156,
    TxtGroup = 6157,
    TxtCombDialog = 6160,
    TxtCombInsert = 6161,
    TxtCombRename = 6162,
    TxtNewName = 6163,
    TxtOk = 6164,
    TxtNomDialog = 6166,
    TxtNomInsert = 6167,
    TxtNomRename = 6168,
    TxtNewDate = 6169,
    TxtNext = 6123,
    TxtCancel = 6124,
    TxtBack = 6125,
    TxtBrowse = 6113,
    TxtUnreadable = 6170,
    TxtIncomplete = 6171,
    TxtBadArchive = 6172,
    TxtImportFailed = 6173,
    TxtNoGroupName = 6174,
    TxtImported = 6175,
    TxtArchiveTooLarge = 6176,
    TxtBadName = 6177,
    TxtNoGroup = 6178,
    TxtTooOld = 6179,
    TxtMissingFilmTypes = 6185,
    TxtMissingFilmType = 6186,
};

inline const QString DialogSection = QStringLiteral("Import");
constexpr qint64 CopyBlock = 65536;

// Looks the text up first and substitutes s1 afterwards, so the translated text and the German
// default both need the same placeholder.
inline QString sub(int32_t id, const QString &germanDefault, const QString &s1)
{
    return QlSubstitute(GetLTextOr(id, germanDefault), s1);
}

// Only builds the message; reporting or throwing it is up to the caller.
inline QString damaged()
{
    return GetLTextOr(TxtBadChunk, QStringLiteral("Die Exportdatei ist beschädigt."));
}

} // namespace FVImportTexts

} // namespace Korv

#endif
