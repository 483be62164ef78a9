// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintout.h"

#include "fvprocs.h"
#include "korveltglobals.h"
#include "qlmetcanvas.h"

namespace Korv {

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

QString FVPrintLabel(const char *key)
{
    const QString text = GetText(QString::fromLatin1(key));
    return text.endsWith(u':') ? text : text + u':';
}

QString FVPrintCaption(const char *key)
{
    QString text = GetText(QString::fromLatin1(key)).trimmed();
    while (text.endsWith(u':'))
        text.chop(1);
    return text;
}

} // namespace Korv
