// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PRINTFIXTURE_DIN_H
#define QL_PRINTFIXTURE_DIN_H

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

#include "normeltglobals.h"
#include "nvdailyprintout.h"
#include "nvmonthlyprintout.h"
#include "nvprocs.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "testutil_din.h"

// The data and the recording pages of the tests of the DIN sheets: the
// sheets drawn on a recording canvas, and their previews and dialogs.
namespace dinprint {

using namespace Norv;
using namespace dintest;

// Portrait A4 with the default borders (left 20, right 10, top 15, bottom
// 15): 180 x 267 mm to draw on, recorded at 1 dot per millimetre, so that
// recorded coordinates are paper millimetres. Text is measured as 1 mm per
// character and 3 mm per line.
inline constexpr double Left = 20;
inline constexpr double Top = 15;
inline constexpr double W = 180;
inline constexpr double H = 267;
inline constexpr double LH = 3 + 1.5;   // line height of the page: text height + 1.5

struct Page
{
    TQlRecordingCanvas recording{QSize(210, 297), 1, 3};
    TQlMetCanvas canvas{recording, 1.0, 1.0, QRectF(Left, Top, W, H)};

    // The texts drawn, in order.
    QStringList texts() const
    {
        QStringList t;
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Text)
                t << op.text;
        return t;
    }
    const TQlCanvasOp *text(const QString &t, int nth = 0) const
    {
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Text && op.text == t && nth-- == 0)
                return &op;
        return nullptr;
    }
    // Where a text was drawn, in millimetres of the printable area.
    QPointF at(const QString &t, int nth = 0) const
    {
        const TQlCanvasOp *op = text(t, nth);
        return op ? op->points.value(0) - QPointF(Left, Top) : QPointF(-1, -1);
    }
    bool hasRect(const QRectF &mm) const
    {
        const QRectF dev = mm.translated(Left, Top);
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Rect && std::abs(op.rect.left() - dev.left()) < 0.01
                && std::abs(op.rect.top() - dev.top()) < 0.01 && std::abs(op.rect.right() - dev.right()) < 0.01
                && std::abs(op.rect.bottom() - dev.bottom()) < 0.01)
                return true;
        return false;
    }
    // Every line and rectangle lies in the clip in force with its whole pen
    // width; the first one that does not, or empty.
    QString cutByClip() const
    {
        QRectF clip(-1e9, -1e9, 2e9, 2e9);
        for (const TQlCanvasOp &op : recording.ops()) {
            const double half = op.width / 2;
            QRectF box;
            switch (op.kind) {
            case TQlCanvasOp::Clip: clip = op.rect; continue;
            case TQlCanvasOp::ResetClip: clip = QRectF(-1e9, -1e9, 2e9, 2e9); continue;
            case TQlCanvasOp::Line: box = QRectF(op.points[0], op.points[1]).normalized(); break;
            case TQlCanvasOp::Rect: box = op.rect.normalized(); break;
            default: continue;
            }
            if (!op.color.isValid())
                continue;
            if (!clip.contains(box.adjusted(-half, -half, half, half)))
                return op.toString() + QStringLiteral(" outside clip %1,%2,%3,%4")
                                           .arg(clip.left()).arg(clip.top()).arg(clip.right()).arg(clip.bottom());
        }
        return {};
    }
    // Every line, rectangle and text (with its recorded extent) lies in
    // the printable area; the first one that does not, or empty.
    QString outside() const
    {
        const QRectF area(Left - 0.01, Top - 0.01, W + 0.02, H + 0.02);
        for (const TQlCanvasOp &op : recording.ops()) {
            QRectF box;
            switch (op.kind) {
            case TQlCanvasOp::Line:
                if (!area.contains(op.points[0]) || !area.contains(op.points[1]))
                    return op.toString();
                continue;
            case TQlCanvasOp::Rect: box = op.rect; break;
            case TQlCanvasOp::Text:
                if (op.text.isEmpty())
                    continue;
                box = op.angle == 0 ? QRectF(op.points[0], QSizeF(op.text.size(), 3))
                                    : QRectF(op.points[0] - QPointF(0, op.text.size()), QSizeF(3, op.text.size()));
                break;
            default: continue;
            }
            if (!area.contains(box))
                return op.toString();
        }
        return {};
    }
};

