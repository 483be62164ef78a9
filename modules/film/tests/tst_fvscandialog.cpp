// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include "qldateedit.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "denso.h"
#include "fvdialogsettings.h"
#include "fvnav.h"
#include "fvscandialog.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "filmfixture_film.h"
#include "testutil_film.h"

#include <functional>
#include <memory>

using namespace Korv;
using namespace filmfixture;

// Checks the way of a 22-value density strip from a densitometer response or typed texts into its
// row in the database. The tests work on the rows that init() inserts again before every run: a
// TFVNav loads them, a TFVScanChoice names the destination, filled by hand or by the dialog, and
// the assign functions store the strip there. The outcome is read back from the tables, past the
// navigator, and the navigator's own position is checked as well. The dialog tests look at which
// destinations are offered for the rows present and at what Return and Escape leave behind. The
// metatype declaration lets TFVScanMode travel through QTest data columns.
Q_DECLARE_METATYPE(TFVScanMode)

// Assigning a scanned or typed strip to its destination, and the dialog that
// asks for it. Fixture:
//   group    1 "Labor"
//   configs  10 "Film A" (steps 10 + i), 11 "Film B" (no reference values)
//   refs     of 10: 100 (1 Mar 2024), 101 (1 Jan 2024, no measurements)
//   meas.    of 100: 1000 (2 Mar 2024 08:00 #1), 1001 (2 Mar 09:00 #2),
//            steps 30 + i
//   singles  1 "Probe" (steps 50 + i)
// New keys start at 5000. The texts are German, the locale German.
class TestFVScanDialog : public QObject, protected TFilmGermanHome
{
    Q_OBJECT

private:

    // A day number as SQL text, exactly.
    static QString num(double v) { return QString::number(v, 'f', 10); }

    // A strip of 22 values base + i as the hex literal of its column.
    static QString stepsHex(int base)
    {
        // Goes through TFVSteps itself, so the fixture has the byte layout the record classes
        // read. Base 10 gives the values 10 to 31.
        TFVSteps steps;
        for (int i = 0; i < TFVSteps::Count; ++i)
            steps.SetSteps(i, base + i);
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(steps.ToBytes().toHex()));
    }

    // The index in the result is the step number, with base plus fog at 0, so the list has 22
    // entries and can be compared as a whole.
    static QVector<int> values(const TFVSteps &steps)
    {
        QVector<int> result;
        for (int i = 0; i < TFVSteps::Count; ++i)
            result.append(steps.GetSteps(i));
        return result;
    }

    // The stored steps of a row, read through its record class.
    static QVector<int> storedSteps(const QString &table, int id)
    {
        // Opens the table anew on each call, so the test sees what is stored and not what a
        // navigator still holds in memory.
        QlTable t(QStringLiteral("Quil3"), table);
        t.open();
        // An unknown key gives an empty list. Comparing that with 22 values fails the test
        // cleanly, but at() on it is out of range, so use at() only for rows that exist.
        if (!t.findKey({id}))
            return {};
        // The table name selects the record class. Any name other than these two is read as a
        // single measurement, so a further table needs its own branch here.
        if (table == QLatin1String("fvact")) {
            TFVAct act;
            act.ReadFields(t);
            return values(act.Steps());
        }
        if (table == QLatin1String("fvcomb")) {
            TFVComb comb;
            comb.ReadFields(t);
            return values(comb.Compar());
        }
        TFVSingle single;
        single.ReadFields(t);
        return values(single.Steps());
    }

    // What the densitometer sends: steps 1..21 = 100 + 5 i.
    static TFVScanStrip scannedStrip(int base)
    {
        // Step 0 is not filled in the response: base plus fog comes in separately as base, where
        // -1 stands for none. The last value is 100 + 5 * 21 = 205.
        TResponse response;
        response.Kind = dcGetSteps;
        for (int i = 1; i < TFVSteps::Count; ++i)
            response.Steps[i] = int16_t(100 + 5 * i);
        return FVStripFromResponse(response, base);
    }

    // Repeats the formula of scannedStrip(), so the two must change together. Only step 0 is a
    // parameter, because it may be the base passed in, the value already stored or -1.
    static QVector<int> expectedSteps(int step0)
    {
        QVector<int> expected{step0};
        for (int i = 1; i < TFVSteps::Count; ++i)
            expected.append(100 + 5 * i);
        return expected;
    }

    // Rows marked as deleted are counted too, so a count changes only when a row is really added
    // or removed.
    static int rowCount(const char *table)
    {
        return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt();
    }

