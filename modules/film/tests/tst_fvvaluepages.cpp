// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include "filmfixture_film.h"
#include "fvfeatures.h"
#include "qldatetext.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fvtrendchart.h"
#include "fvvaluepages.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <memory>

using namespace Korv;
using namespace filmfixture;

// The value pages on a small fixture: configuration 11 (film type 1 with the
// standard key points), reference value 100 and one measurement of strip A
// (base plus fog 0.20), whose features with fixed steps (5, 9) are
//   20, 363, 235, 239, 80, 239, 133, 110, 135.

class TestFVValuePages : public QObject, protected TFilmGermanHome
{
    Q_OBJECT


    // Targets, plus and minus by feature (index = feature - 1):
    //   1 D min      0.20 +0.05 -0.05   value 0.20: inside
    //   2 D 21       3.50 +0.10 -0.10   value 3.63: above by 0.03
    //   3 LE         2.35  none  none   never coloured
    //   4 LK         no target          nothing to compare
    //   5 rel. speed 0.85 +0.05 -0.05   value 0.80: deviation = -minus, inside
    //   6 mean grad  2.50 +0.05  none   value 2.39: below, but no lower limit
    //   7 toe grad   1.20 +0.05 -0.05   value 1.33: above
    //   8 speed idx  1.20  none +0.05   value 1.10: below, no lower limit (minus -1)
    //   9 contrast   1.35 +0.00 -0.00   value 1.35: exactly on target
    static void setUpData(double expire)
    {
        // Tests in this class start here, with null expiry when expire is 0. The film
        // configuration itself comes from StoreStandardFilm in initTestCase, so changes a test
        // makes to fvnom or fvact must not be relied on by the next one.
        StoreMachineConfig({"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"});
        // The lists hold hundredths for feature slots 1 to 12, with -1 for no value, so target 350
        // is 3.50. The last three slots stay at -1 because the configuration has nine features.
        // The date fills %1 first and one call with several strings then fills %2 to %6. An expiry
        // is written with 17 digits so that the double comes back unchanged.
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NEmulsion, NTarget, NPlus, NMinus, NFSteps, "
                            "NExpir, NTemp, NDeleted) values (100, 11, %1, 'E-100', %2, %3, %4, %5, %6, 31.5, 0)")
                 .arg(day(2024, 1, 1))
                 .arg(featuresHex({20, 350, 235, -1, 85, 250, 120, 120, 135, -1, -1, -1}),
                      featuresHex({5, 10, -1, 5, 5, 5, 5, -1, 0, -1, -1, -1}),
                      featuresHex({5, 10, -1, 5, 5, -1, 5, -1, 0, -1, -1, -1}),
                      fixedStepsHex(fixedSteps(5, 9)),
                      expire > 0 ? QString::number(expire, 'g', 17) : QStringLiteral("null")));
        // AFkNID ties the measurement to reference value 100, whose targets and tolerances it is
        // judged by. The added 0.5 puts it at noon. Marks 5 is 1 + 4, two set boxes with an unset
        // one between their bits.
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ATemp, Amarks, ADeleted) "
                            "values (1001, 100, 11, %1, 1, %2, 30.5, 5, 0)")
                 .arg(day(2024, 1, 2) + 0.5)
                 .arg(stepsHex(StripA)));
    }

    // Compares what the user reads, already formatted, and not the number behind it.
    static QString cell(const QAbstractItemModel *model, int row, int column)
    {
        return model->data(model->index(row, column), Qt::DisplayRole).toString();
    }

    // Column 0 stands for the whole row here; the colours of the other columns are not looked at.
    static QColor background(const QAbstractItemModel *model, int row)
    {
        return model->data(model->index(row, 0), Qt::BackgroundRole).value<QColor>();
    }

    // Looks the row up by feature number, so that the tests do not depend on the order of the
    // rows.
    static int rowOf(const TFVFeatureModel *model, int feature)
    {
        for (size_t i = 0; i < model->Rows().size(); ++i)
            if (model->Rows()[i].Feature == feature)
                return int(i);
        // A caller must rule out -1 before it casts the result to size_t, where it would become a
        // huge index.
        return -1;
    }

    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        // The folder has to exist, since saving a pixmap does not create it. A failed QVERIFY
        // leaves just this helper: the failure is recorded, but the calling test runs on.
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name));
    }