// A recorder that measures text with the real fonts, at 10 dots per
// millimetre.
struct FontRecording : TQlRecordingCanvas
{
    FontRecording() : TQlRecordingCanvas(QSize(2100, 2970)) { m_device.setDotsPerMeterX(10000), m_device.setDotsPerMeterY(10000); }
    QSize textExtent(const QString &text, const QFont &font) const override
    {
        const QFontMetricsF fm(font, &m_device);
        return QSize(int(std::ceil(fm.horizontalAdvance(text))), int(std::ceil(fm.height())));
    }
    QImage m_device{1, 1, QImage::Format_RGB32};
};

inline QString dens(int v)
{
    return DensToStr(v);
}

// Group 1 with the units, in the navigator's order:
// - "U" (1): reference 10 (OD 1,40, mAs 30,0) with a daily test on every
//   day of March 2026, two weekly tests and monthly tests in 2025 and 2026;
//   a deleted reference 12 and a deleted daily test.
// - "V" (2): reference 20 with a weekly test in March only.
// - "W" (3): references 30 (1 January) and 31 (15 March), each with daily
//   and monthly tests.
// - "X" (4): nothing below it.
class PrintFixture
{
protected:
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    static std::unique_ptr<TNorvDailyPrintout> daily(int first, int last, const QDate &month, bool artefacts = false)
    {
        auto p = std::make_unique<TNorvDailyPrintout>();
        p->GroupID = 1;
        p->Mammo1ID = first;
        p->Mammo2ID = last;
        p->MonthDate = month;
        p->WithArtefacts = artefacts;
        p->GenerateMList();
        return p;
    }
    static std::unique_ptr<TNorvMonthlyPrintout> monthly(int first, int last, int year)
    {
        auto p = std::make_unique<TNorvMonthlyPrintout>();
        p->GroupID = 1;
        p->Mammo1ID = first;
        p->Mammo2ID = last;
        p->SetYear(year);
        p->GenerateMList();
        return p;
    }
    static void setOperator(const QString &text)
    {
        QlQuery q(QStringLiteral("QuilDB"));
        q.setSql(QStringLiteral("update dianl set DaBetreiber=:b: where DaID=1"));
        q.setParam(0, text);
        q.execSql();
    }

    // Long free texts on unit 1: maker and model (too long for two lines),
    // the measuring devices,
    // an operator line, a cassette, the March 1 test's cassette number and
    // the February monthly test's remark; restoreShortTexts undoes them.
    static void setLongTexts()
    {
        exec(QStringLiteral("update dianl set DaHersteller='Röntgenwerke Nordstadt Medizintechnik und "
                            "Gerätebau GmbH & Co. KG, Zweigwerk Süd, Abteilung Mammographie', "
                            "DaModell='MX-3000 S', DaDensitometer='DM-12 Nr. 3301 mit Messkopf 3 mm und Drucker', "
                            "DaASysKassette='Kassette 18 x 24 aus dem Untersuchungsraum 2 im Erdgeschoss' "
                            "where DaID=1"));
        setOperator(QStringLiteral("Gemeinschaftspraxis für Radiologie und Nuklearmedizin am Stadtpark\nOrt"));
        exec(QStringLiteral("update did set DdKassettenNr='Kassette 0042-A links' where DdID=101"));
        exec(QStringLiteral("update dimo set DmoBemerkung='%1' where DmoID=401")
                 .arg(QStringLiteral("Lange Bemerkung zum Gitter und zur Kompression. ").repeated(120)));
    }
    static void restoreShortTexts()
    {
        exec(QStringLiteral("update dianl set DaHersteller='Hx', DaModell='Mx', DaPruefkoerper='PK', "
                            "DaDensitometer='DM', DaASysKassette='K7' where DaID=1"));
        setOperator(QStringLiteral("Praxis A\n\nStraße 1\n   \nOrt"));
        exec(QStringLiteral("update did set DdKassettenNr='C1' where DdID=101"));
        exec(QStringLiteral("update dimo set DmoBemerkung='Zeile eins\nZeile zwei\nZeile drei' where DmoID=401"));
    }

