// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdailyprintout.h"

#include "normeltglobals.h"
#include "nvcalc.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Norv {

namespace {

// A head cell 25 mm high: its text split at "|" into lines that stand side
// by side, centred in the cell, each running upward from 24 mm below the
// cell's top.
void headCell(TQlMetCanvas &canvas, const QFont &font, double left, double right, double top, const QString &text)
{
    canvas.MetRect(left, top, right, top + 25.0);
    const QFont saved = canvas.Font();
    canvas.SetFont(font);
    const QStringList lines = text.split(u'|');
    // A line longer than the cell is high is set smaller, so that it stays
    // inside its cell in every language.
    double longest = 0;
    for (const QString &line : lines)
        longest = std::max(longest, canvas.MetTextWidth(line));
    QFont cellFont = font;
    if (longest > 23.5) {
        cellFont.setPointSizeF(font.pointSizeF() * 23.5 / longest);
        canvas.SetFont(cellFont);
    }
    const double pitch = canvas.MetTextHeight(text) + 0.25;
    double x = (left + right) / 2.0 - lines.size() * pitch / 2.0;
    for (const QString &line : lines) {
        canvas.Target().drawText(canvas.ToDevice(x, top + 24.0), line, cellFont, canvas.TextColor(), 90);
        x += pitch;
    }
    canvas.SetFont(saved);
}

// A cell struck through from its lower left to its upper right corner.
void strike(TQlMetCanvas &canvas, double left, double top, double right, double bottom)
{
    canvas.MetLine(left, bottom, right, top);
}

// Text right-aligned 1 mm inside the cell's right edge, 0.5 mm below its
// top. A text too wide for that stands in the middle of the cell, and one
// wider than the cell itself ends with "…": a value never crosses its
// cell's lines.
void rightText(TQlMetCanvas &canvas, double left, double right, double top, const QString &text)
{
    const double width = canvas.MetTextWidth(text);
    if (width <= right - left - 2.0) {
        canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
        canvas.MetText(right - 1.0, top + 0.5, text);
    } else {
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        canvas.MetText((left + right) / 2.0, top + 0.5, canvas.MetElided(text, right - left - 0.4));
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
}

// Text 1 mm inside the cell's left edge, 0.5 mm below its top; cut with "…"
// 1 mm inside its right edge.
void leftText(TQlMetCanvas &canvas, double left, double right, double top, const QString &text)
{
    canvas.MetText(left + 1.0, top + 0.5, canvas.MetElided(text, right - left - 2.0));
}

// A signed density difference; "*,**" when either density is missing.
QString densDiff(int32_t a, int32_t b)
{
    return a < 0 || b < 0 ? NorvPrnDens(-1) : RelDensToStr(a - b);
}

// A correction step (-4..4); "-" for none.
QString stepText(int32_t step)
{
    return step < -4 || step > 4 ? QStringLiteral("-") : QString::number(step);
}

// The height a dated note takes: its wrapped text, and at least the line of
// its date when the note is empty.
double noteHeight(const TQlMetCanvas &canvas, double width, const QString &date, const QString &note)
{
    return std::max(QlMetTextRectHeight(canvas, width, note), canvas.MetTextHeight(date));
}

} // namespace

// ---------------------------------------------------------------------------
// TPageItem

TPageItem::TPageItem() = default;
TPageItem::~TPageItem() = default;

void TPageItem::AddDaily(QlDataSet &row)
{
    auto daily = std::make_unique<TNorvDaily>();
    daily->ReadFields(row);
    m_dailies.push_back(std::move(daily));
}

void TPageItem::AddWeekly(QlDataSet &row)
{
    auto weekly = std::make_unique<TNorvWeekly>();
    weekly->ReadFields(row);
    m_weeklies.push_back(std::move(weekly));
}

// ---------------------------------------------------------------------------
// TNorvDailyPrintout

TNorvDailyPrintout::TNorvDailyPrintout(const QString &dbName) : TNorvSheet(dbName)
{
}

TNorvDailyPrintout::~TNorvDailyPrintout() = default;

double TNorvDailyPrintout::FromDate() const
{
    const QDate month = MonthDate.isValid() ? MonthDate : QDate::currentDate();
    return QlTDateTime::fromDate(QDate(month.year(), month.month(), 1));
}

double TNorvDailyPrintout::ToDate() const
{
    return QlTDateTime::fromDate(QlTDateTime::toDate(FromDate()).addMonths(1)) - 1.0;
}

void TNorvDailyPrintout::GeneratePageItems()
{
    m_items.clear();
    const double from = FromDate();
    // The whole last day, up to midnight.
    const double to = ToDate() + 1.0;
    TPageItem *current = nullptr;
    ForEachTest(QStringLiteral("did"), QStringLiteral("dd"), from, to, [&](const TQlDataRecord &unit, QlDataSet &row) {
        if (!current || row.fieldByName(QStringLiteral("dnid")).asInteger() != current->Nom.ID())
            current = NewPageItem(m_items, unit, row);
        current->AddDaily(row);
    });
    // A weekly test goes to the page of its unit and reference value, a new
    // one where the month has no daily test of them.
    ForEachTest(QStringLiteral("diw"), QStringLiteral("dw"), from, to, [&](const TQlDataRecord &unit, QlDataSet &row) {
        const int32_t nomId = row.fieldByName(QStringLiteral("dnid")).asInteger();
        const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto &item) {
            return item->Mammo.ID() == unit.ID() && item->Nom.ID() == nomId;
        });
        TPageItem *item = found != m_items.end() ? found->get() : NewPageItem(m_items, unit, row);
        item->AddWeekly(row);
    });
}

