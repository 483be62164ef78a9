// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVIMPORT_H
#define QL_NVIMPORT_H

#include "mammoexchange.h"
#include "qlimport.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace Norv {

// The DIN module's import: an export container of this module (formats up
// to 5) is checked, unpacked into a work folder and merged into the live
// tables under new ids, into a new or an existing group. Every clash of unit
// names and reference dates is settled first (asking where the options say
// so); then everything is written in one transaction, so that an import
// that fails - a damaged row of the file included - changes nothing.

enum TNorvFileKind { fkNone = 0, fkContainer = 3 };

// Checks a file as the wizard does before anything is unpacked; Message
// says why it cannot be imported (the fixed German texts of the header
// checks), empty when it can.
TQlImportFileInfo NVReadFileHeader(const QString &path);

// The unpacked tables; Tests[0..2] daily, weekly, monthly.
using TNorvImportSource = TQlMammoImportSource;

// Reads the unpacked tables of dir. Throws QlException with a text for the
// user when a table is missing, damaged or lacks a key column. progress: one
// step per table.
TNorvImportSource NVLoadImportSource(const QString &dir, int formatNumber, const TQlProgress &progress = {});

using TNorvImportOptions = TQlMammoImportOptions;
// Tests[0..2]: new daily, weekly and monthly tests.
using TNorvImportStats = TQlMammoImportStats;

// The merge with the DIN records.
class TNorvImportMerger : public TQlMammoImportMerger
{
public:
    explicit TNorvImportMerger(const QString &databaseName);
};

} // namespace Norv

#endif
