// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkimport.h"
#include "vkimporttexts.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlnewid.h"
#include "vkexport.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Varm {

using namespace VKImportTexts;

namespace {

// Each record class has its reader per export format; the table stands on
// the row.
std::unique_ptr<TQlDataRecord> readUnit(TQlWorkTable &table, int format)
{
    // ContainerRule admits formats 3 to 6. Units of formats 3 and 4 share the older reader, those
    // of 5 and 6 have the current layout.
    return QlMammoReadRecord<TVKMammo>([&](TVKMammo &unit) {
        if (format <= 4)
            unit.read_expv4_Fields(table);
        else
            unit.ReadFields(table);
    });
}

std::unique_ptr<TQlDataRecord> readNom(TQlWorkTable &table, int format)
{
    // Reference values have three layouts: formats 3 and 4, format 5 alone, and format 6. Reading
    // a row with the wrong one would store misread values.
    return QlMammoReadRecord<TVKNom>([&](TVKNom &nom) {
        if (format <= 4)
            nom.read_expv4_Fields(table);
        else if (format == 5)
            nom.read_expv5_Fields(table);
        else
            nom.ReadFields(table);
    });
}

std::unique_ptr<TQlDataRecord> readDaily(TQlWorkTable &table, int format)
{
    // Daily tests are the only records here with a reader of their own for format 3; format 4 has
    // another, and 5 and 6 use the current layout.
    return QlMammoReadRecord<TVKDaily>([&](TVKDaily &daily) {
        if (format <= 3)
            daily.ReadExp3Fields(table);
        else if (format == 4)
            daily.read_expv4_Fields(table);
        else
            daily.ReadFields(table);
    });
}

std::unique_ptr<TQlDataRecord> readWeekly(TQlWorkTable &table, int format)
{
    return QlMammoReadRecord<TVKWeekly>([&](TVKWeekly &weekly) {
        if (format <= 4)
            weekly.read_expv4_Fields(table);
        else
            weekly.ReadFields(table);
    });
}

TQlMammoImportRecords records()
{
    // The template sets up the record classes. Only units, reference values and tests then get
    // readers that choose by format; groups and processors keep what the template provides.
    auto r = QlMammoImportRecordsOf<TVKGroup, TVKMammo, TVKEntw, TVKNom, TVKDaily>();
    r.ReadUnit = &readUnit;
    r.ReadNom = &readNom;
    // Same order as Tests in the exchange tables, daily before weekly. Swapped entries would read
    // weekly rows as daily tests.
    r.ReadTest = {&readDaily, &readWeekly};
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// The file

namespace {

// The containers this module reads, and what its wizard says of the others.
// Rows of formats below 3 have no reader; taking them as the newest format
// would store misread values.
const TQlContainerRule ContainerRule{QlExport::ModulePhantom, 3, VKExportFormat};
// Gives each verdict on the file head its message, measured against ContainerRule: a file of
// format 7 is too new, one of format 2 too old. Several verdicts share a message, among them the
// first three.
const TQlHeadText HeadTexts[] = {
    {TQlHeadVerdict::Unreadable, TxtNoQuillane, "Die Datei ist keine Quillane Datei.", false},
    {TQlHeadVerdict::NotContainer, TxtNoQuillane, "Die Datei ist keine Quillane Datei.", false},
    {TQlHeadVerdict::CutHeader, TxtNoQuillane, "Die Datei ist keine Quillane Datei.", false},
    {TQlHeadVerdict::OtherProduct, TxtNoQuillane3, "Die Datei ist keine Quillane 3.0 Datei.", false},
    {TQlHeadVerdict::OtherModule, TxtNoMammo, "Die Datei enthält keine Daten für die Mammographie.", false},
    {TQlHeadVerdict::TooNew, TxtTooNew,
     "Die Datei wurde von einer neueren Quillane Version erstellt und kann nicht gelesen werden.", false},
    {TQlHeadVerdict::TooOld, TxtTooOld,
     "Die Datei wurde von einer zu alten Quillane Version erstellt und kann nicht gelesen werden.", false},
    {TQlHeadVerdict::NoChunk, TxtDamaged, "Die Datei ist beschädigt. Kein Import möglich.", false},
    {TQlHeadVerdict::DamagedInfo, TxtDamaged, "Die Datei ist beschädigt. Kein Import möglich.", false},
};

} // namespace

TVKImportFileInfo VKReadFileHeader(const QString &path)
{
    return QlReadImportHead(path, ContainerRule, HeadTexts, fkContainer, &GetLTextOr);
}

// ---------------------------------------------------------------------------
// The unpacked tables

TVKImportSource VKLoadImportSource(const QString &dir, int formatNumber, const TQlProgress &progress)
{
    // Incomplete is a function because its message names what is missing: for "expnom" the German
    // text ends in "unvollständig: expnom". Damaged is fixed text.
    TQlMammoLoadTexts texts;
    texts.Incomplete = [](const QString &what) {
        return withSub(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}"), what);
    };
    texts.Damaged = damagedText();
    // Uses the same table description as the export, so the file and column names of both
    // directions cannot drift apart.
    return QlMammoLoadImportSource(VKExchangeTables(), dir, formatNumber, texts, progress);
}

// ---------------------------------------------------------------------------
// Merging

TVKImportMerger::TVKImportMerger(const QString &databaseName)
    : TQlMammoImportMerger(VKExchangeTables(), records(), databaseName)
{
    // This text is looked up once, when the merger is created. DamagedText below is called when
    // needed and appends the table's name, as in " (mad)".
    NoGroupNameText = GetLTextOr(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben."));
    DamagedText = [](const QString &table) { return damagedText() + QStringLiteral(" (") + table + QLatin1Char(')'); };
}

// Keeps the shared counts and also gives the two test counts names, by their position in Tests. A
// missing entry counts as 0.
TVKImportStats::TVKImportStats(const TQlMammoImportStats &stats)
    : TQlMammoImportStats(stats), Dailies(stats.Tests.value(0)), Weeklies(stats.Tests.value(1))
{
}

TVKImportStats TVKImportMerger::Run(const TVKImportSource &source, const TVKImportOptions &options)
{
    // The class name in front selects the shared merger's Run; without it this method would call
    // itself. The result is wrapped to add the daily and weekly counts.
    return TVKImportStats(TQlMammoImportMerger::Run(source, options));
}

} // namespace Varm
