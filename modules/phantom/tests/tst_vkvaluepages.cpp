// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "mammovaluetext.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkcalc.h"
#include "vknav.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vkvaluepages.h"

using namespace Varm;

// The value pages of the phantom main window over a navigator: what the
// pages show for a record, what typing writes back and what the key filters
// let through.

namespace {

// Gives a day as the decimal number the date columns hold. QString::number ignores the default
// locale and writes a point, so the text can go straight into SQL although the tests run with a
// German locale.
QString sqlDay(int y, int m, int d)
{
    return QString::number(QlTDateTime::fromDate(QDate(y, m, d)), 'f', 10);
}

// A plain falling wedge of 22 steps, base 0.20, so that features exist.
void fillWedge(TVKSteps &steps)
{
    // Values are hundredths: step 0 is 20, step 1 is 43 and step 19 is 367. Steps 20 and 21 would
    // be 385 and 403 and are capped at 380.
    for (int i = 0; i < 22; ++i)
        steps.SetSteps(i, i == 0 ? 20 : std::min(380, 25 + i * 18));
}

} // namespace

// The page tests share one pattern: seed() writes the rows, further SQL adjusts them, and a
// Fixture then loads them and fills the pages. SQL for the starting state must come before the
// Fixture. Results are read from the controls, the navigator's records or, after saving, the
// tables.
class TestVKValuePages : public QObject
{
    Q_OBJECT

private:
    // A member, so the directory exists as long as the test object and is removed with it.
    QTemporaryDir m_home;
    // A failing statement is reported with its SQL text. The check returns from this helper only,
    // so the calling test runs on.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