int TNorvDailyPrintout::CalcPageCount()
{
    if (!HasMList())
        return 0;
    GeneratePageItems();
    return int(m_items.size()) * PagesPerItem();
}

int32_t TNorvDailyPrintout::DailyFeature(const TNorvDaily &daily, int n)
{
    const TConf *def = Nav().GetFeatureDef(n - 1);
    if (!def)
        return -1;
    TFSteps fSteps;
    CalcFSteps(daily.FVSteps(), fSteps);
    return CalcFeature(def->ID, daily.FVSteps(), fSteps);
}

void TNorvDailyPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo)
{
    const int perItem = PagesPerItem();
    if (pageNo < 1 || pageNo > int(m_items.size()) * perItem)
        return;
    const TPageItem &item = *m_items[size_t((pageNo - 1) / perItem)];
    const bool artefactPage = WithArtefacts && (pageNo - 1) % 2 == 1;

    const Fonts fonts = StartPage(canvas);
    const QString month = QStringLiteral("%1.%2").arg(QlTDateTime::toDate(FromDate()).month())
                              .arg(QlTDateTime::toDate(FromDate()).year());
    double lh = 0;
    const double y = DrawPageHead(canvas, fonts, item.Mammo, GetLText(11901), GetLText(11903) + month,
                                  {GetLText(11910) + item.Mammo.Pruefkoerper() + GetLText(11911)
                                   + item.Mammo.Densitometer()},
                                  7, lh);
    if (artefactPage)
        DrawArtefactPage(canvas, fonts, item, y);
    else
        DrawMainPage(canvas, fonts, item, y, lh);
    canvas.CancelClip();
}

