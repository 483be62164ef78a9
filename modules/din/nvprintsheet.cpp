// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintsheet.h"

#include "nvprocs.h"
#include "qldataset.h"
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
    m_units = QlRangeBelow(m_nav, dlGroup, GroupID, dlMammo, Mammo1ID, Mammo2ID);
    m_hasList = true;
}

QList<int32_t> TNorvSheet::UnitIDs() const
{
    return QlRecordIDs(m_units);
}

TNorvSheet::Fonts TNorvSheet::PageFonts()
{
    const QString arial = QStringLiteral("Arial");
    return {TQlMetCanvas::MetFont(arial, 4.0, 700), TQlMetCanvas::MetFont(arial, 3.0, 700),
            TQlMetCanvas::MetFont(arial, 3.0, 400), TQlMetCanvas::MetFont(arial, 2.5, 400)};
}

void TNorvSheet::ClipToPage(TQlMetCanvas &canvas)
{
    // The widest pen of the sheets draws 0,35 mm.
    constexpr double halfPen = 0.2;
    canvas.MetClip(-halfPen, -halfPen, canvas.XSize() + halfPen, canvas.YSize() + halfPen);
}

TNorvSheet::Fonts TNorvSheet::StartPage(TQlMetCanvas &canvas)
{
    ClipToPage(canvas);
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    canvas.SetBrushColor(QColor());
    canvas.SetTextColor(Qt::black);
    return PageFonts();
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

    // An entry longer than its column ends with "…" at the column's edge:
    // the left column ends before the middle of the page, where the
    // operator's block begins; the right column at the frame.
    const auto text = [&canvas](double x, double top, double right, const QString &t) {
        canvas.MetText(x, top, canvas.MetElided(t, right - x));
    };
    const double leftEnd = c - 1.0;
    const double rightEnd = w - 1.0;
    text(2.0, row(0), leftEnd, firstLine);
    text(2.0, row(1), leftEnd, GetLText(11905) + unit.Hersteller() + QStringLiteral(", ") + unit.Modell());
    canvas.SetFont(fonts.heading);
    text(2.0, row(3), leftEnd, GetLText(11906));
    canvas.SetFont(fonts.body);
    text(2.0, row(4), leftEnd, GetLText(11907) + unit.KV() + QStringLiteral(" kV"));
    text(2.0, row(5), leftEnd, GetLText(11908) + unit.Anodentarget() + GetLText(11909) + unit.Filter());
    for (int i = 0; i < leftRows.size(); ++i)
        text(2.0, row(6 + i), leftEnd, leftRows[i]);

    canvas.SetFont(fonts.heading);
    const QString betreiber = GetLText(11914);
    canvas.MetText(c, row(0), betreiber);
    const double indent = canvas.MetTextWidth(betreiber);
    canvas.SetFont(fonts.body);
    int n = 0;
    QString lines = unit.Betreiber();
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : lines.split(u'\n')) {
        if (line.trimmed().isEmpty())
            continue;
        text(c + indent, row(n), rightEnd, line);
        ++n;
    }
    canvas.SetFont(fonts.heading);
    text(c, row(n + 1), rightEnd, GetLText(11915));
    canvas.SetFont(fonts.body);
    text(c, row(n + 2), rightEnd, GetLText(11916) + unit.Messfeldpos());
    text(c, row(n + 4), rightEnd, GetLText(11917) + unit.ASysKassette());
    text(c, row(n + 5), rightEnd, GetLText(11918) + unit.ASysFolie() + GetLText(11919) + unit.ASysFilm());

    const int m = std::max(n + 6, minRows);
    canvas.SetBrushColor(QColor());
    canvas.MetRect(0, 0, w, y + m * lh + 2.0);
    return y + m * lh + 2.0;
}

void TNorvSheet::ForEachTest(const QString &table, const QString &prefix, double from, double to,
                             const std::function<void(const TQlDataRecord &unit, QlDataSet &row)> &f) const
{
    for (const auto &unit : m_units) {
        QlQuery query(m_dbName);
        query.setSql(QStringLiteral("select * from %1,din where %2date>=:fromdate: and %2date<:todate: "
                                    "and %2fkdnid=dnid and dnfkdaid=:daid: and %2deleted=0 and dndeleted=0 "
                                    "order by dndate, dnid, %2date")
                         .arg(table, prefix));
        query.setParam(QStringLiteral("fromdate"), from);
        query.setParam(QStringLiteral("todate"), to);
        query.setParam(QStringLiteral("daid"), unit->ID());
        query.open();
        for (query.first(); !query.eof(); query.next())
            f(*unit, query);
    }
}

} // namespace Norv
