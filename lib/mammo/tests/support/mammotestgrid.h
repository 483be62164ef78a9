// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTGRID_H
#define QL_MAMMOTESTGRID_H

#include <QList>

class TQlMammoGrid;

// What the DIN and the phantom tests check alike on their overview grids.

// The rows of a language switch check: which overview ("weekly": bool) and
// the program language before ("from") and after ("to") the switch, both
// ways for each overview.
void QlMammoLanguageSwitchRows();

// The same both ways for one window: "from" and "to" alone.
void QlMammoLanguageRows();

// Draws the grid's whole data window, making its charts where it has none.
void QlMammoPaintGrid(TQlMammoGrid &grid);

// Draws the grid's data window and gives the numbers of the charts whose
// bitmap, as the grid shows it, is not that chart drawn now.
QList<int> QlMammoStaleCharts(TQlMammoGrid &grid);

#endif
