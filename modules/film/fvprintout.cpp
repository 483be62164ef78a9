// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintout.h"

#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatetext.h"
#include "qlmetcanvas.h"

namespace Korv {

// Draws the head and footer that frame a printed page and prepares the texts for them. Positions
// are in millimetres from the top left corner with y growing downwards: on a page 277 high the
// footer rule lies at 273, the head rule at 4. The alignment stays set on the canvas, so it is
// chosen anew before each text.
void FVPrintFooter(TQlMetCanvas &canvas)
{
    const int xSize = canvas.XSize();
    const int ySize = canvas.YSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignBottom);
    canvas.MetText(0, ySize, GetText(QStringLiteral("apptitle")));
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignBottom);
    canvas.MetText(xSize, ySize, GetText(QStringLiteral("copyright")));
    canvas.MetLine(0, ySize - 4, xSize, ySize - 4);
}

void FVPrintPageHead(TQlMetCanvas &canvas, const QString &left, const QString &page, int pageNo, int pageCount)
{
    const int xSize = canvas.XSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 0, left);
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(xSize, 0,
                   page + QStringLiteral(" ") + QString::number(pageNo) + QStringLiteral("/") + QString::number(pageCount));
    canvas.MetLine(0, 4, xSize, 4);
}

QString FVPrintDatedTitle(const QString &institution, const QDate &today)
{
    return institution + QStringLiteral("    ( ") + FVPrintCaption("date") + QStringLiteral(": ") + QlDateText(today)
           + QStringLiteral(" )");
}

QString FVPrintLabel(const char *key)
{
    const QString text = GetText(QString::fromLatin1(key));
    // "Datum" and "Datum:" both come out as "Datum:".
    return text.endsWith(u':') ? text : text + u':';
}

QString FVPrintCaption(const char *key)
{
    QString text = GetText(QString::fromLatin1(key)).trimmed();
    // Trimming first exposes a colon followed by blanks, and the loop removes repeated ones:
    // "Datum:: " becomes "Datum".
    while (text.endsWith(u':'))
        text.chop(1);
    return text;
}

} // namespace Korv
