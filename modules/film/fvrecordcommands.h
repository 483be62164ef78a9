// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVRECORDCOMMANDS_H
#define QL_FVRECORDCOMMANDS_H

#include "fvnav.h"

#include <QList>
#include <QStringList>

#include <cstdint>

namespace Korv {

// Record commands: what the main window does with the dialogs' results. Each
// works on the navigator's current records, stores through the navigator's
// save path (SaveData without asking) and leaves the navigator on the record
// it changed or created. New records answer false when no key could be had
// (the counter table is locked or broken); nothing is stored then. Database
// failures are thrown.

// 1 + the highest running number of the live measurements of reference
// values nomId on the calendar day of dateTime (1 for an empty day).
int32_t FVNextActNumber(const QString &dbName, int32_t nomId, double dateTime);

bool FVNewGroup(TFVNav &nav, const QString &name);
// In the current group: the name, film kind 1, dated today.
bool FVNewComb(TFVNav &nav, const QString &name, double today);
// Of the current configuration: dated date, expiring today, evaluated with
// feature configuration 1.
bool FVNewNom(TFVNav &nav, double date, double today);
// Of the current reference values: dated dateTime, numbered after the
// measurements of that day.
bool FVNewAct(TFVNav &nav, double dateTime);
// Film kind 1.
bool FVNewSingle(TFVNav &nav, const QString &name, double dateTime);

void FVRenameGroup(TFVNav &nav, const QString &name);
void FVRenameComb(TFVNav &nav, const QString &name);
void FVRedateNom(TFVNav &nav, double date);
// The measurement is numbered again for its (new) day.
void FVRedateAct(TFVNav &nav, double dateTime);
void FVRenameSingle(TFVNav &nav, const QString &name, double dateTime);

// Replaces the note of the level's current record by lines, one entry per
// line (an empty entry is an empty line); no lines remove it. Nothing happens
// without a current record.
void FVSetNote(TFVNav &nav, TFVDataLevel level, const QStringList &lines);
// Marks the records deleted and re-reads the level; answers how many.
int FVDeleteRecords(TFVNav &nav, TFVDataLevel level, const QList<int32_t> &ids);

} // namespace Korv

#endif
