// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "nvmainform.h"
#include "nvprintdaily.h"
#include "nvprintmonthly.h"
#include "printfixture_din.h"
#include "printpreview.h"
#include "qldatetext.h"

using namespace Norv;
using namespace dintest;
using namespace dinprint;

// The DIN sheets' option dialogs, previews and menu commands.
class TestNvPrint : public QObject, private PrintFixture
{
    Q_OBJECT

private slots:
    // The fixture's data, language cache and home directory serve all tests of the class, so a
    // test that changes any of them has to put it back.
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }

    // The year list runs from the first to the last monthly test; without
    // any "Drucken" cannot be chosen and no year is made up.
    void monthlyDialogYears()
    {
        {
            // The inner block ends this dialog before the rows are changed for the second one.
            TNorvOptPrnMonthlyDialog dialog;
            dialog.FormShow();
            QStringList years;
            for (int i = 0; i < dialog.Jahr->count(); ++i)
                years << dialog.Jahr->itemText(i);
            QCOMPARE(years, (QStringList{"2025", "2026"}));
            QVERIFY(dialog.Button1->isEnabled());
            QVERIFY(!dialog.GroupList->isEnabled());
            // Both ends of the range start on the same unit, so the default choice is a single
            // unit.
            QCOMPARE(dialog.Mammo1List->ID(), dialog.Mammo2List->ID());
        }
        // Adding 10 makes every flag non-zero, which hides the row, and still keeps the old value:
        // 0 becomes 10 and 1 becomes 11, and subtracting 10 brings both back.
        exec(QStringLiteral("update dimo set DmoDeleted=DmoDeleted+10"));
        TNorvOptPrnMonthlyDialog dialog;
        dialog.FormShow();
        // Undone before the first check, because a failing QCOMPARE returns at once and would
        // leave the rows hidden for the later tests. The dialog has read its years by then.
        exec(QStringLiteral("update dimo set DmoDeleted=DmoDeleted-10"));
        QCOMPARE(dialog.Jahr->count(), 0);
        QVERIFY(!dialog.Button1->isEnabled());
        QCOMPARE(dialog.Year(), 0);
    }

    // The daily options: the month is its first day and kept; the chart
    // switches are there but hidden.
    void dailyDialog()
    {
        {
            TNorvOptPrnDailyDialog dialog;
            // isVisible() is true only when the parents are shown too; without show() the first
            // check box would count as hidden as well.
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Ausdruck - Formblatt Tägliche/Wöchentliche Überprüfung"));
            QVERIFY(dialog.QLCheckBox1->isVisible());
            QVERIFY(!dialog.QLCheckBox2->isVisible());
            QVERIFY(!dialog.QLCheckBox3->isVisible());
            // Any day may be set; the 17th reads back as the 1st.
            dialog.Month->setDate(QDate(2026, 3, 17));
            QCOMPARE(dialog.Month->date(), QDate(2026, 3, 1));
            dialog.QLCheckBox1->setChecked(true);
            dialog.Button1->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // A new object, created after the first is gone: what it shows must have been kept outside
        // the dialog.
        TNorvOptPrnDailyDialog again;
        again.show();
        QCOMPARE(again.Month->date(), QDate(2026, 3, 1));
        QVERIFY(again.QLCheckBox1->isChecked());
    }

    // The preview writes every page through its printer, here a PDF file.
    void printToPdf()
    {
        const QString path = m_home.filePath(QStringLiteral("daily.pdf"));
        TNorvPrintDailyForm form;
        // A reference to the form's own printout. It is filled before show(), after which the page
        // count is expected to stand.
        TNorvDailyPrintout &p = form.Printout();
        p.GroupID = 1;
        p.Mammo1ID = 1;
        p.Mammo2ID = 4;
        p.MonthDate = QDate(2026, 3, 1);
        p.WithArtefacts = true;
        form.show();
        // Units 1 to 4 give four sheets in March 2026 (one for unit 1, two for unit 3, one for
        // unit 2, none for unit 4), and each has an artefact page: 4 * 2 = 8.
        QCOMPARE(form.Preview()->PageCount(), 8);
        QCOMPARE(form.NorvPrintFrame1()->Label3->text(), QStringLiteral("8"));
        // Portrait A4 inside the host's borders.
        QCOMPARE(form.Preview()->GetXSize(), 180);
        // Taken by reference, so that the PDF settings reach the printer PrintRange uses; they
        // must be set before it runs.
        QPrinter &printer = form.Preview()->Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QVERIFY(form.PrintRange(true, 1, 8));
        QCOMPARE(QlCountPdfPages(path).objects, 8);
        // The preview closes itself once the range is printed.
        QVERIFY(!form.isVisible());
    }

    // Both sheets in both languages as PDF files, with long free texts:
    // every page is written, and with QL_SCREENSHOT_DIR set the files are
    // kept there to be looked at.
    void sheetsInBothLanguages()
    {
        // Changes the shared units; restoreShortTexts at the end puts them back for the later
        // tests.
        setLongTexts();
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR", m_home.path());
        for (int lang : {1, 2}) {
            // The program language and Qt's default locale are separate settings, so both are
            // switched, and before the forms are built.
            m_lc->SetLanguage(lang);
            QLocale::setDefault(lang == 1 ? QLocale(QLocale::German, QLocale::Germany)
                                          : QLocale(QLocale::English, QLocale::UnitedKingdom));
            const QString suffix = lang == 1 ? QStringLiteral("de") : QStringLiteral("en");
            TNorvPrintDailyForm dailyForm;
            TNorvDailyPrintout &d = dailyForm.Printout();
            d.GroupID = 1;
            d.Mammo1ID = 1;
            // Unit 4 has no tests, so the range 1 to 3 gives the same 8 pages as 1 to 4 in
            // printToPdf.
            d.Mammo2ID = 3;
            d.MonthDate = QDate(2026, 3, 1);
            d.WithArtefacts = true;
            dailyForm.show();
            const QString dailyPdf = dir + QStringLiteral("/din-daily-%1.pdf").arg(suffix);
            dailyForm.Preview()->SaveToPdf(dailyPdf);
            QCOMPARE(QlCountPdfPages(dailyPdf).objects, 8);
            TNorvPrintMonthlyForm monthlyForm;
            TNorvMonthlyPrintout &m = monthlyForm.Printout();
            m.GroupID = 1;
            m.Mammo1ID = 1;
            m.Mammo2ID = 4;
            m.SetYear(2026);
            monthlyForm.show();
            const QString monthlyPdf = dir + QStringLiteral("/din-monthly-%1.pdf").arg(suffix);
            monthlyForm.Preview()->SaveToPdf(monthlyPdf);
            // One page for each reference with monthly tests in 2026: one for unit 1 and two for
            // unit 3. Units 2 and 4 add none.
            QCOMPARE(QlCountPdfPages(monthlyPdf).objects, 3);
        }
        m_lc->SetLanguage(1);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        restoreShortTexts();
    }

    // Both sheets are reached from the window's menu, always enabled; a
    // sheet without tests says so instead of an empty preview.
    void menuCommands_data()
    {
        // The action is looked up by its object name. The two class names carry the namespace
        // because className() returns them that way.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("form");
        QTest::newRow("daily") << "FormblattTglicheberprfung1" << "Norv::TNorvOptPrnDailyDialog"
                               << "Norv::TNorvPrintDailyForm";
        // Despite its object name, this action opens the monthly sheet.
        QTest::newRow("monthly") << "FormblattWchentlicheberprfung1" << "Norv::TNorvOptPrnMonthlyDialog"
                                 << "Norv::TNorvPrintMonthlyForm";
    }

    void menuCommands()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        QFETCH(QString, form);
        TNorvMainForm window;
        window.AutosaveTimer()->stop();
        QStringList shown, said;
        // Both hooks are replaced so that no message box or modal dialog waits for a user; the
        // test records what would have appeared.
        window.ShowError = [&said](const QString &text) { said << text; };
        // Called for the option dialog and then for the preview. For the preview both casts give
        // null, so it is only noted and shown.
        window.RunDialog = [&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            // Shown before its fields are set, so that nothing filled in on showing replaces the
            // month or year chosen below.
            d.show();
            if (auto *daily = qobject_cast<TNorvOptPrnDailyDialog *>(&d))
                daily->Month->setDate(QDate(2026, 3, 1));
            if (auto *m = qobject_cast<TNorvOptPrnMonthlyDialog *>(&d))
                m->Jahr->setCurrentIndex(m->Jahr->findText(QStringLiteral("2026")));
            return int(QDialog::Accepted);
        };
        window.show();
        auto *a = window.findChild<QAction *>(action);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        // The order counts: options first, then the preview, and no message.
        QCOMPARE(shown, (QStringList{dialog, form}));
        QCOMPARE(said, QStringList());

        // The unit without tests: the command says so.
        shown.clear();
        // Unit 4 has no tests. The action stays enabled all the same, and the message comes only
        // after the options are accepted.
        window.ListChosen(dlMammo, 4);
        QVERIFY(a->isEnabled());
        a->trigger();
        // The preview is missing from the list: the command stopped before it.
        QCOMPARE(shown, QStringList{dialog});
        QCOMPARE(said.size(), 1);
        QVERIFY(said[0].contains(action == QLatin1String("FormblattTglicheberprfung1")
                                     ? QStringLiteral("keine täglichen oder wöchentlichen Prüfungen")
                                     : QStringLiteral("keine monatlichen Prüfungen")));
    }

    // The monthly sheet's year list is empty when the units have no monthly
    // test at all: OK says so instead of doing nothing.
    void monthlyWithoutAnyYearSaysSo()
    {
        TNorvMainForm window;
        window.AutosaveTimer()->stop();
        QStringList shown, said;
        window.ShowError = [&said](const QString &text) { said << text; };
        window.RunDialog = [&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto *m = qobject_cast<TNorvOptPrnMonthlyDialog *>(&d)) {
                m->show();
                // The list is emptied by hand after showing, which gives the state of a database
                // without monthly tests while the shared rows stay untouched.
                m->Jahr->clear();
            }
            // Accepted is returned directly, so the command meets the empty list even though the
            // dialog disables its button in that state.
            return int(QDialog::Accepted);
        };
        window.show();
        auto *a = window.findChild<QAction *>(QStringLiteral("FormblattWchentlicheberprfung1"));
        QVERIFY(a);
        a->trigger();
        QCOMPARE(shown, QStringList{QStringLiteral("Norv::TNorvOptPrnMonthlyDialog")});
        // Compared as a whole list: exactly one message, and no preview before it.
        QCOMPARE(said, QStringList{QStringLiteral("Für die gewählten Anlagen gibt es keine monatlichen Prüfungen.")});
    }
};

QTEST_MAIN(TestNvPrint)
#include "tst_nvprint.moc"