    // Unit 10 with processors 50 and 51 (standard 51), reference values 100,
    // an empty daily test 1000 and an empty weekly test 2000. Features:
    // 1 base density, 8 and 9 the index pair with fixed steps.
    void seed(int actFeat, int taeglich)
    {
        // The ids below are fixed and the tests share one database, so the rows of the previous
        // test go first.
        for (const char *t : {"mag", "maanl", "maem", "man", "mad", "maw", "macconf"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // This table is not emptied but updated, so the row must already exist. The value selects
        // the pair of features the pages show: 0 for LE and LK, 1 for the two indexes.
        exec(QStringLiteral("update maconf set mintval=%1 where mname='actfeat'").arg(actFeat));
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Werk', 0)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaTaeglich, MaHersteller, "
                            "MaDeleted) values (10, 1, 'Anlage A', 51, %1, 'Röntgenbau', 0)")
                 .arg(taeglich));
        // The standard processor 51 is deliberately not the first one, so a page that simply chose
        // the first entry would show "EM 1" and fail.
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDeleted) values "
                            "(50, 10, 'EM 1', 0), (51, 10, 'EM 2', 0)"));
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnDeleted) values (100, 10, %1, 0)")
                 .arg(sqlDay(2024, 3, 1)));
        // Stored as the program stores a new test: every value empty.
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdOD, MdmAs, MdFVTemp, MdDeleted) "
                            "values (1000, 100, 51, %1, -1, -100, -1, 0)")
                 .arg(sqlDay(2024, 3, 2)));
        // Only the keys, the date and the deleted flag are given. The reading columns are left to
        // their defaults.
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwDeleted) values (2000, 100, %1, 0)")
                 .arg(sqlDay(2024, 3, 4)));
        // Column names and values grow in the same loop, which keeps the two lists in step.
        QString cols = QStringLiteral("CfID, CfNumFeatures"), vals = QStringLiteral("1, 12");
        for (int i = 1; i <= 12; ++i) {
            cols += QStringLiteral(", CfID%1, CfName%1, CfFS%1").arg(i);
            // The first argument fills both places marked %1, so feature 8 adds ", 8, 'M8', 1" and
            // feature 1 adds ", 1, 'M1', 0".
            vals += QStringLiteral(", %1, 'M%1', %2").arg(i).arg(i == 8 || i == 9 ? 1 : 0);
        }
        exec(QStringLiteral("insert into macconf (%1) values (%2)").arg(cols, vals));
    }

    // A navigator with the pages on top of it. Members are destroyed in reverse order, so the
    // pages go before the navigator they point to. The callbacks capture this, so a Fixture must
    // stay where it was built.
    struct Fixture
    {
        TVKNav nav{QStringLiteral("QuilDB")};
        TVKValuePages pages;
        int dailyEdited = 0, weeklyEdited = 0;
        Fixture()
        {
            pages.SetNav(&nav);
            pages.SetOnDailyEdited([this] { ++dailyEdited; });
            pages.SetOnWeeklyEdited([this] { ++weeklyEdited; });
            // Filled after the callbacks are set, so an edit wrongly reported by filling would be
            // counted.
            fill();
        }
        // Runs while navigator and pages both still exist. A test that checks the tables calls
        // SaveData itself, so that it can verify the result.
        ~Fixture() { nav.SaveData(false); }
        // Shows the records again on all pages. Tests call it once more after changing a record
        // directly or after reloading.
        void fill()
        {
            pages.SetFeatureLabels();
            pages.SetMammoValues();
            pages.SetNomValues();
            pages.SetDailyValues();
            pages.SetWeeklyValues();
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        // The expected texts in this class are written with a decimal comma, whatever the
        // machine's own locale is.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // The texts are already computed in the rows. That works because initTestCase, which sets the
    // locale, runs before the data functions.
    void conventions_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        QTest::newRow("int") << VKIntText(12) << "12";
        QTest::newRow("int empty") << VKIntText(-1) << "*";
        QTest::newRow("mask") << VKMaskText(12.5, 1) << "12,5";
        // The empty mask has as many stars after the separator as the box has decimals, and no
        // separator at all for zero decimals.
        QTest::newRow("mask empty") << VKMaskText(-1, 1) << "*,*";
        QTest::newRow("mask empty 2") << VKMaskText(-1, 2) << "*,**";
        QTest::newRow("mask empty 0") << VKMaskText(-1, 0) << "*";
        // Negative corrections are real values, so -1 cannot mean empty here. VKNoFloat and
        // VKNoKorr take that part.
        QTest::newRow("range") << VKKorrRangeText(-1.5) << "-1,50";
        QTest::newRow("range empty") << VKKorrRangeText(VKNoFloat) << "";
        // Cells take hundredths, so -35 becomes -0,35.
        QTest::newRow("cell neg") << VKKorrCellText(-35) << "-0,35";
        QTest::newRow("cell pos") << VKKorrCellText(120) << "1,20";
        QTest::newRow("cell empty") << VKKorrCellText(VKNoKorr) << "";
    }
    void conventions()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    // Every number box takes what its rule allows, typed or pasted; the other
    // separator key enters the decimal separator.
    void typedInput_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // No key is dropped: the text stays as typed (either separator key
        // the decimal separator), marked where it is no value of the box.
        QTest::newRow("count") << "HorzEdit" << "1,a*2" << "1,a*2";
        QTest::newRow("count no value") << "HorzEdit" << "*" << "*";
        // The point is entered as a comma, while the letter, the second separator and the trailing
        // minus stay: "1a.2,5-" becomes "1a,2,5-".
        QTest::newRow("density") << "OD20Edit" << "1a.2,5-" << "1a,2,5-";
        // In hundredths this is 32768, one more than a signed 16-bit number holds. The text must
        // still stay in the box.
        QTest::newRow("density past its column") << "OD20Edit" << "327,68" << "327,68";
        QTest::newRow("mAs") << "mAs45Edit" << "0.29" << "0,29";
        QTest::newRow("correction") << "KorrEdit3" << "--0,3*" << "--0,3*";
        QTest::newRow("correction step") << "KorrStufeEdit" << "-7,4" << "-7,4";
        QTest::newRow("temperature") << "TempEdit" << "35,55" << "35,55";
    }
    void typedInput()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        seed(0, 0);
        Fixture fx;
        QLineEdit *e = fx.pages.Edit(edit);
        // Removes the mask shown for an empty value, which would otherwise mix with the typed
        // text.
        e->clear();
        // Sends single key presses, so the box's key handling takes part. setText would bypass it,
        // and the point would not become a comma.
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), shown);
    }

    // Pasted text that is no number of the box is refused: the box and the
    // record keep their value.
    void pastedLettersAreRefused()
    {
        seed(0, 0);
        Fixture fx;
        QLineEdit *e = fx.pages.Edit(QStringLiteral("NutzstrahlenEdit"));
        e->clear();
        QTest::keyClicks(e, QStringLiteral("12,5"));
        QCOMPARE(e->text(), QStringLiteral("12,5"));
        // The record holds tenths: 12,5 is 125.
        QCOMPARE(fx.nav.WeeklyRec()->Nutzstrahlenfeld(), 125);
        // Letters, a negative number, and a number that is a valid double but overflows once it is
        // multiplied by ten.
        for (const QString &pasted : {QStringLiteral("abc"), QStringLiteral("-5"), QStringLiteral("1e308")}) {
            QApplication::clipboard()->setText(pasted);
            // With everything selected the paste replaces the old text instead of being inserted
            // into it.
            e->selectAll();
            e->paste();
            // Refusing does not restore the old text: the box goes on showing what was pasted and
            // carries the qlRefused mark, while the record stays at 125.
            QCOMPARE(e->text(), pasted);
            QCOMPARE(fx.nav.WeeklyRec()->Nutzstrahlenfeld(), 125);
            QVERIFY(e->property("qlRefused").toBool());
        }
        // The valid typing before the loop was reported, and only to the weekly page's callback.
        QVERIFY(fx.weeklyEdited > 0);
        QCOMPARE(fx.dailyEdited, 0);
    }

    // Each change writes its own control's value only: a value the page
    // shows is never read back over another one (typing the reference OD
    // once wrote the reference mAs 0,29 back as 0,30).
    void changeWritesOnlyItsControl()
    {
        seed(0, 0);
        Fixture fx;
        {
            // The lock holds until the closing brace. The value set directly on the record still
            // arrives, as the check for 0.29 further down relies on.
            TQlFillLock quiet(fx.nav.NomRec());
            fx.nav.NomRec()->SetmAs(0.29);
        }
        {
            TQlFillLock quiet(fx.nav.WeeklyRec());
            fx.nav.WeeklyRec()->SetmAs45(0.29);
        }
        fx.fill();
        // A box whose text differs from its record (as a rounded display
        // would; a fill shows it and stores nothing) stays out of another
        // box's change.
        {
            // Under the lock the box changes but the record does not follow. Without it, 0,3 would
            // be written at once and the record would no longer hold the 0.29 this test depends
            // on.
            TQlFillLock quiet(fx.nav.NomRec());
            fx.pages.Edit(QStringLiteral("NomEdit2"))->setText(QStringLiteral("0,3"));
        }
        {
            TQlFillLock quiet(fx.nav.WeeklyRec());
            fx.pages.Edit(QStringLiteral("mAs45Edit"))->setText(QStringLiteral("0,3"));
        }
        // The locks are released by now, so these two changes do write.
        fx.pages.Edit(QStringLiteral("NomEdit1"))->setText(QStringLiteral("1,40"));
        fx.pages.Edit(QStringLiteral("OD20Edit"))->setText(QStringLiteral("1,10"));
        QCOMPARE(fx.nav.NomRec()->OD(), 140);
        // A write of the whole page would have picked up the 0,3 from the neighbouring box.
        QCOMPARE(fx.nav.NomRec()->mAs(), 0.29);
        QCOMPARE(fx.nav.WeeklyRec()->OD20(), 110);
        QCOMPARE(fx.nav.WeeklyRec()->mAs45(), 0.29);
        // And the box shows the stored value to one decimal.
        fx.fill();
        QCOMPARE(fx.pages.Edit(QStringLiteral("NomEdit2"))->text(), QStringLiteral("0,3"));
    }

    // mAs readings show one decimal with thousands separators in the program
    // language; no value is "*" in the daily test's mAs, "*,*" in the
    // reference and weekly boxes.
    void mAsShowsOneDecimal_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        // The columns hold hundredths: 250000 is 2500.00 and shows as 2.500,0 in German.
        QTest::newRow("daily") << "mAsEdit" << "update mad set MdmAs=250000" << "2.500,0" << "2,500.0";
        // 7155 is 71.55 and is rounded to 71,6, not cut to 71,5.
        QTest::newRow("daily rounded") << "mAsEdit" << "update mad set MdmAs=7155" << "71,6" << "71.6";
        // -100 is the stored form of -1.00, the marker for no value.
        QTest::newRow("daily none") << "mAsEdit" << "update mad set MdmAs=-100" << "*" << "*";
        QTest::newRow("weekly") << "mAs45Edit" << "update maw set MwmAs45=123456" << "1.234,6" << "1,234.6";
        // The mask follows the program language as well: its separator is a point in English.
        QTest::newRow("weekly none") << "mAs65Edit" << "update maw set MwmAs65=-100" << "*,*" << "*.*";
        QTest::newRow("reference") << "NomEdit2" << "update man set MnmAs=3210" << "32,1" << "32.1";
        QTest::newRow("reference none") << "NomEdit2" << "update man set MnmAs=-100" << "*,*" << "*.*";
    }

    void mAsShowsOneDecimal()
    {
        QFETCH(QString, control);
        QFETCH(QString, update);
        QFETCH(QString, german);
        QFETCH(QString, english);
        seed(0, 0);
        exec(update);
        // Both languages run on the same rows, with a new Fixture each time, so the pages are
        // built and filled after the language is set.
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            QlSetProgramLanguage(language);
            Fixture fx;
            QCOMPARE(fx.pages.Edit(control)->text(), language == QLatin1String("de") ? german : english);
            // What the box shows reads back as the stored value.
            QVERIFY(!fx.nav.HasChanged());
        }
        // The other tests expect German texts, and the program language outlives this function.
        QlSetProgramLanguage(QStringLiteral("de"));
    }

    // An mAs entered as the box shows it, thousands separators and one
    // decimal, is stored; two decimals are refused.
    void enteredmAs_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("stored");
        // The point groups thousands and the comma starts the decimals: 2500.50 is stored as
        // 250050.
        QTest::newRow("daily grouped") << "mAsEdit" << "2.500,5" << "select MdmAs from mad" << 250050;
        // The star is an entry and not a refused text: it replaces the 1000 with the marker for no
        // value.
        QTest::newRow("daily no value") << "mAsEdit" << "*" << "select MdmAs from mad" << -100;
        QTest::newRow("weekly grouped") << "mAs20Edit" << "1.234,5" << "select MwmAs20 from maw" << 123450;
        // The stored 1000 from the setup remains, neither 7155 nor a rounded 7160.
        QTest::newRow("two decimals refused") << "NomEdit2" << "71,55" << "select MnmAs from man" << 1000;
    }

    void enteredmAs()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, sql);
        QFETCH(int, stored);
        seed(0, 0);
        // All three columns start at 1000, a valid 10.00, so a refused entry can be told from one
        // that wrote the empty marker.
        exec(QStringLiteral("update mad set MdmAs=1000"));
        exec(QStringLiteral("update maw set MwmAs20=1000"));
        exec(QStringLiteral("update man set MnmAs=1000"));
        {
            Fixture fx;
            // As pasted: typed, either separator key would be the decimal one.
            fx.pages.Edit(control)->setText(typed);
            // The table is read afterwards, so the change has to be saved first.
            QVERIFY(fx.nav.SaveData(false));
        }
        QCOMPARE(Scalar(sql).toInt(), stored);
    }

    void emptyDailyShowsMasks()
    {
        seed(0, 0);
        Fixture fx;
        QVERIFY(fx.pages.DailyPage()->isEnabled());
        for (int i = 1; i <= 22; ++i)
            QCOMPARE(fx.pages.Edit(QStringLiteral("StepEdit%1").arg(i))->text(), QStringLiteral("*,**"));
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(fx.pages.Edit(QStringLiteral("K10Edit%1").arg(i))->text(), QStringLiteral("*,**"));
        QCOMPARE(fx.pages.Edit(QStringLiteral("mAsEdit"))->text(), QStringLiteral("*"));
        QCOMPARE(fx.pages.Edit(QStringLiteral("ODEdit"))->text(), QStringLiteral("*,**"));
        // CalcFSteps fills an array passed to it. Calling the lambda on the spot lets the finished
        // result be const.
        const TVKKeySteps keys = [&] { TVKKeySteps k{}; CalcFSteps(fx.nav.DailyRec()->FVSteps(), k); return k; }();
        // The expected text comes from the same calculation the program uses. With setting 0 the
        // label shows feature 3, with setting 1 it shows feature 8.
        QCOMPARE(fx.pages.Label(QStringLiteral("EmpfLabel"))->text(),
                 DensToStr(CalcFeature(3, fx.nav.DailyRec()->FVSteps(), keys)));
        // Filling is no edit.
        QCOMPARE(fx.dailyEdited, 0);
        // The masks must not be read back as new values, or merely opening a test would mark it as
        // changed.
        QVERIFY(!fx.nav.HasChanged());
        // The processor of the test is chosen; the unit's standard processor
        // is the one with its id.
        QCOMPARE(fx.pages.Combo(QStringLiteral("EMDailyCombo"))->currentText(), QStringLiteral("EM 2"));
        // The processor with id 51 is the second in the list, so its id must be looked up and not
        // taken as a position.
        QCOMPARE(fx.pages.Combo(QStringLiteral("MkCombo1"))->currentText(), QStringLiteral("EM 2"));
        // Only the first two lines of the label are compared. Further lines may follow.
        QCOMPARE(fx.pages.Label(QStringLiteral("DailyMammoLabel"))->text().section(QLatin1Char('\n'), 0, 1),
                 QStringLiteral("Anlage A\nRöntgenbau"));
    }

    void fixedStepCaptionsFollowTheirEdits_data()
    {
        QTest::addColumn<int>("feature");
        // The number is written to the actfeat setting by seed().
        QTest::newRow("LE / LK") << 0;
        QTest::newRow("sensitivity / contrast index") << 1;
    }
    void fixedStepCaptionsFollowTheirEdits()
    {
        QFETCH(int, feature);
        seed(feature, 0);
        Fixture fx;
        for (int row = 11; row <= 13; ++row) {
            const QString name = QStringLiteral("NomCaption%1").arg(row);
            // The page itself is never shown, so isVisible would be false in both rows.
            // isVisibleTo tells whether the caption would appear if the page did.
            QVERIFY2(fx.pages.Label(name)->isVisibleTo(fx.pages.NomPage()) == (feature == 1), qPrintable(name));
        }
        QCOMPARE(fx.pages.Edit(QStringLiteral("FStep11Edit"))->isVisibleTo(fx.pages.NomPage()), feature == 1);
    }

    void fixedStepsChooseKeySteps_data()
    {
        QTest::addColumn<int>("entry16");
        // Entry 16 is the only thing the two rows change. At -1 it is unset, and the test's own
        // key steps count even though entry 18 is still given.
        QTest::newRow("reference steps") << 7;
        QTest::newRow("own steps") << -1;
    }
    void fixedStepsChooseKeySteps()
    {
        QFETCH(int, entry16);
        seed(1, 0);
        Fixture fx;
        QVERIFY(fx.pages.Edit(QStringLiteral("FStep11Edit"))->isVisibleTo(fx.pages.NomPage()));
        // An empty test has no densities to compute the index from.
        fillWedge(fx.nav.DailyRec()->FVSteps());
        TVKNom::FixedStepsArray fixed;
        fixed.fill(-1);
        fixed[16] = int16_t(entry16);
        fixed[18] = 12;
        fx.nav.NomRec()->SetFixedSteps(fixed);
        // The records were changed behind the page, so the labels have to be computed again.
        fx.pages.SetDailyLabels();

        TVKKeySteps own{}, ref{};
        // Both sets of key steps are built here, independently of the page: own from the wedge,
        // ref from the reference values.
        CalcFSteps(fx.nav.DailyRec()->FVSteps(), own);
        for (size_t i = 0; i < ref.size(); ++i)
            ref[i] = fixed[i];
        const int withRef = CalcFeature(8, fx.nav.DailyRec()->FVSteps(), ref);
        const int withOwn = CalcFeature(8, fx.nav.DailyRec()->FVSteps(), own);
        // If both sets gave the same index, the next check would pass whichever one the page used.
        QVERIFY2(withRef != withOwn, "the fixture must tell the key steps apart");
        QCOMPARE(fx.pages.Label(QStringLiteral("EmpfLabel"))->text(), DensToStr(entry16 >= 0 ? withRef : withOwn));
        QCOMPARE(fx.pages.Label(QStringLiteral("Label69"))->text(), QStringLiteral("Empfindlichkeitsindex"));
    }

    void typingWritesRecords()
    {
        seed(0, 0);
        Fixture fx;
        fx.pages.Edit(QStringLiteral("StepEdit3"))->setText(QStringLiteral("1,25"));
        // Boxes count from 1 and steps from 0, so StepEdit3 is step 2. Its 1,25 is held as 125
        // hundredths.
        QCOMPARE(fx.nav.DailyRec()->FVSteps().GetSteps(2), 125);
        QVERIFY(fx.dailyEdited > 0);
        fx.pages.Edit(QStringLiteral("mAsEdit"))->setText(QStringLiteral("12,5"));
        QCOMPARE(fx.nav.DailyRec()->mAs(), 12.5);
        // Text that is no number of the box (or not yet one) writes nothing.
        fx.pages.Edit(QStringLiteral("mAsEdit"))->setText(QStringLiteral("x"));
        QCOMPARE(fx.nav.DailyRec()->mAs(), 12.5);
        fx.pages.Edit(QStringLiteral("KorrStufeEdit"))->setText(QStringLiteral("-3"));
        QCOMPARE(fx.nav.DailyRec()->KorrStufe(), -3);
        // -7 is a number but lies outside the range of this box, so the accepted -3 stays.
        fx.pages.Edit(QStringLiteral("KorrStufeEdit"))->setText(QStringLiteral("-7"));
        QCOMPARE(fx.nav.DailyRec()->KorrStufe(), -3);
        // A lone minus is the beginning of a number. It must not write anything while the user is
        // still typing.
        fx.pages.Edit(QStringLiteral("KorrStufeEdit"))->setText(QStringLiteral("-"));
        QCOMPARE(fx.nav.DailyRec()->KorrStufe(), -3);
        // This field is held in tenths, so 7,5 becomes 75.
        fx.pages.Edit(QStringLiteral("NomEdit15"))->setText(QStringLiteral("7,5"));
        QCOMPARE(fx.nav.NomRec()->Nutzfeld(), 75);
        // The star clears the value to -1, unlike the "x" above, which leaves the record alone.
        fx.pages.Edit(QStringLiteral("NomEdit10"))->setText(QStringLiteral("*"));
        QCOMPARE(fx.nav.NomRec()->LKHorz(), -1);

        QLineEdit *korr = fx.pages.Edit(QStringLiteral("KorrEdit3"));
        korr->setText(QStringLiteral("-0,35"));
        QCOMPARE(fx.nav.MammoRec()->GetKorrRelOD(2), -35);
        // An empty correction box is a valid entry meaning no correction, so it overwrites the
        // -35. The mAs box, by contrast, uses a star for no value.
        korr->clear();
        QCOMPARE(fx.nav.MammoRec()->GetKorrRelOD(2), int(VKNoKorr));
        QVERIFY(!fx.pages.Edit(QStringLiteral("KorrEdit5"))->isEnabled());

        // Saved and read back, the values show again.
        QVERIFY(fx.nav.SaveData(false));
        // Goes to the seeded group again, so that the values compared below come from the
        // database.
        fx.nav.GotoID(dlGroup, 1);
        fx.fill();
        QCOMPARE(fx.pages.Edit(QStringLiteral("StepEdit3"))->text(), QStringLiteral("1,25"));
        QCOMPARE(fx.pages.Edit(QStringLiteral("KorrEdit3"))->text(), QString());
        QCOMPARE(fx.pages.Edit(QStringLiteral("NomEdit15"))->text(), QStringLiteral("7,5"));

        // The pictures are taken only when the variable names a directory. An ordinary run skips
        // them.
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // grab() renders the widget at its current size, which no window has set here.
            fx.pages.DailyPage()->resize(700, 700);
            QVERIFY(fx.pages.DailyPage()->grab().save(dir + QStringLiteral("/vk_valuepages_daily.png")));
            fx.pages.MammoPage()->resize(500, 800);
            QVERIFY(fx.pages.MammoPage()->grab().save(dir + QStringLiteral("/vk_valuepages_unit.png")));
        }
    }

    // Typed decimals are stored as the hundredths typed: through a double and
    // a truncation about one value in twenty lost a hundredth.
    void typedDecimalsStoreExactly_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("stored");
        // In binary 2.3 * 100 is slightly below 230, so truncating would store 229.
        QTest::newRow("daily mAs 2,3") << "mAsEdit" << "2,3" << "select MdmAs from mad" << 230;
        QTest::newRow("daily mAs 4,1") << "mAsEdit" << "4,1" << "select MdmAs from mad" << 410;
        QTest::newRow("daily mAs 32,1") << "mAsEdit" << "32,1" << "select MdmAs from mad" << 3210;
        QTest::newRow("reference mAs 1,1") << "NomEdit2" << "1,1" << "select MnmAs from man" << 110;
        QTest::newRow("weekly mAs 0,7") << "mAs45Edit" << "0,7" << "select MwmAs45 from maw" << 70;
        // An empty query means the value is checked in the record and not in a table. 0.57 * 100
        // also falls just short of 57, and the minus sign must survive.
        QTest::newRow("correction -0,57") << "KorrEdit3" << "-0,57" << "" << -57;
        QTest::newRow("correction 0,29") << "KorrEdit7" << "0,29" << "" << 29;
        QTest::newRow("correction 1,15") << "KorrEdit9" << "1,15" << "" << 115;
    }

    void typedDecimalsStoreExactly()
    {
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, sql);
        QFETCH(int, stored);
        seed(0, 0);
        {
            Fixture fx;
            QLineEdit *e = fx.pages.Edit(edit);
            e->setText(typed);
            if (sql.isEmpty()) {
                // "KorrEdit" has eight letters, so the rest of the name is the box number:
                // KorrEdit3 gives 3 and, counted from 0, index 2.
                const int index = edit.mid(8).toInt() - 1;
                QCOMPARE(fx.nav.MammoRec()->GetKorrRelOD(index), stored);
            }
            QVERIFY(fx.nav.SaveData(false));
        }
        if (!sql.isEmpty())
            QCOMPARE(Scalar(sql).toInt(), stored);
    }

    // The automatic exposure control answers "Ja" or "Nein" (texts 140 and
    // 141), as the daily sheet prints it, not the daily/weekly choice.
    void exposureControlChoice()
    {
        seed(0, 0);
        // The stored value is the position in the list, so 1 selects the second answer.
        exec(QStringLiteral("update maanl set MaAEC=1"));
        Fixture fx;
        QComboBox *aec = fx.pages.Combo(QStringLiteral("MkCombo2"));
        QCOMPARE(aec->count(), 2);
        QCOMPARE(aec->itemText(0), QStringLiteral("Ja"));
        QCOMPARE(aec->itemText(1), QStringLiteral("Nein"));
        QCOMPARE(aec->currentText(), QStringLiteral("Nein"));
        // Setting the texts again must keep the choice. A rebuilt list that fell back to its first
        // entry would turn "Nein" into "Ja".
        fx.pages.TranslateChoices();
        QCOMPARE(aec->currentIndex(), 1);
        QCOMPARE(fx.pages.Combo(QStringLiteral("MkCombo4"))->itemText(0), QStringLiteral("Ja"));
    }

    // "Werte aus FV übernehmen" shows while film processing is loaded and the
    // shown processor is linked to one of its configurations.
    void filmValuesButton_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("processor");
        QTest::addColumn<bool>("shown");
        QTest::newRow("linked") << true << 51 << true;
        QTest::newRow("not linked") << true << 50 << false;
        QTest::newRow("module not loaded") << false << 51 << false;
        // No processor has the id -1, so the search below finds nothing and the current processor
        // is set to null.
        QTest::newRow("no processor shown") << true << -1 << false;
    }

    void filmValuesButton()
    {
        QFETCH(bool, loaded);
        QFETCH(int, processor);
        QFETCH(bool, shown);
        seed(0, 0);
        // Only processor 51 gets a link, which makes 50 the counterexample.
        exec(QStringLiteral("update maem set MeFVConfID=7 where MeID=51"));
        FVLoaded = loaded;
        Fixture fx;
        TVKEntw *current = nullptr;
        for (const auto &em : fx.nav.MammoRec()->EMList())
            if (em->ID() == processor)
                current = em.get();
        fx.nav.MammoRec()->SetCurrentEM(current);
        int clicked = 0;
        fx.pages.SetOnFVNom([&clicked] { ++clicked; });
        // The button's state was decided when the Fixture was filled, before the processor was
        // chosen, so the page is filled again.
        fx.pages.SetNomValues();
        // The flag is global. It is reset before the first check, because a failing one would
        // return and leave it set for later tests.
        FVLoaded = false;
        auto *button = fx.pages.NomPage()->findChild<QPushButton *>(QStringLiteral("FVNomButton"));
        QVERIFY(button);
        // isHidden reports the button's own state, which is already decided although the page is
        // not on screen.
        QCOMPARE(!button->isHidden(), shown);
        // click() also works on a hidden button as long as it is enabled, so the callback is
        // expected once in all four rows.
        button->click();
        QCOMPARE(clicked, 1);
    }

    // A unit's name is read whole in its field.
    void unitNameFitsItsField()
    {
        seed(0, 0);
        const QString name = QStringLiteral("Mammographie Haus B, 2. Obergeschoss, Raum 214");
        exec(QStringLiteral("update maanl set MaName='%1'").arg(name));
        Fixture fx;
        QWidget *page = fx.pages.MammoPage();
        page->resize(800, page->sizeHint().height());
        // The layout gives the field its final width only once the page is shown, so this has to
        // precede the measurement.
        page->show();
        QLineEdit *edit = fx.pages.Edit(QStringLiteral("MkEdit1"));
        QCOMPARE(edit->text(), name);
        // The field must be at least as wide as the text in its own font. On failure both widths
        // are printed.
        QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(name),
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(edit->width()).arg(
                     edit->fontMetrics().horizontalAdvance(name))));
        page->hide();
    }

    void unitWithoutDailyAlWedge_data()
    {
        QTest::addColumn<int>("taeglich");
        // 0 stands for "Ja", the first entry of the list, so the stored value and the list
        // position are the same number.
        QTest::newRow("daily wedge") << 0;
        QTest::newRow("no daily wedge") << 1;
    }
    void unitWithoutDailyAlWedge()
    {
        QFETCH(int, taeglich);
        seed(0, taeglich);
        Fixture fx;
        // A unit without the daily wedge has its K10 boxes switched off.
        QCOMPARE(fx.pages.Edit(QStringLiteral("K10Edit1"))->isEnabled(), taeglich == 0);
        QCOMPARE(fx.pages.Combo(QStringLiteral("MkCombo4"))->currentIndex(), taeglich);
    }

    // Without a weekly test nothing typed reaches a record and the page is off.
    void invalidRecordIsLeftAlone()
    {
        seed(0, 0);
        // The row stays in the table with its deleted mark, and the navigator must treat it as if
        // there were no weekly test.
        exec(QStringLiteral("update maw set MwDeleted=1"));
        Fixture fx;
        QVERIFY(!fx.nav.WeeklyRec()->IsValid());
        QVERIFY(!fx.pages.WeeklyPage()->isEnabled());
        // setText works on a disabled box too and still signals a change, so this reaches the code
        // that has to check the record and not just the disabled page.
        fx.pages.Edit(QStringLiteral("HorzEdit"))->setText(QStringLiteral("5"));
        // -1 is the empty value, so the 5 did not arrive.
        QCOMPARE(fx.nav.WeeklyRec()->LKHorz(), -1);
        QCOMPARE(fx.weeklyEdited, 0);
    }
};

// The pages are widgets and the paste test uses the clipboard, so a full QApplication is needed
// here.
QTEST_MAIN(TestVKValuePages)
#include "tst_vkvaluepages.moc"