void TNorvDailyPrintout::DrawMainPage(TQlMetCanvas &canvas, const Fonts &fonts, const TPageItem &item, double top,
                                      double lh)
{
    const double w = canvas.XSize();
    const double c = canvas.XSize() / 2;
    const TNorvNom &nom = item.Nom;
    canvas.SetFont(fonts.body);
    const double dateWidth = canvas.MetTextWidth(QStringLiteral("00.00.0000"));
    const int dailies = item.DailyCount();
    const int weeklies = item.WeeklyCount();

    // A month of daily tests under a long operator block may need more than
    // the page's height at the full line height: the rows then close up
    // (never below the text's own height), so that every test of the item
    // stays on its page.
    const double textHeight = lh - 1.5;
    const double rowsLeft = 1.5 + 2 + dailies;
    const double rowsRight = 1.5 + 2 + weeklies + 5 + 6 + 5 + 3 + weeklies;
    const double room = canvas.YSize() - top - 25.0;
    const double fit = room / std::max(rowsLeft, rowsRight);
    if (fit < lh)
        lh = std::max(fit, textHeight + 0.6);

    // ---- Daily table (left half).
    double x[11];
    x[0] = 0;
    x[1] = x[0] + dateWidth + 2.0;
    for (int k = 2; k <= 10; ++k)
        x[k] = x[k - 1] + (c - 2.0 - x[1]) / 9.0;
    double y = top;
    canvas.SetFont(fonts.heading);
    canvas.MetRect(x[0], y, x[10], y + 1.5 * lh);
    canvas.MetText(2.0, y + 0.5, GetLText(11920));
    y += 1.5 * lh;
    for (int k = 0; k < 10; ++k)
        headCell(canvas, fonts.columnHead, x[k], x[k + 1], y, GetLText(11924 + k));
    y += 25.0;
    canvas.SetFont(fonts.body);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 10; ++k)
            canvas.MetRect(x[k], y + r * lh, x[k + 1], y + (r + 1) * lh);
    // Reference row.
    leftText(canvas, x[0], x[1], y, GetLText(11922));
    rightText(canvas, x[1], x[2], y, NorvPrnDens(nom.OD()));
    rightText(canvas, x[4], x[5], y, NorvPrnDens(nom.Target().GetFeatures(8)));
    rightText(canvas, x[5], x[6], y, NorvPrnDens(nom.Target().GetFeatures(9)));
    rightText(canvas, x[6], x[7], y, NorvPrnDens(nom.Target().GetFeatures(1)));
    rightText(canvas, x[7], x[8], y, NorvPrnNumber(nom.mAs(), 1));
    for (int k : {2, 3, 8, 9})
        strike(canvas, x[k], y, x[k + 1], y + lh);
    // Limit row.
    const double ly = y + lh;
    leftText(canvas, x[0], x[1], ly, GetLText(11923));
    rightText(canvas, x[1], x[2], ly, NorvPrnLimit(0.2, 1));
    for (int k : {2, 3, 7, 8, 9})
        strike(canvas, x[k], ly, x[k + 1], ly + lh);
    y += 2 * lh;
    canvas.SetPenWidth(0.35);
    canvas.MetLine(x[0], y, x[10], y);
    canvas.SetPenWidth(0.15);
    for (int i = 0; i < dailies; ++i) {
        const TNorvDaily &d = item.GetDaily(i);
        for (int k = 0; k < 10; ++k)
            canvas.MetRect(x[k], y, x[k + 1], y + lh);
        rightText(canvas, x[0], x[1], y, NorvPrnDate(d.Date()));
        // A density off the reference by more than 0,20 stands out.
        const bool off = nom.OD() >= 0 && d.OD() >= 0 && std::abs(nom.OD() - d.OD()) > 20;
        if (off)
            canvas.SetFont(fonts.heading);
        rightText(canvas, x[1], x[2], y, NorvPrnDens(d.OD()));
        rightText(canvas, x[2], x[3], y, densDiff(nom.OD(), d.OD()));
        canvas.SetFont(fonts.body);
        rightText(canvas, x[3], x[4], y, stepText(d.KorrStufe()));
        rightText(canvas, x[4], x[5], y, NorvPrnDens(DailyFeature(d, 8)));
        rightText(canvas, x[5], x[6], y, NorvPrnDens(DailyFeature(d, 9)));
        rightText(canvas, x[6], x[7], y, NorvPrnDens(DailyFeature(d, 1)));
        rightText(canvas, x[7], x[8], y, NorvPrnNumber(d.mAs(), 1));
        rightText(canvas, x[8], x[9], y, GetLText(d.GetHasArtefakte() ? 11943 : 11944));
        // A cassette number is free text: a long one ends with "…".
        rightText(canvas, x[9], x[10], y, d.KassettenNr());
        y += lh;
    }

    // ---- Weekly table (right half).
    double wx[7];
    wx[0] = c;
    wx[1] = wx[0] + dateWidth + 2.0;
    for (int k = 2; k <= 6; ++k)
        wx[k] = wx[k - 1] + (w - wx[1]) / 5.0;
    y = top;
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(fonts.heading);
    canvas.MetRect(wx[0], y, wx[6], y + 1.5 * lh);
    canvas.MetText(wx[0] + 1.0, y + 0.5, GetLText(11921));
    y += 1.5 * lh;
    headCell(canvas, fonts.columnHead, wx[0], wx[1], y, GetLText(11924));
    for (int k = 1; k < 6; ++k)
        headCell(canvas, fonts.columnHead, wx[k], wx[k + 1], y, GetLText(11933 + k));
    y += 25.0;
    canvas.SetFont(fonts.body);
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 6; ++k)
            canvas.MetRect(wx[k], y + r * lh, wx[k + 1], y + (r + 1) * lh);
    leftText(canvas, wx[0], wx[1], y, GetLText(11922));
    rightText(canvas, wx[1], wx[2], y, NorvPrnNumber(nom.OrtsAuflSenk(), 1));
    rightText(canvas, wx[2], wx[3], y, NorvPrnNumber(nom.OrtsAuflPar(), 1));
    rightText(canvas, wx[3], wx[4], y, NorvPrnNumber(nom.KontrAufl(), 0));
    rightText(canvas, wx[4], wx[5], y, NorvPrnDens(nom.DiffD6D4()));
    rightText(canvas, wx[5], wx[6], y, NorvPrnDens(nom.DiffD7D4()));
    leftText(canvas, wx[0], wx[1], y + lh, GetLText(11923));
    // The two resolution cells share one limit.
    canvas.SetBrushColor(Qt::white);
    canvas.MetRect(wx[1], y + lh, wx[3], y + 2 * lh);
    canvas.SetBrushColor(QColor());
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText((wx[1] + wx[3]) / 2.0, y + lh + 0.5, QStringLiteral("10 Lp/mm"));
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    rightText(canvas, wx[3], wx[4], y + lh, QStringLiteral("3"));
    rightText(canvas, wx[4], wx[5], y + lh, NorvPrnLimit(0.15, 2));
    rightText(canvas, wx[5], wx[6], y + lh, NorvPrnLimit(0.20, 2));
    y += 2 * lh;
    canvas.SetPenWidth(0.35);
    canvas.MetLine(wx[0], y, wx[6], y);
    canvas.SetPenWidth(0.15);
    for (int i = 0; i < weeklies; ++i) {
        const TNorvWeekly &wk = item.GetWeekly(i);
        const double ry = y + i * lh;
        for (int k = 0; k < 6; ++k)
            canvas.MetRect(wx[k], ry, wx[k + 1], ry + lh);
        rightText(canvas, wx[0], wx[1], ry, NorvPrnDate(wk.Date()));
        rightText(canvas, wx[1], wx[2], ry, NorvPrnNumber(wk.OrtsAuflSenk(), 1));
        rightText(canvas, wx[2], wx[3], ry, NorvPrnNumber(wk.OrtsAuflPar(), 1));
        rightText(canvas, wx[3], wx[4], ry, NorvPrnNumber(wk.KontrAufl(), 0));
        rightText(canvas, wx[4], wx[5], ry, densDiff(wk.AlSteps().Get(1), wk.AlSteps().Get(0)));
        rightText(canvas, wx[5], wx[6], ry, densDiff(wk.AlSteps().Get(2), wk.AlSteps().Get(0)));
    }
    y += weeklies * lh;
    canvas.MetText(wx[0] + 1.0, y + lh, GetLText(11945));
    canvas.MetText(wx[0] + 1.0, y + 2 * lh, GetLText(11946));
    canvas.MetText(wx[0] + 1.0, y + 3 * lh, GetLText(11947));
    y += 5 * lh;

    // ---- Object and tube-voltage compensation: the reference's conditions.
    double cx[6];
    cx[0] = c;
    cx[1] = cx[0] + canvas.MetTextWidth(QStringLiteral(" ") + GetLText(11950) + QStringLiteral(" ")) + 2.0;
    cx[2] = cx[1] + canvas.MetTextWidth(QStringLiteral(" ") + GetLText(11951) + QStringLiteral(" ")) + 2.0;
    cx[5] = w;
    cx[4] = w - canvas.MetTextWidth(QStringLiteral(" kV ")) - 2.0;
    cx[3] = (cx[2] + cx[4]) / 2.0;
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetRect(cx[0], y, cx[5], y + 2 * lh);
    canvas.MetText((cx[0] + cx[5]) / 2.0, y + 0.5 * lh, GetLText(11948));
    canvas.MetRect(cx[0], y + 2 * lh, cx[5], y + 4 * lh);
    canvas.SetFont(fonts.heading);
    canvas.MetText((cx[0] + cx[5]) / 2.0, y + 2.5 * lh, GetLText(11949));
    canvas.SetFont(fonts.body);
    const QString compHeads[5] = {GetLText(11950), GetLText(11951), GetLText(11952), GetLText(11953),
                                  QStringLiteral("kV")};
    for (int i = 0; i < 5; ++i) {
        canvas.MetRect(cx[i], y + 4 * lh, cx[i + 1], y + 6 * lh);
        canvas.MetText((cx[i] + cx[i + 1]) / 2.0, y + 4.5 * lh, compHeads[i]);
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    y += 6 * lh;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5; ++i)
            canvas.MetRect(cx[i], y + r * lh, cx[i + 1], y + (r + 1) * lh);
    canvas.SetBrushColor(Qt::white);
    canvas.MetRect(cx[0], y, cx[1], y + 3 * lh);
    canvas.SetBrushColor(QColor());
    canvas.MetText(cx[0] + 1.0, y + lh + 0.5, QStringLiteral("1 (18 x 24)"));
    canvas.MetText(cx[0] + 1.0, y + 3 * lh + 0.5, QStringLiteral("2 (24 x 30)"));
    const struct
    {
        const char *thickness;
        QString anode, filter;
        int32_t kv;
    } comp[4] = {{"20 mm", nom.AbAnode20(), nom.AbFilter20(), nom.AbkV20()},
                 {"40 mm", nom.AbAnode40(), nom.AbFilter40(), nom.AbkV40()},
                 {"60 mm", nom.AbAnode60(), nom.AbFilter60(), nom.AbkV60()},
                 {"60 mm", nom.Ab2Anode60(), nom.Ab2Filter60(), nom.Ab2kV60()}};
    for (int r = 0; r < 4; ++r) {
        const double ry = y + r * lh;
        rightText(canvas, cx[1], cx[2], ry, QString::fromLatin1(comp[r].thickness));
        // Anode and filter are free text: a long one ends with "…".
        leftText(canvas, cx[2], cx[3], ry, comp[r].anode);
        leftText(canvas, cx[3], cx[4], ry, comp[r].filter);
        rightText(canvas, cx[4], cx[5], ry, NorvPrnNumber(comp[r].kv, 0));
    }
    y += 5 * lh;

    // ---- Compensation checks of the weekly tests.
    double kx[6];
    kx[0] = c;
    kx[1] = kx[0] + canvas.MetTextWidth(QStringLiteral(" 00.00.0000 ")) + 2.0;
    for (int j = 2; j <= 5; ++j)
        kx[j] = kx[j - 1] + (w - kx[1]) / 4.0;
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetRect(kx[0], y, kx[1], y + 2 * lh);
    canvas.MetText((kx[0] + kx[1]) / 2.0, y + 0.5 * lh + 0.5, GetLText(11924));
    canvas.MetRect(kx[1], y, kx[4], y + lh);
    canvas.MetText((kx[1] + kx[4]) / 2.0, y + 0.5, GetLText(11954));
    canvas.MetRect(kx[4], y, kx[5], y + lh);
    canvas.MetText((kx[4] + kx[5]) / 2.0, y + 0.5, GetLText(11955));
    const int checkHeads[4] = {11956, 11957, 11958, 11958};
    for (int j = 1; j <= 4; ++j) {
        canvas.MetRect(kx[j], y + lh, kx[j + 1], y + 2 * lh);
        canvas.MetText((kx[j] + kx[j + 1]) / 2.0, y + lh + 0.5, GetLText(checkHeads[j - 1]));
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    const double limitY = y + 2 * lh;
    for (int j = 0; j < 5; ++j)
        canvas.MetRect(kx[j], limitY, kx[j + 1], limitY + lh);
    leftText(canvas, kx[0], kx[1], limitY, GetLText(11923));
    rightText(canvas, kx[1], kx[2], limitY, NorvPrnLimit(0.15, 2));
    rightText(canvas, kx[2], kx[3], limitY, GetLText(11959));
    rightText(canvas, kx[3], kx[4], limitY, NorvPrnLimit(0.15, 2));
    rightText(canvas, kx[4], kx[5], limitY, NorvPrnLimit(0.15, 2));
    y += 3 * lh;
    canvas.SetPenWidth(0.35);
    canvas.MetLine(kx[0], y, kx[5], y);
    canvas.SetPenWidth(0.15);
    for (int i = 0; i < weeklies; ++i) {
        const TNorvWeekly &wk = item.GetWeekly(i);
        for (int j = 0; j < 5; ++j)
            canvas.MetRect(kx[j], y, kx[j + 1], y + lh);
        rightText(canvas, kx[0], kx[1], y, NorvPrnDate(wk.Date()));
        rightText(canvas, kx[1], kx[2], y, NorvPrnDens(wk.Komp20OD()));
        rightText(canvas, kx[2], kx[3], y, NorvPrnDens(wk.Komp40OD()));
        rightText(canvas, kx[3], kx[4], y, NorvPrnDens(wk.Komp60OD()));
        rightText(canvas, kx[4], kx[5], y, NorvPrnDens(wk.Komp260OD()));
        y += lh;
    }
}