    void InitFixture()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(QlUseTemporaryHome(m_home));
        const QString failed = FillUnitAndReference(QStringLiteral("3000"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_lc = std::make_unique<TLangCache>(4, QStringLiteral("QuilDB"));
        m_lc->SetLanguage(1);
        LC = m_lc.get();
        exec(QStringLiteral("update dianl set DaHersteller='Hx', DaModell='Mx', DaKV='28', DaAnodentarget='Mo', "
                            "DaFilter='Rh', DaPruefkoerper='PK', DaDensitometer='DM', DaDosimeter='DO', "
                            "DaMessfeldpos='mitte', DaASysKassette='K7', DaASysFolie='FO', DaASysFilm='FI' "
                            "where DaID=1"));
        setOperator(QStringLiteral("Praxis A\n\nStraße 1\n   \nOrt"));
        exec(QStringLiteral("update din set DnOrtsAuflSenk=12, DnOrtsAuflPar=-1, DnKontrAufl=4, DnDiffD6D4=30, "
                            "DnDiffD7D4=-1, DnAbkV20=26, DnAbAnode20='Mo', DnAbFilter20='Mo', DnMoOD=150, "
                            "DnMoDosis=520, DnMomAs=-100 where DnID=10"));
        // A daily test on every day of March; day 3 is 0,21 off the
        // reference, day 4 0,20; day 5 has no mAs; days 2 and 31 have
        // artefact notes; the test of day 31 is late in the evening.
        for (int d = 1; d <= 31; ++d) {
            const int od = d == 3 ? 161 : d == 4 ? 160 : 140;
            const double when = day(2026, 3, d) + (d == 31 ? 0.999 : 0.4);
            const QString art = d == 2 ? QStringLiteral("'Streifen links'")
                              : d == 31 ? QStringLiteral("'Staub'") : QStringLiteral("null");
            exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdmAs, DdKorrStufe, DdFVSteps, "
                                "DdArtefakte, DdKassettenNr, DdDeleted) values (%1, 10, %2, %3, %4, 1, %5, %6, "
                                "'C1', 0)")
                     .arg(100 + d)
                     .arg(when, 0, 'f', 6)
                     .arg(od)
                     .arg(d == 5 ? QStringLiteral("-100") : QStringLiteral("3000"))
                     .arg(wedge(20, 335))
                     .arg(art));
        }
        // Not on the sheet: the first of April, a deleted test, a test of a
        // deleted reference.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values "
                            "(140, 10, %1, 999, 0), (141, 10, %2, 998, 1), (142, 12, %2, 997, 0)")
                 .arg(day(2026, 4, 1))
                 .arg(day(2026, 3, 10) + 0.5));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values (12, 1, %1, 140, 1)")
                 .arg(day(2026, 2, 1)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwAlSteps, DwOrtsAuflSenk, DwOrtsAuflPar, "
                            "DwKontrAufl, DwKomp20OD, DwKomp40OD, DwKomp60OD, DwKomp260OD, DwDeleted) values "
                            "(200, 10, %1, %2, 11, -1, 5, 130, 145, -1, 160, 0), "
                            "(201, 10, %3, null, -1, -1, -1, -1, -1, -1, -1, 0)")
                 .arg(day(2026, 3, 2))
                 .arg(hexBytes(QlInt16Bytes({50, 80, 120, -1})))
                 .arg(day(2026, 3, 9)));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values "
                            "(2, 1, 'V', 0), (3, 1, 'W', 0), (4, 1, 'X', 0)"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values "
                            "(20, 2, %1, 150, 0), (30, 3, %1, 150, 0), (31, 3, %2, 150, 0)")
                 .arg(day(2026, 1, 1))
                 .arg(day(2026, 3, 15)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwDeleted) values (210, 20, %1, 0)")
                 .arg(day(2026, 3, 16)));
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values "
                            "(300, 30, %1, 150, 0), (310, 31, %2, 150, 0)")
                 .arg(day(2026, 3, 2))
                 .arg(day(2026, 3, 16)));
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmomAs, DmoDosis, DmoSichtFunktion, "
                            "DmoOD, DmoBemerkung, DmoDeleted) values "
                            "(400, 10, %1, 2500, 510, 0, 151, null, 0), "
                            "(401, 10, %2, -100, 530, 1, -1, 'Zeile eins\nZeile zwei\nZeile drei', 0), "
                            "(402, 10, %3, 2500, 500, 0, 150, null, 0), "
                            "(403, 30, %4, 2500, 500, 0, 150, null, 0), "
                            "(404, 31, %5, 2500, 500, 0, 150, null, 0), "
                            "(405, 30, %6, 2500, 500, 0, 150, null, 1)")
                 .arg(day(2026, 1, 15))
                 .arg(day(2026, 2, 15))
                 .arg(day(2025, 12, 10))
                 .arg(day(2026, 1, 20))
                 .arg(day(2026, 4, 1))
                 .arg(day(2024, 6, 1)));
    }


    void CleanupFixture()
    {
        LC = nullptr;
        m_lc.reset();
    }
};

} // namespace dinprint

#endif
