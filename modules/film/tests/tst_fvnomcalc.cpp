// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "fvfeatures.h"
#include "fvnav.h"
#include "fvnomcalc.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <memory>
#include <vector>

using namespace Korv;

// The determination of reference values from chosen measurements.
//
// The strips are shifts of reference strip A (base plus fog 0.20, see
// tst_fvfeatures.cpp), whose features with key points 2.00/0.25 and
// 0.40/0.10 and fixed steps 5 (speed) and 9 (contrast) are
//   20, 363, 235, 239, 80, 239, 133, 110, 135.
// A shift of the whole strip by s keeps features 3 to 7 and adds s to 1, 2
// and 8. Means are worked out by hand below each case.

namespace {

using Values = QVector<int>;

const Values StripA = {20,  22,  25,  35,  60,  110, 140, 175, 210, 245, 275,
                       300, 320, 335, 345, 350, 355, 358, 360, 361, 362, 363};

Values shifted(int by, Values values = StripA)
{
    for (int &v : values)
        v += by;
    return values;
}

TFVFixedSteps fixedSteps(int speed, int contrast)
{
    TFVFixedSteps f;
    FVClearFixedSteps(f);
    f[FVSpeedStepIndex] = int16_t(speed);
    f[FVContrastStepIndex] = int16_t(contrast);
    f[FVSpeedStepCopyIndex] = int16_t(speed);
    return f;
}

TFVFixedSteps standardKPoints()
{
    TFVFixedSteps k;
    k.fill(-1);
    k[6] = 200;
    k[7] = 25;
    k[12] = 40;
    k[13] = 10;
    return k;
}

TFVFixedSteps noKPoints()
{
    TFVFixedSteps k;
    k.fill(-1);
    return k;
}

Values valuesOf(const TFVFeatures &features)
{
    Values v;
    for (int i = 0; i < TFVFeatures::Count; ++i)
        v << features.GetFeatures(i);
    return v;
}

Values valuesOf(const TFVFixedSteps &steps)
{
    return Values(steps.begin(), steps.end());
}

TFVFeatures targetOf(const Values &values)
{
    TFVFeatures f;
    for (int i = 0; i < values.size(); ++i)
        f.SetFeatures(i, values.at(i));
    return f;
}

// Measurements owned by the test; the determination takes pointers.
class Acts
{
public:
    const TFVAct *add(int32_t id, int32_t parent, double date, const Values &steps)
    {
        auto act = std::make_unique<TFVAct>();
        act->SetID(id);
        act->SetParentID(parent);
        act->SetDate(date);
        for (int i = 0; i < steps.size(); ++i)
            act->Steps().SetSteps(i, steps.at(i));
        m_acts.push_back(std::move(act));
        return m_acts.back().get();
    }

private:
    std::vector<std::unique_ptr<TFVAct>> m_acts;
};

} // namespace

// Lets a failed comparison of documentation rows show them.
char *toString(const TFVNomDocRow &row)
{
    return QTest::toString(QStringLiteral("(nom %1, overlap %2, act %3, parent %4, nom date %5, act date %6)")
                               .arg(row.nomId)
                               .arg(row.overlap)
                               .arg(row.actId)
                               .arg(row.parentNomId)
                               .arg(row.nomDate, 0, 'f', 6)
                               .arg(row.actDate, 0, 'f', 6));
}

