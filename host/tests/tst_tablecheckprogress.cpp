// SPDX-License-Identifier: LicenseRef-Proprietary
// The table bar's value for the check engine's table-level reports.
#include "tablecheckprogress.h"
#include "tableprogressrows.h"

#include <QTest>

class TestTableCheckProgress : public QObject
{
    Q_OBJECT

private slots:
    void tableBarValue_data() { addTableProgressRows(); }

    void tableBarValue()
    {
        QFETCH(TRbldTableProgress, report);
        QFETCH(int, expected);
        QCOMPARE(RbldTableProgressValue(report), expected);
    }
};

QTEST_GUILESS_MAIN(TestTableCheckProgress)
#include "tst_tablecheckprogress.moc"
