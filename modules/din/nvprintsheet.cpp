// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintsheet.h"

#include "nvprocs.h"
#include "qlmetcanvas.h"
#include "qlrangelist.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <algorithm>

namespace Norv {

QString NorvPrnDens(int32_t hundredths)
{
    return DensToStr(hundredths);
}

QString NorvPrnNumber(double value, int decimals)
{
    if (value < 0)
        return QStringLiteral("-");
    return QLocale().toString(value, 'f', decimals);
}

QString NorvPrnDate(double day)
{
    return QlDayText(day);
}

QString NorvPrnLimit(double value, int decimals)
{
    return QStringLiteral("± ") + QLocale().toString(value, 'f', decimals);
}

TNorvSheet::TNorvSheet(const QString &dbName) : m_dbName(dbName), m_nav(dbName)
{
}

TNorvSheet::~TNorvSheet() = default;

void TNorvSheet::GenerateMList()
{
    m_units.clear();
    m_nav.GotoID(dlGroup, GroupID);
    if (m_nav.GroupRec()->ID() == GroupID)
        m_units = m_nav.GetCurRangeList(dlMammo, true);
    QlTrimRange(m_units, Mammo1ID, Mammo2ID);
    m_hasList = true;
}

QList<int32_t> TNorvSheet::UnitIDs() const
{
    QList<int32_t> ids;
    for (const auto &unit : m_units)
        ids.append(unit->ID());
    return ids;
}

TNorvSheet::Fonts TNorvSheet::PageFonts()
{
    const QString arial = QStringLiteral("Arial");
    return {TQlMetCanvas::MetFont(arial, 4.0, 700), TQlMetCanvas::MetFont(arial, 3.0, 700),
            TQlMetCanvas::MetFont(arial, 3.0, 400), TQlMetCanvas::MetFont(arial, 2.5, 400)};
}

double TNorvSheet::DrawPageHead(TQlMetCanvas &canvas, const Fonts &fonts, const TNorvMammo &unit,
                                const QString &subtitle, const QString &firstLine, const QStringList &leftRows,
                                int minRows, double &lh) const
{
    const double w = canvas.XSize();
    const double c = canvas.XSize() / 2;
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(fonts.title);
    canvas.MetText(2.0, 1.0, GetLText(11900));
    canvas.SetFont(fonts.heading);
    canvas.MetText(2.0, 5.5, subtitle);
    canvas.SetFont(fonts.body);
    lh = canvas.MetTextHeight(QStringLiteral("Mg")) + 1.5;
    const double y = 11.0;
    const auto row = [&](int r) { return y + r * lh; };

    // A long entry of the left column is cut at the middle of the page, so
    // that it never runs into the operator's block.
    canvas.MetClip(0, 0, c - 1.0, canvas.YSize());
    canvas.MetText(2.0, row(0), firstLine);
    canvas.MetText(2.0, row(1), GetLText(11905) + unit.Hersteller() + QStringLiteral(", ") + unit.Modell());
    canvas.SetFont(fonts.heading);
    canvas.MetText(2.0, row(3), GetLText(11906));
    canvas.SetFont(fonts.body);
    canvas.MetText(2.0, row(4), GetLText(11907) + unit.KV() + QStringLiteral(" kV"));
    canvas.MetText(2.0, row(5), GetLText(11908) + unit.Anodentarget() + GetLText(11909) + unit.Filter());
    for (int i = 0; i < leftRows.size(); ++i)
        canvas.MetText(2.0, row(6 + i), leftRows[i]);

    canvas.MetClip(0, 0, w - 1.0, canvas.YSize());
    canvas.SetFont(fonts.heading);
    const QString betreiber = GetLText(11914);
    canvas.MetText(c, row(0), betreiber);
    const double indent = canvas.MetTextWidth(betreiber);
    canvas.SetFont(fonts.body);
    int n = 0;
    QString text = unit.Betreiber();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : text.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        canvas.MetText(c + indent, row(n), line);
        ++n;
    }
    canvas.SetFont(fonts.heading);
    canvas.MetText(c, row(n + 1), GetLText(11915));
    canvas.SetFont(fonts.body);
    canvas.MetText(c, row(n + 2), GetLText(11916) + unit.Messfeldpos());
    canvas.MetText(c, row(n + 4), GetLText(11917) + unit.ASysKassette());
    canvas.MetText(c, row(n + 5), GetLText(11918) + unit.ASysFolie() + GetLText(11919) + unit.ASysFilm());
    canvas.MetClip(0, 0, canvas.XSize(), canvas.YSize());

    const int m = std::max(n + 6, minRows);
    canvas.SetBrushColor(QColor());
    canvas.MetRect(0, 0, w, y + m * lh + 2.0);
    return y + m * lh + 2.0;
}

} // namespace Norv
