// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include "filmtypefixture_film.h"
#include "fvcalcoptions.h"
#include "fvconfig.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlnumberinput.h"
#include "qlnumbertext.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

#include <memory>

using namespace Korv;
using namespace filmtypefixture;

// The calculation options' dialog: film types with their key points and
// names, the contrast-index method and the default tolerances, and the
// density boxes' texts. The program runs in German (language 1) with the
// German number format.
//
// Fixture: filmtypefixture_film.h.
class TestFVCalcOptions : public QObject, protected TFilmGermanHome
{
    Q_OBJECT

private:

    // Does nothing unless the variable names a folder. A failed save is recorded as a test
    // failure, but QVERIFY returns only from this helper and the calling test goes on.
    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(dir + QLatin1Char('/') + name));
    }

    // A fresh TConfig per call keeps no state between tests, so what is written here is what the
    // dialog finds in the table.
    static void setConfig(const QString &key, const QString &value)
    {
        TConfig(QStringLiteral("QuilDB")).SetStrValue(key, value);
    }

    // Reads the table and not the dialog, so the tests see what was really stored. A missing key
    // reads as an empty text.
    static QString configValue(const QString &key)
    {
        return TConfig(QStringLiteral("QuilDB")).GetStrValue(key);
    }

private slots:
    void initTestCase() { QVERIFY(StartHome()); }
    void cleanupTestCase() { StopFixture(); }

    // Runs before every test function and every data row, so changes to film types or the switch
    // to English in one test do not reach the next.
    void init()
    {
        StoreFilmTypes();
        m_lc->SetLanguage(1);
    }

    void densityEditText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");   // -99: no density
        QTest::newRow("density") << "2,15" << 215;
        QTest::newRow("zero") << "0" << 0;
        // -1 is a result of the parser, the stored form of "no value". -99 only stands for an
        // empty optional, so the two cases stay apart.
        QTest::newRow("no value") << "*,**" << -1;
        QTest::newRow("empty") << "" << -99;
        QTest::newRow("separator only") << "," << -99;
        QTest::newRow("letters") << "abc" << -99;
        // 400,00 would be 40000 hundredths, more than the 32767 a signed 16-bit number can hold.
        QTest::newRow("beyond 16 bits") << "400,00" << -99;
    }

    void densityEditText()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(FVParseDensityEdit(text).value_or(-99), value);
    }

    // ---- The dialog.
    void dialogShowsTheStoredSettings()
    {
        // Tolerances are stored in hundredths: 5 appears as 0,05 below, and -1 appears as *,** for
        // no value. They are written before the dialog is built so that it can pick them up.
        setConfig(QStringLiteral("pdmin"), QStringLiteral("5"));
        setConfig(QStringLiteral("mkontrind"), QStringLiteral("-1"));
        TFVCalcOptDialog dialog;
        dialog.show();
        QVERIFY(dialog.RadioButton2->isChecked());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Berechnungsoptionen"));
        QCOMPARE(dialog.RadioButton2->text(), QStringLiteral("Stufendifferenz"));
        QCOMPARE(dialog.PlusEdits[0]->text(), QStringLiteral("0,05"));
        QCOMPARE(dialog.PlusEdits[1]->text(), QStringLiteral("0,00"));   // no key: 0
        QCOMPARE(dialog.MinusEdits[8]->text(), QStringLiteral("*,**"));
        QCOMPARE(dialog.FilmList->count(), 2);
        QCOMPARE(dialog.FilmList->currentRow(), 0);
        QCOMPARE(dialog.FilmNameEdit->text(), QStringLiteral("Grün"));
        // The first row is selected on opening, so the boxes already hold the key points of that
        // film type, 60 and 70 hundredths.
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("0,60"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("0,70"));
        QVERIFY(dialog.Edit1->isVisible());
        QVERIFY(!dialog.Edit3->isVisible());   // the toe gradient's points are not offered
        QVERIFY(!dialog.Filmtyploeschen1->isEnabled());
        saveScreenshot(&dialog, QStringLiteral("fvcalcoptions-berechnung.png"));
        // grab() draws only the current page, so the tolerance page has to be brought forward
        // before its picture is taken.
        dialog.PageControl1->setCurrentIndex(1);
        saveScreenshot(&dialog, QStringLiteral("fvcalcoptions-toleranzen.png"));
    }

    // No film type to choose: its key points' boxes show no value in the
    // program language's notation.
    void keyPointsWithoutFilmType_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German") << "de" << "*,**";
        QTest::newRow("English") << "en" << "*.**";
    }

    void keyPointsWithoutFilmType()
    {
        QFETCH(QString, language);
        QFETCH(QString, shown);
        // The guard also runs when a failing QCOMPARE leaves the function early, so later tests
        // find German again.
        const auto restore = qScopeGuard([] { QlSetProgramLanguage(QStringLiteral("de")); });
        // Both tables are emptied here because init() has just filled them; the next init() stores
        // the film types anew.
        exec(QStringLiteral("delete from fvfilmd"));
        exec(QStringLiteral("delete from fvfilm"));
        QlSetProgramLanguage(language);
        TFVCalcOptDialog dialog;
        dialog.show();
        QCOMPARE(dialog.FilmList->count(), 0);
        for (const QLineEdit *edit : {dialog.Edit1, dialog.Edit2, dialog.Edit3, dialog.Edit4})
            QCOMPARE(edit->text(), shown);
    }

    void dialogInEnglish()
    {
        m_lc->SetLanguage(2);
        // The global decides which radio button is checked: 1 for the first, 2 for the second.
        KontFixSteps = 1;
        TFVCalcOptDialog dialog;
        // The handler is called directly instead of through show(), which is enough here because
        // the checks read states and texts, not visibility.
        dialog.FormShow();
        QVERIFY(dialog.RadioButton1->isChecked());
        QCOMPARE(dialog.RadioButton2->text(), QStringLiteral("Step difference"));
        QCOMPARE(dialog.PageControl1->tabText(1), QStringLiteral("Default tolerances"));
        QCOMPARE(dialog.FilmList->item(0)->text(), QStringLiteral("Green"));
    }

    // The method is stored on the click; closing without OK keeps it.
    void methodStoredAtOnce()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        // One click has to change both the global used for calculating and the stored key, which
        // are checked separately.
        QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
        QCOMPARE(KontFixSteps, 1);
        QCOMPARE(configValue(QStringLiteral("KontFixSteps")), QStringLiteral("1"));
        dialog.reject();
        QCOMPARE(configValue(QStringLiteral("KontFixSteps")), QStringLiteral("1"));
        // The dialog is hidden after reject() but still exists, so its button still takes the
        // click and stores the other method.
        QTest::mouseClick(dialog.RadioButton2, Qt::LeftButton);
        QCOMPARE(configValue(QStringLiteral("KontFixSteps")), QStringLiteral("2"));
    }

    // Every keystroke that leaves a density is stored; a text on its way
    // ("") keeps the last one.
    void keyPointsStoredWhileTyping()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        dialog.Edit1->selectAll();
        // The selected text is replaced by the first key, so "2" alone already counts as 2,00 and
        // is stored as 200. The other three points must stay as they were.
        QTest::keyClicks(dialog.Edit1, QStringLiteral("2"));
        QCOMPARE(edited(1), QVector<int>({200, 70, 120, 130}));
        // The typing continues to "2,15", which is stored as 215 and replaces the 200 from the
        // first key.
        QTest::keyClicks(dialog.Edit1, QStringLiteral(",15"));
        QCOMPARE(edited(1), QVector<int>({215, 70, 120, 130}));
        dialog.Edit1->selectAll();
        // Backspace on the selection empties the box in one step. An empty text is no density, so
        // 215 stays stored and is not replaced by 0.
        QTest::keyClick(dialog.Edit1, Qt::Key_Backspace);
        QCOMPARE(dialog.Edit1->text(), QString());
        QCOMPARE(edited(1), QVector<int>({215, 70, 120, 130}));
        // The second film type is checked as well, since typing must reach only the selected one.
        QCOMPARE(edited(2), QVector<int>({200, 25, 40, 10}));
    }

    // Choosing another film type fills the edits and writes nothing: the
    // first type's points must not end up in the second.
    void choosingAFilmTypeWritesNothing()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        // Filling the boxes changes their texts just as typing does, so the dialog has to tell the
        // two apart. Otherwise the 0,60 of the first type could be written to the second, or the
        // other way round.
        dialog.FilmList->setCurrentRow(1);
        QCOMPARE(dialog.FilmNameEdit->text(), QStringLiteral("Blau"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("2,00"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("0,25"));
        QCOMPARE(edited(2), QVector<int>({200, 25, 40, 10}));
        QCOMPARE(keyPoints(1), film1Points());
        QCOMPARE(filmName(1, 1), QStringLiteral("Grün"));
        // A third decimal is refused where it is typed, never rounded into
        // another value.
        dialog.Edit2->end(false);
        // Rounding 0,259 would give 26. The stored value stays 25 because the text is refused as a
        // whole.
        QTest::keyClicks(dialog.Edit2, QStringLiteral("9"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("0,259"));
        QVERIFY(dialog.Edit2->property("qlRefused").toBool());
        QCOMPARE(edited(2), QVector<int>({200, 25, 40, 10}));
        // Two backspaces turn "0,259" into "0,2" and the 6 makes it "0,26", so the box accepts
        // input again after a refusal.
        QTest::keyClicks(dialog.Edit2, QStringLiteral("\b\b6"));
        QCOMPARE(edited(2), QVector<int>({200, 26, 40, 10}));
        QCOMPARE(keyPoints(1), film1Points());
    }

    // No key is dropped: a text that is no density stays as typed, marked
    // with its reason, and the box keeps its density.
    void densityKeysMarked()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        QLineEdit *edit = dialog.PlusEdits[2];
        // This gives the box a density to fall back on, 30 hundredths, before the wrong text
        // replaces what it shows.
        edit->setText(QStringLiteral("0,30"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("1,2,3x*.-"));
        QCOMPARE(edit->text(), QStringLiteral("1,2,3x*.-"));
        QVERIFY(edit->property("qlRefused").toBool());
        // The number to store is kept apart from the visible text, so it is still 30 while the box
        // shows something that is no density.
        QCOMPARE(QlEditNumberToStore(edit).units, 30);
        // Pasted text follows the same rule.
        QApplication::clipboard()->setText(QStringLiteral("-5"));
        edit->selectAll();
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("-5"));
        QVERIFY(edit->property("qlRefused").toBool());
        QApplication::clipboard()->setText(QStringLiteral("0.5"));
        // The decimal point is accepted from the clipboard and rewritten in the program's
        // notation, so "0.5" becomes "0,5". The mark left by "-5" must go with it.
        edit->selectAll();
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("0,5"));
        QVERIFY(!edit->property("qlRefused").toBool());
    }

    // Every tolerance box: emptied, it is marked where it is typed and keeps
    // its density; "*" enters no value.
    void emptyToleranceMarked_data()
    {
        QTest::addColumn<int>("box");
        // The 18 boxes are the nine plus tolerances followed by the nine minus tolerances.
        for (int i = 0; i < 18; ++i)
            QTest::addRow("box %d", i) << i;
    }

    void emptyToleranceMarked()
    {
        QFETCH(int, box);
        TFVCalcOptDialog dialog;
        dialog.show();
        // Numbers 0 to 8 select a plus box, 9 to 17 a minus box: box 12 is MinusEdits[3].
        QLineEdit *edit = box < 9 ? dialog.PlusEdits[box] : dialog.MinusEdits[box - 9];
        edit->setText(QStringLiteral("0,12"));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QCOMPARE(edit->text(), QString());
        QVERIFY(edit->property("qlRefused").toBool());
        QCOMPARE(edit->toolTip(), QStringLiteral("Dieses Feld braucht einen Wert."));
        // The emptied box still answers 12, the density from before, because empty means that
        // input is lacking and not that there is no tolerance.
        QCOMPARE(QlEditNumberToStore(edit).units, 12);
        QTest::keyClicks(edit, QStringLiteral("*"));
        QVERIFY(!edit->property("qlRefused").toBool());
        QVERIFY(QlEditNumberToStore(edit).isNoValue());
        QTest::keyClick(edit, Qt::Key_Return);   // left with "*": the box holds no value
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QVERIFY(edit->property("qlRefused").toBool());
        // The fallback is now "no value" and no longer 12, since the "*" was taken over when
        // Return left the box.
        QVERIFY(QlEditNumberToStore(edit).isNoValue());
        QTest::keyClick(edit, Qt::Key_Return);   // leaving the box brings back what it holds
        QCOMPARE(edit->text(), QStringLiteral("*"));
    }

    // A tolerance typed or pasted on a machine whose locale is C or de_DE,
    // in either program language: the box takes what a density can be and
    // OK stores what it shows (an emptied box stops OK, nothing stored).
    void toleranceTypedOrPasted_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");   // hundredths as stored; the box held 0,05
        // The box shows what came; a text that is no density is marked and,
        // once the box is left, gives way to the density it held.
        for (const char *machine : {"C", "de_DE"}) {
            // Builds one row for the current machine locale. The texts are plain ASCII, so
            // fromLatin1 keeps them unchanged.
            auto row = [machine](const char *language, bool paste, const char *input, const char *shown,
                                 const char *stored) {
                // All four parts go into the row name, since the same input occurs typed and
                // pasted and under both locales, and the rows must stay distinguishable.
                QTest::addRow("%s, %s, %s \"%s\"", machine, language, paste ? "pasted" : "typed", input)
                    << QString::fromLatin1(machine) << QString::fromLatin1(language) << paste
                    << QString::fromLatin1(input) << QString::fromLatin1(shown) << QString::fromLatin1(stored);
            };
            row("de", false, "-5", "-5", "5");
            row("de", true, "-5", "-5", "5");
            row("de", false, "12abc", "12abc", "5");
            row("de", true, "12abc", "12abc", "5");
            row("de", false, "abc", "abc", "5");
            row("de", true, "abc", "abc", "5");
            // The expected 5 is both the value the box held and the one already stored, so it must
            // be left whichever way the empty text is handled.
            row("de", true, "", "", "5");
            // The number is far beyond what a density can be; it must be refused as a whole and
            // not cut down to a smaller number that fits.
            row("de", false, "99999999999", "99999999999", "5");
            row("de", true, "99999999999", "99999999999", "5");
            row("de", false, "1e308", "1e308", "5");
            row("de", true, "1e308", "1e308", "5");
            // "*" is valid input and is stored as -1, unlike the refused texts above, which leave
            // 5.
            row("de", false, "*", "*", "-1");
            row("en", true, "*", "*", "-1");
            row("de", false, "0,17", "0,17", "17");
            row("de", true, "0,17", "0,17", "17");
            row("de", false, "0.25", "0,25", "25");
            row("de", true, "0.25", "0,25", "25");
            row("de", false, "2,00", "2,00", "200");
            row("de", true, "2,00", "2,00", "200");
            // The comma is accepted in English too, but shown as a point: "2,00" becomes "2.00"
            // and is stored as 200.
            row("en", false, "2,00", "2.00", "200");
            row("en", true, "0,17", "0.17", "17");
            row("en", false, "0.25", "0.25", "25");
            // With two different separators the text is no density, so it is shown unchanged and
            // the 5 remains.
            row("en", true, "2.500,00", "2.500,00", "5");
        }
    }

    void toleranceTypedOrPasted()
    {
        QFETCH(QString, machine);
        QFETCH(QString, language);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        UseLanguageOnMachine(machine, language);
        // The known start value makes a refused input visible: the key must still read 5 after OK.
        setConfig(QStringLiteral("pdmin"), QStringLiteral("5"));
        TFVCalcOptDialog dialog;
        dialog.show();
        QLineEdit *edit = dialog.PlusEdits[0];
        TypeOrPaste(edit, input, paste);
        // The text is checked before Return, because leaving the box replaces a refused text by
        // the density it held.
        QCOMPARE(edit->text(), shown);
        QTest::keyClick(edit, Qt::Key_Return);
        // OK runs after the box was left, so it meets the restored or accepted density and not the
        // refused text.
        dialog.Button1Click();
        QCOMPARE(configValue(QStringLiteral("pdmin")), stored);
        // The language and number format outlast the dialog, so they are put back to German for
        // the tests that follow.
        UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
    }

    void renameWhileTyping()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        // Moves the cursor to the end without selecting, so the keys extend the name instead of
        // replacing it.
        dialog.FilmNameEdit->end(false);
        QTest::keyClicks(dialog.FilmNameEdit, QStringLiteral(" 2"));
        QCOMPARE(filmName(1, 1), QStringLiteral("Grün 2"));
        // Only the name in the current program language changes; the English one stays.
        QCOMPARE(filmName(1, 2), QStringLiteral("Green"));
        QCOMPARE(dialog.FilmList->item(0)->text(), QStringLiteral("Grün 2"));
    }

    void okStoresTheTolerances()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        for (int i = 0; i < 9; ++i) {
            // Gives 0,10 to 0,18, a different value for each box, so that a mix-up of keys would
            // show: pdmin gets 10 from the first box and pkontrind 18 from the last.
            dialog.PlusEdits[i]->setText(QStringLiteral("0,%1").arg(i + 10));
            // Whole numbers are densities as well: "6" is stored as 600 hundredths. The last box
            // is overwritten below with the text for no value.
            dialog.MinusEdits[i]->setText(QStringLiteral("%1").arg(i));
        }
        dialog.MinusEdits[8]->setText(QStringLiteral("*,**"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(configValue(QStringLiteral("pdmin")), QStringLiteral("10"));
        QCOMPARE(configValue(QStringLiteral("pkontrind")), QStringLiteral("18"));
        QCOMPARE(configValue(QStringLiteral("mdmin")), QStringLiteral("0"));
        QCOMPARE(configValue(QStringLiteral("mfussgrad")), QStringLiteral("600"));
        QCOMPARE(configValue(QStringLiteral("mkontrind")), QStringLiteral("-1"));
    }

    // A text that is no density stops OK before anything is stored.
    void okWithAWrongTextStoresNothing()
    {
        setConfig(QStringLiteral("pdmin"), QStringLiteral("5"));
        setConfig(QStringLiteral("mdmin"), QStringLiteral("6"));
        TFVCalcOptDialog dialog;
        dialog.show();
        dialog.PlusEdits[0]->setText(QStringLiteral("0,20"));
        // The empty box lies between two valid changes. OK therefore has to check all boxes before
        // its first write, or pdmin would already be 20.
        dialog.PlusEdits[5]->setText(QString());
        dialog.MinusEdits[0]->setText(QStringLiteral("0,30"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // OK turns to the tolerance page, where the box that needs correcting can be seen.
        QCOMPARE(dialog.PageControl1->currentIndex(), 1);
        QCOMPARE(configValue(QStringLiteral("pdmin")), QStringLiteral("5"));
        QCOMPARE(configValue(QStringLiteral("mdmin")), QStringLiteral("6"));
        QCOMPARE(configValue(QStringLiteral("pmittlgrad")), QString());
    }

    void newFilmTypeFromTheMenu()
    {
        TFVCalcOptDialog dialog;
        dialog.show();
        // The hook answers in place of the user, so no modal dialog blocks the test. False stands
        // for cancelling, which returns -1 and adds no row.
        dialog.SetNewFilmtypHook([](TFVNewFilmtypDialog *) { return false; });
        QCOMPARE(dialog.NeuenFilmtypanlegen1Click(), -1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvfilm")).toInt(), 2);

        dialog.SetNewFilmtypHook([this](TFVNewFilmtypDialog *asked) {
            // The hook receives the dialog before anyone has shown it, so it is shown here for the
            // typing and the screenshot.
            asked->show();
            QTest::keyClicks(asked->Edit1, QStringLiteral("Mammo neu"));
            saveScreenshot(asked, QStringLiteral("fvnewfilmtyp.png"));
            return true;
        });
        // Returns the number of the new film type, 3 after the two existing ones.
        QCOMPARE(dialog.NeuenFilmtypanlegen1Click(), 3);
        QCOMPARE(filmName(3, 1), QStringLiteral("Mammo neu"));
        // The typed name is stored for both languages, so the type also has a name in the English
        // program.
        QCOMPARE(filmName(3, 2), QStringLiteral("Mammo neu"));
        QCOMPARE(dialog.FilmList->count(), 3);
        QCOMPARE(dialog.FilmList->currentItem()->text(), QStringLiteral("Mammo neu"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("0,00"));
        // Its key points can be typed at once.
        dialog.Edit1->selectAll();
        // Only the first point becomes 150; the others keep the 0 a new type starts with. This
        // also shows that the new type is the one being edited.
        QTest::keyClicks(dialog.Edit1, QStringLiteral("1,5"));
        QCOMPARE(edited(3), QVector<int>({150, 0, 0, 0}));
    }

    void newFilmTypeNeedsAName()
    {
        TFVNewFilmtypDialog dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Neuen Filmtyp anlegen"));
        QVERIFY(!dialog.Button1->isEnabled());
        QTest::keyClicks(dialog.Edit1, QStringLiteral("X"));
        QVERIFY(dialog.Button1->isEnabled());
        // The name has to be checked on each change and not just once, so removing its only letter
        // disables the button again.
        QTest::keyClick(dialog.Edit1, Qt::Key_Backspace);
        QVERIFY(!dialog.Button1->isEnabled());
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates in a program linked with Qt Widgets.
QTEST_MAIN(TestFVCalcOptions)
#include "tst_fvcalcoptions.moc"