void TNorvDailyPrintout::DrawArtefactPage(TQlMetCanvas &canvas, const Fonts &fonts, const TPageItem &item, double y)
{
    const double w = canvas.XSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(fonts.title);
    canvas.MetText(0, y, GetLText(373));
    y += 10.0;
    // A test with artefacts answered "yes" but not described is listed with
    // an empty note, as its row in the table says "yes".
    QList<QPair<QString, QString>> notes;
    for (int i = 0; i < item.DailyCount(); ++i) {
        const TNorvDaily &d = item.GetDaily(i);
        if (d.GetHasArtefakte())
            notes.append({NorvPrnDate(d.Date()), d.Artefakte().join(u'\n')});
    }
    canvas.SetFont(fonts.body);
    if (notes.isEmpty()) {
        canvas.MetText(0, y, GetL2SubText(374, NorvPrnDate(FromDate()), NorvPrnDate(ToDate())));
        return;
    }
    // The notes of a month belong on the item's one artefact page: when they
    // need more than its height they are set smaller until they fit (down to
    // 1.5 mm characters), rather than run off the page.
    QFont font = fonts.body;
    double left = 15.0;
    double height = 0;
    for (int round = 0; round < 8; ++round) {
        canvas.SetFont(font);
        // A long date never runs into its note.
        left = std::max(15.0, canvas.MetTextWidth(QStringLiteral("00.00.0000")) + 2.0);
        height = 0;
        for (const auto &[date, note] : std::as_const(notes))
            height += noteHeight(canvas, w - 1 - left, date, note);
        const double room = canvas.YSize() - y;
        if (height <= room || font.pointSizeF() <= fonts.body.pointSizeF() * 0.5)
            break;
        font.setPointSizeF(std::max(fonts.body.pointSizeF() * 0.5, font.pointSizeF() * std::max(0.7, room / height)));
    }
    for (const auto &[date, note] : std::as_const(notes)) {
        // Notes that even the smallest letters do not fit on the page end
        // with "…" at its bottom.
        if (y + canvas.MetTextHeight(QStringLiteral("Mg")) > canvas.YSize())
            break;
        canvas.MetText(0, y, date);
        // The height of the wrapped note decides where the next one starts.
        const double bottom = std::min<double>(y + noteHeight(canvas, w - 1 - left, date, note), canvas.YSize());
        canvas.MetTextRect(left, y, w - 1, bottom, note);
        y = bottom;
    }
}

} // namespace Norv
