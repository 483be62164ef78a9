// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestgrid.h"

#include <QImage>
#include <QPalette>
#include <QWidget>

#include "datechart.h"
#include "mammogrids.h"
#include "qlcanvas.h"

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
        QImage now = shown;
        now.fill(grid.DataViewport()->palette().color(QPalette::Base));
        grid.Graphs()[k]->Paint(now);
        if (shown != now)
            stale << int(k);
    }
    return stale;
}
