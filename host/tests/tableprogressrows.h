// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLEPROGRESSROWS_H
#define QL_TABLEPROGRESSROWS_H

#include "tablecheck.h"

#include <QTest>

// Feeds a data-driven Qt test with table-level progress reports, each paired with the bar value
// expected for it. The metatype declaration lets QTest carry the report struct as a column; it has
// to stand at global scope and ahead of the addColumn call that uses the type.
Q_DECLARE_METATYPE(TRbldTableProgress)

namespace {

TRbldTableProgress tableReport(TRbldTableKind kind, int percent, TRbldStage stage = rsgNone,
                               const QString &text = {}, int recordCount = 0)
{
    TRbldTableProgress report;
    report.kind = kind;
    report.percent = percent;
    report.stage = stage;
    report.text = text;
    report.recordCount = recordCount;
    return report;
}

// Table-level reports and the value the table bar takes for each (-1: the
// bar is not moved on).
void addTableProgressRows()
{
    QTest::addColumn<TRbldTableProgress>("report");
    QTest::addColumn<int>("expected");
    QTest::newRow("verify, reading records") << tableReport(tkVerify, 40, rsgData) << 40;
    QTest::newRow("verify, index") << tableReport(tkVerify, 70, rsgIndex) << 70;
    QTest::newRow("verify, header") << tableReport(tkVerify, 50, rsgHeader) << -1;
    QTest::newRow("verify, writing") << tableReport(tkVerify, 50, rsgWrite) << -1;
    QTest::newRow("rebuild") << tableReport(tkRebuild, 30, rsgWrite) << 30;
    QTest::newRow("orphans") << tableReport(tkOrphans, 55) << 55;
    // The number in the text is a decoy: 99 of 400 would give 25, but outside the copying phase
    // percent counts.
    QTest::newRow("pack, reading") << tableReport(tkPack, 10, rsgNone, "Reading records 99", 400) << 10;
    QTest::newRow("pack, sorting") << tableReport(tkPack, 90, rsgNone, "Sorting", 400) << 90;
    // While copying, percent stays 0 and the value comes from the text and the record count: 120 *
    // 100 / 480 = 25.
    QTest::newRow("pack, copied 120 of 480") << tableReport(tkPack, 0, rsgNone, "Copying records 120", 480) << 25;
    QTest::newRow("pack, 1 of 3") << tableReport(tkPack, 0, rsgNone, "Copying records 1", 3) << 33;
    // 1 of 8 is 12.5 and goes to the even 12, where rounding halves up would give 13; 3 of 8 is
    // 37.5 and goes to 38.
    QTest::newRow("pack, half rounds to even down") << tableReport(tkPack, 0, rsgNone, "Copying records 1", 8) << 12;
    QTest::newRow("pack, half rounds to even up") << tableReport(tkPack, 0, rsgNone, "Copying records 3", 8) << 38;
    // With a count of 0 there is nothing to divide by, so the number itself is expected.
    QTest::newRow("pack, no record count") << tableReport(tkPack, 0, rsgNone, "Copying records 42", 0) << 42;
    QTest::newRow("pack, no number") << tableReport(tkPack, 60, rsgNone, "Packing table", 10) << -1;
}

} // namespace

#endif
