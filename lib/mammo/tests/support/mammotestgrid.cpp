// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestgrid.h"

#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include "datechart.h"
#include "mammogrids.h"
#include "qlcanvas.h"

// Supplies language rows for data-driven tests and finds charts whose stored bitmap no longer
// matches a fresh drawing. The row functions belong in a test's data function, where QTest
// collects columns and rows. QlMammoStaleCharts paints the grid first, so that the bitmaps exist,
// then compares charts and bitmaps by common index.
void QlMammoLanguageSwitchRows()
{
    QTest::addColumn<bool>("weekly");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("daily, to English") << false << "de" << "en";
    QTest::newRow("daily, to German") << false << "en" << "de";
    QTest::newRow("weekly, to English") << true << "de" << "en";
    QTest::newRow("weekly, to German") << true << "en" << "de";
}

void QlMammoLanguageRows()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("to English") << "de" << "en";
    QTest::newRow("to German") << "en" << "de";
}

void QlMammoPaintGrid(TQlMammoGrid &grid)
{
    const QSize size(1000, 3000);
    TQlRecordingCanvas canvas(size);
    grid.PaintWindow(TQlOverviewGrid::DataWindow, canvas, QRect(QPoint(0, 0), size),
                     [](const QImage &, const QPoint &, const QRect &) {});
}

QList<int> QlMammoStaleCharts(TQlMammoGrid &grid)
{
    QlMammoPaintGrid(grid);
    QList<int> stale;
    for (size_t k = 0; k < grid.Graphs().size(); ++k) {
        const QImage &shown = grid.Bitmaps()[k];
        // The copy takes over size and format, so only pixels can differ. Filling it detaches it
        // from the grid's bitmap, which stays unchanged.
        QImage now = shown;
        now.fill(grid.DataViewport()->palette().color(QPalette::Base));
        grid.Graphs()[k]->Paint(now);
        if (shown != now)
            stale << int(k);
    }
    return stale;
}
