// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include "qldateedit.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include "editfixture_film.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvselectdialogs.h"
#include "fvtableviews.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <functional>
#include <memory>

using namespace Korv;
using namespace editfixture;

// The editing dialogs and the general table. Fixture: editfixture_film.h.
class TestFVEditDialogs : public QObject, protected TFilmGermanHome
{
    Q_OBJECT

private:

    static QStringList rowNames(const TFVTableData &data) { return data.RowNames; }

    // Reads the display texts of a whole row, one per column, as the user would see them rather
    // than as stored numbers.
    static QStringList displayRow(const QAbstractItemModel &model, int row)
    {
        QStringList texts;
        for (int c = 0; c < model.columnCount(); ++c)
            texts.append(model.index(row, c).data().toString());
        return texts;
    }

private slots:
    // When this check fails, Qt Test skips the test functions, so none of them runs without its
    // home.
    void initTestCase() { QVERIFY(StartHome()); }

    void cleanupTestCase() { StopFixture(); }

    // Runs before each data row as well as each test. Emptying the view options key keeps charts
    // stored by one row from showing up as the defaults of the next, and gives the cancel test a
    // key without NumGraphs.
    void init()
    {
        StoreEditRecords();
        QlRegistry registry;
        if (registry.openKey(TFVViewOptionsDialog::KeyPath(), false))
            for (const QString &name : registry.valueNames())
                registry.deleteValue(name);
    }

    // The flag comb selects the dialog class and isNew the caption, which gives four combinations.
    void nameDialog_data()
    {
        QTest::addColumn<bool>("comb");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new group") << false << true << "Neue Gruppe";
        QTest::newRow("rename group") << false << false << "Gruppe umbenennen";
        QTest::newRow("new configuration") << true << true << "Neue Konfiguration";
        QTest::newRow("rename configuration") << true << false << "Konfiguration umbenennen";
    }