class TestFVNomCalc : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void exec(const QString &sql) { QlDatabase::execSql(QStringLiteral("Quil3"), sql); }

    static QVariant scalar(const QString &sql)
    {
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0).value();
    }

    static double day(int y, int m, int d, int h = 0)
    {
        return QlTDateTime::fromDate(QDate(y, m, d)) + h / 24.0;
    }

    static QString stepsHex(const Values &values)
    {
        TFVSteps steps;
        for (int i = 0; i < values.size(); ++i)
            steps.SetSteps(i, values.at(i));
        return hexOf(steps.ToBytes());
    }

    static void insertNom(int nid, int cid, double date, const QString &emulsion, const TFVFeatures &target,
                          const TFVFixedSteps &fs)
    {
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NEmulsion, NTarget, NFSteps, NDeleted) "
                            "values (%1, %2, %3, '%4', %5, %6, 0)")
                 .arg(nid)
                 .arg(cid)
                 .arg(QString::number(date, 'g', 17))
                 .arg(emulsion, hexOf(target.ToBytes()), hexOf(FVValuesToBytes(fs.data(), 24))));
    }

    static void insertAct(int aid, int nid, int cid, double date, const Values &steps)
    {
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                            "values (%1, %2, %3, %4, 1, %5, 0)")
                 .arg(aid)
                 .arg(nid)
                 .arg(cid)
                 .arg(QString::number(date, 'g', 17))
                 .arg(stepsHex(steps)));
    }

    // The stored reference value nid.
    static std::unique_ptr<TFVNom> storedNom(int nid)
    {
        QlTable table(QStringLiteral("Quil3"), QStringLiteral("fvnom"));
        table.open();
        if (!table.findKey({nid}))
            return nullptr;
        auto nom = std::make_unique<TFVNom>();
        nom->ReadFields(table);
        return nom;
    }

    // The fvnomdoc rows of a determination, ordered by measurement.
    static QList<TFVNomDocRow> docRows(int nid)
    {
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:nid: order by NdFkAID"));
        q.setParam(0, nid);
        q.open();
        QList<TFVNomDocRow> rows;
        for (q.first(); !q.eof(); q.next())
            rows.append({q.fieldByName(QStringLiteral("NdFkNID")).asInteger(),
                         int16_t(q.fieldByName(QStringLiteral("NdOverlap")).asInteger()),
                         q.fieldByName(QStringLiteral("NdFkAID")).asInteger(),
                         q.fieldByName(QStringLiteral("NdParentNID")).asInteger(),
                         q.fieldByName(QStringLiteral("NdNomDate")).asTDateTime(),
                         q.fieldByName(QStringLiteral("NdActDate")).asTDateTime()});
        return rows;
    }

    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name));
    }

    // The standard input: current reference value 20 of 1 Mar 2024 with
    // fixed steps (6, 10); previous 10 of 1 Jan 2024 with targets 1.20 and
    // 1.40 for features 8 and 9 and fixed steps (5, 9).
    static TFVNomCalcInput standardInput()
    {
        TFVNomCalcInput input;
        input.current.nomId = 20;
        input.current.nomDate = day(2024, 3, 1);
        input.current.fixedSteps = fixedSteps(6, 10);
        input.previous.nomId = 10;
        input.previous.nomDate = day(2024, 1, 1);
        input.previous.target = targetOf({-1, -1, -1, -1, -1, -1, -1, 120, 140, -1, -1, -1});
        input.previous.fixedSteps = fixedSteps(5, 9);
        input.kPoints = standardKPoints();
        input.kontFixSteps = 2;
        return input;
    }

    //   group 1, configuration 11 (film type 1):
    //     reference 100 (1 Jan 2024, emulsion "E-100"): targets 8 = 1.20,
    //       9 = 1.40, fixed steps (5, 9); measurements 1001 (A + 0.50,
    //       the oldest, not preselected), 1002 .. 1004 (A);
    //     reference 101 (1 Mar 2024, "E-101"): fixed steps (6, 10);
    //       measurements 1011 (A + 0.04), 1012 (A + 0.05).
    //   configuration 12: reference 200 alone, measurements 2001 (A + 0.01),
    //     2002 (A + 0.02).
    static void setUpDialogData()
    {
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvnomdoc"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Gruppe', 0)"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CDeleted) values "
                            "(11, 1, 'A-Maschine', 1, 0), (12, 1, 'B-Maschine', 1, 0)"));
        insertNom(100, 11, day(2024, 1, 1), QStringLiteral("E-100"),
                  targetOf({-1, -1, -1, -1, -1, -1, -1, 120, 140, -1, -1, -1}), fixedSteps(5, 9));
        insertNom(101, 11, day(2024, 3, 1), QStringLiteral("E-101"), TFVFeatures(), fixedSteps(6, 10));
        insertNom(200, 12, day(2024, 2, 1), QStringLiteral("E-200"), TFVFeatures(), fixedSteps(-1, -1));
        insertAct(1001, 100, 11, day(2024, 1, 2), shifted(50));
        insertAct(1002, 100, 11, day(2024, 1, 3), StripA);
        insertAct(1003, 100, 11, day(2024, 1, 4), StripA);
        insertAct(1004, 100, 11, day(2024, 1, 5), StripA);
        insertAct(1011, 101, 11, day(2024, 3, 2, 8), shifted(4));
        insertAct(1012, 101, 11, day(2024, 3, 2, 9), shifted(5));
        insertAct(2001, 200, 12, day(2024, 2, 2), shifted(1));
        insertAct(2002, 200, 12, day(2024, 2, 3), shifted(2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        TFVFixedSteps k = standardKPoints();
        for (int16_t &v : k)
            if (v < 0)
                v = 0;
        exec(QStringLiteral("insert into fvfilm (FID, FFilmname, FFSteps) values (1, 'Standard', %1)")
                 .arg(hexOf(FVValuesToBytes(k.data(), 24))));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void init() { KontFixSteps = 2; }

    // ---- Means.
    void roundMean_data()
    {
        QTest::addColumn<int>("sum");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("mean");
        QTest::newRow("exact") << 12 << 3 << 4;
        QTest::newRow("below half") << 10 << 3 << 3;
        QTest::newRow("above half") << 11 << 3 << 4;
        QTest::newRow("half to even, down") << 41 << 2 << 20;
        QTest::newRow("half to even, up") << 43 << 2 << 22;
        QTest::newRow("half of 1") << 1 << 2 << 0;
        QTest::newRow("nothing to divide by") << 5 << 0 << 5;
    }

    void roundMean()
    {
        QFETCH(int, sum);
        QFETCH(int, n);
        QTEST(FVRoundMean(sum, n), "mean");
    }

    // A step counts only where a strip holds it, and every sum is divided
    // by the number of strips.
    void stepMeans()
    {
        const Values a = {20, 100, -1, 10, 0, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 300};
        const Values b = {21, -1, -1, 11, 0, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 301};
        const Values c = {22, 101, -1, -1, 0, 31, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 302};
        TFVStepSums sums{};
        for (const Values &strip : {a, b, c}) {
            TFVSteps steps;
            for (int i = 0; i < strip.size(); ++i)
                steps.SetSteps(i, strip.at(i));
            FVAddSteps(sums, steps);
        }
        FVDivideSteps(sums, 3);
        // 63/3; 201/3 = 67 although one strip lacks it; nothing; 21/3; 0
        // does not count; 91/3 = 30.33; 903/3.
        QCOMPARE(sums[0], 21);
        QCOMPARE(sums[1], 67);
        QCOMPARE(sums[2], 0);
        QCOMPARE(sums[3], 7);
        QCOMPARE(sums[4], 0);
        QCOMPARE(sums[5], 30);
        QCOMPARE(sums[21], 301);
    }

    // Computed feature k (index k) is summed where the reference value keeps
    // it (index k - 1); index 0 of a computed container is no feature.
    void featureSums()
    {
        TFVFeatures computed;
        computed.SetFeatures(0, 999);
        computed.SetFeatures(1, 20);
        computed.SetFeatures(3, 235);
        computed.SetFeatures(8, -1);
        computed.SetFeatures(9, 0);
        TFVFeatureSums sums{};
        FVAddFeatures(sums, computed);
        FVAddFeatures(sums, computed);
        FVDivideFeatures(sums, 2);
        QCOMPARE(Values(sums.begin(), sums.end()), Values({20, 0, 235, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }

    // ---- The current pack alone.
    void currentPackAlone()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.current.acts = {acts.add(201, 20, day(2024, 3, 2, 8), shifted(1)),
                              acts.add(202, 20, day(2024, 3, 2, 9), shifted(2))};
        const TFVNomCalcResult result = FVCalcNomValues(input);

        QVERIFY(!result.overlap);
        // Mean steps A + 1.5, each rounded to even: base plus fog 0.22, step
        // 5 1.12 (nearest to 1.22: speed step 5), step 9 2.46, step 10 2.76
        // (2.62 lies 0.14 from step 10, 0.16 from step 9: contrast step 10).
        QVERIFY(result.fixedStepsChanged);
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(5, 10)));
        // Features 1: 21.5 -> 22; 2: 364.5 -> 364; 8: (111 + 112) / 2 =
        // 111.5 -> 112; 9: D(10) - D(5) = 165 in both; 10 to 12 no value.
        QCOMPARE(valuesOf(result.target), Values({22, 364, 235, 239, 80, 239, 133, 112, 165, -1, -1, -1}));
        QCOMPARE(result.docRows,
                 QVector<TFVNomDocRow>({{20, 0, 201, 20, day(2024, 3, 1), day(2024, 3, 2, 8)},
                                        {20, 0, 202, 20, day(2024, 3, 1), day(2024, 3, 2, 9)}}));
    }

    // "vorgegebene Stufen": the reference value's own fixed steps (6, 10).
    void currentPackWithGivenSteps()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.useGivenSteps = true;
        input.current.acts = {acts.add(201, 20, 0, shifted(1)), acts.add(202, 20, 0, shifted(2))};
        const TFVNomCalcResult result = FVCalcNomValues(input);
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(6, 10)));
        // 8: D(6) = 141, 142 -> 141.5 -> 142; 9: D(10) - D(6) = 135.
        QCOMPARE(valuesOf(result.target), Values({22, 364, 235, 239, 80, 239, 133, 142, 135, -1, -1, -1}));
    }

    // Missing values are divided by all measurements; a feature no
    // measurement has (no key points: no gradients) has no target.
    void currentPackWithMissingValues()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.kPoints = noKPoints();
        Values noStep21 = StripA;
        noStep21[21] = -1;
        input.current.acts = {acts.add(201, 20, 0, StripA), acts.add(202, 20, 0, StripA),
                              acts.add(203, 20, 0, noStep21)};
        const TFVNomCalcResult result = FVCalcNomValues(input);
        // Feature 2: (363 + 363) / 3 = 242. Mean step 21 is 242 as well, so
        // the fixed steps stay (5, 9).
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(5, 9)));
        QCOMPARE(valuesOf(result.target), Values({20, 242, 235, -1, 80, -1, -1, 110, 135, -1, -1, -1}));
    }

    // ---- Overlapping measurement.
    void overlap()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.previous.acts = {acts.add(101, 10, day(2024, 2, 27), StripA),
                               acts.add(102, 10, day(2024, 2, 28), StripA)};
        input.current.acts = {acts.add(201, 20, day(2024, 3, 2), shifted(4)),
                              acts.add(202, 20, day(2024, 3, 3), shifted(5))};
        const TFVNomCalcResult result = FVCalcNomValues(input);

        QVERIFY(result.overlap);
        // The previous pack's fixed steps (5, 9) go over to the current one.
        QVERIFY(result.fixedStepsChanged);
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(5, 9)));
        // Previous means: 8 = 110, 9 = 135. Current: 8 = (114 + 115) / 2 =
        // 114.5 -> 114, 9 = 135; 1 = 24.5 -> 24, 2 = 367.5 -> 368.
        // Target 8 = 120 + 114 - 110 = 124; target 9 = 140 + 135 - 135 = 140.
        QCOMPARE(valuesOf(result.target), Values({24, 368, 235, 239, 80, 239, 133, 124, 140, -1, -1, -1}));
        const double prevDate = day(2024, 1, 1), curDate = day(2024, 3, 1);
        QCOMPARE(result.docRows, QVector<TFVNomDocRow>({{20, 1, 101, 10, prevDate, day(2024, 2, 27)},
                                                        {20, 1, 102, 10, prevDate, day(2024, 2, 28)},
                                                        {20, 1, 201, 20, curDate, day(2024, 3, 2)},
                                                        {20, 1, 202, 20, curDate, day(2024, 3, 3)}}));
    }

    void overlapWithGivenSteps()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.useGivenSteps = true;
        input.previous.acts = {acts.add(101, 10, 0, StripA), acts.add(102, 10, 0, StripA)};
        input.current.acts = {acts.add(201, 20, 0, shifted(4)), acts.add(202, 20, 0, shifted(5))};
        const TFVNomCalcResult result = FVCalcNomValues(input);
        // The current pack is judged by its own fixed steps (6, 10), the
        // previous by its (5, 9): current 8 = D(6) + 4.5 -> 144, previous 110:
        // 120 + 144 - 110 = 154; 9 = 135 in both packs.
        QVERIFY(!result.fixedStepsChanged);
        QCOMPARE(valuesOf(result.target), Values({24, 368, 235, 239, 80, 239, 133, 154, 140, -1, -1, -1}));
    }

    // Features 8 and 9 need a value in both packs and a previous target;
    // any other feature without value in the current pack has none.
    void overlapWithMissingValues()
    {
        Acts acts;
        const QList<const TFVAct *> previous = {acts.add(101, 10, 0, StripA), acts.add(102, 10, 0, StripA)};
        const QList<const TFVAct *> current = {acts.add(201, 20, 0, shifted(4)), acts.add(202, 20, 0, shifted(5))};

        TFVNomCalcInput noSpeedStep = standardInput();
        noSpeedStep.previous.acts = previous;
        noSpeedStep.current.acts = current;
        noSpeedStep.previous.fixedSteps = fixedSteps(-1, 9);   // the previous pack has no 8 and 9
        noSpeedStep.kPoints = noKPoints();
        QCOMPARE(valuesOf(FVCalcNomValues(noSpeedStep).target),
                 Values({24, 368, 235, -1, 80, -1, -1, -1, -1, -1, -1, -1}));

        TFVNomCalcInput noTarget9 = standardInput();
        noTarget9.previous.acts = previous;
        noTarget9.current.acts = current;
        noTarget9.previous.target.SetFeatures(8, -1);
        QCOMPARE(valuesOf(FVCalcNomValues(noTarget9).target),
                 Values({24, 368, 235, 239, 80, 239, 133, 124, -1, -1, -1, -1}));
    }

    // Previous-pack measurements alone would wipe every target.
    void noCurrentMeasurement()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        QVERIFY_THROWS_EXCEPTION(QlException, FVCalcNomValues(input));
        input.previous.acts = {acts.add(101, 10, 0, StripA)};
        QVERIFY_THROWS_EXCEPTION(QlException, FVCalcNomValues(input));
    }

    // ---- Documentation rows.
    void nomDocReplacesTheRowsOfOneReferenceValue()
    {
        exec(QStringLiteral("delete from fvnomdoc"));
        const double d = day(2024, 3, 1);
        FVWriteNomDoc(QStringLiteral("QuilDB"), 7,
                      {{7, 0, 1, 7, d, d + 1}, {7, 0, 2, 7, d, d + 2}, {7, 0, 3, 7, d, d + 3}});
        FVWriteNomDoc(QStringLiteral("QuilDB"), 8, {{8, 1, 4, 6, d - 30, d + 4}});
        QCOMPARE(docRows(7).size(), 3);

        const QVector<TFVNomDocRow> second = {{7, 1, 5, 6, d - 30, d - 1}, {7, 1, 6, 7, d, d + 6}};
        FVWriteNomDoc(QStringLiteral("QuilDB"), 7, second);
        QCOMPARE(docRows(7), second);
        QCOMPARE(docRows(8), QList<TFVNomDocRow>({{8, 1, 4, 6, d - 30, d + 4}}));
    }

    // ---- The dialog on the navigator (fixture: setUpDialogData).
    void dialogWithPreviousPack()
    {
        setUpDialogData();
        TFVNav source(QStringLiteral("QuilDB"));
        QCOMPARE(source.NomID(), 101);

        TFVNomCalcDialog dialog;
        dialog.SetSourceNav(&source);
        dialog.FormShow();

        QCOMPARE(dialog.Label8->text(), storedNom(100)->DisplayName());
        QCOMPARE(dialog.Label9->text(), QStringLiteral("E-100"));
        QCOMPARE(dialog.Label10->text(), storedNom(101)->DisplayName());
        QCOMPARE(dialog.Label11->text(), QStringLiteral("E-101"));
        QCOMPARE(dialog.ListBox1->count(), 4);
        QCOMPARE(dialog.ListBox2->count(), 2);
        // The last three of the previous pack, all (fewer than three) of the
        // current one.
        QList<bool> selected;
        for (int i = 0; i < 4; ++i)
            selected << dialog.ListBox1->item(i)->isSelected();
        QCOMPARE(selected, QList<bool>({false, true, true, true}));
        QVERIFY(dialog.ListBox2->item(0)->isSelected() && dialog.ListBox2->item(1)->isSelected());
        QVERIFY(dialog.CheckBox1->isEnabled());
        QVERIFY(dialog.Button1->isEnabled());

        dialog.show();
        saveScreenshot(&dialog, QStringLiteral("fvnomcalc-dialog.png"));

        QVERIFY(dialog.Calculate());
        // Previous pack A x 3 with (5, 9): 8 = 110, 9 = 135; current A + 4,
        // A + 5: as in overlap(): 124 and 140.
        const std::unique_ptr<TFVNom> nom = storedNom(101);
        QCOMPARE(valuesOf(nom->Target()), Values({24, 368, 235, 239, 80, 239, 133, 124, 140, -1, -1, -1}));
        QCOMPARE(valuesOf(nom->FixedSteps()), valuesOf(fixedSteps(5, 9)));
        const double prevDate = day(2024, 1, 1), curDate = day(2024, 3, 1);
        QCOMPARE(docRows(101), QList<TFVNomDocRow>({{101, 1, 1002, 100, prevDate, day(2024, 1, 3)},
                                                    {101, 1, 1003, 100, prevDate, day(2024, 1, 4)},
                                                    {101, 1, 1004, 100, prevDate, day(2024, 1, 5)},
                                                    {101, 1, 1011, 101, curDate, day(2024, 3, 2, 8)},
                                                    {101, 1, 1012, 101, curDate, day(2024, 3, 2, 9)}}));
        // The previous reference value and the caller's navigator stay.
        QCOMPARE(valuesOf(storedNom(100)->FixedSteps()), valuesOf(fixedSteps(5, 9)));
        QCOMPARE(source.NomID(), 101);

        // A second run from the current pack alone replaces the rows.
        for (int i = 0; i < 4; ++i)
            dialog.ListBox1->item(i)->setSelected(false);
        dialog.ListBox2->item(1)->setSelected(false);
        QVERIFY(dialog.Calculate());
        QCOMPARE(docRows(101), QList<TFVNomDocRow>({{101, 0, 1011, 101, curDate, day(2024, 3, 2, 8)}}));
        // One strip A + 4: 1.24 lies 0.10 from step 5 (1.14) and 0.20 from
        // step 6: speed step 5; 2.64 lies 0.15 from both step 9 (2.49) and
        // step 10 (2.79): contrast step 9, the lower.
        QCOMPARE(valuesOf(storedNom(101)->FixedSteps()), valuesOf(fixedSteps(5, 9)));
        QCOMPARE(valuesOf(storedNom(101)->Target()),
                 Values({24, 367, 235, 239, 80, 239, 133, 114, 135, -1, -1, -1}));
    }

    void dialogWithoutPreviousPack()
    {
        setUpDialogData();
        TFVNav source(QStringLiteral("QuilDB"));
        source.GotoID(dlComb, 12);
        QCOMPARE(source.NomID(), 200);

        TFVNomCalcDialog dialog;
        dialog.SetSourceNav(&source);
        dialog.FormShow();
        QVERIFY(dialog.Label8->text().isEmpty());
        QVERIFY(dialog.Label9->text().isEmpty());
        QCOMPARE(dialog.ListBox1->count(), 0);
        QCOMPARE(dialog.Label11->text(), QStringLiteral("E-200"));
        QCOMPARE(dialog.ListBox2->count(), 2);

        QVERIFY(dialog.Calculate());
        // As currentPackAlone(): A + 1 and A + 2.
        const std::unique_ptr<TFVNom> nom = storedNom(200);
        QCOMPARE(valuesOf(nom->Target()), Values({22, 364, 235, 239, 80, 239, 133, 112, 165, -1, -1, -1}));
        QCOMPARE(valuesOf(nom->FixedSteps()), valuesOf(fixedSteps(5, 10)));
        QCOMPARE(docRows(200).size(), 2);
        QCOMPARE(docRows(200).first().overlap, int16_t(0));
    }

    // Berechnen needs a measurement of the current pack.
    void calculateNeedsACurrentMeasurement()
    {
        setUpDialogData();
        TFVNav source(QStringLiteral("QuilDB"));
        TFVNomCalcDialog dialog;
        dialog.SetSourceNav(&source);
        dialog.FormShow();
        dialog.ListBox2->clearSelection();
        QVERIFY(!dialog.Button1->isEnabled());
        dialog.ListBox2->item(1)->setSelected(true);
        QVERIFY(dialog.Button1->isEnabled());
        dialog.ListBox2->clearSelection();
        QVERIFY_THROWS_EXCEPTION(QlException, dialog.Calculate());
        // Nothing was written.
        QCOMPARE(docRows(101).size(), 0);
        QCOMPARE(valuesOf(storedNom(101)->FixedSteps()), valuesOf(fixedSteps(6, 10)));
    }
};

QTEST_MAIN(TestFVNomCalc)
#include "tst_fvnomcalc.moc"
