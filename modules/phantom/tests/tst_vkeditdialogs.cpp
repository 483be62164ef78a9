// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QComboBox>
#include "qldateedit.h"
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>

#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vkprintframe.h"
#include "qlmetcanvas.h"
#include "printpreview.h"
#include <QPrinter>

using namespace Varm;

// The phantom module's small dialogs as the main window drives them: their
// captions by mode and language, the pickers they preset, the results of
// their buttons, and the progress window's cancel.

class TestVKEditDialogs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Runs the dialog modally and does `action` on it once it shows.
    int execWith(QDialog &dialog, const std::function<void(QDialog &)> &action)
    {
        // The zero timer fires only once exec() runs its event loop, so the action meets an open
        // dialog. The action has to close it, or exec() never returns. Capturing by reference is
        // fine because exec() blocks until then.
        QTimer::singleShot(0, &dialog, [&] { action(dialog); });
        return dialog.exec();
    }

    // Finds a button by its object name. The result is null if there is none, and the callers use
    // it unchecked, so a renamed button crashes the test instead of failing it.
    static QPushButton *button(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    // Turns the kind column of the test data into a dialog. A kind that matches none of the names
    // ends up as the weekly dialog, so a new kind needs its own branch above the last line.
    static std::unique_ptr<QDialog> make(const QString &kind)
    {
        if (kind == QLatin1String("group"))
            return std::make_unique<TVKGroupNameDialog>();
        if (kind == QLatin1String("mammo"))
            return std::make_unique<TVKMammoNameDialog>();
        if (kind == QLatin1String("entw"))
            return std::make_unique<TVKEntwNameDialog>();
        if (kind == QLatin1String("nom"))
            return std::make_unique<TVKNomDateDialog>();
        if (kind == QLatin1String("daily"))
            return std::make_unique<TVKDailyDateDialog>();
        return std::make_unique<TVKWeeklyDateDialog>();
    }

    // CreateMode is reached through three separate classes, hence the casts. The daily and weekly
    // dialogs share the TVKTestDateDialog branch; a dialog of another type is left unchanged.
    static void setCreateMode(QDialog *dialog, bool value)
    {
        if (auto *d = qobject_cast<TVKNameDialog *>(dialog))
            d->CreateMode = value;
        else if (auto *d = qobject_cast<TVKNomDateDialog *>(dialog))
            d->CreateMode = value;
        else if (auto *d = qobject_cast<TVKTestDateDialog *>(dialog))
            d->CreateMode = value;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        // Created after the home is set, since the texts come from the database there. The fixture
        // owns this global and deletes it in cleanupTestCase().
        LC = new TLangCache(3, QStringLiteral("QuilDB"));
    }

    void cleanupTestCase()
    {
        // The cache goes before the database connections are closed, and the pointer is cleared so
        // that nothing can reach the deleted object.
        delete LC;
        LC = nullptr;
        QlDatabase::closeAll();
    }

    void captionFollowsModeAndLanguage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("okText");
        QTest::newRow("group new, German") << "group" << true << 1 << "Neue Gruppe" << "Ok";
        QTest::newRow("group rename, English") << "group" << false << 2 << "Rename group" << "OK";
        QTest::newRow("unit new, English") << "mammo" << true << 2 << "New mammography unit" << "OK";
        QTest::newRow("unit rename, German") << "mammo" << false << 1 << "Mammoanlage umbenennen" << "Ok";
        // This dialog has one caption for both modes, so one row is enough.
        QTest::newRow("processor, either mode") << "entw" << true << 1 << "Entwicklungsmaschine" << "Ok";
        QTest::newRow("reference new") << "nom" << true << 1 << "Neue Bezugswerte" << "Ok";
        QTest::newRow("reference redate, English")
            << "nom" << false << 2 << "Change the date of the reference values" << "OK";
        QTest::newRow("daily new") << "daily" << true << 1 << "Neue Tagesprüfung" << "Ok";
        QTest::newRow("daily change, English") << "daily" << false << 2 << "Change daily test" << "OK";
        QTest::newRow("weekly new, English") << "weekly" << true << 2 << "New weekly test" << "OK";
        QTest::newRow("weekly change") << "weekly" << false << 1 << "Wochenprüfung ändern" << "Ok";
    }

    void captionFollowsModeAndLanguage()
    {
        QFETCH(QString, kind);
        QFETCH(bool, create);
        QFETCH(int, language);
        QFETCH(QString, caption);
        QFETCH(QString, okText);
        // Set before the dialog is made, so that both construction and showing use the row's
        // language.
        LC->SetLanguage(language);
        std::unique_ptr<QDialog> dialog = make(kind);
        setCreateMode(dialog.get(), create);
        QString shownCaption, shownOk;
        // The texts are only collected while the dialog is open and are compared afterwards. A
        // failing QCOMPARE in here would return from the lambda before reject() and leave exec()
        // running.
        execWith(*dialog, [&](QDialog &d) {
            shownCaption = d.windowTitle();
            shownOk = button(d, "OKBtn")->text();
            d.reject();
        });
        QCOMPARE(shownCaption, caption);
        QCOMPARE(shownOk, okText);
        // No text number of the dialog is missing from the language table.
        for (QWidget *w : dialog->findChildren<QWidget *>())
            QVERIFY2(!w->property("text").toString().startsWith(QStringLiteral("## ")), qPrintable(w->objectName()));
    }

    void processorNameOfBlanksCannotBeConfirmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("okEnabled");
        // Ok starts out enabled; it is typing blanks that disables it, not the empty edit as such.
        QTest::newRow("untouched empty edit") << QString() << true;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("name with blanks") << " EM 1 " << true;
    }

    void processorNameOfBlanksCannotBeConfirmed()
    {
        QFETCH(QString, typed);
        QFETCH(bool, okEnabled);
        LC->SetLanguage(1);
        TVKEntwNameDialog dialog;
        // For the empty row no key is sent at all, so the edit is really untouched.
        if (!typed.isEmpty())
            QTest::keyClicks(dialog.Edit1(), typed);
        QCOMPARE(dialog.OkButton()->isEnabled(), okEnabled);
        // The group and unit dialogs take any text.
        TVKGroupNameDialog group;
        // The same input that blocks Ok in the processor dialog has to leave it enabled here.
        QTest::keyClicks(group.Edit1(), QStringLiteral("  "));
        QVERIFY(group.OkButton()->isEnabled());
    }

    void datePickersByMode_data()
    {
        QTest::addColumn<bool>("create");
        QTest::newRow("new test: today and now") << true;
        QTest::newRow("re-dated test: the caller's values") << false;
    }

    void datePickersByMode()
    {
        QFETCH(bool, create);
        LC->SetLanguage(1);
        // Has a time with seconds, so a dialog that kept only the date or the minutes would be
        // noticed.
        const double given = QlTDateTime::fromDateTime(QDateTime(QDate(2024, 3, 2), QTime(8, 15, 30)));
        for (bool daily : {true, false}) {
            std::unique_ptr<TVKTestDateDialog> dialog;
            if (daily)
                dialog = std::make_unique<TVKDailyDateDialog>();
            else
                dialog = std::make_unique<TVKWeeklyDateDialog>();
            dialog->CreateMode = create;
            // Set in both modes. With CreateMode on, the dialog has to replace this value by the
            // current time when it opens; with it off, the value has to survive.
            dialog->SetDateTime(given);
            // One second of slack on either side allows for fractions of a second lost between the
            // pickers and the converted value.
            const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
            double shown = 0;
            execWith(*dialog, [&](QDialog &) {
                // Read while the dialog is open, because the pickers are preset when it shows.
                shown = dialog->DateTime();
                dialog->accept();
            });
            if (create) {
                const QDateTime at = QlTDateTime::toDateTime(shown);
                QVERIFY2(at >= before && at <= QDateTime::currentDateTime().addSecs(1),
                         qPrintable(at.toString(Qt::ISODate)));
            } else {
                // Compares the value as it went in, with no time window, since re-dating must not
                // shift it.
                QCOMPARE(shown, given);
            }
        }
    }

    void dailyDialogChoosesProcessor()
    {
        TVKDailyDateDialog dialog;
        // Without processors there is no ID to return, and -1 says so.
        QCOMPARE(dialog.ProcessorID(), -1);
        dialog.AddProcessor(QStringLiteral("EM A"), 7);
        dialog.AddProcessor(QStringLiteral("EM B"), 9);
        // Picks the second entry, so the result can't be just the default first one.
        dialog.SelectProcessor(9);
        QCOMPARE(dialog.EMCombo()->currentText(), QStringLiteral("EM B"));
        QCOMPARE(dialog.ProcessorID(), 9);
        // A processor that is gone falls back to the first one.
        dialog.SelectProcessor(42);
        QCOMPARE(dialog.ProcessorID(), 7);
    }

    void deleteDialogAnswersSelection()
    {
        TVKDeleteDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Tägliche Prüfungen löschen"));
        dialog.AddItem(QStringLiteral("01.03.2024"), 11);
        dialog.AddItem(QStringLiteral("02.03.2024"), 12);
        dialog.AddItem(QStringLiteral("03.03.2024"), 13);
        QString caption;
        const int result = execWith(dialog, [&](QDialog &d) {
            caption = d.windowTitle();
            // The third item is selected before the first, yet the IDs are expected as 11, 13: the
            // order of the list counts, not that of the clicks.
            dialog.List()->item(2)->setSelected(true);
            dialog.List()->item(0)->setSelected(true);
            button(d, "OKBtn")->click();
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(caption, QStringLiteral("Tägliche Prüfungen löschen"));
        QCOMPARE(dialog.SelectedIDs(), (QList<int32_t>{11, 13}));
    }

    void textEditorResults_data()
    {
        // Both editors share the same buttons. Deleting has a result of its own, VKResultNo, so
        // that callers can tell it from Ok and from cancel.
        QTest::addColumn<bool>("artefacts");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("result");
        QTest::newRow("note: Ok") << false << "OKBtn" << int(QDialog::Accepted);
        QTest::newRow("note: delete note") << false << "DeleteBtn" << VKResultNo;
        QTest::newRow("note: cancel") << false << "CancelBtn" << int(QDialog::Rejected);
        QTest::newRow("artefacts: delete description") << true << "DeleteBtn" << VKResultNo;
        QTest::newRow("artefacts: Ok") << true << "OKBtn" << int(QDialog::Accepted);
    }

    void textEditorResults()
    {
        QFETCH(bool, artefacts);
        QFETCH(QString, buttonName);
        QFETCH(int, result);
        LC->SetLanguage(1);
        std::unique_ptr<TVKTextEditDialog> dialog;
        if (artefacts)
            dialog = std::make_unique<TVKArtefaktEditDialog>();
        else
            dialog = std::make_unique<TVKNoteEditDialog>();
        dialog->SetText(QStringLiteral("Zeile 1\nZeile 2"));
        const int answer = execWith(*dialog, [&](QDialog &d) {
            // The click alone has to end the dialog; nothing else in this action closes it.
            d.findChild<QPushButton *>(buttonName)->click();
        });
        QCOMPARE(answer, result);
        // The editor keeps its text; the caller decides what the result means.
        QCOMPARE(dialog->Text(), QStringLiteral("Zeile 1\nZeile 2"));
        QCOMPARE(dialog->windowTitle(), artefacts ? QStringLiteral("Beschreibung der Artefakte") : QStringLiteral("Notiz"));
    }

    void styleButtonsFollowSelection()
    {
        TVKNoteEditDialog dialog;
        QTextEdit *editor = dialog.Editor();
        auto *bold = dialog.findChild<QToolButton *>(QStringLiteral("BoldButton"));
        QVERIFY(bold);
        editor->setHtml(QStringLiteral("plain <b>fett</b>"));
        QTextCursor cursor(editor->document());
        // "plain " takes positions 0 to 5 and "fett" 6 to 9, so 7 to 10 selects "ett", which lies
        // wholly in the bold part.
        cursor.setPosition(7);
        cursor.setPosition(10, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QVERIFY(bold->isChecked());
        // Following the selection must not restyle it.
        QCOMPARE(editor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
        // Selects "la" inside "plain", so the button has to go back up.
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QVERIFY(!bold->isChecked());
    }

    void progressCancelCallsEventEachTime()
    {
        TVKProgressDialog dialog;
        QVERIFY(!dialog.Cancelled);
        int calls = 0;
        dialog.OnCancel = [&] { ++calls; };
        dialog.CancelButton()->click();
        // The second click has to reach the event as well: the first one neither disables the
        // button nor drops the handler.
        dialog.CancelButton()->click();
        QCOMPARE(calls, 2);
        QVERIFY(dialog.Cancelled);
        // Values above the range are held at the maximum, so 140 shows as 100.
        dialog.SetProgress(140);
        QCOMPARE(dialog.ProgressBar()->value(), 100);
        // Without an event the flag alone tells the printing code to stop.
        TVKProgressDialog plain;
        plain.CancelButton()->click();
        QVERIFY(plain.Cancelled);
        QVERIFY(plain.CancelButton()->isDefault());
    }

    // A printout of the module shows the module's progress window while its
    // pages go to the printer.
    void printoutsShowTheModulesProgressWindow()
    {
        // The smallest form that can be printed: one page with one text. It notes the class of the
        // progress window while its page is being drawn, as the window can't be examined after the
        // printout.
        struct OnePage : TVKPrintForm
        {
            QString progressClass;
            int CalcPageCount() override { return 1; }
            void PrintPage(TQlMetCanvas &canvas, int, bool printing) override
            {
                // Pages are drawn for the preview too, where printing is false, and there may be
                // no progress window. The name then stays empty and the final comparison fails.
                if (printing && Progress())
                    progressClass = QString::fromLatin1(Progress()->metaObject()->className());
                canvas.MetText(0, 0, QStringLiteral("1"));
            }
        };
        QTemporaryDir dir;
        OnePage form;
        // The page count is worked out before printing starts, so that there is a page to print.
        form.Preview()->CalcPageCount();
        // Output goes to a PDF file in the temporary directory, so the test needs no printer and
        // leaves nothing behind.
        form.Preview()->Printer().setOutputFormat(QPrinter::PdfFormat);
        form.Preview()->Printer().setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        QVERIFY(form.PrintRange(true, 0, 0));
        // The Qt class name includes the namespace, which sets the module's own window apart from
        // a base class.
        QCOMPARE(form.progressClass, QStringLiteral("Varm::TVKProgressDialog"));
    }
};

// Supplies main() with the application object the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestVKEditDialogs)
#include "tst_vkeditdialogs.moc"
