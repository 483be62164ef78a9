// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <functional>

#include "fveditdialogs.h"
#include "fvmainform.h"
#include "fvmodule.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvscandialog.h"
#include "fvselectdialogs.h"
#include "fvvaluepages.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlnumberinput.h"
#include "qltdatetime.h"
#include "qltestfakehost.h"
#include "qltestwidgets.h"
#include "formfixture_film.h"
#include "testutil_film.h"

using namespace Korv;

// The boxes of the film window's value pages, typed into as a user would,
// saved, and read back from the tables; and the single-measurement row of
// the navigator.
//
// Fixture: group 1, configuration 11 (film type 1, temperature 20.25),
// reference values 100 of it (fixed steps 16 = 5, 18 = 9), measurement 1001
// (temperature 30.55, step 4 = 0.60), single measurements 2001 "Probe A"
// and 2002 "Probe B" (the second with a note).

namespace {

// A failed statement fails the running test with the database's message and the SQL text. QVERIFY2
// returns from this function only, so the caller goes on with its next statement.
void exec(const QString &sql)
{
    QSqlQuery q(QlDatabase::connection());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// The stored value of a column; for a column of 16-bit values (steps,
// features, fixed steps) the entry at index.
QVariant stored(const QString &table, const QString &column, const QString &key, int id, int index)
{
    // The three-string arg call fills %1 to %3 at once and leaves %4 for the id. Column, table and
    // key go into the SQL as they stand, so callers pass plain identifiers.
    QSqlQuery q(QlDatabase::connection());
    if (!q.exec(QStringLiteral("select %1 from %2 where %3=%4").arg(column, table, key).arg(id)) || !q.next())
        return QStringLiteral("<no row>");
    const QVariant v = q.value(0);
    // A negative index asks for the column as a plain value; an index from 0 up takes the column
    // as a byte block of 16-bit entries.
    if (index < 0)
        return v;
    const QByteArray bytes = v.toByteArray();
    // Entry index lies in bytes 2*index and 2*index+1, so entry 21 needs at least 44 bytes. A
    // shorter block gives a marker text that shows up readably in a failed text comparison.
    if (bytes.size() < 2 * index + 2)
        return QStringLiteral("<short>");
    // The low byte comes first: 5E 01 is 94 + 256 = 350. The cast to int16_t keeps the sign, so FF
    // FF reads as -1, the entry for "not set", and not as 65535.
    return int(int16_t(quint8(bytes[2 * index]) | (quint8(bytes[2 * index + 1]) << 8)));
}

QString keyOf(const QString &table)
{
    // Gives the id column that stored() needs for a table. The last return serves fvezm, and any
    // table not named above it would get EmID as well.
    if (table == QLatin1String("fvcomb"))
        return QStringLiteral("CID");
    if (table == QLatin1String("fvnom"))
        return QStringLiteral("NID");
    if (table == QLatin1String("fvact"))
        return QStringLiteral("AID");
    return QStringLiteral("EmID");
}

// Types text key by key; unlike QTest::keyClicks also letters beyond ASCII,
// as a German keyboard gives them.
void typeText(QWidget *widget, const QString &text)
{
    // Each character travels as the text of its key event, so the key code can stay unknown. The
    // widget has to take its input from that text, as Qt's text editors do.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString stepsHex(std::initializer_list<std::pair<int, int>> set)
{
    // Builds the SQL literal for a step column from pairs of entry and density. Entries count from
    // 0 and densities are in hundredths, so {4, 60} is what StepEdit5 shows as 0,60. Entries not
    // named keep what a fresh TFVSteps holds; for entry 1 of the measurement that is an empty box.
    TFVSteps steps;
    for (const auto &[i, v] : set)
        steps.SetSteps(i, v);
    return hexOf(steps.ToBytes());
}

} // namespace

// Each test function and each data row runs between init() and cleanup(), so it has its own seeded
// database and window and may change records freely. The usual path is open(), an action on a
// named widget, SaveNow(), then stored() to read the table past the form. Where a command opens a
// dialog, m_onModal must be set before the command, because the handler answers the dialog while
// the command is still running.
class TestFVValueEdit : public QObject, protected TFilmFormFixture
{
    Q_OBJECT

    void seed()
    {
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Werk', 0)"));
        // CActFeat 511 has its nine lowest bits set, which selects features 1 to 9; FeatCB3 stands
        // for the bit of value 4. The comparison steps 0 and 10 hold 18 and 150, and the second is
        // later expected in ComparEdit11 as 1,50.
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate, CActFeat, "
                            "CCompar) values (11, 1, 'Alpha', 0, 1, 20.25, 0, 511, %1)")
                 .arg(stepsHex({{0, 18}, {10, 150}})));
        // The two fixed steps of a feature lie side by side: FStepEdit8_1 is entry 2*8 = 16,
        // FStepEdit9_1 is entry 18 and FStepEdit9_2 is entry 19. Entry 17 stays cleared, which
        // fillingMarksNothing needs to see FStepEdit8_2 hidden.
        TFVFixedSteps fs;
        FVClearFixedSteps(fs);
        fs[16] = 5;
        fs[18] = 9;
        fs[19] = 5;
        // Targets and tolerances are twelve entries in hundredths, 350 being 3,50, with -1 in the
        // last three for "not set". The date fills %1 first, then the four hex blocks fill %2 to
        // %5 in one call.
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NEmulsion, NTarget, NPlus, NMinus, NFSteps, "
                            "NTemp, NDeleted) values (100, 11, %1, 'E-1', %2, %3, %4, %5, 31.0, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2024, 1, 1)))
                 .arg(featuresHex({20, 350, 235, 120, 85, 250, 120, 120, 135, -1, -1, -1}),
                      featuresHex({5, 10, 5, 5, 5, 5, 5, 5, 5, -1, -1, -1}),
                      featuresHex({5, 10, 5, 5, 5, 5, 5, 5, 5, -1, -1, -1}), hexOf(FVValuesToBytes(fs.data(), 24))));
        // The temperature has two decimals on purpose: its box shows 30,6, so a save that wrote
        // the display back would turn 30.55 into 30.6 and be noticed. Amarks starts at 1 so that a
        // further mark can be seen to leave the first one standing.
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ATemp, Amarks, ADeleted) "
                            "values (1001, 100, 11, %1, 1, %2, 30.55, 1, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2024, 1, 2)) + 0.5)
                 .arg(stepsHex({{0, 20}, {4, 60}, {21, 350}})));
        // The two records differ in name, date and note. The null note of 2001 and the text of
        // 2002 are what singleLevel uses to see the note button hidden and shown.
        for (int i = 0; i < 2; ++i)
            exec(QStringLiteral("insert into fvezm (EmID, EmName, EmDate, EmTime, EmSteps, EmTemp, EmFilmkind, EmNote, "
                                "EmDeleted) values (%1, '%2', %3, 0.25, %4, 22.0, 1, %5, 0)")
                     .arg(2001 + i)
                     .arg(i == 0 ? QStringLiteral("Probe A") : QStringLiteral("Probe B"))
                     .arg(QlTDateTime::fromDate(QDate(2024, 2, 1 + i)))
                     .arg(stepsHex({{0, 19}, {21, 300}}))
                     .arg(i == 0 ? QStringLiteral("null") : QStringLiteral("'gelb'")));
        // Film type 2 has a text in two languages, so a combo that picked the wrong language row
        // would show "Second film" where chosenControlIsStored expects "Zweiter Film".
        exec(QStringLiteral("insert into fvfilm (FID, FFilmname) values (1, 'Standard'), (2, 'Zweiter Film')"));
        exec(QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values (1, 1, 'Standard'), "
                            "(2, 1, 'Zweiter Film'), (2, 2, 'Second film')"));
        exec(QStringLiteral("update fvnum set ntaid=5000, nteid=5000"));
    }

    // Opens the main window through the module's dispatcher, as the host would, and moves to
    // single measurement 2001, the id the tests later read from fvezm. The result is null when no
    // window of this type came up, so callers check it before use.
    TKorveltForm *open()
    {
        FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW);
        auto *form = dynamic_cast<TKorveltForm *>(KorveltForm);
        if (form)
            form->Nav()->GotoID(dlSingle, 2001);
        return form;
    }

    // Types text into a box as a user does, key by key over the selected
    // old text; an empty text is the old text deleted.
    static void type(QLineEdit *edit, const QString &text)
    {
        // With the old text selected, the first key replaces it. An empty text would send no key
        // at all, hence the Backspace, which deletes the selection. The box keeps the focus
        // afterwards, so a following SaveNow() has to take the text without the box being left.
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }

