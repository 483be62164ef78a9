// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTOUT_H
#define QL_FVPRINTOUT_H

#include <QDate>
#include <QString>

class TQlMetCanvas;

namespace Korv {

// What every printout of the module draws besides its own pages: a printout
// draws on the recording canvas (lib/qlmetcanvas.h), page by page, and needs
// no window; its preview form (fvprintframe.h) shows and prints the pages.

// The footer of the printouts: "apptitle" bottom left, "copyright" bottom
// right, a rule 4 mm above the bottom across the page. Leaves the text
// alignment right/bottom.
void FVPrintFooter(TQlMetCanvas &canvas);

// The head of a printout's page: `left` top left, "<page> n/m" top right,
// a rule 4 mm below the top across the page. Leaves the text alignment
// right/top.
void FVPrintPageHead(TQlMetCanvas &canvas, const QString &left, const QString &page, int pageNo, int pageCount);
// The head's left text of a dated printout: "<institution>    ( Datum: <today> )".
QString FVPrintDatedTitle(const QString &institution, const QDate &today);

// Page texts of the printouts by key. Some texts carry their own colon: a
// label ends in exactly one, a caption (followed by ": " and a value, or a
// column head) in none.
QString FVPrintLabel(const char *key);
QString FVPrintCaption(const char *key);

} // namespace Korv

#endif
