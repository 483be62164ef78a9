// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "fvnav.h"
#include "fvnomcalc.h"
#include "korveltglobals.h"
#include "nomcalcfixture_film.h"

#include <memory>

using namespace Korv;
using namespace nomcalcfixture;

// The dialog that determines a reference value's targets and fixed steps from
// the measurements chosen on the navigator (the strips: nomcalcfixture_film.h).

class TestFVNomCalc : public QObject, protected nomcalcfixture::TNomCalcFixture
{
    Q_OBJECT

private:
    static void insertNom(int nid, int cid, double date, const QString &emulsion, const TFVFeatures &target,
                          const TFVFixedSteps &fs)
    {
        // Only %4 stands in quotes, so hexOf has to yield a complete SQL literal, and the emulsion
        // text must not contain a quote. Seventeen significant digits bring a double back
        // unchanged, which the exact date comparisons in docRows rely on.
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
        // The table is opened anew on each call, so the result shows what the dialog has stored,
        // not an earlier copy. An unknown id gives null; the tests dereference the result at once
        // and so must pass a seeded id.
        QlTable table(QStringLiteral("Quil3"), QStringLiteral("fvnom"));
        table.open();
        if (!table.findKey({nid}))
            return nullptr;
        auto nom = std::make_unique<TFVNom>();
        nom->ReadFields(table);
        return nom;
    }

    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        // Without the variable nothing is saved. A failing QVERIFY marks the test as failed but
        // returns only from this helper, so the calling test runs on.
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name));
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
        // All five tables are emptied so that each test starts from the same rows whatever ran
        // before. fvnomdoc is not refilled: rows found there later come from Calculate.
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvnomdoc"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Gruppe', 0)"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CDeleted) values "
                            "(11, 1, 'A-Maschine', 1, 0), (12, 1, 'B-Maschine', 1, 0)"));
        // Targets are given in hundredths by position, so 120 in eighth place is 1.20; -1 marks a
        // position without a value.
        insertNom(100, 11, day(2024, 1, 1), QStringLiteral("E-100"),
                  targetOf({-1, -1, -1, -1, -1, -1, -1, 120, 140, -1, -1, -1}), fixedSteps(5, 9));
        // The later date in the same configuration makes 100 the previous pack of 101. The steps
        // (6, 10) differ from the (5, 9) that the calculations store, so a missing write would
        // show.
        insertNom(101, 11, day(2024, 3, 1), QStringLiteral("E-101"), TFVFeatures(), fixedSteps(6, 10));
        insertNom(200, 12, day(2024, 2, 1), QStringLiteral("E-200"), TFVFeatures(), fixedSteps(-1, -1));
        // The large shift makes a wrong selection visible: with this strip included, the mean of
        // the four would lie 0.125 above A.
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
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }

    // KontFixSteps is a global shared by the tests, so it is set again before each one.
    void init() { KontFixSteps = 2; }

    // ---- The dialog on the navigator (fixture: setUpDialogData).
    void dialogWithPreviousPack()
    {
        setUpDialogData();
        TFVNav source(QStringLiteral("QuilDB"));
        QCOMPARE(source.NomID(), 101);

        TFVNomCalcDialog dialog;
        // The navigator has to be set before FormShow, which fills the labels and lists and makes
        // the preselection; no visible window is needed for that.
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
        // Worked through: the previous pack measures 110 and 135 against its targets 120 and 140,
        // a correction of +10 and +5. The current strips have 1.14 and 1.15 at step 5, mean 114.5,
        // and a contrast of 135. That gives 124.5, stored as 124, and 140.
        QCOMPARE(valuesOf(nom->Target()), Values({24, 368, 235, 239, 80, 239, 133, 124, 140, -1, -1, -1}));
        QCOMPARE(valuesOf(nom->FixedSteps()), valuesOf(fixedSteps(5, 9)));
        const double prevDate = day(2024, 1, 1), curDate = day(2024, 3, 1);
        // The second field is 1 in all five rows, those of the current pack included, because the
        // previous pack took part. Measurement 1001 is missing since it was not selected.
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
        // With the previous pack left out there is no correction: 114 is the strip's 1.14 at step
        // 5, and 135 is 2.49 - 1.14. The 124 and 140 stored by the first run have no influence.
        QCOMPARE(valuesOf(storedNom(101)->Target()),
                 Values({24, 367, 235, 239, 80, 239, 133, 114, 135, -1, -1, -1}));
    }

    void dialogWithoutPreviousPack()
    {
        setUpDialogData();
        TFVNav source(QStringLiteral("QuilDB"));
        // Moving to the configuration also moves the navigator to its only reference value, 200,
        // which has no predecessor there.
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
        // The strips have 1.11 and 1.12 at step 5, mean 111.5, stored as 112. Halves go to the
        // even neighbour, as 124.5 became 124 in the test above. The contrast is step 10 minus
        // step 5, 2.75 - 1.10 = 1.65; the shift of a strip cancels out in it.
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
        // Only the current pack's list is cleared. The three preselected measurements of the
        // previous pack stay selected, so the button must depend on ListBox2 alone.
        dialog.ListBox2->clearSelection();
        QVERIFY(!dialog.Button1->isEnabled());
        dialog.ListBox2->item(1)->setSelected(true);
        QVERIFY(dialog.Button1->isEnabled());
        dialog.ListBox2->clearSelection();
        // Calling Calculate directly goes past the disabled button, so the method has to check the
        // selection itself, and it must throw before its first write.
        QVERIFY_THROWS_EXCEPTION(QlException, dialog.Calculate());
        // Nothing was written.
        QCOMPARE(docRows(101).size(), 0);
        QCOMPARE(valuesOf(storedNom(101)->FixedSteps()), valuesOf(fixedSteps(6, 10)));
    }
};

// The dialog's widgets need a QApplication, which QTEST_MAIN creates here; the guiless variant
// would not do.
QTEST_MAIN(TestFVNomCalc)
#include "tst_fvnomcalc.moc"
