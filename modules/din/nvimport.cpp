// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvimport.h"

#include "nvexport.h"
#include "nvtypes.h"
#include "normeltglobals.h"
#include "qldataset.h"
#include "qlexception.h"

namespace Norv {

namespace {

// The header checks' messages: fixed German texts of the module.
const char *const TextNoQuillane = "Die Datei ist keine Quillane Datei.";
const char *const TextNoQuillane3 = "Die Datei ist keine Quillane 3.0 Datei.";
const char *const TextNoDin = "Die Datei enthält keine Daten für die Mammographie (DIN-Phantom).";
const char *const TextTooNew = "Die Datei wurde von einer neueren Quillane Version erstellt und kann nicht gelesen werden.";
const char *const TextDamaged = "Die Datei ist beschädigt. Kein Import möglich.";

enum : int32_t {
    TxtIncomplete = 11760,
    TxtNoGroupName = 11761,
    TxtDamagedRow = 11762,
    TxtTooOld = 11781,
};

// A unit read from a foreign file: a row that cannot be read is the file's
// damage, which the import reports as such, not through the message box a
// unit read from the local database shows.
class ImportedMammo : public TNorvMammo
{
protected:
    void ReadFailed(const std::exception &) override {}
};

// Only files of the module's own format reach the merge (the header check
// refuses older ones).
template <class Record>
std::unique_ptr<TQlDataRecord> readRow(TQlWorkTable &table, int format)
{
    if (format != ExportFormat)
        return nullptr;
    return QlMammoReadRecord<Record>([&](Record &record) { record.ReadFields(table); });
}

TQlMammoImportRecords records()
{
    auto r = QlMammoImportRecordsOf<TNorvGroup, TNorvMammo, TNorvEntw, TNorvNom, TNorvDaily>();
    r.ReadUnit = [](TQlWorkTable &table, int format) { return readRow<ImportedMammo>(table, format); };
    r.ReadNom = [](TQlWorkTable &table, int format) { return readRow<TNorvNom>(table, format); };
    r.ReadTest = {[](TQlWorkTable &table, int format) { return readRow<TNorvDaily>(table, format); },
                  [](TQlWorkTable &table, int format) { return readRow<TNorvWeekly>(table, format); },
                  [](TQlWorkTable &table, int format) { return readRow<TNorvMonthly>(table, format); }};
    return r;
}

} // namespace

namespace {

// The containers this module reads, and what its wizard says of the others.
// Rows of older formats have other columns, and no reading of them is known
// here: their tests would be stored without date or values. Such a file is
// refused before anything is unpacked.
const TQlContainerRule ContainerRule{QlExport::ModuleDin, uint32_t(ExportFormat), uint32_t(ExportFormat)};
const TQlHeadText HeadTexts[] = {
    {TQlHeadVerdict::Unreadable, 0, TextNoQuillane, true},
    {TQlHeadVerdict::NotContainer, 0, TextNoQuillane, true},
    {TQlHeadVerdict::CutHeader, 0, TextNoQuillane, true},
    {TQlHeadVerdict::OtherProduct, 0, TextNoQuillane3, true},
    {TQlHeadVerdict::OtherModule, 0, TextNoDin, true},
    {TQlHeadVerdict::TooNew, 0, TextTooNew, false},
    {TQlHeadVerdict::TooOld, TxtTooOld,
     "Die Datei wurde von einer älteren Quillane Version erstellt und kann nicht gelesen werden.", false},
    {TQlHeadVerdict::NoChunk, 0, TextDamaged, false},
    {TQlHeadVerdict::DamagedInfo, 0, TextDamaged, false},
};

} // namespace

TQlImportFileInfo NVReadFileHeader(const QString &path)
{
    return QlReadImportHead(path, ContainerRule, HeadTexts, fkContainer, &GetLTextOr);
}

TNorvImportSource NVLoadImportSource(const QString &dir, int formatNumber, const TQlProgress &progress)
{
    TQlMammoLoadTexts texts;
    texts.Incomplete = [](const QString &what) {
        return QlSubstitute(GetLTextOr(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}")), what);
    };
    texts.Damaged = QString::fromUtf8(TextDamaged);
    return QlMammoLoadImportSource(NVExchangeTables(), dir, formatNumber, texts, progress);
}

TNorvImportMerger::TNorvImportMerger(const QString &databaseName)
    : TQlMammoImportMerger(NVExchangeTables(), records(), databaseName)
{
    NoGroupNameText = GetLTextOr(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben."));
    DamagedText = [](const QString &table) {
        return QString::fromUtf8(TextDamaged) + QStringLiteral(" (")
               + QlSubstitute(GetLTextOr(TxtDamagedRow, QStringLiteral("eine Zeile der Tabelle {1} ist nicht lesbar")), table)
               + QLatin1Char(')');
    };
}

} // namespace Norv