    // Shown, translated and captioned by the flag; Return takes the typed
    // name, Escape cancels.
    void nameDialog()
    {
        QFETCH(bool, comb);
        QFETCH(bool, isNew);
        QFETCH(QString, caption);
        std::unique_ptr<TFVNameDialog> dialog;
        if (comb)
            dialog = std::make_unique<TFVCombNameDialog>();
        else
            dialog = std::make_unique<TFVGroupNameDialog>();
        dialog->SetIsNew(isNew);
        dialog->SetName(QStringLiteral("Alt"));
        QString seen;
        // The handler has to be in place before exec(), which blocks until the dialog closes. The
        // caption is only recorded inside and compared afterwards.
        whenModal([&seen](QWidget *w) {
            seen = w->windowTitle();
            QTest::keyClicks(w->focusWidget(), QStringLiteral("Neu"));
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(dialog->exec(), int(QDialog::Accepted));
        QCOMPARE(seen, caption);
        // The old name Alt must be gone completely; appended typing would have given AltNeu.
        QCOMPARE(dialog->Name(), QStringLiteral("Neu"));   // typed over the selected name
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Name"));

        // The same dialog object is run a second time and needs a new handler for it.
        whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
        // exec() has hidden the dialog again, so it is shown once more for the picture; one of the
        // four rows is enough for that.
        if (comb && isNew) {
            dialog->show();
            shoot(dialog.get(), QStringLiteral("fvcombnamedialog"));
        }
    }

    void nomDateDialog_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new") << true << "Neue Bezugswerte";
        QTest::newRow("change") << false << "Datum der Bezugswerte ändern";
    }

    // With isNew set, the date handed in is not kept: 1 March 2024 goes in and today comes out.
    // Without it the same date comes back unchanged.
    void nomDateDialog()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, caption);
        TFVNomDateDialog dialog;
        dialog.SetIsNew(isNew);
        dialog.SetCombName(QStringLiteral("Film A"));
        dialog.SetDate(day(2024, 3, 1));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Film A"));
        QCOMPARE(dialog.Date(), isNew ? QlTDateTime::fromDate(QDate::currentDate()) : day(2024, 3, 1));
        if (isNew)
            shoot(&dialog, QStringLiteral("fvnomdatedialog"));
    }

    void actDateDialog_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new") << true << "Neuer Meßwert";
        QTest::newRow("change") << false << "Datum des Meßwerts ändern";
    }

    // The dialog splits one date-time over two fields and joins them again in DateTime().
    void actDateDialog()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, caption);
        TFVActDateDialog dialog;
        dialog.SetIsNew(isNew);
        dialog.SetCombName(QStringLiteral("Film A"));
        dialog.SetNomName(QStringLiteral("01.03.2024"));
        dialog.SetDateTime(day(2024, 3, 2, 9, 45));
        dialog.show();
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("01.03.2024"));
        if (isNew) {
            // Only the day is compared for a new measurement, since the time of day moves on while
            // the test runs.
            QCOMPARE(QlTDateTime::toDate(dialog.DateTime()), QDate::currentDate());
            shoot(&dialog, QStringLiteral("fvactdatedialog"));
        } else {
            // Day of the date field plus time of the time field.
            dialog.findChild<TQlDateEdit *>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2024, 3, 5));
            // Only the date field was moved, from 2 to 5 March; 09:45 still comes from the time
            // field.
            QCOMPARE(dialog.DateTime(), day(2024, 3, 5, 9, 45));
        }
    }

    void deleteDialog()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        TFVDeleteDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Meßwerte löschen"));
        // Without the combined mode the range holds just the measurements of the current reference
        // values. That gives three entries here, where stepTables() sees four with the mode
        // switched on.
        TFVRecordList records = nav.GetCurRangeList(dlAct);
        dialog.AddRecords(records);
        // The list has to be released by its receiver. This happens before the dialog is shown, so
        // all checks below read texts and IDs from the dialog alone.
        TFVNav::FreeRangeList(records);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Meßwerte löschen"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->text(), QStringLiteral("Löschen"));
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("ListView1"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("02.03.2024 #1 (08:00)"));
        QVERIFY(dialog.SelectedIDs().isEmpty());
        // Selected from the bottom up on purpose: the IDs must come back in list order, 1000
        // before 1002, and not in the order of selection. Row 1 in between stays out.
        list->item(2)->setSelected(true);
        list->item(0)->setSelected(true);
        QCOMPARE(dialog.SelectedIDs(), QList<int32_t>({1000, 1002}));
        shoot(&dialog, QStringLiteral("fvdeletedialog"));
    }

    // Deleting the note is a third result code beside accepted and rejected, so a caller cannot
    // treat the result as a plain yes or no.
    void noteDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("ok") << "Button1" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "Button2" << int(QDialog::Rejected);
        QTest::newRow("delete the note") << "Button3" << int(TFVNoteEditDialog::NoteDelete);
    }

    void noteDialog()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        TFVNoteEditDialog dialog;
        dialog.SetTitle(QStringLiteral("Notiz zur Konfiguration Film A"));
        dialog.SetLabelText(QStringLiteral("Film A"));
        dialog.SetText(QStringLiteral("Zeile 1\nZeile 2"));
        whenModal([button](QWidget *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Notiz zur Konfiguration Film A"));
            auto *editor = w->findChild<QTextEdit *>(QStringLiteral("Editor"));
            // Without this the typed line would land at the start of the text, where the cursor
            // stands after loading.
            editor->moveCursor(QTextCursor::End);
            QTest::keyClick(editor, Qt::Key_Return);   // a new line, not OK
            QTest::keyClicks(editor, QStringLiteral("Zeile 3"));
            QTest::mouseClick(w->findChild<QPushButton *>(button), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), result);
        // Text() returns the edited text for all three buttons, cancel included. It is the result
        // code that tells the caller whether to use it.
        QCOMPARE(dialog.Text(), QStringLiteral("Zeile 1\nZeile 2\nZeile 3"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("Button3"))->text(), QStringLiteral("Notiz löschen"));
        // A second dialog without SetTitle() shows that the default caption Notiz stays in place.
        if (result == QDialog::Accepted) {
            TFVNoteEditDialog plain;
            plain.SetLabelText(QStringLiteral("Notiz der Konfiguration \"Film A\""));
            plain.SetText(QStringLiteral("Entwickler gewechselt am 2. März."));
            plain.show();
            QCOMPARE(plain.windowTitle(), QStringLiteral("Notiz"));
            shoot(&plain, QStringLiteral("fvnoteeditdialog"));
        }
    }

    // Each row gives what the registry holds before the dialog opens, what the lists then show,
    // and what OK writes back.
    void viewOptions_data()
    {
        QTest::addColumn<QVariantList>("stored");   // AvgGraphs, NumGraphs, Graph0..2; invalid = missing
        QTest::addColumn<QList<int>>("shown");      // selected feature index per list, -1 none
        QTest::addColumn<bool>("averaged");
        QTest::addColumn<QList<int>>("written");

        const QVariant none;
        // The lists hold feature indexes counted from 0, so features 1, 3 and 4 appear as 0, 2 and
        // 3. A missing AvgGraphs counts as true.
        QTest::newRow("nothing stored: features 1, 3 and 4")
            << QVariantList{none, none, none, none, none} << QList<int>{0, 2, 3} << true << QList<int>{0, 2, 3};
        // A count of 0 makes the stored 5, 6 and 7 irrelevant and all three lists fall back to
        // their defaults; AvgGraphs is still honoured.
        QTest::newRow("NumGraphs 0 ignores stored charts")
            << QVariantList{false, 0, 5, 6, 7} << QList<int>{0, 2, 3} << false << QList<int>{0, 2, 3};
        QTest::newRow("stored charts")
            << QVariantList{true, 3, 8, 1, 4} << QList<int>{8, 1, 4} << true << QList<int>{8, 1, 4};
        // The count 7 is treated as 3. Graph1 is missing and takes the default of its own place,
        // 2, while 6 and 5 on either side are kept.
        QTest::newRow("NumGraphs clamped, a chart missing")
            << QVariantList{none, 7, 6, none, 5} << QList<int>{6, 2, 5} << true << QList<int>{6, 2, 5};
        // There are nine features, so 42 matches no entry and the second list stays without a
        // selection. Accepting the dialog then stores 0 for it, not 42 and not -1.
        QTest::newRow("unknown feature selects nothing and stores 0")
            << QVariantList{none, 3, 1, 42, 2} << QList<int>{1, -1, 2} << true << QList<int>{1, 0, 2};
    }

    void viewOptions()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QList<int>, shown);
        QFETCH(bool, averaged);
        QFETCH(QList<int>, written);
        {
            // The block closes this registry object before the dialog works on the same key.
            QlRegistry registry;
            QVERIFY(registry.openKey(TFVViewOptionsDialog::KeyPath(), true));
            // An invalid variant is skipped here, which leaves the value really absent instead of
            // storing a zero.
            if (stored[0].isValid())
                registry.writeBool(QStringLiteral("AvgGraphs"), stored[0].toBool());
            if (stored[1].isValid())
                registry.writeInteger(QStringLiteral("NumGraphs"), stored[1].toInt());
            for (int i = 0; i < 3; ++i)
                if (stored[2 + i].isValid())
                    registry.writeInteger(QStringLiteral("Graph%1").arg(i), stored[2 + i].toInt());
        }
        TFVViewOptionsDialog dialog;
        whenModal([shown, averaged](QWidget *w) {
            for (int i = 0; i < 3; ++i) {
                auto *list = w->findChild<QComboBox *>(QStringLiteral("ComboBox%1").arg(i + 1));
                QCOMPARE(list->count(), 9);
                // An empty selection needs its own branch: currentData() would be an invalid
                // variant, and its toInt() gives 0, the same as the first feature.
                QCOMPARE(list->currentIndex() < 0 ? -1 : list->currentData().toInt(), shown[i]);
            }
            QCOMPARE(w->findChild<QCheckBox *>(QStringLiteral("QLCheckBox1"))->isChecked(), averaged);
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QlRegistry registry;
        QVERIFY(registry.openKey(TFVViewOptionsDialog::KeyPath(), false));
        // All three charts are written back whatever count was stored before, be it missing, 0 or
        // 7.
        QCOMPARE(registry.readInteger(QStringLiteral("NumGraphs"), -1), 3);
        // The default is the opposite of what is expected, so a value that was never written fails
        // the check.
        QCOMPARE(registry.readBool(QStringLiteral("AvgGraphs"), !averaged), averaged);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(registry.readInteger(QStringLiteral("Graph%1").arg(i), -1), written[i]);
        QCOMPARE(dialog.GraphFeature(0), written[0]);
        // Matches the row "stored charts" only; "nothing stored" begins differently.
        if (QByteArray(QTest::currentDataTag()).startsWith("stored")) {
            dialog.show();
            shoot(&dialog, QStringLiteral("fvviewoptionsdialog"));
        }
    }

    // Relies on init() having removed the values left by the rows of viewOptions().
    void viewOptionsCancelWritesNothing()
    {
        TFVViewOptionsDialog dialog;
        whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QlRegistry registry;
        // Either outcome is fine, no key at all or a key without the value. NumGraphs serves as
        // the witness because OK writes it in every case.
        QVERIFY(!registry.openKey(TFVViewOptionsDialog::KeyPath(), false)
                || !registry.valueExists(QStringLiteral("NumGraphs")));
    }

    // The panel goes back to its place in the owner's layout, and the owner
    // is told which floating window to forget.
    void floatForm()
    {
        // Stands in for the owner window and records the handle named in the message. It needs no
        // Q_OBJECT, as it only overrides a virtual method.
        class Owner : public QWidget
        {
        public:
            intptr_t freed = 0;

        protected:
            bool event(QEvent *e) override
            {
                // The type has to be compared before the cast, since every other event of the
                // widget passes through here too.
                if (e->type() == TQlMessageEvent::eventType()) {
                    auto *m = static_cast<TQlMessageEvent *>(e);
                    if (m->message() == WM_FREEFLOATFORM)
                        freed = m->lParam();
                    // All module messages end here, also those with another number; everything
                    // else goes on to QWidget.
                    return true;
                }
                return QWidget::event(e);
            }
        };
        Owner owner;
        auto *layout = new QVBoxLayout(&owner);
        auto *above = new QLabel(QStringLiteral("oben"), &owner);
        auto *panel = new QLabel(QStringLiteral("Navigator"), &owner);
        auto *below = new QLabel(QStringLiteral("unten"), &owner);
        layout->addWidget(above);
        // The middle place matters. With the panel out, two labels remain, so simply appending it
        // again would give index 2 instead of 1.
        layout->addWidget(panel);
        layout->addWidget(below);
        owner.show();

        // The form deletes itself after closing; the guarded pointer becomes null then, where a
        // plain one would dangle.
        QPointer<TFVFloatForm> floating = new TFVFloatForm(&owner);
        floating->SetPanel(panel, &owner);
        QCOMPARE(panel->parentWidget(), floating.data());
        QCOMPARE(layout->indexOf(panel), -1);
        floating->show();
        QVERIFY(floating->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Taken before close() and compared only as a number, never dereferenced.
        const auto *address = floating.data();
        // Returning the panel and notifying the owner must both be finished when close() returns,
        // since the checks below do not wait. Only the deletion may come later, through the event
        // loop.
        floating->close();
        QCOMPARE(panel->parentWidget(), &owner);
        QCOMPARE(layout->indexOf(panel), 1);
        QCOMPARE(owner.freed, reinterpret_cast<intptr_t>(address));
        QTRY_VERIFY(floating.isNull());   // deletes itself
    }

    // ---- Table views

    void stepTables()
    {
        TFVNav nav(QStringLiteral("Quil3"));
        const TFVTableData combs = FVFillCombStep(nav);
        TFVTableModel model;
        // Attached while the model is still empty, so it also watches the change made by
        // SetTableData(). Violations of the model rules become test failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.SetTableData(combs);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 21);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
        QCOMPARE(model.headerData(20, Qt::Horizontal).toString(), QStringLiteral("21"));
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("Film B"));
        // Table values are whole hundredths and are shown with a decimal comma: 32 becomes 0,32.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("0,32"));   // step 1, not base plus fog
        QCOMPARE(model.index(0, 20).data().toString(), QStringLiteral("2,72"));
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("*,**"));   // no value
        QCOMPARE(model.Value(1, 3), -1);
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::Alignment(Qt::AlignCenter));
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));

        // Measurements across all reference values of the configuration, by date.
        nav.SetCombActMode(true);
        const TFVTableData acts = FVFillActStep(nav);
        QCOMPARE(acts.RowNames,
                 QStringList({"05.01.2024 #1 (00:00)", "02.03.2024 #1 (08:00)", "02.03.2024 #2 (09:00)", "02.03.2024 #3 (10:00)"}));
        // Row 0 is the January measurement, the oldest; its step 1 is 41, that is 0,41.
        QCOMPARE(acts.Values.at(0).at(0), 41);
    }

    // A comb of -1 leaves the configuration unselected. The meaning of valueType depends on
    // dataType: for configurations 0 gives the 21 steps and 1 the 9 features, while for
    // measurements 1 gives the steps.
    void emptyTables_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("comb");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("valueType");
        QTest::addColumn<QString>("rowName");
        QTest::addColumn<int>("columns");
        QTest::newRow("group without configurations, steps") << 2 << -1 << int(tdComb) << 0 << "" << 21;
        QTest::newRow("group without configurations, features") << 2 << -1 << int(tdComb) << 1 << "" << 9;
        QTest::newRow("configuration without reference values")
            << 1 << 11 << int(tdNom) << 0 << "keine Bezugswerte vorhanden" << 9;
        QTest::newRow("configuration without measurements") << 1 << 11 << int(tdAct) << 1 << "" << 21;
    }

    // Every table keeps its heading and at least one row.
    void emptyTables()
    {
        QFETCH(int, group);
        QFETCH(int, comb);
        QFETCH(int, dataType);
        QFETCH(int, valueType);
        QFETCH(QString, rowName);
        QFETCH(int, columns);
        // The group is chosen before the configuration, because the configuration lies within it.
        TFVNav nav(QStringLiteral("Quil3"));
        nav.SetCombActMode(true);
        nav.GotoID(dlGroup, group);
        if (comb >= 0)
            nav.GotoID(dlComb, comb);
        TFVTableModel model;
        model.SetTableData(FVFillGrid(nav, dataType, valueType));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), columns);
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), rowName);
        // The filler row has empty cells. It differs from a real row without values, whose cells
        // read *,**.
        QCOMPARE(displayRow(model, 0), QStringList(columns, QString()));
    }

    // Feature columns are counted from 0: D min is column 0 and the speed index column 7.
    void featureTables()
    {
        TFVNav nav(QStringLiteral("Quil3"));
        nav.SetCombActMode(true);
        TFVTableModel model;
        model.SetTableData(FVFillCombFeat(nav));
        QCOMPARE(model.columnCount(), 9);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("D min"));
        QCOMPARE(model.headerData(8, Qt::Horizontal).toString(), QStringLiteral("Kontrastindex"));
        QVERIFY(model.TableData().Features);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("0,20"));   // base plus fog
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("2,72"));   // step 21
        // Film B has no values, so the features derived from them show the mark for a missing
        // value instead of 0,00.
        QCOMPARE(displayRow(model, 1).mid(0, 2), QStringList({"*,**", "*,**"}));

        // Target features of the reference values, oldest first.
        model.SetTableData(FVFillNomFeat(nav));
        QCOMPARE(model.TableData().RowNames, QStringList({"01.01.2024", "01.03.2024"}));
        QCOMPARE(displayRow(model, 1), QStringList({"0,01", "0,11", "0,21", "0,31", "0,41", "0,51", "0,61", "0,71", "0,81"}));
        QCOMPARE(displayRow(model, 0), QStringList(9, QStringLiteral("*,**")));

        // The speed index of each measurement comes from the fixed steps of
        // its own reference values: step 7 for the January measurement,
        // step 5 for those of March.
        const TFVTableData acts = FVFillActFeat(nav);
        QCOMPARE(acts.Values.size(), 4);
        // Step k of these measurements is 30 + 11 k, with k = 0 for base plus fog. The January row
        // therefore expects 107 and the March row 85; taking the fixed step from the wrong
        // reference values would swap in the other number.
        QCOMPARE(acts.Values.at(0).at(7), 30 + 11 * 7);
        QCOMPARE(acts.Values.at(1).at(7), 30 + 11 * 5);
        QCOMPARE(acts.Values.at(0).at(0), 30);
    }

    // With the count lowered to 8, the ninth feature has no definition. Rows must keep nine
    // entries all the same, with -1 in the last, so that the columns still match their headings.
    void featureWithoutDefinition()
    {
        exec(QStringLiteral("update fvconf set CfNumFeatures=8 where CfID=1"));
        TFVNav nav(QStringLiteral("Quil3"));
        nav.SetCombActMode(true);
        for (const TFVTableData &data : {FVFillCombFeat(nav), FVFillActFeat(nav)}) {
            QVERIFY(data.Values.size() >= 2);
            for (const QVector<int> &row : data.Values) {
                QCOMPARE(row.size(), 9);
                QCOMPARE(row.at(8), -1);
                // The other features must survive. The configuration table is exempt through Film
                // B, which has no values at all; the measurement table has to deliver D min in
                // every row.
                QVERIFY(row.at(0) != -1 || data.RowNames.contains(QStringLiteral("Film B")));
            }
        }
    }

    // Rows 0 to 1 and columns 1 to 3 are copied, both ends included and without headings. Every
    // cell is followed by a tab, the last one too, and every row by CR LF. The -1 is copied as its
    // display text.
    void copyRange()
    {
        TFVTableModel model;
        TFVTableData data;
        data.ColumnHeads = {"a", "b", "c", "d"};
        data.RowNames = {"x", "y", "z"};
        data.Values = {{1, 2, 3, 4}, {5, -1, 7, 8}, {9, 10, 11, 12}};
        model.SetTableData(data);
        QCOMPARE(FVCopyRangeText(model, 0, 1, 1, 3),
                 QStringLiteral("0,02\t0,03\t0,04\t\r\n*,**\t0,07\t0,08\t\r\n"));
    }

    void generalTable()
    {
        auto *table = new TFVGeneralTable;
        // A failing QCOMPARE returns from the function at once; the guard deletes the parentless
        // table on that path too.
        const QScopeGuard cleanup([table] { delete table; });
        // It opens on the group after the first.
        QCOMPARE(table->Nav()->GroupID(), 2);
        QVERIFY(table->Nav()->CombActMode());
        table->show();
        QCOMPARE(table->windowTitle(), QStringLiteral("Tabelle"));
        auto *dataType = table->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        auto *valueType = table->findChild<QComboBox *>(QStringLiteral("ComboBox2"));
        auto *combList = table->findChild<TQlLevelList *>(QStringLiteral("CombList"));
        auto *groupList = table->findChild<TQlLevelList *>(QStringLiteral("GroupList"));
        QCOMPARE(dataType->itemText(0), QStringLiteral("Konfigurationen"));
        QVERIFY(combList->isHidden());
        // Group 2 has no configurations, so the single row is the filler.
        QCOMPARE(table->Model()->rowCount(), 1);

        // The signal is emitted by hand in place of a click in the list. Group 1 brings two
        // configurations, and the first becomes the current one.
        emit groupList->Chosen(1);
        QCOMPARE(table->Model()->rowCount(), 2);
        QCOMPARE(combList->currentText(), QStringLiteral("Film A"));

        dataType->setCurrentIndex(tdAct);
        // QComboBox emits activated() only for a choice by the user, not for setCurrentIndex(), so
        // the test has to send it itself.
        emit dataType->activated(tdAct);
        QVERIFY(!combList->isHidden());
        QCOMPARE(valueType->count(), 2);
        // Four and not three rows, since the combined mode spans all reference values of Film A.
        QCOMPARE(table->Model()->rowCount(), 4);
        QVERIFY(table->Model()->TableData().Features);
        table->resize(760, 300);
        shoot(table, QStringLiteral("fvgeneraltable-features"));

        // For measurements the second entry stands for the steps, hence 21 columns in place of 9.
        valueType->setCurrentIndex(1);
        emit valueType->activated(1);
        QCOMPARE(table->Model()->columnCount(), 21);
        QTableView *grid = table->Grid();
        QCOMPARE(grid->columnWidth(0), 35);
        // Rows 1 and 2 are the first two measurements of 2 March, columns 0 to 2 their steps 1 to
        // 3.
        grid->selectionModel()->select(QItemSelection(table->Model()->index(1, 0), table->Model()->index(2, 2)),
                                       QItemSelectionModel::Select);
        shoot(table, QStringLiteral("fvgeneraltable-steps"));
        table->SpeedButton1Click();
        // 41, 52 and 63 follow from 30 + 11 k for k = 1 to 3, and are the same for both
        // measurements. The tab after the last cell is part of the expected text.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("0,41\t0,52\t0,63\t\r\n0,41\t0,52\t0,63\t\r\n"));
    }
};

// The widgets and the clipboard need a full QApplication.
QTEST_MAIN(TestFVEditDialogs)
#include "tst_fveditdialogs.moc"
