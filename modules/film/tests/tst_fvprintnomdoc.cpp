// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "fvfeatures.h"
#include "fvprintnomdoc.h"
#include "fvvalues.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <memory>

using namespace Korv;

// The documentation page of a reference-value determination. Fixture:
//   configuration 10 (location "Raum 4" / "Keller", machine "M-100", 90 s)
//   previous reference values 100 (1 Jan 2024, emulsion "E-1", targets
//     feature 8 = 1,20 and feature 9 = 1,50) with measurements 2000, 2001
//   new reference values 101 (1 Mar 2024, emulsion "E-2") with 2010..2012
// Every reference record has speed step 10 and contrast steps 14 - 10; a
// measurement with strip base + 10 i has feature 8 = base + 100 and feature
// 9 = 0,40. Bases: previous 10, 12; new 20, 23, 25.
class TestFVPrintNomDoc : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;

    static void exec(const QString &sql) { QlDatabase::execSql(QStringLiteral("Quil3"), sql); }
    static QString num(double v) { return QString::number(v, 'f', 6); }
    static double day(int y, int m, int d, int h = 0) { return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, 0))); }

    static QString hex(const QByteArray &bytes) { return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex())); }

    static QString strip(int base)
    {
        TFVSteps steps;
        for (int i = 0; i < TFVSteps::Count; ++i)
            steps.SetSteps(i, base + 10 * i);
        return hex(steps.ToBytes());
    }

    static QString fixedSteps()
    {
        TFVFixedSteps fs;
        fs.fill(-1);
        fs[FVSpeedStepIndex] = 10;
        fs[FVContrastStepIndex] = 14;
        fs[FVSpeedStepCopyIndex] = 10;
        return hex(FVValuesToBytes(fs.data(), int(fs.size())));
    }

    static QString targets(int f8, int f9)
    {
        std::array<int16_t, 12> t;
        t.fill(-1);
        t[7] = int16_t(f8);
        t[8] = int16_t(f9);
        return hex(FVValuesToBytes(t.data(), 12));
    }

    static void addAct(int id, int nomId, int base, int dayOfMonth, int month)
    {
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                            "values (%1, %2, 10, %3, 1, %4, 0)")
                 .arg(id)
                 .arg(nomId)
                 .arg(num(day(2024, month, dayOfMonth, 8)))
                 .arg(strip(base)));
    }

    static void addDoc(int actId, int parent, int overlap, int dayOfMonth, int month)
    {
        const double nomDate = parent == 100 ? day(2024, 1, 1) : day(2024, 3, 1);
        exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, NdActDate) "
                            "values (101, %1, %2, %3, %4, %5)")
                 .arg(overlap)
                 .arg(actId)
                 .arg(parent)
                 .arg(num(nomDate))
                 .arg(num(day(2024, month, dayOfMonth, 8))));
    }

    static void addOverlapFixture()
    {
        addAct(2000, 100, 10, 2, 2);
        addAct(2001, 100, 12, 3, 2);
        addAct(2010, 101, 20, 2, 3);
        addAct(2011, 101, 23, 3, 3);
        addAct(2012, 101, 25, 4, 3);
        for (auto [act, parent, d, m] : {std::tuple{2000, 100, 2, 2}, {2001, 100, 3, 2}, {2010, 101, 2, 3},
                                          {2011, 101, 3, 3}, {2012, 101, 4, 3}})
            addDoc(act, parent, 1, d, m);
    }

    // Texts the page draws, with their position in paper millimetres
    // (printable area at 20, 15 of a landscape A4 sheet).
    struct PageText
    {
        QPointF at;
        QString text;
    };

    static QList<PageText> draw(TFVNomDocPrintout &printout)
    {
        TQlRecordingCanvas recording(QSize(297, 210), 1, 3);
        TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(20, 15, 267, 180));
        printout.PrintPage(canvas, 1, printout.CalcPageCount());
        QList<PageText> texts;
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Text)
                texts.append({op.points.value(0), op.text});
        return texts;
    }

    static QStringList textsOf(const QList<PageText> &texts)
    {
        QStringList result;
        for (const PageText &t : texts)
            result.append(t.text);
        return result;
    }

    // The texts of one table row (top at y mm of the printable area) from
    // left to right.
    static QStringList row(const QList<PageText> &texts, double y)
    {
        QList<PageText> hits;
        for (const PageText &t : texts)
            if (qAbs(t.at.y() - (15 + y)) < 0.01)
                hits.append(t);
        std::sort(hits.begin(), hits.end(), [](const PageText &a, const PageText &b) { return a.at.x() < b.at.x(); });
        return textsOf(hits);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        LoadGermanTexts(m_lc);
        KontFixSteps = 2;
        InstName = QStringLiteral("Klinik Nord");
        InstAddr1 = QStringLiteral("Hafenstr. 1");
    }

    void cleanupTestCase()
    {
        UnloadTexts(m_lc);
        QlDatabase::closeAll();
    }

    void init()
    {
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvnomdoc"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CLocation, CMachine, CDevTime, "
                            "CDeleted) values (10, 1, 'Film A', 1, 'Raum 4' || char(13, 10) || 'Keller', 'M-100', "
                            "'90', 0)"));
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NFSteps, NTarget, NEmulsion, NExpir, NDeleted) "
                            "values (100, 10, %1, %3, %4, 'E-1', %5, 0), (101, 10, %2, %3, %6, 'E-2', NULL, 0)")
                 .arg(num(day(2024, 1, 1)))
                 .arg(num(day(2024, 3, 1)))
                 .arg(fixedSteps())
                 .arg(targets(120, 150))
                 .arg(num(day(2024, 6, 30)))
                 .arg(targets(-1, -1)));
    }

    // Overlapping means: both packs, sums, means and the new targets
    // 1,20 + 1,23 - 1,11 = 1,32 and 1,50 + 0,40 - 0,40 = 1,50.
    void overlapPage()
    {
        addOverlapFixture();

        TFVNomDocPrintout printout;
        printout.NomID = 101;
        QCOMPARE(printout.CalcPageCount(), 1);
        QVERIFY(printout.Overlap());
        QCOMPARE(printout.Previous().actIds, (QVector<int32_t>{2000, 2001}));
        QCOMPARE(printout.New().actIds, (QVector<int32_t>{2010, 2011, 2012}));
        QCOMPARE(printout.Previous().sum8, 222);
        QCOMPARE(printout.New().sum8, 368);
        QCOMPARE(printout.New().Mean8(), 123);   // 122,67 rounded before the target is formed
        QCOMPARE(printout.NewTarget8(), 132);
        QCOMPARE(printout.NewTarget9(), 150);

        const QList<PageText> texts = draw(printout);
        const QStringList all = textsOf(texts);
        for (const QString &t : {QStringLiteral("Seite 1/1"), QStringLiteral("Ermittlung der Bezugswerte"),
                                 QStringLiteral("Klinik Nord"), QStringLiteral("Hafenstr. 1"), QStringLiteral("Raum 4"),
                                 QStringLiteral("Keller"), QStringLiteral("M-100"), QStringLiteral("90 s"),
                                 QStringLiteral("Institut:"), QStringLiteral("Ort:"), QStringLiteral("E-1"),
                                 QStringLiteral("E-2"), QStringLiteral("30.06.2024")})
            QVERIFY2(all.contains(t), qPrintable(t));
        QVERIFY(!all.contains(QStringLiteral("Institut::")));

        // R = 82: rows at 86, 90, 94; results from 126.
        QCOMPARE(row(texts, 86), (QStringList{"1. Messung", "02.02.2024", "1,10", "10", "02.03.2024", "1,20", "10",
                                              "02.02.2024", "0,40", "14 - 10", "02.03.2024", "0,40", "14 - 10"}));
        QCOMPARE(row(texts, 94), (QStringList{"3. Messung", "04.03.2024", "1,25", "10", "04.03.2024", "0,40", "14 - 10"}));
        QCOMPARE(row(texts, 126), (QStringList{"Summe", "2,22", "3,68", "0,80", "1,20"}));
        QCOMPARE(row(texts, 130), (QStringList{"Mittelwert", "1,11", "1,23", "0,40", "0,40"}));
        QCOMPARE(row(texts, 134), (QStringList{"Bisheriger Bezugswert", "1,20", "1,50"}));
        QCOMPARE(row(texts, 146), (QStringList{"Neuer Bezugswert", "1,32", "1,50"}));
    }

    // Without overlap all rows are the new pack; more than ten measurements
    // print ten rows but all count; a row whose measurement is gone is
    // skipped.
    void newPackOnly()
    {
        for (int i = 0; i < 12; ++i) {
            addAct(2100 + i, 101, 20 + i, 2 + i, 3);
            addDoc(2100 + i, 101, 0, 2 + i, 3);
        }
        addDoc(2999, 101, 0, 20, 3);   // measurement no longer there

        TFVNomDocPrintout printout;
        printout.NomID = 101;
        printout.CalcPageCount();
        QVERIFY(!printout.Overlap());
        QVERIFY(printout.Previous().actIds.isEmpty());
        QCOMPARE(printout.New().actIds.size(), 13);
        QCOMPARE(printout.New().lines.size(), 12);
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += 120 + i;
        QCOMPARE(printout.New().sum8, sum);
        QCOMPARE(printout.New().Mean8(), 126);   // 125,5 half to even

        const QList<PageText> texts = draw(printout);
        const QStringList all = textsOf(texts);
        QCOMPARE(all.count(QStringLiteral("10. Messung")), 1);
        QVERIFY(!all.contains(QStringLiteral("11. Messung")));
        QVERIFY(!all.contains(QStringLiteral("Neuer Bezugswert")));
        QVERIFY(!all.contains(QStringLiteral("Bisherige Emulsion:")));
        QVERIFY(all.contains(QStringLiteral("Neue Emulsion:")));
        QVERIFY(all.contains(QStringLiteral("M-100")));   // processor from the new pack
        QCOMPARE(row(texts, 126), (QStringList{"Summe", "---", QStringLiteral("15,06"), "---", "4,80"}));
        QCOMPARE(row(texts, 130), (QStringList{"Mittelwert", "---", "1,26", "---", "0,40"}));
    }

    // The preview form in landscape, rendered for a look.
    void previewImage()
    {
        addOverlapFixture();
        TFVPrintNomDocForm form;
        form.Printout().NomID = 101;
        TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
        preview->CalcPageCount();
        QCOMPARE(preview->PageCount(), 1);
        QVERIFY(preview->PaperSize().width() > preview->PaperSize().height());
        const QImage image = preview->PageImage(1, 4.0);
        QVERIFY(!image.isNull());
        const QString folder = qEnvironmentVariableIsSet("QL_PRINT_SAMPLES") ? qEnvironmentVariable("QL_PRINT_SAMPLES")
                                                                             : m_home.path();
        QVERIFY(image.save(folder + QStringLiteral("/nomdoc.png")));
    }
};

QTEST_MAIN(TestFVPrintNomDoc)
#include "tst_fvprintnomdoc.moc"