private slots:
    // If the home cannot be started, QTest skips the test functions, none of which could work
    // without the database.
    void initTestCase() { QVERIFY(StartHome()); }

    void cleanupTestCase() { StopFixture(); }

    void init()
    {
        // QTest calls init() for every data row, not just once per test function. Clearing comes
        // first because the rows below use fixed keys, and leftovers from the previous run would
        // collide with them.
        ClearFilmTables();
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Labor', 0)"));
        // Film B gets NULL for its comparison steps, so a strip stored there without a base has no
        // old base to keep.
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CCompar, CFilmkind, CDeleted) values "
                            "(10, 1, 'Film A', %1, 1, 0), (11, 1, 'Film B', NULL, 1, 0)")
                 .arg(stepsHex(10)));
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NDeleted) values (100, 10, %1, 0), "
                            "(101, 10, %2, 0)")
                 .arg(num(day(2024, 3, 1)))
                 .arg(num(day(2024, 1, 1))));
        // The last argument fills both %3, so the two measurements start with the same steps, 30
        // to 51. A strip written to the wrong one therefore shows up as a changed value.
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) values "
                            "(1000, 100, 10, %1, 1, %3, 0), (1001, 100, 10, %2, 2, %3, 0)")
                 .arg(num(day(2024, 3, 2, 8)))
                 .arg(num(day(2024, 3, 2, 9)))
                 .arg(stepsHex(30)));
        exec(QStringLiteral("insert into fvezm (EmID, EmName, EmDate, EmTime, EmSteps, EmFilmkind, EmDeleted) "
                            "values (1, 'Probe', %1, 0, %2, 1, 0)")
                 .arg(num(day(2024, 2, 10)))
                 .arg(stepsHex(50)));
    }

    // ---- Storing a strip

    void assign_data()
    {
        QTest::addColumn<TFVScanMode>("mode");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("step0");

        // A base of -1 means that none was measured. What step 0 then holds depends on the
        // destination: measurement 1000 keeps its 30, while configuration 11 had nothing stored
        // and stays at -1.
        QTest::newRow("new measurement, with base density") << smNewAct << 25 << "fvact" << 5000 << 25;
        QTest::newRow("existing measurement, not the current one") << smAct << 27 << "fvact" << 1000 << 27;
        QTest::newRow("existing measurement keeps its base without one") << smAct << -1 << "fvact" << 1000 << 30;
        QTest::newRow("comparison steps of a configuration") << smComb << -1 << "fvcomb" << 11 << -1;
        QTest::newRow("new single measurement") << smNewSingle << 21 << "fvezm" << 5000 << 21;
        QTest::newRow("existing single measurement") << smSingle << 22 << "fvezm" << 1 << 22;
    }

    void assign()
    {
        QFETCH(TFVScanMode, mode);
        QFETCH(int, base);
        QFETCH(QString, table);
        QFETCH(int, id);
        QFETCH(int, step0);

        TFVNav nav(QStringLiteral("QuilDB"));
        // The navigator opens on the later measurement, while the choice below names 1000. The
        // strip must follow the choice and not the current position.
        QCOMPARE(nav.ActID(), 1001);
        TFVScanChoice choice;
        choice.Mode = mode;
        // Configuration 11 is the target only for comparison steps. The other modes need 10, to
        // which reference values 100 belong.
        choice.CombID = mode == smComb ? 11 : 10;
        choice.NomID = 100;
        // The keys of an existing measurement and single measurement are set in every mode, so the
        // modes that create a record must not overwrite these rows.
        choice.ActID = 1000;
        choice.SingleID = 1;
        choice.ActDate = day(2024, 3, 2, 15, 30);
        choice.SingleName = QStringLiteral("Scan Montag");
        // Deliberately different from ActDate: a new measurement is dated by the choice, a new
        // single measurement by this time. Equal values would hide a mix-up.
        const double now = day(2024, 6, 3, 10);

        QVERIFY(FVAssignScan(nav, choice, scannedStrip(base), now));
        // No edit may be left pending in the navigator once the strip has been assigned.
        QVERIFY(!nav.HasChanged());
        QCOMPARE(storedSteps(table, id), expectedSteps(step0));
        // The navigator stands on the destination.
        const TFVDataLevel level = table == QLatin1String("fvact")   ? dlAct
                                   : table == QLatin1String("fvcomb") ? dlComb
                                                                      : dlSingle;
        QCOMPARE(nav.Record(level)->ID(), id);
        // The other measurement of the day is untouched.
        QCOMPARE(storedSteps(QStringLiteral("fvact"), 1001).at(5), 35);

        if (mode == smNewAct) {
            QCOMPARE(scalar(QStringLiteral("select AFkNID from fvact where AID=5000")).toInt(), 100);
            QCOMPARE(scalar(QStringLiteral("select AFkCID from fvact where AID=5000")).toInt(), 10);
            // Numbers 1 and 2 of 2 March 2024 are taken by the fixture, so the new measurement of
            // that day gets 3.
            QCOMPARE(scalar(QStringLiteral("select ANumber from fvact where AID=5000")).toInt(), 3);
            QCOMPARE(nav.ActRec()->Date(), choice.ActDate);
        }
        if (mode == smNewSingle) {
            QCOMPARE(nav.SingleRec()->Name(), QStringLiteral("Scan Montag"));
            QCOMPARE(nav.SingleRec()->FilmKind(), 1);
            QCOMPARE(nav.SingleRec()->Date(), now);
        }
    }

    // A destination that is gone (deleted, or chosen under another
    // reference value) gets nothing, and no other record gets the strip.
    void assignToMissingDestination_data()
    {
        QTest::addColumn<TFVScanMode>("mode");
        QTest::addColumn<int>("nomId");
        QTest::addColumn<int>("actId");
        QTest::newRow("deleted measurement") << smAct << 100 << 1000;
        QTest::newRow("reference values deleted") << smNewAct << 100 << 1000;
        QTest::newRow("measurement of other reference values") << smAct << 101 << 1000;
    }

    void assignToMissingDestination()
    {
        QFETCH(TFVScanMode, mode);
        QFETCH(int, nomId);
        QFETCH(int, actId);
        TFVNav nav(QStringLiteral("QuilDB"));
        // The start of the row name selects the preparation, so renaming a data row can silently
        // change what it tests. The third row matches neither branch: nothing is deleted, but
        // measurement 1000 belongs to reference values 100, not 101.
        if (QByteArray(QTest::currentDataTag()).startsWith("deleted"))
            exec(QStringLiteral("update fvact set adeleted=1 where aid=1000"));
        if (QByteArray(QTest::currentDataTag()).startsWith("reference"))
            exec(QStringLiteral("update fvnom set ndeleted=1 where nid=100"));
        // The deletions went to the database by plain SQL after the navigator had loaded its rows,
        // so it has to read both levels again before the assignment.
        nav.Refresh(dlNom);
        nav.Refresh(dlAct);
        TFVScanChoice choice;
        choice.Mode = mode;
        choice.CombID = 10;
        choice.NomID = nomId;
        choice.ActID = actId;
        choice.ActDate = day(2024, 3, 2, 15);
        // Deleting only sets a flag, so the count still includes the deleted row, and any
        // difference afterwards means that a measurement was created.
        const int acts = rowCount("fvact");

        QVERIFY(!FVAssignScan(nav, choice, scannedStrip(25), day(2024, 6, 3)));
        QVERIFY(!nav.HasChanged());
        QCOMPARE(rowCount("fvact"), acts);
        // 31 is the fixture value 30 + 1; the strip would have left 105. The row can be read even
        // when it is marked as deleted.
        QCOMPARE(storedSteps(QStringLiteral("fvact"), 1000).at(1), 31);
        QCOMPARE(storedSteps(QStringLiteral("fvact"), 1001).at(1), 31);
    }

    // ---- Typed densities

    void typedStrip_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QVector<int>>("expected");

        QStringList steps21;
        QVector<int> expected21{-1};
        for (int i = 1; i <= 21; ++i) {
            // Builds texts ending in 9 hundredths: i = 2 gives "0,29" and 29, i = 10 gives "1,09"
            // and 109, i = 21 gives "2,19" and 219. Such values catch truncation: 0.29 * 100 in
            // double is slightly below 29 and would be cut to 28.
            steps21.append(QStringLiteral("%1,%2").arg(i / 10).arg(i % 10 * 10 + 9, 2, 10, QChar(u'0')));
            expected21.append(i / 10 * 100 + i % 10 * 10 + 9);
        }
        QTest::newRow("21 steps, exact hundredths") << steps21 << expected21;

        QStringList withBase = steps21;
        // With 22 texts the first one is base plus fog, and the others move up by one place. The
        // blanks around it must not matter.
        withBase.prepend(QStringLiteral(" 0,29 "));
        QVector<int> expectedBase = expected21;
        expectedBase[0] = 29;
        QTest::newRow("base plus fog first") << withBase << expectedBase;

        QStringList gaps = steps21;
        // These 21 texts have no base, so text index n belongs to step n + 1: the gaps at 2, 3 and
        // 4 are expected at steps 3, 4 and 5, and the rounded text at 5 is expected at step 6.
        gaps[2] = QString();
        gaps[3] = QStringLiteral("*");
        gaps[4] = QStringLiteral("-,--");
        gaps[5] = QStringLiteral("1,005");
        QVector<int> expectedGaps = expected21;
        expectedGaps[3] = expectedGaps[4] = expectedGaps[5] = -1;
        expectedGaps[6] = 100;   // half to even
        QTest::newRow("empty and no-value texts, rounding") << gaps << expectedGaps;
    }

    void typedStrip()
    {
        QFETCH(QStringList, texts);
        QFETCH(QVector<int>, expected);
        const TFVScanStrip strip = FVStripFromTexts(texts);
        QVector<int> got;
        for (int16_t v : strip.Steps)
            got.append(v);
        QCOMPARE(got, expected);
    }

    void typedInvalidDensity_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << 5 << "1,2x" << "Stufe 5: \"1,2x\" ist kein gültiger Dichtewert.";
        QTest::newRow("negative") << 21 << "-0,50" << "Stufe 21: \"-0,50\" ist kein gültiger Dichtewert.";
        // 400,00 would be 40000 hundredths, more than the 32767 an int16_t can hold.
        QTest::newRow("beyond the range") << 1 << "400,00" << "Stufe 1: \"400,00\" ist kein gültiger Dichtewert.";
        // In the German locale the comma separates decimals, so the point must be refused and not
        // be read as 1,25 or 125.
        QTest::newRow("separator of another locale") << 7 << "1.25"
                                                     << "Stufe 7: \"1.25\" ist kein gültiger Dichtewert.";
        QTest::newRow("base plus fog") << 0 << "abc" << "Grundschleier: \"abc\" ist kein gültiger Dichtewert.";
    }

    // An invalid text stops the whole strip before anything is created or
    // overwritten, and says which step and text were wrong.
    void typedInvalidDensity()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, message);
        // All 22 texts are given, so the index is the step number and index 0 is base plus fog,
        // which the message names by word instead of by number.
        QStringList texts(22, QStringLiteral("1,00"));
        texts[index] = text;

        TFVNav nav(QStringLiteral("QuilDB"));
        TFVScanChoice choice;
        choice.Mode = smNewAct;
        choice.CombID = 10;
        choice.NomID = 100;
        choice.ActDate = day(2024, 3, 2, 15);
        const int acts = rowCount("fvact");
        try {
            FVAssignTypedScan(nav, choice, texts, day(2024, 6, 3));
            QFAIL("an invalid density was accepted");
        } catch (const QlException &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(rowCount("fvact"), acts);
        // The counter still stands at the first new key, so the texts are checked before a key is
        // even drawn.
        QCOMPARE(scalar(QStringLiteral("select ntaid from fvnum")).toInt(), 5000);
        QVERIFY(!nav.HasChanged());
        QCOMPARE(nav.ActID(), 1001);
    }

    void typedStripIsStored()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        TFVScanChoice choice;
        choice.Mode = smAct;
        choice.CombID = 10;
        choice.NomID = 100;
        choice.ActID = 1001;
        // 21 texts mean no base, so texts[0] is step 1 and ends up at stored index 1 as 29.
        QStringList texts(21, QStringLiteral("2,35"));
        texts[0] = QStringLiteral("0,29");
        QVERIFY(FVAssignTypedScan(nav, choice, texts, day(2024, 6, 3)));
        const QVector<int> stored = storedSteps(QStringLiteral("fvact"), 1001);
        QCOMPARE(stored.at(0), 30);   // no base typed: kept
        QCOMPARE(stored.at(1), 29);
        QCOMPARE(stored.at(21), 235);
    }

    void wrongNumberOfTexts()
    {
        // Only 21 texts, or 22 with base plus fog, make a strip; 20 could not be matched to steps.
        QVERIFY_THROWS_EXCEPTION(QlException, FVStripFromTexts(QStringList(20, QStringLiteral("1,00"))));
    }

    // ---- The dialog

    void dialogOffersWhatExists()
    {
        // The dialog is given the address of this navigator, so it is declared first and outlives
        // the dialog.
        TFVNav mainNav(QStringLiteral("QuilDB"));
        TFVNewScanDialog dialog;
        dialog.SetSourceNav(&mainNav);
        dialog.SetProposal(smAct);
        dialog.show();
        QVERIFY(dialog.Nav());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Scanergebnis"));
        auto *radio3 = dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton3"));
        QCOMPARE(radio3->text(), QStringLiteral("bestehenden Messwert überschreiben"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(i))->isEnabled());
        QVERIFY(radio3->isChecked());
        auto *nomList = dialog.findChild<TQlLevelList *>(QStringLiteral("NomList"));
        auto *actList = dialog.findChild<TQlLevelList *>(QStringLiteral("ActList"));
        QCOMPARE(nomList->currentText(), QStringLiteral("01.03.2024"));
        QCOMPARE(actList->CurrentID(), 1001);
        shoot(&dialog, QStringLiteral("fvscandialog"));

        // The list is filled when it drops down; choosing the reference
        // values without measurements takes the overwrite choice away.
        nomList->showPopup();
        // The older reference values come first: 101 of 1 January stands before 100 of 1 March.
        QCOMPARE(nomList->count(), 2);
        QCOMPARE(nomList->itemData(0).toInt(), 101);
        nomList->hidePopup();
        // Emitting the signal stands in for the user's pick, so the test does not depend on mouse
        // positions in the popup.
        emit nomList->Chosen(101);
        QCOMPARE(dialog.Nav()->NomID(), 101);
        QVERIFY(!radio3->isEnabled());
        QVERIFY(!actList->isEnabled());
        // When the checked choice becomes unavailable, the dialog falls back to the first button,
        // which stores the comparison steps of the configuration.
        QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton1"))->isChecked());
        QCOMPARE(dialog.Mode(), smComb);

        // Browsing in the dialog never moves the caller's navigator.
        QCOMPARE(mainNav.NomID(), 100);
        QCOMPARE(mainNav.ActID(), 1001);

        auto *combList = dialog.findChild<TQlLevelList *>(QStringLiteral("CombList"));
        emit combList->Chosen(11);
        // Configuration 11 has no reference values, so a new measurement has nothing to belong to.
        // The choice then reports NomID as -1, while the single measurement's key is still filled
        // in.
        QVERIFY(!dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->isEnabled());
        const TFVScanChoice choice = dialog.Choice();
        QCOMPARE(choice.Mode, smComb);
        QCOMPARE(choice.CombID, 11);
        QCOMPARE(choice.NomID, -1);
        QCOMPARE(choice.SingleID, 1);
    }

    void dialogWithoutConfigurations()
    {
        // The rows are removed before the navigator is created, so it opens on empty tables.
        // init() brings them back for the next test.
        exec(QStringLiteral("delete from fvcomb"));
        exec(QStringLiteral("delete from fvezm"));
        TFVNav mainNav(QStringLiteral("QuilDB"));
        TFVNewScanDialog dialog;
        dialog.SetSourceNav(&mainNav);
        dialog.SetProposal(smNewAct);
        dialog.show();
        for (int i = 1; i <= 5; ++i) {
            auto *radio = dialog.findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(i));
            // A new single measurement is the one destination that needs no existing record, so
            // button 4 must win over the proposed smNewAct.
            QCOMPARE(radio->isEnabled(), i == 4);
            QCOMPARE(radio->isChecked(), i == 4);
        }
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->isEnabled());
        QVERIFY(!dialog.findChild<TQlDateEdit *>(QStringLiteral("QLDateTimePicker1"))->isEnabled());
        shoot(&dialog, QStringLiteral("fvscandialog-empty"));
    }

    void dialogChoiceDateAndName()
    {
        TFVNewScanDialog dialog;
        auto *date = dialog.findChild<TQlDateEdit *>(QStringLiteral("QLDateTimePicker1"));
        auto *time = dialog.findChild<TQlDateEdit *>(QStringLiteral("QLDateTimePicker2"));
        QCOMPARE(date->date(), QDate::currentDate());
        // Date and time are entered before show(), so opening the dialog must not reset them. The
        // choice joins the two pickers into one value, 2 March 2024 15:30.
        date->setDate(QDate(2024, 3, 2));
        time->setTime(QTime(15, 30));
        dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("Probe 2"));
        dialog.show();   // a navigator of its own on QuilDB
        const TFVScanChoice choice = dialog.Choice();
        QCOMPARE(choice.ActDate, day(2024, 3, 2, 15, 30));
        QCOMPARE(choice.SingleName, QStringLiteral("Probe 2"));
        QCOMPARE(choice.CombID, 10);
        QCOMPARE(choice.Mode, smNewAct);   // the layout's proposal
    }

    // Escape cancels with nothing stored; Return confirms, the strip is
    // stored and the pickers are kept in the dialog settings.
    void runDialogByKeyboard()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        const int singles = rowCount("fvezm");
        // Has to be set up before the call below, which returns only after the dialog has been
        // closed.
        whenModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        QCOMPARE(FVRunScanDialog(nullptr, nav, smNewSingle, scannedStrip(20)), smNone);
        QCOMPARE(rowCount("fvezm"), singles);
        QCOMPARE(nav.SingleID(), 1);

        whenModal([](QWidget *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
            name->setFocus();
            name->setText(QStringLiteral("Tastatur"));
            // The key goes to the name field and not to the dialog, as it does when a user
            // finishes typing and presses Return.
            QTest::keyClick(name, Qt::Key_Return);
        });
        QCOMPARE(FVRunScanDialog(nullptr, nav, smNewSingle, scannedStrip(20)), smNewSingle);
        QCOMPARE(rowCount("fvezm"), singles + 1);
        QCOMPARE(nav.SingleRec()->Name(), QStringLiteral("Tastatur"));
        // SingleID() is the key of the new row, because the navigator moves to the record it has
        // just stored.
        QCOMPARE(storedSteps(QStringLiteral("fvezm"), nav.SingleID()), expectedSteps(20));

        QlRegistry registry;
        QVERIFY(registry.openKey(TDialogSettings::KeyPath(QStringLiteral("NewScanDiag")), false));
        QVERIFY(registry.valueExists(QStringLiteral("QLDateTimePicker1")));
    }

    // ---- The single-measurement dialog

    void singleNameDialog_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new") << true << "Neue Einzelmessung";
        QTest::newRow("change") << false << "Einzelmessung ändern";
    }

    void singleNameDialog()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, caption);
        TFVSingleNameDialog dialog;
        dialog.SetIsNew(isNew);
        dialog.SetName(QStringLiteral("Probe"));
        // The same past date is passed in both cases. A new measurement shows today's date
        // instead, while a change keeps the stored date and time to the minute.
        dialog.SetDateTime(day(2023, 12, 24, 18, 45));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.Name(), QStringLiteral("Probe"));
        if (isNew) {
            QCOMPARE(QlTDateTime::toDate(dialog.DateTime()), QDate::currentDate());
            shoot(&dialog, QStringLiteral("fvsinglenamedialog"));
        } else {
            QCOMPARE(dialog.DateTime(), day(2023, 12, 24, 18, 45));
        }
    }
};

// Creates the application object the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestFVScanDialog)
#include "tst_fvscandialog.moc"
