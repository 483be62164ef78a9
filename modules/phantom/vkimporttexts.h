// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKIMPORTTEXTS_H
#define QL_VKIMPORTTEXTS_H

// The import's text numbers and text helpers, shared by its merging and its
// wizard. Only the import's own files include it.

#include "qlentryguard.h"
#include "qlexception.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkexport.h"

#include <QLocale>
#include <QString>

#include <exception>

namespace Varm {

namespace VKImportTexts {

// These numbers are the keys under which the texts are looked up, so an existing one must keep its
// value. Each is written out, so adding an entry shifts no other. Most lie in one run from 11450
// to 11486; the exceptions are 628 and the three wizard buttons, 11422 to 11424.
enum : int32_t {
    TxtNomExists = 628,
    TxtTitle = 11450,
    TxtPageFile = 11451,
    TxtPagePrepare = 11452,
    TxtPageOptions = 11453,
    TxtPageImport = 11454,
    TxtBrowse = 11455,
    TxtDateRange = 11456,
    TxtUnits = 11457,
    TxtUnpacking = 11458,
    TxtPreparing = 11459,
    TxtNewGroup = 11460,
    TxtExistingGroup = 11461,
    TxtGroup = 11462,
    TxtMergeUnits = 11463,
    TxtTakeNoms = 11464,
    TxtUnit = 11465,
    TxtNom = 11466,
    TxtClose = 11467,
    TxtNoQuillane = 11468,
    TxtNoQuillane3 = 11469,
    TxtNoMammo = 11470,
    TxtTooNew = 11471,
    TxtDamaged = 11472,
    TxtTooOld = 11473,
    TxtUnitExistsCaption = 11474,
    TxtUnitInsert = 11475,
    TxtUnitRename = 11476,
    TxtNewName = 11477,
    TxtUnitExists = 11478,
    TxtNomExistsCaption = 11479,
    TxtNomInsert = 11480,
    TxtNomRename = 11481,
    TxtNewDate = 11482,
    TxtImportFailed = 11483,
    TxtIncomplete = 11484,
    TxtArchiveTooLarge = 11485,
    TxtNoGroupName = 11486,
    TxtNext = 11422,
    TxtCancel = 11424,
    TxtBack = 11423,
};

// Part of the key for the wizard's settings; with another value, settings stored under the old key
// would not be found.
inline const QString DialogSection = QStringLiteral("Import");

// The lookup comes first, so sub is put into the sentence in the language shown.
inline QString withSub(int32_t id, const QString &german, const QString &sub)
{
    return QlSubstitute(GetLTextOr(id, german), sub);
}

// Gives the finished sentence, whereas the wizard's text table passes on the same number,
// TxtDamaged.
inline QString damagedText()
{
    return GetLTextOr(TxtDamaged, QStringLiteral("Die Datei ist beschädigt. Kein Import möglich."));
}

} // namespace VKImportTexts

} // namespace Varm

#endif
