// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcurves.h"
#include "nvmainform.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"
#include "mammotestprocdate.h"
#include "qltestsupport.h"
#include "testutil_din.h"

using namespace Norv;

namespace {

using dintest::day;

// Reads one value as text. A null column arrives as an empty string, so a test that expects null
// compares with an empty QString and cannot tell it from a stored empty text.
QString scalar(const QString &sql)
{
    return QlScalar(sql).toString();
}

// A value read back from the database: an SQL scalar, or, for the values
// kept in blobs, "<kind>:<index>" read by a fresh navigator.
QString readBack(const QString &what)
{
    // The colon alone decides between the two forms, so an SQL text passed here must not contain
    // one. "korr:8" splits into kind "korr" and index 8; the indices count from 0, while the
    // numbers in the control names count from 1.
    if (!what.contains(u':'))
        return scalar(what);
    const QString kind = what.section(u':', 0, 0);
    const int i = what.section(u':', 1).toInt();
    // This navigator is separate from the form's own, so it sees only what has reached the
    // database. An edit that is still pending in the form does not show up here.
    TNorvNav nav(QStringLiteral("QuilDB"));
    // The blob values come back as the stored integers, in hundredths: an offset typed as 0,5
    // reads "50". An offset without a value reads as the NoKorr marker.
    if (kind == QLatin1String("korr"))
        return QString::number(nav.MammoRec()->GetKorrRelOD(i));
    if (kind == QLatin1String("ref21"))
        return QString::number(nav.MammoRec()->Ref21().GetSteps(i));
    if (kind == QLatin1String("ref4"))
        return QString::number(nav.MammoRec()->Ref4().GetSteps(i));
    // Features are densities in hundredths addressed by feature number, and -1 stands for no
    // value. Which number a pair box writes depends on the feature set, see
    // featureSetChoosesFeatures.
    if (kind == QLatin1String("target"))
        return QString::number(nav.NomRec()->Target().GetFeatures(i));
    if (kind == QLatin1String("step"))
        return QString::number(nav.DailyRec()->FVSteps().GetSteps(i));
    if (kind == QLatin1String("al"))
        return QString::number(nav.DailyRec()->AlSteps().GetSteps(i));
    if (kind == QLatin1String("wal"))
        return QString::number(nav.WeeklyRec()->AlSteps().GetSteps(i));
    // A mistyped kind gives a text that names itself in the failed comparison. An empty string
    // here could pass for an expected null.
    return QStringLiteral("unknown %1").arg(what);
}

// The film-processing module as the host reaches it: it answers the
// configuration chosen there.
struct FilmModule
{
    // The members are static because the host hook takes a plain function and has no object to
    // carry state. They keep their values between tests, so a test sets `answer` before it
    // triggers a message.
    static inline int32_t target = 0;
    static inline intptr_t code = 0;
    static inline intptr_t answer = -1;
    // Records the module addressed and the message code, puts `answer` into the result and reports
    // the message as delivered, so the caller goes on with that answer as the chosen
    // configuration.
    static int32_t send(int32_t, int32_t to, intptr_t c, intptr_t, intptr_t *result)
    {
        target = to;
        code = c;
        *result = answer;
        return MOD_SEND_DELIVERED;
    }
};

// The program's message boxes, as the host shows them (a box with Yes is
// answered `boxAnswer`), and a combo box's items.
QList<TQlMammoTestBox> &boxes = QlMammoTestBoxes();
// Shared by all tests through a reference, so a test that expects a question sets it first;
// otherwise the answer of an earlier data row would still apply.
int32_t &boxAnswer = QlMammoTestBoxAnswer();
constexpr auto &fakeBox = QlMammoTestFakeBox;
constexpr auto &items = QlMammoComboItems;

} // namespace

// One unit "Übung" (11) with the processors 50 "EM A" (standard, used by the
// daily test) and 51 "EM B" (unused); its reference 101 with a daily, a
// weekly and a monthly test.
class TestNvValuePages : public QObject
{
    Q_OBJECT

private:
    // The directory is removed when the test object is destroyed. That comes after
    // cleanupTestCase, which has closed the databases by then.
    QTemporaryDir m_home;

    // The check returns from this helper only: a failed statement marks the test as failed, but
    // the calling function runs on to its next line.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // Builds and shows a form whose own autosave timer is stopped, so a save happens only where a
    // test calls Timer1Timer or changes the page. Rows that a test wants different are written
    // before this call; a later change in the database needs ListChosen to be read again.
    std::unique_ptr<TNorvMainForm> makeForm()
    {
        auto form = std::make_unique<TNorvMainForm>();
        form->AutosaveTimer()->stop();
        form->show();
        return form;
    }

    // The form owns the pages, so the pointer is valid only as long as the unique_ptr from
    // makeForm lives.
    static TNorvValuePages *pages(TNorvMainForm &form) { return form.ValuePages(); }

    // Types text into a control as the user does: the edit's text changes
    // through its change event (a combo box: the line index as text).
    static void set(TNorvValuePages *p, const QString &control, const QString &text)
    {
        // Controls are found by name. As in exec, a missing control or one of another kind fails
        // the test but leaves only this helper.
        QWidget *w = p->Control(control);
        QVERIFY2(w, qPrintable(control));
        // setText emits textChanged but not textEdited, so this reaches handlers on the change
        // signal without going through single keys. Qt emits nothing when the text or index is
        // already the current one, so the rows use values that differ from those init stores.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(text);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
            memo->setPlainText(text);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            combo->setCurrentIndex(text.toInt());
        else
            QFAIL(qPrintable(control));
    }

private slots:
    // Runs once before the first test. The steps are ordered: locale and home directory are in
    // place before the language cache is created for the database.
    void initTestCase()
    {
        // The tests type and expect German numbers, with a comma for decimals and a point for
        // groups: "2.345,6" is 2345.6. The default locale is fixed so that the result does not
        // depend on the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(QlUseTemporaryHome(m_home));
        LC = new TLangCache(4, QStringLiteral("QuilDB"));
        // Language 1 gives the German texts and 2 the English ones. Tests that switch to 2 go back
        // to 1 before their checks, since LC is shared by the whole run.
        LC->SetLanguage(1);
    }

    // The language cache was created for the database, so it goes before the databases are closed.
    // The pointer is cleared because LC is a global that other code can still look at.
    void cleanupTestCase()
    {
        NorvProcessorAnswers::NewName = nullptr;
        delete LC;
        LC = nullptr;
        QlDatabase::closeAll();
    }