private slots:
    void initTestCase()
    {
        // QVERIFY returns on failure, so the film is not stored without a working home, and Qt
        // Test then skips the test functions.
        QVERIFY(StartHome());
        StoreStandardFilm();
    }

    void cleanupTestCase() { StopFixture(); }

    // The deviation is value minus target in hundredths: feature 2 gives 363 - 350 = 13, shown as
    // 0,13. It is out because 13 exceeds the plus tolerance of 10.
    void measurementTable_data()
    {
        QTest::addColumn<int>("feature");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("deviation");
        QTest::addColumn<bool>("out");
        QTest::newRow("inside") << 1 << "0,20" << "0,20" << "0,00" << false;
        QTest::newRow("above") << 2 << "3,63" << "3,50" << "0,13" << true;
        QTest::newRow("no tolerances") << 3 << "2,35" << "2,35" << "0,00" << false;
        // Without a target there is no deviation either, so both cells show the no-value form
        // while the measured value still appears.
        QTest::newRow("no target") << 4 << "2,39" << "*,**" << "*,**" << false;
        // The limits belong to the permitted range: 80 - 85 = -5 equals the lower limit of -5 and
        // is not flagged.
        QTest::newRow("deviation equal to -minus") << 5 << "0,80" << "0,85" << "-0,05" << false;
        QTest::newRow("below without lower limit") << 6 << "2,39" << "2,50" << "-0,11" << false;
        QTest::newRow("toe above") << 7 << "1,33" << "1,20" << "0,13" << true;
        // A tolerance of -1 means no limit. Taken as a number it would turn 110 - 120 = -10 into a
        // violation.
        QTest::newRow("negative minus") << 8 << "1,10" << "1,20" << "-0,10" << false;
        // Zero, unlike -1, is a real tolerance, but a deviation of 0 does not go beyond it.
        QTest::newRow("zero tolerances, on target") << 9 << "1,35" << "1,35" << "0,00" << false;
    }

    // The measurement page: densities and features as text, the deviation
    // with its sign, the reddish row only out of tolerance.
    void measurementTable()
    {
        QFETCH(int, feature);
        QFETCH(QString, value);
        QFETCH(QString, target);
        QFETCH(QString, deviation);
        QFETCH(bool, out);
        // Runs once for each data row, so the records are written anew each time.
        setUpData(0);
        TFVNav nav(QStringLiteral("Quil3"));
        // Going to the configuration also selects its measurement, which the next line confirms
        // before the page is filled from the navigator.
        nav.GotoID(dlComb, 11);
        QCOMPARE(nav.ActID(), 1001);
        TFVValuePages pages;
        pages.ShowData(nav);

        const TFVFeatureModel *model = pages.ActFeatureModel();
        const int row = rowOf(model, feature);
        // Stops here if the feature is missing, because the row is used as an unsigned index
        // further down.
        QVERIFY(row >= 0);
        QCOMPARE(cell(model, row, 1), value);
        QCOMPARE(cell(model, row, 2), target);
        QCOMPARE(cell(model, row, 3), deviation);
        QCOMPARE(model->Rows()[size_t(row)].Out, out);
        // The shading alternates with the row's own Index, not with its position in the model. An
        // even row in tolerance is D0D0D0 and an odd one E0E0E0; out of tolerance the red part
        // rises to FF and the other two keep the value of that shade.
        const bool even = model->Rows()[size_t(row)].Index % 2 == 0;
        const QColor expected = out ? (even ? QColor(0xFF, 0xD0, 0xD0) : QColor(0xFF, 0xE0, 0xE0))
                                    : (even ? QColor(0xD0, 0xD0, 0xD0) : QColor(0xE0, 0xE0, 0xE0));
        QCOMPARE(background(model, row), expected);
    }

    // Densities, a missing density, the tolerance columns, marks, temperatures;
    // filling does not mark anything changed.
    void measurementPage()
    {
        setUpData(0);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVValuePages pages;
        // A fixed size gives the screenshots at the end the same dimensions from run to run.
        pages.resize(900, 600);
        pages.ShowData(nav);
        // Putting text into the boxes must not be taken for typing, or merely looking at a
        // measurement would leave it marked as changed.
        QVERIFY(!nav.HasChanged());

        const auto &steps = pages.ActStepEdits();
        // Object names count from 1 and the array from 0, so steps[21] is the box of the 22nd and
        // last density.
        QCOMPARE(steps[0]->objectName(), QStringLiteral("StepEdit1"));
        QCOMPARE(steps[0]->text(), QStringLiteral("0,20"));
        QCOMPARE(steps[21]->text(), QStringLiteral("3,63"));

        const TFVFeatureModel *features = pages.ActFeatureModel();
        QCOMPARE(int(features->Rows().size()), 9);
        // Columns 4 and 5 hold the plus and minus tolerances with their sign in front. The sign
        // stays even where the tolerance is missing.
        QCOMPARE(cell(features, rowOf(features, 3), 4), QStringLiteral("+ *,**"));
        QCOMPARE(cell(features, rowOf(features, 2), 4), QStringLiteral("+ 0,10"));
        QCOMPARE(cell(features, rowOf(features, 2), 5), QStringLiteral("- 0,10"));
        // The title is compared with the cached text of that number, so a reworded text does not
        // break the test.
        QCOMPARE(cell(features, 0, 0), m_lc->GetText(118));

        // The stored marks of 5 must tick two of these boxes and leave the middle one empty.
        QVERIFY(pages.findChild<QCheckBox *>(QStringLiteral("EntwArbeit"))->isChecked());
        QVERIFY(!pages.findChild<QCheckBox *>(QStringLiteral("EntwReg"))->isChecked());
        QVERIFY(pages.findChild<QCheckBox *>(QStringLiteral("FixArbeit"))->isChecked());
        // The measured and the reference temperature differ by one degree, so swapping the two
        // fields would be noticed.
        QCOMPARE(pages.findChild<QLineEdit *>(QStringLiteral("ActTempEdit"))->text(), QStringLiteral("30,5"));
        QCOMPARE(pages.findChild<QLabel *>(QStringLiteral("NomTempLabel"))->text(), QStringLiteral("31,5"));
        // The reference value was stored with a null expiry, which reads as dashes.
        QCOMPARE(pages.findChild<QLabel *>(QStringLiteral("ExpireLabel"))->text(), QStringLiteral("---"));
        QVERIFY(!nav.HasChanged());

        // The reference measurement of the configuration is empty: every
        // density and value reads as missing.
        const QLineEdit *compar = pages.findChild<QLineEdit *>(QStringLiteral("ComparEdit6"));
        // The box is truly empty and the asterisks are its placeholder, so they cannot be read
        // back as input.
        QCOMPARE(compar->text(), QString());
        QCOMPARE(compar->placeholderText(), QStringLiteral("*,**"));
        const TFVFeatureModel *comparFeatures = pages.ComparFeatureModel();
        // Needed before the next line: with no rows, the cell would come back as an empty string
        // and hide the real cause.
        QVERIFY(!comparFeatures->Rows().empty());
        QCOMPARE(cell(comparFeatures, 0, 1), QStringLiteral("*,**"));

        pages.PageControl()->setCurrentIndex(0);
        saveScreenshot(&pages, QStringLiteral("fvvaluepages-act.png"));
        // The other tab has to be made current before the second grab, since a tab widget shows
        // one page at a time.
        pages.PageControl()->setCurrentWidget(pages.NomPage());
        saveScreenshot(&pages, QStringLiteral("fvvaluepages-nom.png"));
    }

    // The reference temperature, also its no-value form, and the boxes'
    // no-value hints in the program language's notation; the pages shown
    // again after a switch of the language (as the window does) follow it.
    void noValueFormsFollowTheLanguage_data()
    {
        // The temperature column is SQL text and keeps its decimal point in either language; the
        // other three are what the page must show.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("temperatureHint");
        QTest::addColumn<QString>("densityHint");
        QTest::newRow("German") << "de" << "31.5" << "31,5" << "**,*" << "*,**";
        QTest::newRow("English") << "en" << "31.5" << "31.5" << "**.*" << "*.**";
        // A stored temperature of -1 means none and is shown in the same form as the empty box's
        // hint.
        QTest::newRow("German none") << "de" << "-1" << "**,*" << "**,*" << "*,**";
        QTest::newRow("English none") << "en" << "-1" << "**.*" << "**.*" << "*.**";
    }

    void noValueFormsFollowTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, temperature);
        QFETCH(QString, shown);
        QFETCH(QString, temperatureHint);
        QFETCH(QString, densityHint);
        // Set up before the first check, because a failing QCOMPARE returns at once. Without the
        // guard a failed English row would leave later tests, which expect decimal commas, in
        // English.
        const auto restore = qScopeGuard([] { QlSetProgramLanguage(QStringLiteral("de")); });
        setUpData(0);
        exec(QStringLiteral("update fvnom set NTemp=%1").arg(temperature));
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        // The pages are first built in the opposite language. For the German row they start in
        // English, so 31,5 can appear only if the second ShowData renews the text and the hints.
        QlSetProgramLanguage(language == QLatin1String("de") ? QStringLiteral("en") : QStringLiteral("de"));
        TFVValuePages pages;
        pages.ShowData(nav);
        QlSetProgramLanguage(language);
        pages.ShowData(nav);
        QCOMPARE(pages.findChild<QLabel *>(QStringLiteral("NomTempLabel"))->text(), shown);
        QCOMPARE(pages.findChild<QLineEdit *>(QStringLiteral("ActTempEdit"))->placeholderText(), temperatureHint);
        QCOMPARE(pages.ActStepEdits()[0]->placeholderText(), densityHint);
    }

    // An edit goes into the record and the table follows it.
    void editStepAndMarks()
    {
        setUpData(0);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVValuePages pages;
        pages.ShowData(nav);
        TDensityEdit *step = pages.ActStepEdits()[21];
        // Selecting first makes the typed text replace the old density instead of being added to
        // it.
        step->selectAll();
        QTest::keyClicks(step, QStringLiteral("abc"));
        // Letters are refused: the record keeps 363 and the navigator stays unchanged.
        QCOMPARE(nav.ActRec()->Steps().GetSteps(21), 363);
        QVERIFY(!nav.HasChanged());
        step->selectAll();
        QTest::keyClicks(step, QStringLiteral("3,55"));
        // The edit reaches the record as it is typed, without leaving the box or saving.
        QCOMPARE(nav.ActRec()->Steps().GetSteps(21), 355);
        QVERIFY(nav.HasChanged());
        const TFVFeatureModel *features = pages.ActFeatureModel();
        // Feature 2 takes its value from this last step. It was out at 363; now 355 - 350 = 5 lies
        // within the tolerance of 10, so the flag must clear as well.
        const int row = rowOf(features, 2);
        QCOMPARE(cell(features, row, 1), QStringLiteral("3,55"));
        QVERIFY(!features->Rows()[size_t(row)].Out);

        pages.findChild<QCheckBox *>(QStringLiteral("MaschWartung"))->click();
        // Clicking a box adds its own bit, here 16, and leaves the two stored ones alone.
        QCOMPARE(nav.ActRec()->Marks(), 1 + 4 + 16);
    }

    // Days are counted from the current date, so the rows stay valid whenever the test runs.
    void expiry_data()
    {
        QTest::addColumn<int>("daysFromToday");
        QTest::addColumn<bool>("red");
        QTest::newRow("passed") << -3 << true;
        // The expiry day itself still counts as valid; the warning starts the day after.
        QTest::newRow("today") << 0 << false;
        QTest::newRow("later") << 10 << false;
    }

    void expiry()
    {
        QFETCH(int, daysFromToday);
        QFETCH(bool, red);
        const QDate date = QDate::currentDate().addDays(daysFromToday);
        // A real date is greater than 0, so setUpData stores it instead of null.
        setUpData(QlTDateTime::fromDate(date));
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVValuePages pages;
        pages.ShowData(nav);
        const QLabel *label = pages.findChild<QLabel *>(QStringLiteral("ExpireLabel"));
        QCOMPARE(label->text(), QlDateText(date));
        // The colour is read from the style sheet, so a change in how the label is coloured needs
        // a change here too.
        QCOMPARE(label->styleSheet().contains(QStringLiteral("#ff0000")), red);
    }

    // Reference page: selected, defined features with their fixed steps.
    void referenceTable()
    {
        setUpData(0);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVValuePages pages;
        pages.ShowData(nav);
        auto box = [&pages](const QString &name) { return pages.findChild<QLineEdit *>(name); };
        // isVisibleTo asks whether a box would show if the page did. The widget is never shown in
        // this test, so isVisible would be false for each box.
        for (int n = 1; n <= 12; ++n)
            QCOMPARE(box(QStringLiteral("TargetEdit%1").arg(n))->isVisibleTo(pages.NomPage()), n <= 9);
        QCOMPARE(box(QStringLiteral("TargetEdit8"))->text(), QStringLiteral("1,20"));
        // A tolerance of -1 leaves the box empty and must not appear as a number.
        QCOMPARE(box(QStringLiteral("PlusEdit8"))->text(), QString());
        // The fixed steps (5, 9) give feature 8 the single step 5, and feature 9 step 9 followed
        // by step 5. Boxes for steps a feature does not have are hidden.
        QCOMPARE(box(QStringLiteral("FStepEdit8_1"))->text(), QStringLiteral("5"));
        QVERIFY(!box(QStringLiteral("FStepEdit8_2"))->isVisibleTo(pages.NomPage()));
        QCOMPARE(box(QStringLiteral("FStepEdit9_1"))->text(), QStringLiteral("9"));
        QCOMPARE(box(QStringLiteral("FStepEdit9_2"))->text(), QStringLiteral("5"));
        QVERIFY(!box(QStringLiteral("FStepEdit1_1"))->isVisibleTo(pages.NomPage()));
        QVERIFY(!nav.HasChanged());
    }

    // Without a measurement the page is disabled and the table empty.
    void invalidMeasurement()
    {
        setUpData(0);
        // Removes the measurement but keeps the reference value, which is why the reference page
        // must stay enabled below.
        exec(QStringLiteral("delete from fvact"));
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVValuePages pages;
        pages.ShowData(nav);
        QVERIFY(!pages.ActPage()->isEnabled());
        QVERIFY(pages.NomPage()->isEnabled());
        QVERIFY(pages.ActFeatureModel()->Rows().empty());
        QCOMPARE(pages.ActStepEdits()[0]->text(), QString());
    }
};

// The pages are widgets, so this test needs the application object that QTEST_MAIN creates.
QTEST_MAIN(TestFVValuePages)
#include "tst_fvvaluepages.moc"
