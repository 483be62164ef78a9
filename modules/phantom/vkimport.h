// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKIMPORT_H
#define QL_VKIMPORT_H

#include "mammoexchange.h"
#include "qlimport.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace Varm {

// The phantom module's import: an export container of this module (formats
// 3 to 6) is checked, unpacked into a work folder and merged into the live
// tables under new ids, into a new or an existing group. Every clash of unit
// names and reference dates is settled first (asking where the options say
// so); then everything is written in one transaction, so an import that
// fails changes nothing.

// ---- The file

enum TVKFileKind { fkNone = 0, fkContainer = 3 };

// Names: the units. Message: why the file cannot be imported; empty when it
// can.
using TVKImportFileInfo = TQlImportFileInfo;

// Checks a file as the wizard does before anything is unpacked.
TVKImportFileInfo VKReadFileHeader(const QString &path);

// ---- The unpacked tables

// Tests[0] the daily, Tests[1] the weekly tests.
using TVKImportSource = TQlMammoImportSource;

// Reads the unpacked tables of dir. Throws QlException with a text for the
// user when a table is missing, damaged or lacks a key column. progress:
// one step per table, maximum 5.
TVKImportSource VKLoadImportSource(const QString &dir, int formatNumber, const TQlProgress &progress = {});

// ---- Merging

// Into an existing group only: with MergeUnits a unit of the same name takes
// the data without asking; with TakeNoms a reference value of the same date
// is used without asking (its values are kept).
using TVKImportOptions = TQlMammoImportOptions;

using TVKClashAnswer = TQlClashAnswer;
using TVKUnitClash = TQlNameClash;
using TVKNomClash = TQlDateClash;

struct TVKImportStats : TQlMammoImportStats
{
    TVKImportStats() = default;
    // Dailies and Weeklies from the counts per test kind.
    explicit TVKImportStats(const TQlMammoImportStats &stats);

    int Dailies = 0;
    int Weeklies = 0;
};

// The merge of the shared mammography exchange with the phantom's records,
// which read each export format in its own layout.
class TVKImportMerger : public TQlMammoImportMerger
{
public:
    explicit TVKImportMerger(const QString &databaseName);

    // Throws on any failure; the database is then as it was.
    TVKImportStats Run(const TVKImportSource &source, const TVKImportOptions &options);
};

} // namespace Varm

#endif