private slots:
    void initTestCase()
    {
        // The German default locale is set for the whole process, so that the regional settings of
        // the machine do not decide how the expected texts with a decimal comma come out.
        QVERIFY(StartOnFakeHost());
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void init()
    {
        // The order matters: the records must be in the new database before a window reads them.
        // Clearing m_onModal at the end keeps a handler of the previous test from answering a
        // dialog of this one.
        NextDatabase();
        seed();
        LoadModuleTexts();
        ShowFakeHostWindow(m_host, QSize(1100, 800));
        m_onModal = nullptr;
    }

    void cleanup()
    {
        // The window goes away with the host, but KorveltForm may be cleared only once events have
        // run, so the test waits for it. Otherwise the next open() could pick up the old window
        // through that global pointer.
        m_host.reset();
        QTRY_VERIFY(!KorveltForm);
    }

    void cleanupTestCase()
    {
        // LC is set to null after the delete so that nothing later in the process uses the freed
        // object. The connections are closed last, after the windows have gone in cleanup().
        delete LC;
        LC = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
        QlDatabase::closeAll();
    }

    void typedBoxIsStored_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("index");   // entry of a 16-bit value column, -1 for a plain column
        // The type of the expected value chooses the comparison: a double is compared as a number,
        // everything else as text. A whole-number temperature therefore has to be written as -1.0.
        QTest::addColumn<QVariant>("expected");

        // Step densities of the three strips, read exactly from the digits.
        QTest::newRow("StepEdit1") << "StepEdit1" << "0,29" << "fvact" << "ASteps" << 0 << QVariant(29);
        // A box is numbered one above its entry, so StepEdit22 is entry 21. The digits are chosen
        // to catch a detour through floating point: 1.15 * 100 comes out just below 115, and
        // cutting off the fraction would store 114.
        QTest::newRow("StepEdit22") << "StepEdit22" << "1,15" << "fvact" << "ASteps" << 21 << QVariant(115);
        // Emptying a box is an entry of its own and stores -1, "not set", while the letters in the
        // next row are no entry and leave the seeded 60.
        QTest::newRow("StepEdit5 emptied") << "StepEdit5" << "" << "fvact" << "ASteps" << 4 << QVariant(-1);
        QTest::newRow("StepEdit5 no density") << "StepEdit5" << "abc" << "fvact" << "ASteps" << 4 << QVariant(60);
        // A negative density is refused as a whole, marked where it is
        // typed: the step keeps its density.
        QTest::newRow("StepEdit5 negative") << "StepEdit5" << "-0,5" << "fvact" << "ASteps" << 4 << QVariant(60);
        // 0,57 is another density whose product with 100 falls just below the whole number in
        // floating point, here for the configuration's comparison steps.
        QTest::newRow("ComparEdit3") << "ComparEdit3" << "0,57" << "fvcomb" << "CCompar" << 2 << QVariant(57);
        QTest::newRow("EZMEdit22") << "EZMEdit22" << "3,08" << "fvezm" << "EmSteps" << 21 << QVariant(308);
        // Temperatures.
        QTest::newRow("ActTempEdit") << "ActTempEdit" << "30,7" << "fvact" << "ATemp" << -1 << QVariant(30.7);
        // An emptied temperature box stores -1, the same "not set" value as an emptied step, but
        // in a plain number column.
        QTest::newRow("ActTempEdit emptied") << "ActTempEdit" << "" << "fvact" << "ATemp" << -1 << QVariant(-1.0);
        QTest::newRow("NomTempEdit") << "NomTempEdit" << "31,5" << "fvnom" << "NTemp" << -1 << QVariant(31.5);
        QTest::newRow("TempEdit1") << "TempEdit1" << "20,3" << "fvcomb" << "CTemp" << -1 << QVariant(20.3);
        QTest::newRow("SingleTempEdit") << "SingleTempEdit" << "22,5" << "fvezm" << "EmTemp" << -1 << QVariant(22.5);
        // Reference values: emulsion, targets, tolerances, fixed steps.
        QTest::newRow("EmulsionEdit") << "EmulsionEdit" << "E-4711" << "fvnom" << "NEmulsion" << -1
                                      << QVariant(QStringLiteral("E-4711"));
        QTest::newRow("TargetEdit2") << "TargetEdit2" << "3,55" << "fvnom" << "NTarget" << 1 << QVariant(355);
        // A single decimal counts as tenths: 0,1 has to be read as 10 hundredths, not as 1.
        QTest::newRow("PlusEdit2") << "PlusEdit2" << "0,1" << "fvnom" << "NPlus" << 1 << QVariant(10);
        QTest::newRow("MinusEdit5") << "MinusEdit5" << "0,07" << "fvnom" << "NMinus" << 4 << QVariant(7);
        QTest::newRow("PlusEdit3 emptied") << "PlusEdit3" << "" << "fvnom" << "NPlus" << 2 << QVariant(-1);
        // Fixed steps are whole step numbers, not densities, so 7 is stored as 7 and not as 700.
        QTest::newRow("FStepEdit8_1") << "FStepEdit8_1" << "7" << "fvnom" << "NFSteps" << 16 << QVariant(7);
        QTest::newRow("FStepEdit9_1") << "FStepEdit9_1" << "11" << "fvnom" << "NFSteps" << 18 << QVariant(11);
        QTest::newRow("FStepEdit9_2") << "FStepEdit9_2" << "12" << "fvnom" << "NFSteps" << 19 << QVariant(12);
        // Input that is no number leaves the seeded step 5 in the record.
        QTest::newRow("FStepEdit8_1 letters") << "FStepEdit8_1" << "x" << "fvnom" << "NFSteps" << 16 << QVariant(5);
        // Film data of the configuration.
        const char *texts[][2] = {{"CEdit1", "CName"},         {"CEdit2", "CManufacturer"},
                                  {"CEdit3", "CDeveloper"},    {"CEdit4", "CFixer"},
                                  {"CEdit5", "CMachine"},      {"CEdit6", "CDensitometer"},
                                  {"CEdit7", "CSensitometer"}, {"CEdit8", "CDevTime"},
                                  {"CEdit9", "CRegDev"},       {"CEdit10", "CRegFix"},
                                  {"CEdit11", "CFilmType"}};
        // Each text contains the name of its own box, as in "Wert CEdit4", so two boxes wired to
        // each other's columns would fail instead of passing with equal texts.
        for (const auto &t : texts)
            QTest::newRow(t[0]) << QString::fromLatin1(t[0]) << QStringLiteral("Wert %1").arg(QLatin1String(t[0]))
                                << "fvcomb" << QString::fromLatin1(t[1]) << -1
                                << QVariant(QStringLiteral("Wert %1").arg(QLatin1String(t[0])));
    }

    void typedBoxIsStored()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, index);
        QFETCH(QVariant, expected);
        TKorveltForm *form = open();
        QVERIFY(form);
        // Opening the window must not mark anything as changed; otherwise the save below could
        // write records for a reason other than the typed box.
        QVERIFY(!form->Nav()->HasChanged());
        auto *edit = form->findChild<QLineEdit *>(box);
        QVERIFY2(edit, qPrintable(box));
        type(edit, typed);
        form->SaveNow();
        // These are the seeded ids of the records the window stands on after open(); a seed with
        // other ids needs this mapping changed too.
        const int id = table == QLatin1String("fvcomb") ? 11
                     : table == QLatin1String("fvnom")  ? 100
                     : table == QLatin1String("fvact")  ? 1001
                                                        : 2001;
        const QVariant value = stored(table, column, keyOf(table), id, index);
        // QCOMPARE on doubles allows for the tiny difference of a value that went through text and
        // database. Comparing the rest as text makes the markers of stored() visible when a row or
        // entry is missing.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(value.toDouble(), expected.toDouble());
        else
            QCOMPARE(value.toString(), expected.toString());
        // The edit changed nothing else: a temperature shown rounded is
        // never written back from its display.
        if (box != QLatin1String("ActTempEdit"))
            QCOMPARE(stored(QStringLiteral("fvact"), QStringLiteral("ATemp"), QStringLiteral("AID"), 1001, -1).toDouble(),
                     30.55);
        if (box != QLatin1String("TempEdit1"))
            QCOMPARE(stored(QStringLiteral("fvcomb"), QStringLiteral("CTemp"), QStringLiteral("CID"), 11, -1).toDouble(),
                     20.25);
    }

    // A fixed step typed or pasted on a machine whose locale is C or de_DE,
    // in either program language: the box takes a step number of two digits
    // at most, typed key by key or pasted whole, and the record stores what
    // the box shows (5 before; an emptied box is "not set").
    void fixedStepTypedOrPasted_data()
    {
        // Each row gives the input, the text the box then shows and the fixed step stored. Refused
        // input such as 12abc stays in the box while the record keeps 5; 0.25 is shown with a
        // comma and refused too. An empty third text stands for "not set".
        AddBoxInputRows({
            {"-5", "-5", "5"},
            {"12abc", "12abc", "5"},
            {"", "", ""},
            {"99999999999", "99999999999", "5"},
            {"1e308", "1e308", "5"},
            {"0,17", "0,17", "5"},
            {"0.25", "0,25", "5"},
            {"7", "7", "7"},
        });
    }

    void fixedStepTypedOrPasted()
    {
        // Built without arguments, this object takes its input, the way of entering and the
        // expected texts from the current data row.
        const TQlBoxInputRow row;
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("FStepEdit8_1"));
        QVERIFY(edit);
        // The starting value is checked because 5 is also the expected result of the refused
        // inputs; without it, an empty or wrong box could go unnoticed.
        QCOMPARE(edit->text(), QStringLiteral("5"));
        TypeOrPaste(edit, row.input, row.paste);
        QCOMPARE(edit->text(), row.shown);
        form->SaveNow();
        // An empty expected text becomes -1, the entry a cleared fixed step has in the table.
        QCOMPARE(stored(QStringLiteral("fvnom"), QStringLiteral("NFSteps"), keyOf(QStringLiteral("fvnom")), 100, 16).toInt(),
                 row.stored.isEmpty() ? -1 : row.stored.toInt());
    }

    void chosenControlIsStored_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected");
        // Dates are stored as a floating-point number, so the expected date is a double and is
        // compared as a number below.
        const double march5 = QlTDateTime::fromDate(QDate(2024, 3, 5));
        QTest::newRow("CCombo") << "CCombo" << "fvcomb" << "CFilmkind" << QVariant(2);
        QTest::newRow("SingleFKCombo") << "SingleFKCombo" << "fvezm" << "EmFilmkind" << QVariant(2);
        QTest::newRow("CDatePicker") << "CDatePicker" << "fvcomb" << "CDate" << QVariant(march5);
        QTest::newRow("ExpirePicker") << "ExpirePicker" << "fvnom" << "NExpir" << QVariant(march5);
        QTest::newRow("CMemo") << "CMemo" << "fvcomb" << "CLocation" << QVariant(QStringLiteral("Keller"));
        // The box adds its bit of value 16 to the seeded mark 1, giving 17. A save that rebuilt
        // the column from this box alone would store 16 and fail.
        QTest::newRow("MaschWartung") << "MaschWartung" << "fvact" << "Amarks" << QVariant(1 + 16);
        // Feature 3 leaves the selection 511.
        QTest::newRow("FeatCB3") << "FeatCB3" << "fvcomb" << "CActFeat" << QVariant(511 - 4);
    }

    void chosenControlIsStored()
    {
        QFETCH(QString, control);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        TKorveltForm *form = open();
        QVERIFY(form);
        QWidget *w = form->findChild<QWidget *>(control);
        QVERIFY2(w, qPrintable(control));
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // The entry is found by the film type id held as item data, not by its position in the
            // list.
            const int i = combo->findData(2);
            QVERIFY(i >= 0);
            QCOMPARE(combo->itemText(i), QStringLiteral("Zweiter Film"));
            combo->setCurrentIndex(i);
            // Qt emits activated only when a user picks an entry; setCurrentIndex alone does not.
            // The signal is therefore sent by hand so that a handler waiting for the user's choice
            // runs.
            emit combo->activated(i);
        } else if (auto *date = qobject_cast<TQlDateEdit *>(w)) {
            // The seeded reference values have no expiry date, so the box starts switched off and
            // its check box has to be clicked before a date can be given.
            if (control == QLatin1String("ExpirePicker")) {
                auto *check = form->findChild<QCheckBox *>(QStringLiteral("ExpirePickerCheck"));
                QVERIFY(!check->isChecked());
                QVERIFY(!date->isEnabled());
                check->click();
                QVERIFY(date->isEnabled());
            }
            date->setDate(QDate(2024, 3, 5));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            memo->setFocus();
            QTest::keyClicks(memo, QStringLiteral("Keller"));
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            // A click toggles the box: MaschWartung goes from off to on, and FeatCB3 from on to
            // off, which takes 4 from 511 and leaves 507.
            check->click();
        }
        form->SaveNow();
        const int id = table == QLatin1String("fvcomb") ? 11
                     : table == QLatin1String("fvnom")  ? 100
                     : table == QLatin1String("fvact")  ? 1001
                                                        : 2001;
        const QVariant value = stored(table, column, keyOf(table), id, -1);
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(value.toDouble(), expected.toDouble());
        else
            QCOMPARE(value.toString(), expected.toString());
    }

    // The film data page as a keyboard user goes through it: Tab from a box
    // reaches the box of the next row, and a date typed there is stored.
    void filmDataTabOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("name to film type") << "CEdit1" << "CCombo";
        QTest::newRow("film type text to manufacturer") << "CEdit11" << "CEdit2";
        QTest::newRow("processor to location") << "CEdit5" << "CMemo";
        QTest::newRow("location to densitometer") << "CMemo" << "CEdit6";
        QTest::newRow("sensitometer to date") << "CEdit7" << "CDatePicker";
    }

    void filmDataTabOrder()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        // The date is written before the window opens so that the form loads it. Replacing only
        // the day of 15 March 2024 then has a definite result, 1 March 2024.
        exec(QStringLiteral("update fvcomb set CDate=%1 where CID=11").arg(QlTDateTime::fromDate(QDate(2024, 3, 15))));
        TKorveltForm *form = open();
        QVERIFY(form);
        // The page has to be the current one, since a widget on a hidden tab page cannot take the
        // keyboard focus.
        form->findChild<QTabWidget *>(QStringLiteral("PageControl1"))
            ->setCurrentWidget(form->findChild<QWidget *>(QStringLiteral("TabSheet5")));
        QWidget *start = form->findChild<QWidget *>(from);
        QVERIFY2(start, qPrintable(from));
        start->activateWindow();
        start->setFocus(Qt::OtherFocusReason);
        // Activating a window can take effect only after events have run, and until then no widget
        // of it is reported as focused. Sending Tab earlier would test nothing.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), to);
        // The other rows end with the check of the focus; only the row that arrives at the date
        // box goes on to type.
        if (to != QLatin1String("CDatePicker"))
            return;
        // Tabbed into, the date box has its day selected: "01" is the 1st.
        QTest::keyClick(focused, Qt::Key_0);
        QTest::keyClick(focused, Qt::Key_1);
        // Return finishes the entry in the date box, so that SaveNow() finds the new date and not
        // a half-typed section.
        QTest::keyClick(focused, Qt::Key_Return);
        form->SaveNow();
        QCOMPARE(stored(QStringLiteral("fvcomb"), QStringLiteral("CDate"), QStringLiteral("CID"), 11, -1).toDouble(),
                 QlTDateTime::fromDate(QDate(2024, 3, 1)));
    }

    // The configuration's date on the film data page, typed or pasted into
    // its box as the user does, the box left with Tab and the window saved:
    // the configuration holds the date read whole from the text, or, for a
    // text that is no date, exactly what it held (a blank box: 0), the
    // reason in the status bar.
    void filmDataDateTypedOrPasted_data()
    {
        QTest::addColumn<QDate>("held");       // null: no date, the box blank
        QTest::addColumn<QString>("how");      // type, paste, click (EnterDateAndLeave)
        QTest::addColumn<QString>("input");
        QTest::addColumn<QDate>("expected");   // null: no date (0)
        QTest::addColumn<QString>("reason");   // the status bar's text; empty where taken
        const QDate held(2024, 3, 15);
        // Builds the refusal message with the rejected text quoted exactly as it was entered.
        const auto notDate = [](const char *text) {
            return QStringLiteral("\"%1\" ist kein Datum; der vorige Wert bleibt.").arg(QLatin1String(text));
        };
        QTest::newRow("typed, two-digit year") << held << "type" << "05.03.26" << QDate(2026, 3, 5) << "";
        QTest::newRow("pasted 31 February") << held << "paste" << "31.02.2024" << held << notDate("31.02.2024");
        // The 13 must not be taken as a day by swapping the parts, nor carried over into the next
        // year: the date held before stays.
        QTest::newRow("month 13 typed after a click into the day")
            << held << "click" << "01.13.26" << held << notDate("01.13.26");
        QTest::newRow("typed into the blank box") << QDate() << "click" << "5.3.26" << QDate(2026, 3, 5) << "";
        // With nothing held before, a refused text must leave the box without a date, so the
        // column stays 0 and is not given a nearby valid day such as 1 or 2 March.
        QTest::newRow("31 February pasted into the blank box")
            << QDate() << "paste" << "31.02.2024" << QDate() << notDate("31.02.2024");
    }

    void filmDataDateTypedOrPasted()
    {
        QFETCH(QDate, held);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QDate, expected);
        QFETCH(QString, reason);
        const auto column = [] {
            return stored(QStringLiteral("fvcomb"), QStringLiteral("CDate"), QStringLiteral("CID"), 11, -1).toDouble();
        };
        // 0 is the column's value for "no date"; an invalid QDate in the data rows is translated
        // to it here and again at the end.
        const double heldColumn = held.isValid() ? QlTDateTime::fromDate(held) : 0.0;
        exec(QStringLiteral("update fvcomb set CDate=%1 where CID=11").arg(heldColumn));
        // Confirms that the date survived being written into the SQL as text; if digits were lost
        // there, the comparison after saving would say nothing about the form.
        QCOMPARE(column(), heldColumn);
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *box = form->findChild<TQlDateEdit *>(QStringLiteral("CDatePicker"));
        QVERIFY(box);
        // The helper enters the text in the given way and leaves the box; it returns a description
        // of what went wrong, or an empty text when the entry could be carried out.
        const QString fault = EnterDateAndLeave(box, how, input);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The message is read before saving, because it belongs to leaving the box and a later
        // action might replace it.
        QCOMPARE(QlInputStatusBar(box)->currentMessage(), reason);
        form->SaveNow();
        QCOMPARE(column(), expected.isValid() ? QlTDateTime::fromDate(expected) : 0.0);
    }

    // Showing every page from the records writes nothing; the pages show
    // the stored values, hidden rows for unselected features.
    void fillingMarksNothing()
    {
        // 511-4 = 507 takes out feature 3 before the window opens, so the pages are filled for the
        // first time with one reference row hidden.
        exec(QStringLiteral("update fvcomb set CActFeat=511-4 where CID=11"));
        TKorveltForm *form = open();
        QVERIFY(form);
        TFVValuePages *pages = form->ValuePages();
        QStringList captions;
        for (int i = 0; i < pages->PageControl()->count(); ++i) {
            QVERIFY(pages->PageControl()->isTabVisible(i));
            captions << pages->PageControl()->tabText(i);
        }
        QCOMPARE(captions, QStringList({QStringLiteral("Meßwerte"), QStringLiteral("Stufenkurve"),
                                        QStringLiteral("Bezugswerte"), QStringLiteral("Verlaufsgrafik"),
                                        QStringLiteral("Konfiguration"), QStringLiteral("Einzelmessung")}));
        QCOMPARE(pages->PageControl2()->count(), 4);
        QCOMPARE(pages->PageControl3()->count(), 2);
        // Every page is shown once, and then the texts are set anew by Translate(). Both can set
        // widget contents, and neither may be mistaken for an edit.
        for (int i = 0; i < pages->PageControl()->count(); ++i)
            pages->PageControl()->setCurrentIndex(i);
        form->Translate();
        QVERIFY(!form->Nav()->HasChanged());

        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("StepEdit5"))->text(), QStringLiteral("0,60"));
        // An entry that is not set is shown as an empty box, not as 0,00 or -1.
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("StepEdit2"))->text(), QString());
        // The box rounds 30.55 to one decimal. This is the display that typedBoxIsStored checks is
        // never written back to the record.
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("ActTempEdit"))->text(), QStringLiteral("30,6"));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("TargetEdit2"))->text(), QStringLiteral("3,50"));
        // isVisibleTo asks whether the box would be visible if the page were shown, so the
        // reference page need not be the current one. isVisible() would be false for every box of
        // a page in the background.
        QVERIFY(!form->findChild<QLineEdit *>(QStringLiteral("TargetEdit3"))->isVisibleTo(pages->NomPage()));
        QVERIFY(form->findChild<QLineEdit *>(QStringLiteral("FStepEdit9_2"))->isVisibleTo(pages->NomPage()));
        QVERIFY(!form->findChild<QLineEdit *>(QStringLiteral("FStepEdit8_2"))->isVisibleTo(pages->NomPage()));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("FStepEdit9_1"))->text(), QStringLiteral("9"));
        QVERIFY(!form->findChild<QCheckBox *>(QStringLiteral("FeatCB3"))->isChecked());
        QCOMPARE(form->findChild<QComboBox *>(QStringLiteral("CCombo"))->currentData().toInt(), 1);
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("ComparEdit11"))->text(), QStringLiteral("1,50"));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("EZMEdit22"))->text(), QStringLiteral("3,00"));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("CEdit1"))->text(), QStringLiteral("Alpha"));

        // Choosing the feature again brings its reference row back.
        form->findChild<QCheckBox *>(QStringLiteral("FeatCB3"))->click();
        // The row has to return at once on the click, without saving or reopening the window.
        QVERIFY(form->findChild<QLineEdit *>(QStringLiteral("TargetEdit3"))->isVisibleTo(pages->NomPage()));
    }

    // The single-measurement row: list, moving, note button, record menu
    // and its commands through the name dialog.
    void singleLevel()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *list = form->findChild<TQlLevelList *>(QStringLiteral("SingleList"));
        QVERIFY(list && list->isVisibleTo(form));
        auto button = [form](const char *name) { return form->findChild<QToolButton *>(QString::fromLatin1(name)); };
        QCOMPARE(form->Nav()->SingleID(), 2001);
        // The note button follows the current record: hidden for 2001, whose note is null, and
        // visible after moving to 2002, which has one.
        QVERIFY(!button("SingleBtnNote")->isVisibleTo(form));
        button("SingleBtnNext")->click();
        QCOMPARE(form->Nav()->SingleID(), 2002);
        QCOMPARE(list->CurrentID(), 2002);
        QVERIFY(button("SingleBtnNote")->isVisibleTo(form));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("EZMEdit1"))->text(), QStringLiteral("0,19"));
        button("SingleBtnFirst")->click();
        QCOMPARE(form->Nav()->SingleID(), 2001);
        button("SingleBtnLast")->click();
        QCOMPARE(form->Nav()->SingleID(), 2002);
        button("SingleBtnPrior")->click();
        QCOMPARE(form->Nav()->SingleID(), 2001);

        form->BuildRecordMenu(dlSingle);
        const QList<QAction *> items = form->NavPopup()->actions();
        // The count includes separators; these are let through in the loop below, where every real
        // command has to be enabled while a record is chosen.
        QCOMPARE(items.size(), 6);
        for (QAction *a : items)
            QVERIFY(a->isSeparator() || a->isEnabled());

        // New: the proposed name, the "Einzelmessung" page.
        m_onModal = [](QWidget *modal) {
            // The handler runs inside RecordAnlegen while the dialog is open. A failed check in it
            // leaves only the lambda, so what follows the command is checked again from the
            // navigator and the table.
            auto *dlg = qobject_cast<TFVSingleNameDialog *>(modal);
            QVERIFY(dlg);
            QCOMPARE(dlg->Name(), QStringLiteral("Einzelmessung"));
            dlg->SetName(QStringLiteral("Probe C"));
            dlg->accept();
        };
        form->RecordAnlegen(dlSingle);
        QCOMPARE(form->Nav()->SingleRec()->Name(), QStringLiteral("Probe C"));
        // The program assigns the new id, so it is taken from the navigator and used for the later
        // table reads instead of a fixed number.
        const int32_t id = form->Nav()->SingleID();
        // The new record is already in the table here, without a SaveNow() from the test.
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmName"), QStringLiteral("EmID"), id, -1).toString(),
                 QStringLiteral("Probe C"));
        QCOMPARE(form->PageControl1()->currentWidget(), form->ValuePages()->SinglePage());
        QVERIFY(form->ValuePages()->SinglePage()->isEnabled());

        // Its steps are typed on its page; rename keeps them.
        type(form->findChild<QLineEdit *>(QStringLiteral("EZMEdit2")), QStringLiteral("0,21"));
        m_onModal = [](QWidget *modal) {
            auto *dlg = qobject_cast<TFVSingleNameDialog *>(modal);
            QVERIFY(dlg);
            QCOMPARE(dlg->Name(), QStringLiteral("Probe C"));
            dlg->SetName(QStringLiteral("Probe D"));
            dlg->accept();
        };
        // The density typed just before has not been saved by the test. Renaming must carry it
        // along: entry 1 is expected below as 21.
        form->RecordUmbenennen(dlSingle);
        QCOMPARE(list->currentText(), form->Nav()->SingleRec()->DisplayName());
        // The list shows a display text that ends with the name but need not equal it, hence the
        // comparison of the end only.
        QVERIFY(list->currentText().endsWith(QStringLiteral("Probe D")));
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmName"), QStringLiteral("EmID"), id, -1).toString(),
                 QStringLiteral("Probe D"));
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmSteps"), QStringLiteral("EmID"), id, 1).toInt(), 21);

        // A note shows the row's note button.
        m_onModal = [](QWidget *modal) {
            auto *dlg = qobject_cast<TFVNoteEditDialog *>(modal);
            QVERIFY(dlg);
            dlg->SetText(QStringLiteral("Neuer Entwickler"));
            dlg->accept();
        };
        form->Notizbearbeiten(dlSingle);
        QVERIFY(button("SingleBtnNote")->isVisibleTo(form));
        // Only the beginning is compared, because the stored form adds a line end to the text;
        // noteShownAsTyped checks the exact form.
        QVERIFY(stored(QStringLiteral("fvezm"), QStringLiteral("EmNote"), QStringLiteral("EmID"), id, -1)
                    .toString()
                    .startsWith(QStringLiteral("Neuer Entwickler")));

        // Deleting marks the chosen single measurement only.
        m_onModal = [](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>();
            QVERIFY(list);
            // Three records are offered: Probe A, Probe B and the new one, now named Probe D. The
            // current record is the new one, so choosing Probe A shows whether the selection in
            // the list decides, and not the navigator's position.
            QCOMPARE(list->count(), 3);
            const QList<QListWidgetItem *> items = list->findItems(QStringLiteral("Probe A"), Qt::MatchEndsWith);
            QCOMPARE(items.size(), 1);
            items.first()->setSelected(true);
            static_cast<QDialog *>(modal)->accept();
        };
        form->RecordsLoeschen(dlSingle);
        // Deleting keeps the row and sets its EmDeleted to 1, so the record can still be read here
        // by its id.
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmDeleted"), QStringLiteral("EmID"), 2001, -1).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmDeleted"), QStringLiteral("EmID"), id, -1).toInt(), 0);
        button("SingleBtnFirst")->click();
        // The first record is now 2002, which shows that the navigator passes over the one marked
        // as deleted.
        QCOMPARE(form->Nav()->SingleID(), 2002);
    }

    // A note typed into the note dialog is stored in the column's form (each
    // line ended by CR LF, as older installations and peers read it) and,
    // with the window opened anew, shown with exactly the typed lines.
    void noteShownAsTyped_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("column");
        // Even a single line is stored with a line end after it, so the number of line ends equals
        // the number of lines.
        QTest::newRow("one line") << QStringList{"Zeile1"} << "Zeile1\r\n";
        QTest::newRow("two lines") << QStringList{"Zeile1", "Zeile2"} << "Zeile1\r\nZeile2\r\n";
        QTest::newRow("an empty line in the middle")
            << QStringList{"Zeile1", "", "Zeile3"} << "Zeile1\r\n\r\nZeile3\r\n";
        // Two lines give two line ends. The second one is all that tells this note from plain
        // "Zeile1", so trimming on the way in or out would lose the empty line.
        QTest::newRow("a trailing empty line") << QStringList{"Zeile1", ""} << "Zeile1\r\n\r\n";
        QTest::newRow("umlauts") << QStringList{"Prüfung größer", "Ölwechsel"}
                                 << "Prüfung größer\r\nÖlwechsel\r\n";
    }

    void noteShownAsTyped()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, column);
        TKorveltForm *form = open();
        QVERIFY(form);
        QCOMPARE(form->Nav()->SingleID(), 2001);   // a single measurement without a note

        // Set inside the handler and checked outside, because a failed check in the lambda would
        // not stop the test, and a dialog that never opened would run no check at all.
        bool typedIn = false;
        m_onModal = [&typedIn, typed](QWidget *modal) {
            QVERIFY(qobject_cast<TFVNoteEditDialog *>(modal));
            auto *editor = modal->findChild<QTextEdit *>(QStringLiteral("Editor"));
            QVERIFY(editor);
            editor->setFocus();
            for (qsizetype i = 0; i < typed.size(); ++i) {
                // Return is pressed between lines only. One more after the last line would add an
                // empty line to the note.
                if (i > 0)
                    QTest::keyClick(editor, Qt::Key_Return);
                typeText(editor, typed.at(i));
            }
            typedIn = editor->toPlainText() == typed.join(QLatin1Char('\n'));
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        };
        form->Notizbearbeiten(dlSingle);
        QVERIFY(typedIn);
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmNote"), QStringLiteral("EmID"), 2001, -1).toString(),
                 column);

        // The note comes from the table again.
        m_host.reset();
        // The old window must be gone before a new one is opened, or open() might return it with
        // the note still in memory. The database stays the same, as NextDatabase() is not called
        // here.
        QTRY_VERIFY(!KorveltForm);
        ShowFakeHostWindow(m_host, QSize(1100, 800));
        form = open();
        QVERIFY(form);
        QCOMPARE(form->Nav()->SingleID(), 2001);
        // The marker stays in place if the second dialog never opens, and the comparison below
        // then fails with a readable text.
        QStringList shown{QStringLiteral("<not shown>")};
        m_onModal = [&shown](QWidget *modal) {
            auto *editor = modal->findChild<QTextEdit *>(QStringLiteral("Editor"));
            QVERIFY(editor);
            // Splitting keeps empty parts, so "Zeile1" followed by an empty line gives two entries
            // and matches the typed list exactly.
            shown = editor->toPlainText().split(QLatin1Char('\n'));
            QTest::mouseClick(modal->findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
        };
        form->Notizbearbeiten(dlSingle);
        QCOMPARE(shown, typed);
        // Cancelled: the stored note is as it was.
        QCOMPARE(stored(QStringLiteral("fvezm"), QStringLiteral("EmNote"), QStringLiteral("EmID"), 2001, -1).toString(),
                 column);
    }
};

// Supplies main() with the application object and runs the private slots as tests. The moc file is
// included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestFVValueEdit)
#include "tst_fvvalueedit.moc"