    // Qt Test calls this before each test function and again before each data row, so every row
    // starts from the same records whatever the row before it stored or deleted.
    void init()
    {
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The counters are reset together with the tables, so a record that one test creates does
        // not change the starting point of the next.
        exec(QStringLiteral("update dinum set ntgid=100, ntmid=100, ntnid=1000, ntdid=1000, ntwid=1000, "
                            "ntmoid=1000, nteid=500"));
        // Feature set 0 is the starting state. The rows "reference pair LE" and "reference pair
        // LK" rely on it, since only in this set do the two boxes write features 3 and 4.
        exec(QStringLiteral("update diconf set dintval=0 where dname='actfeat'"));
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'Tango', 0)"));
        // The blob holds ten 16-bit offsets in hundredths, written as a hex literal. Index 0 is
        // -40 and shows as "-0,40" in KorrEdit1; index 8 is 40 and shows as "0,40" in KorrEdit9.
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaHersteller, DaKorrRelOD, "
                            "DaDeleted) values (11, 1, 'Übung', 50, 'Alt', X'%1', 0)")
                 .arg(QString::fromLatin1(QlInt16Bytes({-40, -30, -20, -10, 0, 10, 20, 30, 40, 0}).toHex())));
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeveloper, DeDeleted) values "
                            "(50, 11, 'EM A', 'E1', 0), (51, 11, 'EM B', 'E2', 0)"));
        // The mAs columns are in hundredths, so 2500 shows as "25,0" and 1000 as "10,0". The
        // resolution 7 is a plain count and is not scaled. The columns left out stay null.
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnmAs, DnMomAs, DnOrtsAuflSenk, DnDeleted) "
                            "values (101, 11, %1, 2500, 1000, 7, 0)")
                 .arg(day(2025, 6, 1)));
        // DdOD and DdmAs are left null on purpose: refusedInputKeepsTheValue expects to read them
        // as empty before and after the refused input.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdKorrStufe, DdDeleted) values "
                            "(200, 101, 50, %1, 1, 0)")
                 .arg(day(2025, 12, 30) + 0.4));
        // The -1 for DwOrtsAuflPar is the stored form of "no value" for a count, which
        // pagesShowRecords expects to see as "*"; the 5 beside it is a real reading.
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwOrtsAuflSenk, DwOrtsAuflPar, DwDeleted) values "
                            "(300, 101, %1, 5, -1, 0)")
                 .arg(day(2025, 12, 29)));
        // Both readings are in hundredths: 123450 is 1234.5 and 250000 shows as "2.500,0". They
        // are large enough to need a thousands separator.
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmomAs, DmoDosis, DmoDeleted) values "
                            "(400, 101, %1, 123450, 250000, 0)")
                 .arg(day(2025, 12, 15)));
    }

    // Every page: a control set, the autosave run, the row read back.
    void editSavesRow_data()
    {
        // Each row names a control, the text set into it, where to read the result (SQL or
        // "<kind>:<index>") and the expected database text. Densities, mAs, doses and sphere
        // readings are stored as hundredths, so "1,42" is expected as "142"; counts, switches and
        // kV are stored as they are.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("expected");
        // Unit
        QTest::newRow("unit name") << "MkEdit1" << "Neu" << "select DaName from dianl where DaID=11" << "Neu";
        // The operator is a multi-line box, so this row goes through the QPlainTextEdit branch of
        // set and checks that the line break survives the save.
        QTest::newRow("unit operator") << "MkMemo1" << "Klinik\nHaus 2"
                                       << "select DaBetreiber from dianl where DaID=11" << "Klinik\nHaus 2";
        QTest::newRow("unit maker") << "MkEdit2" << "Hersteller X" << "select DaHersteller from dianl where DaID=11"
                                    << "Hersteller X";
        QTest::newRow("unit dosimeter") << "MkEdit18" << "Dosi" << "select DaDosimeter from dianl where DaID=11"
                                        << "Dosi";
        QTest::newRow("unit AEC") << "MkCombo2" << "1" << "select DaAEC from dianl where DaID=11" << "1";
        QTest::newRow("unit interval") << "MkCombo4" << "1" << "select DaTaeglich from dianl where DaID=11" << "1";
        QTest::newRow("unit standard processor") << "MkCombo1" << "1" << "select DaStdEntw from dianl where DaID=11"
                                                 << "51";
        // The range limit is kept as a decimal number, so "-1,5" reads back as "-1.5" with a
        // point. The density in the next row is kept in hundredths instead, 1,25 as 125.
        QTest::newRow("correction from") << "MkEdit8" << "-1,5" << "select DaKorrVon from dianl where DaID=11"
                                         << "-1.5";
        QTest::newRow("correction density") << "MkEdit9" << "1,25" << "select DaKorrODVon from dianl where DaID=11"
                                            << "125";
        QTest::newRow("correction step +0,5") << "KorrEdit9" << "0,5" << "korr:8" << "50";
        // An emptied offset must become the NoKorr marker and not 0, because 0 is a valid offset:
        // init stores it at index 4.
        QTest::newRow("correction step cleared") << "KorrEdit6" << "" << "korr:5" << QString::number(NoKorr);
        // The box number is one above the step number, so MStufenEdit8 writes step 7, and 1,07 is
        // stored as 107.
        QTest::newRow("reference wedge step 7") << "MStufenEdit8" << "1,07" << "ref21:7" << "107";
        QTest::newRow("reference contrast D6") << "MK10Edit2" << "0,66" << "ref4:1" << "66";
        QTest::newRow("reference point density") << "ODRefEdit" << "1,4" << "select DaODRef from dianl where DaID=11"
                                                 << "140";
        // Reference values
        QTest::newRow("reference OD") << "NomEdit1" << "1,42" << "select DnOD from din where DnID=101" << "142";
        QTest::newRow("reference mAs") << "NomEdit2" << "31,5" << "select DnmAs from din where DnID=101" << "3150";
        // An emptied mAs box stores -100, which is the no-value -1 in the hundredths of that
        // column. Counts have no scaling and store plain -1, as the resolution row below shows.
        QTest::newRow("reference mAs cleared") << "NomEdit2" << "" << "select DnmAs from din where DnID=101" << "-100";
        // An empty box is "no value" where the box allows one.
        QTest::newRow("reference monthly mAs cleared") << "NomMomAsEdit" << ""
                                                       << "select DnMomAs from din where DnID=101" << "-100";
        QTest::newRow("reference resolution cleared") << "NomEdit4" << ""
                                                      << "select DnOrtsAuflSenk from din where DnID=101" << "-1";
        // The switch position is a signed count, so a negative number is a real value here and not
        // a marker.
        QTest::newRow("reference correction switch") << "NomEdit3" << "-2"
                                                     << "select DnKorrStufe from din where DnID=101" << "-2";
        QTest::newRow("reference kV") << "kv160Edit" << "28" << "select DnAbkV60 from din where DnID=101" << "28";
        QTest::newRow("reference anode") << "Anode260Edit" << "W" << "select DnAb2Anode60 from din where DnID=101"
                                         << "W";
        QTest::newRow("reference steel ball") << "KugelEditIR" << "2,5" << "select DnKugelnIR from din where DnID=101"
                                              << "250";
        QTest::newRow("reference D7-D4") << "NomDiff2Edit" << "0,31" << "select DnDiffD7D4 from din where DnID=101"
                                         << "31";
        // Dmin and step 21 have the fixed features 1 and 2 in this row and the next. The two pair
        // boxes after them write features 3 and 4 only because init selects feature set 0.
        QTest::newRow("reference Dmin") << "NomEdit7" << "0,18" << "target:1" << "18";
        QTest::newRow("reference step 21") << "NomEdit16" << "3,9" << "target:2" << "390";
        QTest::newRow("reference pair LE") << "NomEdit8" << "1,1" << "target:3" << "110";
        QTest::newRow("reference pair LK") << "NomEdit9" << "2,2" << "target:4" << "220";
        // Daily test
        QTest::newRow("daily step 0") << "StepEdit1" << "0,19" << "step:0" << "19";
        // StepEdit22 writes index 21: the wedge steps count from 0 and the boxes from 1.
        QTest::newRow("daily step 21") << "StepEdit22" << "3,71" << "step:21" << "371";
        QTest::newRow("daily contrast D7") << "K10Edit3" << "1,9" << "al:2" << "190";
        QTest::newRow("daily OD") << "ODEdit" << "1,33" << "select DdOD from did where DdID=200" << "133";
        QTest::newRow("daily mAs") << "mAsEdit" << "40,2" << "select DdmAs from did where DdID=200" << "4020";
        // A star is the typed form of "no value" and has the same effect as an emptied mAs box:
        // -100 is stored.
        QTest::newRow("daily mAs not a number") << "mAsEdit" << "*" << "select DdmAs from did where DdID=200"
                                                << "-100";
        QTest::newRow("daily conditions") << "ConditionEdit" << "28 kV" << "select DdConditions from did where DdID=200"
                                          << "28 kV";
        QTest::newRow("daily correction step") << "KorrStufeEdit" << "-3"
                                               << "select DdKorrStufe from did where DdID=200" << "-3";
        QTest::newRow("daily cassette") << "KassettenNrEdit" << "K7" << "select DdKassettenNr from did where DdID=200"
                                        << "K7";
        QTest::newRow("daily processor") << "EMDailyCombo" << "1" << "select DdFkDeID from did where DdID=200" << "51";
        // Weekly test
        QTest::newRow("weekly contrast D4") << "WK10Edit1" << "0,4" << "wal:0" << "40";
        QTest::newRow("weekly OD 40 mm") << "WOD40Edit" << "1,5" << "select DwKomp40OD from diw where DwID=300"
                                         << "150";
        QTest::newRow("weekly mAs") << "WmAsEdit" << "12,5" << "select DwmAs from diw where DwID=300" << "1250";
        QTest::newRow("weekly resolution") << "WOPEdit" << "12" << "select DwOrtsAuflPar from diw where DwID=300"
                                           << "12";
        // init stores 5 here, so the expected -1 shows that emptying the box replaces a real
        // reading with the no-value marker.
        QTest::newRow("weekly resolution cleared") << "WOSEdit" << ""
                                                   << "select DwOrtsAuflSenk from diw where DwID=300" << "-1";
        // Monthly test
        QTest::newRow("monthly OD") << "MoODEdit" << "1,6" << "select DmoOD from dimo where DmoID=400" << "160";
        // The point is a group separator in a text set as a whole: "2.345,6" is 2345.6 and is
        // stored as 234560. A point typed as a single key is handled differently, see keyFilters.
        QTest::newRow("monthly mAs with group separator") << "MomAsEdit" << "2.345,6"
                                                          << "select DmomAs from dimo where DmoID=400" << "234560";
        // The text has the form in which the page itself shows a dose, so this checks that a shown
        // value can be read back: 12.500,0 is stored as 1250000.
        QTest::newRow("monthly dose as shown") << "MoDosisEdit" << "12.500,0"
                                               << "select DmoDosis from dimo where DmoID=400" << "1250000";
        QTest::newRow("monthly check") << "MoSichtCombo" << "1" << "select DmoSichtFunktion from dimo where DmoID=400"
                                       << "1";
        QTest::newRow("monthly remark") << "MoBemerkMemo" << "Gitter"
                                        << "select DmoBemerkung from dimo where DmoID=400" << "Gitter";
    }

    // Follows one edit through its whole path: the control's change marks the record as changed,
    // the autosave writes it, and a separate read confirms the stored value.
    void editSavesRow()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(QString, expected);
        auto form = makeForm();
        set(pages(*form), control, text);
        QVERIFY(form->Nav()->HasChanged());
        // Stands in for the stopped timer. Afterwards the saving guard must be down and nothing
        // pending, otherwise a later save would be held up or repeated.
        form->Timer1Timer();
        QVERIFY(!form->Saving());
        QVERIFY(!form->Nav()->HasChanged());
        // The local variable readBack hides the function of the same name, so the call needs the
        // leading colons.
        QCOMPARE(::readBack(readBack), expected);
    }

    // A change writes its own control only: a value the page shows rounded
    // is not written back when another control changes.
    void otherFieldsKeepTheirValues()
    {
        // 123456 is 1234.56 and 1234 is 12.34, so both have a second decimal that the boxes do not
        // show. If the save took these boxes' texts, it would store 123460 and 1230 instead.
        exec(QStringLiteral("update dimo set DmomAs=123456 where DmoID=400"));
        exec(QStringLiteral("update din set DnmAs=1234 where DnID=101"));
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        // The boxes show the readings to one decimal.
        QCOMPARE(p->Edit(QStringLiteral("MomAsEdit"))->text(), QStringLiteral("1.234,6"));
        QCOMPARE(p->Edit(QStringLiteral("NomEdit2"))->text(), QStringLiteral("12,3"));
        set(p, QStringLiteral("MoDosisEdit"), QStringLiteral("3.000,5"));
        set(p, QStringLiteral("NomEdit1"), QStringLiteral("1,2"));
        // Both records are saved here because another box of each was changed. The untouched
        // readings must keep their second decimal, while the edited dose 3.000,5 arrives as
        // 300050.
        form->Timer1Timer();
        QCOMPARE(scalar(QStringLiteral("select DmomAs from dimo where DmoID=400")), QStringLiteral("123456"));
        QCOMPARE(scalar(QStringLiteral("select DmoDosis from dimo where DmoID=400")), QStringLiteral("300050"));
        QCOMPARE(scalar(QStringLiteral("select DnmAs from din where DnID=101")), QStringLiteral("1234"));
    }

    // The unit's name shows in its strip as it is typed; a language change
    // reaches the texts the pages take from the module's texts.
    void unitNameAndLanguage()
    {
        // The name reaches the list from the change event alone; no save runs before the
        // comparison.
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        set(p, QStringLiteral("MkEdit1"), QStringLiteral("Übung 2"));
        QCOMPARE(form->List(dlMammo)->currentText(), QStringLiteral("Übung 2"));
        LC->SetLanguage(2);
        form->Translate();
        // The English texts are collected first and compared only after the language is back at 1.
        // A failed comparison leaves the function at once and would otherwise hand the English
        // setting to the next test.
        const QString caption = p->Label(QStringLiteral("Label45"))->text();
        const QString hint = p->Edit(QStringLiteral("StepEdit1"))->toolTip();
        LC->SetLanguage(1);
        QCOMPARE(caption, QStringLiteral("SE"));
        QCOMPARE(hint, QStringLiteral("Dmin (base plus fog)"));
    }

    // The contrast steps' hints on the reference, daily and weekly pages
    // follow the program language, as the wizards' hints do.
    void contrastHintsFollowTheLanguage_data()
    {
        // The rows cover one box from each of the three pages and both languages for the daily
        // page; the number in the language column is the one SetLanguage takes.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("hint");
        QTest::newRow("daily D4, German") << 1 << "K10Edit1" << "D4 (Hellste Kontraststufe)";
        QTest::newRow("daily D4, English") << 2 << "K10Edit1" << "D4 (lightest contrast step)";
        QTest::newRow("weekly D6, English") << 2 << "WK10Edit2" << "D6 (second darkest contrast step)";
        QTest::newRow("reference D7, English") << 2 << "MK10Edit3" << "D7 (darkest contrast step)";
    }

    void contrastHintsFollowTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(QString, control);
        QFETCH(QString, hint);
        auto form = makeForm();
        // The form is built in German and switched afterwards, so the hint has to come from
        // Translate and not from the construction of the page.
        LC->SetLanguage(language);
        form->Translate();
        QLineEdit *edit = pages(*form)->Edit(control);
        // The missing box is tolerated here so that the language is reset in any case; the check
        // for it follows after the reset.
        const QString shown = edit ? edit->toolTip() : QString();
        LC->SetLanguage(1);
        QVERIFY2(edit, qPrintable(control));
        QCOMPARE(shown, hint);
    }

    // A failed autosave leaves the guard lifted and the change pending: the
    // next save stores it and the pages are filled again.
    void failedAutosaveLiftsTheGuard()
    {
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        set(p, QStringLiteral("MoODEdit"), QStringLiteral("1,7"));
        // Without its table the monthly record cannot be written. The table gets its name back
        // before the first check, so a failing check does not leave the database without it.
        exec(QStringLiteral("alter table dimo rename to dimo_away"));
        form->Timer1Timer();
        exec(QStringLiteral("alter table dimo_away rename to dimo"));
        QVERIFY(!form->Saving());
        QVERIFY(form->Nav()->HasChanged());
        // The same edit is saved again without being typed again, which works only if the failed
        // run left the record marked as changed.
        form->Timer1Timer();
        QVERIFY(!form->Nav()->HasChanged());
        QCOMPARE(scalar(QStringLiteral("select DmoOD from dimo where DmoID=400")), QStringLiteral("170"));
        {
            // With the signals blocked the box is emptied without its change event: the record
            // keeps 1,70 and nothing becomes pending. The box and the record now differ, so the
            // refill below has something to put right.
            const QSignalBlocker quiet(p->Edit(QStringLiteral("MoODEdit")));
            p->Edit(QStringLiteral("MoODEdit"))->clear();
        }
        // If the guard of the failed save were still up and the refill skipped, the box would stay
        // empty here.
        p->SetMonthlyValues();
        QCOMPARE(p->Edit(QStringLiteral("MoODEdit"))->text(), QStringLiteral("1,70"));
    }

    // A failed autosave tells the user, in the program language, which
    // record was not saved (its level and date) and why; the database's own
    // text and the statement go to the log only.
    void failedAutosaveNamesTheRecord()
    {
        // The hooks are plain function pointers, so their lambdas cannot capture anything and the
        // lists have to be static. Being static they outlive the call and are emptied first.
        static QStringList shown, logged;
        shown.clear();
        logged.clear();
        QlHostApp::MdMessageDlgEx = [](const char *msg, uint8_t, uint16_t, int32_t) -> int32_t {
            shown << QString::fromUtf8(msg);
            return mrOk;
        };
        QlHostApp::LogMessage = [](uint32_t, const char *msg) { logged << QString::fromUtf8(msg); };
        // A failed check returns early from the function. The scope guard takes the hooks out on
        // that path too, so no later test reports into these lists.
        const auto restore = qScopeGuard([] {
            QlHostApp::MdMessageDlgEx = nullptr;
            QlHostApp::LogMessage = nullptr;
        });
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        set(p, QStringLiteral("ODEdit"), QStringLiteral("1,33"));
        // The trigger makes SQLite abort each update of the daily table with a text of its own.
        // The user should get the general sentence about a broken database rule, and "disk full"
        // must not appear in the box.
        exec(QStringLiteral("create trigger refuse before update on did begin select raise(abort, 'disk full'); end"));
        form->Timer1Timer();
        exec(QStringLiteral("drop trigger refuse"));
        QCOMPARE(shown.size(), 1);
        // The expected beginning is built from the level's text and the record's display name, so
        // it follows the fixture's date and the program language.
        const QString record = GetLText(120) + QLatin1Char(' ') + form->Nav()->DailyRec()->DisplayName();
        QVERIFY2(shown.first().startsWith(record), qPrintable(shown.first()));
        QVERIFY2(shown.first().endsWith(QStringLiteral("Ein Wert verstößt gegen eine Regel der Datenbank.")),
                 qPrintable(shown.first()));
        // The search is case sensitive. "did" is the table's name, and its appearance would mean
        // that part of the statement has reached the user.
        for (const char *raw : {"UPDATE", "did", "disk full", "RETURNING"})
            QVERIFY2(!shown.first().contains(QLatin1String(raw)), qPrintable(shown.first()));
        QVERIFY2(logged.join(QLatin1Char('\n')).contains(QStringLiteral("UPDATE")), qPrintable(logged.join(QLatin1Char('\n'))));
        QVERIFY(form->Nav()->HasChanged());
    }

    // A value that cannot be written fails the whole autosave: every edit of
    // it stays pending (the unit's too, in one transaction with the rest)
    // and nothing of it is stored; once the value is mended the next
    // autosave stores them all. The monthly test behaves the same.
    void failedWriteKeepsEveryEditPending_data()
    {
        // The control and text are the edit that shares a save with the unwritable value; readBack
        // and expected check it once before the value is mended and once after.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("expected");
        QTest::newRow("daily") << "ODEdit" << "1,33" << "select DdOD from did where DdID=200" << "133";
        QTest::newRow("monthly") << "MoODEdit" << "1,6" << "select DmoOD from dimo where DmoID=400" << "160";
    }

    void failedWriteKeepsEveryEditPending()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(QString, expected);
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        TNorvNav *nav = form->Nav();
        // Read before any edit, this is the value that must still be in the database after the
        // failed save.
        const QString oldOD = ::readBack(readBack);
        set(p, QStringLiteral("MkEdit1"), QStringLiteral("Neu"));
        set(p, QStringLiteral("ConditionEdit"), QStringLiteral("28 kV"));
        set(p, control, text);
        // A value no box lets through, as an older record may hold it.
        const bool daily = control == QLatin1String("ODEdit");
        // The value is put straight into the record, since the box would refuse it:
        // refusedInputKeepsTheValue has the same number as "pasted huge mAs". In hundredths it
        // goes far beyond a 32-bit integer.
        if (daily)
            nav->DailyRec()->SetmAs(99999999999.0);
        else
            nav->MonthlyRec()->SetDosis(99999999999.0);
        form->Timer1Timer();
        QVERIFY(!form->Saving());
        // The unit and the daily test were edited in both rows, so both must still be pending,
        // although the value that failed may belong to another record.
        QVERIFY(nav->MammoRec()->HasChanged());
        QVERIFY(nav->DailyRec()->HasChanged());
        QVERIFY(!daily || nav->DailyRec()->HasChanged());
        // Only the monthly row changes the monthly record, so the check is passed over for the
        // daily row.
        QVERIFY(daily || nav->MonthlyRec()->HasChanged());
        // The unit's edit could be written on its own, so finding the old name shows that it was
        // taken back with the failed rest. The conditions were null and must read as empty.
        QCOMPARE(scalar(QStringLiteral("select DaName from dianl where DaID=11")), QStringLiteral("Übung"));
        QCOMPARE(scalar(QStringLiteral("select DdConditions from did where DdID=200")), QString());
        QCOMPARE(::readBack(readBack), oldOD);
        // Replacing the value through the same setter is all the mending needed. The next save
        // must then store the three earlier edits without their being typed again.
        if (daily)
            nav->DailyRec()->SetmAs(12.5);
        else
            nav->MonthlyRec()->SetDosis(12.5);
        form->Timer1Timer();
        QVERIFY(!nav->HasChanged());
        QCOMPARE(scalar(QStringLiteral("select DaName from dianl where DaID=11")), QStringLiteral("Neu"));
        QCOMPARE(scalar(QStringLiteral("select DdConditions from did where DdID=200")), QStringLiteral("28 kV"));
        QCOMPARE(::readBack(readBack), expected);
    }

    // "No value" reaches no box as a raw marker: counts show "*", measures
    // and densities the no-value form, never "-1" or "-1,0".
    void noValueShowsItsForm()
    {
        // The no-value marker depends on the column: -100 for mAs and dose, which are scaled, and
        // -1 for densities, counts and kV.
        exec(QStringLiteral("update dimo set DmomAs=-100, DmoDosis=-100, DmoOD=-1 where DmoID=400"));
        exec(QStringLiteral("update din set DnOrtsAuflPar=-1, DnKontrAufl=-1, DnAbkV20=-1, DnMomAs=-100 where DnID=101"));
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        // The number of stars after the comma follows the decimals of the box: one for mAs and
        // dose, two for a density. A count shows a single star.
        const QString none = QStringLiteral("*,*");
        QCOMPARE(p->Edit(QStringLiteral("MomAsEdit"))->text(), none);
        QCOMPARE(p->Edit(QStringLiteral("MoDosisEdit"))->text(), none);
        QCOMPARE(p->Edit(QStringLiteral("MoODEdit"))->text(), QStringLiteral("*,**"));
        QCOMPARE(p->Edit(QStringLiteral("NomEdit5"))->text(), QStringLiteral("*"));
        QCOMPARE(p->Edit(QStringLiteral("NomEdit13"))->text(), QStringLiteral("*"));
        QCOMPARE(p->Edit(QStringLiteral("kV120Edit"))->text(), QStringLiteral("*"));
        QCOMPARE(p->Edit(QStringLiteral("NomMomAsEdit"))->text(), none);
        // Filling the boxes sets their texts, and none of that may be taken for an edit, or the
        // markers would be written back.
        QVERIFY(!form->Nav()->HasChanged());
    }

    // mAs, dose and sphere readings: one decimal with thousands separators
    // in the program language; no value "*" in the daily test's mAs, "*,*"
    // where the box has one decimal.
    void readingsShowOneDecimal_data()
    {
        // Each row gives the statement that prepares the value and the text expected in either
        // language. The statements need no condition because init leaves one row in each of these
        // tables.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("monthly dose") << "MoDosisEdit" << "update dimo set DmoDosis=250000" << "2.500,0" << "2,500.0";
        QTest::newRow("monthly mAs") << "MomAsEdit" << "update dimo set DmomAs=7150" << "71,5" << "71.5";
        // 123456 is 1234.56 and is rounded to one decimal, with the group separator of the
        // language: "1.234,6" in German and "1,234.6" in English.
        QTest::newRow("daily mAs") << "mAsEdit" << "update did set DdmAs=123456" << "1.234,6" << "1,234.6";
        QTest::newRow("daily mAs none") << "mAsEdit" << "update did set DdmAs=-100" << "*" << "*";
        QTest::newRow("weekly mAs none") << "WmAsEdit" << "update diw set DwmAs=-100" << "*,*" << "*.*";
        QTest::newRow("reference mAs none") << "NomEdit2" << "update din set DnmAs=-100" << "*,*" << "*.*";
        QTest::newRow("reference monthly dose") << "NomMoDosisEdit" << "update din set DnMoDosis=300000"
                                                << "3.000,0" << "3,000.0";
        QTest::newRow("sphere") << "KugelEditAL" << "update din set DnKugelnAL=250" << "2,5" << "2.5";
    }

    void readingsShowOneDecimal()
    {
        QFETCH(QString, control);
        QFETCH(QString, update);
        QFETCH(QString, german);
        QFETCH(QString, english);
        // The statement runs before any form exists, so each form reads the prepared value when it
        // is built.
        exec(update);
        // A new form is built for each language, so this checks the formatting when a page is
        // filled and not the change of language in an open form.
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en")}) {
            QlSetProgramLanguage(language);
            auto form = makeForm();
            QLineEdit *box = pages(*form)->Edit(control);
            QCOMPARE(box->text(), language == QLatin1String("de") ? german : english);
        }
        // The program language holds for the whole process, so the German setting that the other
        // tests assume is put back.
        QlSetProgramLanguage(QStringLiteral("de"));
    }

    // Filled pages show the records; filling is no change.
    void pagesShowRecords()
    {
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        // Checked before and after the boxes are read: building the form must leave nothing
        // pending, and neither may looking at the pages.
        QVERIFY(!form->Nav()->HasChanged());
        QCOMPARE(p->Edit(QStringLiteral("MkEdit2"))->text(), QStringLiteral("Alt"));
        QCOMPARE(p->Combo(QStringLiteral("MkCombo1"))->currentText(), QStringLiteral("EM A"));
        QCOMPARE(p->Combo(QStringLiteral("EMDailyCombo"))->currentText(), QStringLiteral("EM A"));
        QCOMPARE(p->Edit(QStringLiteral("NomEdit2"))->text(), QStringLiteral("25,0"));
        QCOMPARE(p->Edit(QStringLiteral("NomMomAsEdit"))->text(), QStringLiteral("10,0"));
        QCOMPARE(p->Edit(QStringLiteral("WOSEdit"))->text(), QStringLiteral("5"));
        QCOMPARE(p->Edit(QStringLiteral("WOPEdit"))->text(), QStringLiteral("*"));
        QCOMPARE(p->Edit(QStringLiteral("KorrStufeEdit"))->text(), QStringLiteral("1"));
        QCOMPARE(p->Edit(QStringLiteral("KorrEdit1"))->text(), QStringLiteral("-0,40"));
        QCOMPARE(p->Edit(QStringLiteral("KorrEdit9"))->text(), QStringLiteral("0,40"));
        QCOMPARE(p->Edit(QStringLiteral("MoDosisEdit"))->text(), QStringLiteral("2.500,0"));
        // The fixture stores no daily steps, so the box shows the no-value form. The expected text
        // comes from the formatting function itself.
        QCOMPARE(p->Edit(QStringLiteral("StepEdit5"))->text(), DensToStr(-1));
        // The hints count steps from 0, so the eighth box is "Stufe 7".
        QCOMPARE(p->Edit(QStringLiteral("StepEdit8"))->toolTip(), QStringLiteral("Stufe 7"));
        QCOMPARE(p->Edit(QStringLiteral("EmEdit1"))->text(), QStringLiteral("EM A"));
        QVERIFY(!form->Nav()->HasChanged());
        // The pictures are an extra for a look at the pages. They are taken only when the variable
        // names a directory, so a normal run writes none.
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            form->resize(1280, 900);
            const struct
            {
                int control, page;
                const char *file;
            } shots[] = {{1, 0, "daily"}, {1, 1, "weekly"}, {1, 2, "monthly"}, {1, 3, "reference"},
                         {1, 4, "unit"},  {4, 1, "curves"}, {4, 2, "processors"}, {6, 1, "reference-weekly"}};
            for (const auto &shot : shots) {
                // The inner page controls lie on pages of the top one: control 4 on its page 4 and
                // control 6 on its page 3. That page must come forward first, or the picture would
                // show another page.
                if (shot.control != 1)
                    form->PageControl(1)->setCurrentIndex(shot.control == 4 ? 4 : 3);
                form->PageControl(shot.control)->setCurrentIndex(shot.page);
                QVERIFY(form->grab().save(dir + QStringLiteral("/din-%1.png").arg(QLatin1String(shot.file))));
            }
        }
    }

    // A processor's name shows whole in the processor choices of the daily
    // and the unit page, also when the name came after the window was first
    // shown (with a shorter name, or none).
    void processorNameShowsWhole_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<int>("page");   // of the top page control
        QTest::newRow("daily test") << "EMDailyCombo" << 0;
        QTest::newRow("unit") << "MkCombo1" << 4;
    }

    void processorNameShowsWhole()
    {
        QFETCH(QString, combo);
        QFETCH(int, page);
        auto form = makeForm();
        form->resize(1366, 700);
        form->PageControl(1)->setCurrentIndex(page);
        // Lets the layout settle while the lists still hold the short name. A width that is
        // computed once and then kept would be too small for the name that follows.
        QApplication::processEvents();
        const QString name = QStringLiteral("Entwicklungsmaschine Raum 2");
        exec(QStringLiteral("update diem set DeName='%1' where DeID=50").arg(name));
        // The name was changed in the database behind the form's back. Choosing the unit again
        // makes the form read it and refill both lists.
        form->ListChosen(dlMammo, 11);
        QApplication::processEvents();
        QComboBox *box = pages(*form)->Combo(combo);
        QVERIFY(box);
        QCOMPARE(box->currentText(), name);
        // The style is asked for the part of the box that is left for text, without the arrow and
        // the frame. The name fits if its width in the box's own font is not larger than that
        // field.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = false;
        option.currentText = box->currentText();
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        QVERIFY2(field.width() >= box->fontMetrics().horizontalAdvance(name),
                 qPrintable(QStringLiteral("%1 of %2 pixels").arg(field.width()).arg(box->fontMetrics().horizontalAdvance(name))));
    }

    // While a record is in no-update mode, the unit, weekly, monthly and
    // reference handlers store nothing.
    void noUpdateStoresNothing_data()
    {
        // The level selects the record that is put into no-update mode; it has to be the one that
        // the control of the row writes to.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("unit") << int(dlMammo) << "MkEdit2" << "select DaHersteller from dianl where DaID=11";
        QTest::newRow("unit correction") << int(dlMammo) << "KorrEdit1" << "korr:0";
        QTest::newRow("reference") << int(dlNom) << "NomEdit1" << "select DnOD from din where DnID=101";
        QTest::newRow("weekly") << int(dlWeekly) << "WOD20Edit" << "select DwKomp20OD from diw where DwID=300";
        QTest::newRow("monthly") << int(dlMonthly) << "MoODEdit" << "select DmoOD from dimo where DmoID=400";
    }

    void noUpdateStoresNothing()
    {
        QFETCH(int, level);
        QFETCH(QString, control);
        QFETCH(QString, readBack);
        const QString before = ::readBack(readBack);
        auto form = makeForm();
        TQlDataRecord *rec = form->Nav()->Record(level);
        // The mode is on only while the text is set. It is lifted before the checks, so a change
        // that a handler had recorded all the same would be found pending or stored by the
        // autosave.
        rec->SetNoUpdate(true);
        set(pages(*form), control, QStringLiteral("1,11"));
        rec->SetNoUpdate(false);
        QVERIFY(!form->Nav()->HasChanged());
        form->Timer1Timer();
        QCOMPARE(::readBack(readBack), before);
        // The mark for daily changes has to stay down too, or showing the daily page would start a
        // save.
        QVERIFY(!pages(*form)->DailyChanged());
    }

    // The daily and reference pages mark the daily changes; showing the
    // daily page then saves them.
    void dailyChangesSaveOnShowingTheDailyPage()
    {
        auto form = makeForm();
        // Moves away from the daily page first. Returning to page 0 is then a real page change;
        // setting the index that is already current would trigger nothing.
        form->PageControl(1)->setCurrentIndex(2);
        QVERIFY(!pages(*form)->DailyChanged());
        set(pages(*form), QStringLiteral("ODEdit"), QStringLiteral("1,11"));
        QVERIFY(pages(*form)->DailyChanged());
        QVERIFY(form->Nav()->HasChanged());
        // Timer1Timer is never called in this test, so the stored 111 can come only from the
        // change of page.
        form->PageControl(1)->setCurrentIndex(0);
        QVERIFY(!form->Nav()->HasChanged());
        QCOMPARE(scalar(QStringLiteral("select DdOD from did where DdID=200")), QStringLiteral("111"));
    }

    void monthlyPageControlKeepsItsPage()
    {
        // The extra page gives the control an index 1 to go to; the tab widget takes ownership of
        // the new widget. Choosing it must end on page 0 again.
        auto form = makeForm();
        QTabWidget *monthly = form->PageControl(5);
        monthly->addTab(new QWidget, QStringLiteral("extra"));
        monthly->setCurrentIndex(1);
        QCOMPARE(monthly->currentIndex(), 0);
    }

    // No chosen line keeps the stored processor.
    void processorComboWithoutSelection_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("stored");
        QTest::newRow("unit standard") << "MkCombo1" << "select DaStdEntw from dianl where DaID=11" << "50";
        QTest::newRow("daily processor") << "EMDailyCombo" << "select DdFkDeID from did where DdID=200" << "50";
    }

    void processorComboWithoutSelection()
    {
        QFETCH(QString, combo);
        QFETCH(QString, readBack);
        QFETCH(QString, stored);
        auto form = makeForm();
        // Index -1 means that no line is chosen, which a list can also pass through while it is
        // refilled. The handler must not turn it into a processor ID.
        pages(*form)->Combo(combo)->setCurrentIndex(-1);
        form->Timer1Timer();
        QCOMPARE(scalar(readBack), stored);
    }

    // The feature set decides which features the pair edits write.
    void featureSetChoosesFeatures_data()
    {
        // For each set the columns give the features written by NomEdit8 and NomEdit9, whether the
        // third box is in use, and the text number of the first caption. The second caption has
        // the next number: set 0 uses 333 and 334, set 3 uses 472 and 473.
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("third");
        QTest::addColumn<int>("caption");
        QTest::newRow("set 0") << 0 << 3 << 4 << false << 333;
        QTest::newRow("set 1") << 1 << 8 << 9 << false << 335;
        QTest::newRow("set 2") << 2 << 5 << 6 << false << 337;
        QTest::newRow("set 3") << 3 << 10 << 11 << true << 472;
    }

    void featureSetChoosesFeatures()
    {
        QFETCH(int, actFeat);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, third);
        QFETCH(int, caption);
        // The set is stored before the form is built, so that the captions and the third box are
        // already right when the page first appears.
        exec(QStringLiteral("update diconf set dintval=%1 where dname='actfeat'").arg(actFeat));
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        QCOMPARE(p->Label(QStringLiteral("Label45"))->text(), GetLText(caption));
        QCOMPARE(p->Label(QStringLiteral("Label70"))->text(), GetLText(caption + 1));
        // isHidden asks whether the control itself was hidden. isVisible would also be false for
        // any control on a page that is not in front.
        QCOMPARE(p->Control(QStringLiteral("NomEdit18"))->isHidden(), !third);
        QCOMPARE(p->Label(QStringLiteral("Label111"))->isHidden(), !third);
        set(p, QStringLiteral("NomEdit8"), QStringLiteral("0,55"));
        set(p, QStringLiteral("NomEdit9"), QStringLiteral("0,66"));
        set(p, QStringLiteral("NomEdit18"), QStringLiteral("0,77"));
        form->Timer1Timer();
        QCOMPARE(readBack(QStringLiteral("target:%1").arg(first)), QStringLiteral("55"));
        QCOMPARE(readBack(QStringLiteral("target:%1").arg(second)), QStringLiteral("66"));
        // NomEdit18 was given a text in every row, also while hidden. Only set 3 may pass it on to
        // feature 12; in the other sets the feature stays at -1.
        QCOMPARE(readBack(QStringLiteral("target:12")), third ? QStringLiteral("77") : QStringLiteral("-1"));
        // Leaves set 0 behind for whatever follows. init sets it as well, which covers a row that
        // failed before reaching this line.
        exec(QStringLiteral("update diconf set dintval=0 where dname='actfeat'"));
    }

    // Typed wedges show their features at once.
    void dailyLabelsFollowTheWedge()
    {
        auto form = makeForm();
        TNorvValuePages *p = pages(*form);
        set(p, QStringLiteral("StepEdit1"), QStringLiteral("0,21"));
        // No save and no change of page lies between the edit and the check: the change event
        // itself updates the label.
        QCOMPARE(p->Label(QStringLiteral("DMinLabel"))->text(), QStringLiteral("0,21"));
        // Without both densities of a difference there is no difference.
        QCOMPARE(p->Label(QStringLiteral("Diff1Label"))->text(), QStringLiteral("*,**"));
        set(p, QStringLiteral("K10Edit1"), QStringLiteral("0,50"));
        QCOMPARE(p->Label(QStringLiteral("Diff1Label"))->text(), QStringLiteral("*,**"));
        set(p, QStringLiteral("K10Edit2"), QStringLiteral("1,20"));
        // The first difference is K10Edit2 minus K10Edit1: 1,20 less 0,50 gives 0,70. These two
        // boxes alone do not give the second difference, which keeps its no-value form.
        QCOMPARE(p->Label(QStringLiteral("Diff1Label"))->text(), QStringLiteral("0,70"));
        QCOMPARE(p->Label(QStringLiteral("Diff2Label"))->text(), QStringLiteral("*,**"));
        set(p, QStringLiteral("MStufenEdit1"), QStringLiteral("0,17"));
        QCOMPARE(p->Label(QStringLiteral("RefDminLabel"))->text(), QStringLiteral("0,17"));
        // The curves follow: the daily wedge, and the unit's reference wedge
        // in its own frame and as the daily frame's comparison curve 0.
        QCOMPARE(p->DailyCurve()->MainCurve()->GetSteps(0), 21);
        QCOMPARE(p->RefCurve()->MainCurve()->GetSteps(0), 17);
        // The comparison curve must be replaced and not added again when the reference wedge
        // changes, so the count stays at 1 after the page was filled and then edited.
        QCOMPARE(p->DailyCurve()->Curves().size(), 1);
        QCOMPARE(p->DailyCurve()->Curves().first()->GetSteps(0), 17);
        // The unit's name and the text apart: "Übung (Referenz)".
        QCOMPARE(p->DailyCurve()->Curves().first()->LegendText(), QStringLiteral("Übung (Referenz)"));
        // K10Edit2 is index 1 of the stored contrast steps but index 2 of the curve. The reference
        // curve below takes the density of ODRefEdit at index 1, which moves this step up by one.
        QCOMPARE(p->DailyAlCurve()->MainCurve()->GetSteps(2), 120);
        set(p, QStringLiteral("ODRefEdit"), QStringLiteral("0,9"));
        // One edit of the reference point has to reach two frames: the unit's own curve and the
        // comparison curve in the daily frame, both with 90 for 0,9.
        QCOMPARE(p->RefAlCurve()->MainCurve()->GetSteps(1), 90);
        QCOMPARE(p->DailyAlCurve()->Curves().size(), 1);
        QCOMPARE(p->DailyAlCurve()->Curves().first()->GetSteps(1), 90);
    }

    void keyFilters_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // No key is dropped: the text stays as typed, either separator key
        // the decimal separator.
        QTest::newRow("density") << "ODEdit" << "1a,2,3-" << "1a,2,3-";
        QTest::newRow("density no value") << "NomEdit1" << "*x" << "*x";
        QTest::newRow("integer") << "WOSEdit" << "1-2,*3" << "1-2,*3";
        QTest::newRow("correction switch") << "KorrStufeEdit" << "-2x," << "-2x,";
        QTest::newRow("correction offset") << "KorrEdit2" << "--0,,5*" << "--0,,5*";
        QTest::newRow("text takes all") << "MkEdit4" << "A-1,*" << "A-1,*";
        // A typed point is replaced key by key, so "1.5" becomes "1,5". This differs from a text
        // set as a whole, where the point groups thousands.
        QTest::newRow("point key is the decimal separator") << "ODEdit" << "1.5" << "1,5";
        QTest::newRow("letters after digits") << "ODEdit" << "12abc" << "12abc";
        // In hundredths this is 32768, one more than a signed 16-bit number can hold. Typing still
        // shows the text unchanged; whether it is stored is a separate matter.
        QTest::newRow("density past its column") << "MoODEdit" << "327,68" << "327,68";
    }

    // A text that can never be the box's number, typed or pasted, is refused
    // where it is entered: the box keeps its value and says why, the record
    // keeps its value, nothing is pending. A text that is not yet a number
    // (a sign alone, empty where a value is needed) writes nothing either.
    void refusedInputKeepsTheValue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("stored");   // empty: the column holds null
        QTest::newRow("pasted -5 into the daily OD") << "ODEdit" << "-5" << true
                                                     << "select DdOD from did where DdID=200" << "";
        QTest::newRow("pasted -5 into the daily mAs") << "mAsEdit" << "-5" << true
                                                      << "select DdmAs from did where DdID=200" << "";
        QTest::newRow("pasted -5 into the kV") << "kv160Edit" << "-5" << true
                                               << "select DnAbkV60 from din where DnID=101" << "";
        // The fixture stores 7 here, so the row shows that refused letters neither replace a real
        // value nor turn it into "no value".
        QTest::newRow("pasted abc into a resolution") << "NomEdit4" << "abc" << true
                                                      << "select DnOrtsAuflSenk from din where DnID=101" << "7";
        QTest::newRow("pasted abc into the dose") << "MoDosisEdit" << "abc" << true
                                                  << "select DmoDosis from dimo where DmoID=400" << "250000";
        QTest::newRow("pasted huge mAs") << "mAsEdit" << "99999999999" << true
                                         << "select DdmAs from did where DdID=200" << "";
        QTest::newRow("pasted huge correction range") << "MkEdit8" << "99999999999" << true
                                                      << "select DaKorrVon from dianl where DaID=11" << "";
        QTest::newRow("pasted exponent") << "WOD40Edit" << "1e308" << true
                                         << "select DwKomp40OD from diw where DwID=300" << "";
        // Offsets are kept in hundredths, and -0,125 would need a third decimal. It is refused and
        // not rounded, so index 2 keeps its -20.
        QTest::newRow("pasted third decimal") << "KorrEdit3" << "-0,125" << true << "korr:2" << "-20";
        QTest::newRow("pasted two separators") << "MoDosisEdit" << "1,2,3" << true
                                               << "select DmoDosis from dimo where DmoID=400" << "250000";
        QTest::newRow("pasted switch beyond +4") << "KorrStufeEdit" << "5" << true
                                                 << "select DdKorrStufe from did where DdID=200" << "1";
        // An empty switch is input that was only begun, not refused text. With no input the test
        // deletes the text instead of pasting, so the checks for the refused mark are left out.
        QTest::newRow("switch emptied") << "KorrStufeEdit" << "" << true
                                        << "select DdKorrStufe from did where DdID=200" << "1";
    }

    void refusedInputKeepsTheValue()
    {
        QFETCH(QString, control);
        QFETCH(QString, input);
        QFETCH(bool, paste);
        QFETCH(QString, readBack);
        QFETCH(QString, stored);
        // Makes sure that the database starts from the value in the row; only then does the same
        // comparison at the end prove that nothing was written.
        QCOMPARE(::readBack(readBack), stored);
        auto form = makeForm();
        form->show();
        form->activateWindow();
        // The test depends on focus moving in and out of the box, and Qt gives focus events only
        // to an active window.
        QVERIFY(QTest::qWaitForWindowActive(&*form));
        QLineEdit *edit = pages(*form)->Edit(control);
        QVERIFY(edit);
        const QString before = edit->text();
        edit->setFocus();
        edit->selectAll();
        // Pasting an empty clipboard would leave the selected text in place, so an empty input is
        // entered by deleting the selection.
        if (paste && !input.isEmpty()) {
            QApplication::clipboard()->setText(input);
            edit->paste();
        } else {
            edit->del();
        }
        if (!input.isEmpty()) {
            // Shown as it came, marked, and nothing is stored.
            QCOMPARE(edit->text(), input);
            QVERIFY(edit->property("qlRefused").toBool());
        }
        QVERIFY(!form->Nav()->HasChanged());
        // Leaving the box puts back a value that was only begun.
        pages(*form)->Edit(QStringLiteral("ConditionEdit"))->setFocus();
        // Focus is taken from the box explicitly as well. The check then compares with the text
        // from before the input, which the box must have put back by itself.
        edit->clearFocus();
        QCOMPARE(edit->text(), before);
        // Showing what is stored again, the box looks as any box does.
        QVERIFY(!edit->property("qlRefused").toBool());
        form->Timer1Timer();
        QCOMPARE(::readBack(readBack), stored);
    }

    void keyFilters()
    {
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto form = makeForm();
        QLineEdit *edit = pages(*form)->Edit(control);
        // The box is emptied first so that the keys build the whole text. keyClicks sends them one
        // at a time, which is what the handling of the separator key needs.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // The processor name reaches both processor lists once, after typing
    // paused for the timer's wait.
    void processorRenameAfterPause()
    {
        auto form = makeForm();
        TQlProcessorPage *page = pages(*form)->ProcessorPage();
        // The wait is part of what is tested: the timings below are chosen with these 250 ms in
        // mind.
        QCOMPARE(page->NameTimer()->interval(), 250);
        QSignalSpy renamed(page, &TQlProcessorPage::ProcessorRenamed);
        // Three keys in quick succession must lead to one signal, since typing has not paused
        // between them. The box holds "EM A", so the name becomes "EM Axyz".
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("EmEdit1")), QStringLiteral("xyz"));
        // The record takes the name with each key, while the list still shows the old one until
        // the pause is over.
        QCOMPARE(form->Nav()->MammoRec()->CurrentEM()->Name(), QStringLiteral("EM Axyz"));
        QCOMPARE(page->SelectCombo()->currentText(), QStringLiteral("EM A"));
        QVERIFY(renamed.wait(2000));
        // The signal has come once already. A further 600 ms is more than two timer intervals, so
        // a timer that kept running would show up in the count.
        QTest::qWait(600);
        QCOMPARE(renamed.count(), 1);
        QCOMPARE(page->SelectCombo()->currentText(), QStringLiteral("EM Axyz"));
        QCOMPARE(pages(*form)->Combo(QStringLiteral("MkCombo1"))->currentText(), QStringLiteral("EM Axyz"));
        form->Timer1Timer();
        QCOMPARE(scalar(QStringLiteral("select DeName from diem where DeID=50")), QStringLiteral("EM Axyz"));
    }

    void processorFieldsSave()
    {
        auto form = makeForm();
        TQlProcessorPage *page = pages(*form)->ProcessorPage();
        page->SelectCombo()->setCurrentIndex(1);
        // The handler is called directly, so the test does not depend on the signal that connects
        // it to the list.
        page->EMSelectComboChange();
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("EMEdit3"))->text(), QStringLiteral("E2"));
        // The keys go to the end of the text that the choice of the processor has just filled in,
        // so "E2" becomes "E2x" and is stored for ID 51 only.
        QTest::keyClicks(page->findChild<QLineEdit *>(QStringLiteral("EMEdit3")), QStringLiteral("x"));
        form->Timer1Timer();
        QCOMPARE(scalar(QStringLiteral("select DeDeveloper from diem where DeID=51")), QStringLiteral("E2x"));
    }

    // Deleting asks through the program's message box: an error box (type
    // error, an OK button) where the processor must stay, else a question
    // (type confirmation, Yes and No) whose answer decides.
    void deleteProcessor_data()
    {
        // errorText is the number of the text expected in an error box; 0 means that a question is
        // expected instead, and `answer` then decides the outcome.
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("used");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("errorText");
        QTest::addColumn<bool>("deleted");
        // The answer is Yes in the two rows that must be refused, so a question asked there by
        // mistake would end in a deletion and fail the test.
        QTest::newRow("standard processor") << 0 << false << int(mrYes) << 420 << false;
        QTest::newRow("used by a daily test") << 1 << true << int(mrYes) << 421 << false;
        QTest::newRow("unused, yes") << 1 << false << int(mrYes) << 0 << true;
        QTest::newRow("unused, no") << 1 << false << int(mrNo) << 0 << false;
    }

    void deleteProcessor()
    {
        QFETCH(int, index);
        QFETCH(bool, used);
        QFETCH(int, answer);
        QFETCH(int, errorText);
        QFETCH(bool, deleted);
        boxes.clear();
        boxAnswer = answer;
        QlHostApp::MdMessageDlgEx = &fakeBox;
        const auto restore = qScopeGuard([] { QlHostApp::MdMessageDlgEx = nullptr; });
        // Moves the daily test to processor 51 before the form reads the records. That makes 51 a
        // used processor, while 50 stays the unit's standard.
        if (used)
            exec(QStringLiteral("update did set DdFkDeID=51"));
        auto form = makeForm();
        TQlProcessorPage *page = pages(*form)->ProcessorPage();
        page->SelectCombo()->setCurrentIndex(index);
        page->EMSelectComboChange();
        page->Button2Click();
        // Exactly one box is expected in every row: a refusal is not followed by a question, nor a
        // confirmed deletion by a further message.
        QCOMPARE(boxes.size(), 1);
        if (errorText) {
            QCOMPARE(boxes[0].text, GetLText(errorText));
            // The comparison above holds for whatever GetLText returns, so this checks separately
            // that the text does not begin with "##".
            QVERIFY(!boxes[0].text.startsWith(QStringLiteral("##")));
            QCOMPARE(boxes[0].type, uint8_t(mtError));
            QCOMPARE(boxes[0].buttons, QlMbSet(mbOK));
        } else {
            QVERIFY(boxes[0].text.contains(QStringLiteral("\"EM B\"")));
            QCOMPARE(boxes[0].type, uint8_t(mtConfirmation));
            QCOMPARE(boxes[0].buttons, uint16_t(QlMbSet(mbYes) | QlMbSet(mbNo)));
        }
        // Deleting sets a flag and keeps the row. The flag is in the database without an autosave
        // run, and the other processor must not be touched.
        QCOMPARE(scalar(QStringLiteral("select DeDeleted from diem where DeID=51")), QString::fromLatin1(deleted ? "1" : "0"));
        QCOMPARE(scalar(QStringLiteral("select DeDeleted from diem where DeID=50")), QStringLiteral("0"));
        // The unit page shows the unit read again.
        QCOMPARE(pages(*form)->Combo(QStringLiteral("MkCombo1"))->count(), deleted ? 1 : 2);
        QCOMPARE(page->SelectCombo()->count(), deleted ? 1 : 2);
        QCOMPARE(scalar(QStringLiteral("select DaStdEntw from dianl where DaID=11")), QStringLiteral("50"));
    }

    // Renaming the second processor to a name that sorts first: once typing
    // pauses, the page's list and the unit page's and daily page's lists are
    // in the new order with the new name, each still on its processor; the
    // name box keeps the focus and the text typed.
    void processorRenameTakesItsPlace()
    {
        auto form = makeForm();
        form->activateWindow();
        // The name box can take and keep the focus only in an active window, and the focus is
        // checked again after the lists were sorted anew.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        TQlProcessorPage *page = pages(*form)->ProcessorPage();
        // The page's tabs come forward: a hidden box takes no focus.
        for (QWidget *w = page; w->parentWidget(); w = w->parentWidget())
            if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget()->parentWidget()); tabs && tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
        // The loop above finds a tab widget two parents up because QTabWidget keeps its pages in
        // an inner stacked widget. The page is visible only when every level around it is in
        // front.
        QVERIFY(page->isVisible());
        page->SelectCombo()->setCurrentIndex(1);
        page->EMSelectComboChange();
        auto *nameBox = page->findChild<QLineEdit *>(QStringLiteral("EmEdit1"));
        nameBox->setFocus();
        nameBox->selectAll();
        QTest::keyClicks(nameBox, QStringLiteral("AB"));
        QVERIFY(page->NameTimer()->isActive());
        page->StdComboTimerTimer();   // what the timer runs once typing paused

        QCOMPARE(items(page->SelectCombo()), (QStringList{"AB", "EM A"}));
        QCOMPARE(page->SelectCombo()->currentText(), QStringLiteral("AB"));
        // The line of the shown processor changed but the processor did not. Keeping the old line
        // index would now select ID 50 and fill the boxes with its values.
        QCOMPARE(form->Nav()->MammoRec()->CurrentEM()->ID(), 51);
        QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("EMEdit3"))->text(), QStringLiteral("E2"));
        QVERIFY(nameBox->hasFocus());
        QCOMPARE(nameBox->text(), QStringLiteral("AB"));
        for (const char *name : {"MkCombo1", "EMDailyCombo"}) {
            QComboBox *list = pages(*form)->Combo(QString::fromLatin1(name));
            QCOMPARE(items(list), (QStringList{"AB", "EM A"}));
            QCOMPARE(list->currentText(), QStringLiteral("EM A"));   // the standard, and the daily test's
        }
    }

    // Linking the shown processor to a film-processing configuration, and
    // removing the link, decide whether the reference page offers to take
    // the values over.
    void linkConfiguration()
    {
        // These tables are not among those init empties, so the test clears them itself before it
        // adds one group and one configuration in it.
        exec(QStringLiteral("delete from fvgroup"));
        exec(QStringLiteral("delete from fvcomb"));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (3, 'Labor', 0)"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 3, 'Konf A')"));
        // Both the flag and the message hook have to be in place before the form is built, and
        // both are taken back at the end because they are global.
        FVLoaded = true;
        QlHostApp::ModManSendMessage = &FilmModule::send;
        // 7 is the ID of the configuration inserted above, so the link that comes back through the
        // message points to an existing row.
        FilmModule::answer = 7;
        auto form = makeForm();
        TQlProcessorPage *page = pages(*form)->ProcessorPage();
        // The processor has no link yet, so the button starts hidden. isHidden is used because the
        // reference page need not be the one in front.
        QVERIFY(pages(*form)->FVNomButton()->isHidden());
        page->Button3Click();
        QCOMPARE(FilmModule::target, 1);
        QCOMPARE(FilmModule::code, intptr_t(MM_SELECT_CONFIGURATION));
        QCOMPARE(form->Nav()->MammoRec()->CurrentEM()->FVConfID(), 7);
        QVERIFY(!page->findChild<QLabel *>(QStringLiteral("FVConfLabel"))->text().isEmpty());
        QVERIFY(!pages(*form)->FVNomButton()->isHidden());
        page->Button4Click();
        // Removing the link leaves -1 as the mark for "none", and the button has to disappear at
        // once, without a save or a reload.
        QCOMPARE(form->Nav()->MammoRec()->CurrentEM()->FVConfID(), -1);
        QVERIFY(pages(*form)->FVNomButton()->isHidden());
        QlHostApp::ModManSendMessage = nullptr;
        FVLoaded = false;
    }

    void newProcessor()
    {
        // Takes the place of the dialog that asks for a name: it fills in the name and returns
        // true as if the user had confirmed. It is cleared right after the click so that no later
        // test gets this answer.
        NorvProcessorAnswers::NewName = [](QWidget *, QString &name) {
            name = QStringLiteral("EM C");
            return true;
        };
        auto form = makeForm();
        TQlProcessorPage *page = pages(*form)->ProcessorPage();
        page->Button1Click();
        NorvProcessorAnswers::NewName = nullptr;
        // The new processor becomes the one shown on its page and the navigator's current one. The
        // unit's standard is a separate choice and must stay "EM A".
        QCOMPARE(page->SelectCombo()->currentText(), QStringLiteral("EM C"));
        QCOMPARE(form->Nav()->MammoRec()->CurrentEM()->Name(), QStringLiteral("EM C"));
        QCOMPARE(pages(*form)->Combo(QStringLiteral("MkCombo1"))->findText(QStringLiteral("EM C")) >= 0, true);
        QCOMPARE(pages(*form)->Combo(QStringLiteral("MkCombo1"))->currentText(), QStringLiteral("EM A"));
        // No autosave was run, so the row must have been written by the click itself, with the
        // unit as its owner and not marked as deleted.
        QCOMPARE(scalar(QStringLiteral("select count(*) from diem where DeName='EM C' and DeFkDaid=11 "
                                       "and DeDeleted=0")),
                 QStringLiteral("1"));
    }
};

// The macro supplies a main function with a QApplication, which the widgets need. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNvValuePages)
#include "tst_nvvaluepages.moc"
