// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "datechart.h"
#include "mammotestseed.h"
#include "normeltglobals.h"
#include "nvcollections.h"
#include "nvgrids.h"
#include "nvmainform.h"
#include "nvexport.h"
#include "nvnav.h"
#include "nvtoldialog.h"
#include "nvvaluepages.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

using namespace Norv;

// The tolerance dialog and the options dialog of the DIN window, and the
// window's two commands that run them.

namespace {

double day(int y, int m, int d)
{
    return QlTDateTime::fromDate(QDate(y, m, d));
}

int scalar(const QString &sql)
{
    return QlScalar(sql).toInt();
}

// Prints the name that was not found before the null pointer goes back, so the log tells which
// widget a test was after.
template <typename W>
W *child(QWidget *root, const char *name)
{
    W *w = root->findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

// Limits are given as the dialog keeps them: 0.05 is 5 percent for ttPercent and a density of 0,05
// for the other types. -1 stands for a limit that is not set.
TNorvTol tol(TQlTolType typ, double minus, double plus)
{
    TNorvTol t;
    t.Typ = typ;
    t.Minus = minus;
    t.Plus = plus;
    return t;
}

// Where the first chart a grid shows draws its limit lines: their heights
// on the chart, and the heights the chart gives the values expected.
QPair<QList<int>, QList<int>> limitLinesOfFirstChart(TQlMammoGrid &grid, const QList<double> &expected)
{
    const QSize size(2000, 4000);
    TQlRecordingCanvas page(size);
    // The grid has to be painted first: the charts and bitmaps read below are those this painting
    // leaves behind. The page itself is not looked at, and the image callback can stay empty.
    grid.PaintWindow(TQlOverviewGrid::DataWindow, page, QRect(QPoint(0, 0), size),
                     [](const QImage &, const QPoint &, const QRect &) {});
    // Two empty lists compare as equal, so callers must also check that the first one is not
    // empty.
    if (grid.Graphs().empty())
        return {};
    TDateChart &chart = *grid.Graphs()[0];
    // The chart is painted once more on a recording canvas of its bitmap's size, so the lines are
    // found at the heights they have in the grid.
    TQlRecordingCanvas canvas(grid.Bitmaps()[0].size());
    chart.Paint(canvas);
    // A limit line is recognised by three things together: the limit pen's colour, equal heights
    // at both ends, and a run from the plot's left edge to its right one. Other strokes of the
    // chart fail at least one of them.
    const QColor limit = chart.LimitPen().GetPen().color();
    QList<int> drawn, wanted;
    for (const TQlCanvasOp &op : canvas.ops())
        if (op.kind == TQlCanvasOp::Line && op.color == limit && op.points[0].y() == op.points[1].y() &&
            op.points[0].x() == chart.PlotRect().Left && op.points[1].x() == chart.PlotRect().Right)
            drawn << int(op.points[0].y());
    // The expected heights come from the chart's own scale, so the tests can name densities and
    // need no pixel numbers.
    for (const double v : expected)
        wanted << chart.PlotY(v);
    // Both lists are sorted because the order of drawing need not be the order of the expected
    // values. Duplicates stay in, so the number of lines is compared as well.
    std::sort(drawn.begin(), drawn.end());
    std::sort(wanted.begin(), wanted.end());
    return {drawn, wanted};
}

} // namespace

// No dialog runs modally here. The window hands each one to its RunDialog function, which a test
// supplies through makeForm(); that function shows the dialog, acts on its widgets and returns its
// result. The row tests further up work on a TNorvTolDialog of their own, without a window.
class TestNvTolDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QStringList m_errors;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // The function passed in replaces the dialog's modal run, and the number it returns is what
    // the window takes as the dialog's result. Errors go to m_errors, and autosave is stopped.
    std::unique_ptr<TNorvMainForm> makeForm(std::function<int(QDialog &)> answer)
    {
        auto form = std::make_unique<TNorvMainForm>();
        form->ShowError = [this](const QString &text) { m_errors << text; };
        form->RunDialog = std::move(answer);
        form->AutosaveTimer()->stop();
        form->show();
        return form;
    }

    // The daily test 200 against its reference's OD: its slot in the month.
    static int odOverrun(TNorvMainForm &form)
    {
        TNorvNewDailyMonth *month = form.DailyOverview()->Data();
        // Slots without a daily test give a null record and are skipped.
        for (int i = 0; i < month->Count(); ++i)
            if (month->DailyRec(i) && month->DailyRec(i)->ID() == 200)
                return month->GetODTolOver(i);
        // No test expects -99, so a missing daily test cannot be mistaken for "within tolerance"
        // (0) or "above it" (1).
        return -99;
    }

private slots:
    // The German locale and language 1 are set before any dialog exists; the texts compared below
    // use decimal commas and German words.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(QlUseTemporaryHome(m_home));
        LC = new TLangCache(ModuleID, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
    }

    // The databases are closed while m_home still exists; the directory goes when the test object
    // is destroyed.
    void cleanupTestCase()
    {
        delete LC;
        LC = nullptr;
        QlDatabase::closeAll();
    }

    void init()
    {
        m_errors.clear();
        // The tolerance table dit is not among these: its row is kept and overwritten further down
        // with known values.
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        const TQlMammoExchangeTables &tables = NVExchangeTables();
        QlMammoSeedGroup(tables, 1, QStringLiteral("Tango"));
        QlMammoSeedUnit(tables, 1, 11, QStringLiteral("Übung"), 50, {{50, QStringLiteral("EM A")}});
        QlMammoSeedReference(tables, 11, 101, QDateTime(QDate(2025, 12, 1), QTime()));
        exec(QStringLiteral("update din set DnOD=140 where DnID=101"));
        // The OD of 1,50 lies 0,10 above the reference's 1,40 and so exceeds the tolerance of 0,05
        // set below. Tests that raise the upper limit to 0,20 bring it back within.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdOD, DdDeleted) values "
                            "(200, 101, 50, %1, 150, 0)")
                 .arg(day(2025, 12, 30) + 0.4));
        // OD at the reference point: relative, 0,05 either side; LE relative.
        exec(QStringLiteral("update dit set DtODRefT=2, DtODRefM=5, DtODRefP=5, DtLET=2, DtLEM=10, DtLEP=20, "
                            "DtSpeedT=0, DtSpeedM=7, DtSpeedP=7"));
        // optionsCommand() changes this row or removes it, so it is made anew with the first set
        // chosen.
        exec(QStringLiteral("delete from diconf"));
        exec(QStringLiteral("insert into diconf (dname, dintval) values ('actfeat', 0)"));
    }

    // A row shows its type and its limits as the type reads them; a limit
    // that is not set shows empty.
    void rowShows_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("minusText");
        QTest::addColumn<QString>("plusText");
        // A percentage is kept as a fraction and shown as a whole number: 0.15 reads "15", 0.05
        // reads "5". The index column is the type's place in the row's combo box.
        QTest::newRow("percent") << int(ttPercent) << 0.15 << 0.05 << 0 << "15" << "5";
        QTest::newRow("absolute") << int(ttAbsolute) << 0.15 << 1.5 << 1 << "0,15" << "1,50";
        // Zero is a limit like any other and is shown as 0,00; the edit stays empty for -1, as in
        // the next row.
        QTest::newRow("relative") << int(ttRelative) << 0.05 << 0.0 << 2 << "0,05" << "0,00";
        QTest::newRow("not set") << int(ttPercent) << -1.0 << -1.0 << 0 << "" << "";
    }
    void rowShows()
    {
        QFETCH(int, typ);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(int, index);
        QFETCH(QString, minusText);
        QFETCH(QString, plusText);
        TNorvTolDialog dialog;
        // The set has to be filled in before FormShow(), which brings it into the row's widgets.
        dialog.Tols().LK = tol(TQlTolType(typ), minus, plus);
        dialog.FormShow();
        QCOMPARE(child<QComboBox>(&dialog, "ComboBox8")->currentIndex(), index);
        QCOMPARE(child<QLineEdit>(&dialog, "Edit15")->text(), minusText);
        QCOMPARE(child<QLineEdit>(&dialog, "Edit16")->text(), plusText);
        QVERIFY(child<QComboBox>(&dialog, "ComboBox8")->isEnabled());
        QCOMPARE(child<QComboBox>(&dialog, "ComboBox8")->itemText(1), QStringLiteral("Absolut"));
    }

    // OK reads each row by the type chosen now: a percentage exactly
    // (5 -> 0,05), an empty edit as "not set"; a text that is not a number
    // refuses the whole set with that row marked.
    void rowReads_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("minusText");
        QTest::addColumn<QString>("plusText");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<int>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        // The edit holds whole percent: "5" is read as 0.05 and "12" as 0.12.
        QTest::newRow("percent") << 0 << "5" << "12" << true << int(ttPercent) << 0.05 << 0.12;
        QTest::newRow("absolute") << 1 << "0,15" << "1,5" << true << int(ttAbsolute) << 0.15 << 1.5;
        // Blanks around the number are ignored, and a typed 0 is a limit of zero, not a missing
        // one.
        QTest::newRow("relative, blanks") << 2 << " 0,3 " << "0" << true << int(ttRelative) << 0.3 << 0.0;
        // The empty edit gives -1 for its own side alone; the 3 percent on the other side are
        // still read.
        QTest::newRow("empty is not set") << 0 << "" << "3" << true << int(ttPercent) << -1.0 << 0.03;
        QTest::newRow("not a number") << 1 << "0,15" << "abc" << false << 0 << 0.0 << 0.0;
        QTest::newRow("negative") << 1 << "-0,1" << "0,1" << false << 0 << 0.0 << 0.0;
        QTest::newRow("beyond the table") << 1 << "99999999999" << "1" << false << 0 << 0.0 << 0.0;
    }
    void rowReads()
    {
        QFETCH(int, index);
        QFETCH(QString, minusText);
        QFETCH(QString, plusText);
        QFETCH(bool, taken);
        QFETCH(int, typ);
        QFETCH(double, minus);
        QFETCH(double, plus);
        TNorvTolDialog dialog;
        // LK and ODRef start out equal, so the refusal case can check against one value that
        // neither row was changed.
        const TNorvTol before = tol(ttAbsolute, 0.2, 0.2);
        dialog.Tols().LK = before;
        dialog.Tols().ODRef = before;
        dialog.FormShow();
        // A row above the faulty one was changed too: nothing is taken.
        child<QLineEdit>(&dialog, "Edit1")->setText(QStringLiteral("0,33"));
        // The type is chosen before the texts are entered, since it decides how they are read.
        child<QComboBox>(&dialog, "ComboBox8")->setCurrentIndex(index);
        child<QLineEdit>(&dialog, "Edit15")->setText(minusText);
        child<QLineEdit>(&dialog, "Edit16")->setText(plusText);
        QString told;
        dialog.OnInvalidInput = [&told](const QString &text) { told = text; };
        QCOMPARE(dialog.Button1Click(), taken);
        if (!taken) {
            // Rows count from 0, with two edits to a row: Edit1 and Edit2 belong to row 0, Edit15
            // and Edit16 to row 7.
            QCOMPARE(dialog.InvalidRow(), 7);
            QVERIFY(!told.isEmpty());
            // The text reported tells which edit must be marked: "-0,1" is the minus text and
            // points to Edit15, "abc" is the plus text and points to Edit16.
            QVERIFY(dialog.findChild<QLineEdit *>(told == minusText ? "Edit15" : "Edit16")->property("invalid").toBool());
            QVERIFY(dialog.Tols().LK == before);
            QVERIFY(dialog.Tols().ODRef == before);
            return;
        }
        QCOMPARE(dialog.InvalidRow(), -1);
        QCOMPARE(int(dialog.Tols().LK.Typ), typ);
        // Exact: the values the table's hundredths stand for.
        QVERIFY2(dialog.Tols().LK.Minus == minus, qPrintable(QString::number(dialog.Tols().LK.Minus, 'g', 17)));
        // Compared with == because QCOMPARE allows doubles a small difference. Seventeen digits in
        // the message are enough to tell any two doubles apart.
        QVERIFY2(dialog.Tols().LK.Plus == plus, qPrintable(QString::number(dialog.Tols().LK.Plus, 'g', 17)));
        // The change in the first row arrives as well, so a successful OK takes more than the row
        // under test.
        QVERIFY(dialog.Tols().ODRef.Minus == 0.33);
    }

    // A limit typed or pasted, on a C and a German machine: the edit takes
    // only what the table keeps by the row's type and shows what OK takes.
    void limitTypedOrPasted_data() { AddMeasureBoxRows("0,20", 0.2); }

    void limitTypedOrPasted()
    {
        QFETCH(QString, machine);
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        UseLanguageOnMachine(machine, QStringLiteral("de"));
        TNorvTolDialog dialog;
        // The starting limit of 0.2 has to match the "0,20" and 0.2 given to AddMeasureBoxRows(),
        // which stand for the value the box already held.
        dialog.Tols().LK = tol(ttAbsolute, 0.2, 0.2);
        dialog.FormShow();
        auto *edit = child<QLineEdit>(&dialog, "Edit15");
        TypeOrPaste(edit, input, paste);
        // Checked before Return is pressed, because leaving the box may replace the text.
        QCOMPARE(edit->text(), shown);
        // Leaving the box brings back the limit it held for a text that is none.
        QTest::keyClick(edit, Qt::Key_Return);
        // OK has to succeed for every input, as a text that is no limit has been replaced by then.
        QVERIFY(dialog.Button1Click());
        QCOMPARE(dialog.Tols().LK.Minus, stored);
    }

    // A percentage is a whole number: the table keeps hundredths of the
    // fraction.
    void percentTypedOrPasted_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("stored");
        // The text stays visible as typed, but the stored value is the former 15 percent, because
        // leaving the edit puts that limit back.
        QTest::newRow("typed -5") << false << "-5" << "-5" << 0.15;
        QTest::newRow("typed 12abc") << false << "12abc" << "12abc" << 0.15;
        QTest::newRow("typed 5,5") << false << "5,5" << "5,5" << 0.15;
        QTest::newRow("typed 12") << false << "12" << "12" << 0.12;
        // Digits after the comma are not accepted for a percentage, even if they are zeros, so the
        // limit stays at 0.15.
        QTest::newRow("pasted 2,00") << true << "2,00" << "2,00" << 0.15;
        // The pasted point becomes a comma in the edit, but 0,25 is still no whole number.
        QTest::newRow("pasted 0.25") << true << "0.25" << "0,25" << 0.15;
        QTest::newRow("pasted 99999999999") << true << "99999999999" << "99999999999" << 0.15;
        // An empty edit is a valid entry and not an error: the old limit does not come back, and
        // -1 is stored for "not set".
        QTest::newRow("pasted empty") << true << "" << "" << -1.0;
    }

    void percentTypedOrPasted()
    {
        QFETCH(bool, paste);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(double, stored);
        UseLanguageOnMachine(QStringLiteral("C"), QStringLiteral("de"));
        TNorvTolDialog dialog;
        dialog.Tols().LK = tol(ttPercent, 0.15, 0.15);
        dialog.FormShow();
        auto *edit = child<QLineEdit>(&dialog, "Edit16");
        TypeOrPaste(edit, input, paste);
        QCOMPARE(edit->text(), shown);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(dialog.Button1Click());
        QCOMPARE(dialog.Tols().LK.Plus, stored);
    }

    // Speed has no row: it takes the LE row's type and limits.
    void speedFollowsLE()
    {
        TNorvTolDialog dialog;
        // Speed starts with a type and limits unlike those of LE, so anything left of them would
        // show in the comparison below.
        dialog.Tols().Speed = tol(ttPercent, 0.5, 0.5);
        dialog.Tols().LE = tol(ttRelative, 0.1, 0.2);
        dialog.FormShow();
        // Index 1 is the absolute type. The lower limit is not touched, so its 0.1 is read again
        // under the new type, while the upper one becomes 0.25.
        child<QComboBox>(&dialog, "ComboBox7")->setCurrentIndex(1);
        child<QLineEdit>(&dialog, "Edit14")->setText(QStringLiteral("0,25"));
        QVERIFY(dialog.Button1Click());
        QVERIFY(dialog.Tols().Speed == tol(ttAbsolute, 0.1, 0.25));
        QVERIFY(dialog.Tols().LE == dialog.Tols().Speed);
    }

    // The menu command: OK stores the set (Speed with LE) and the grids
    // check against it at once; Cancel and a refused text store nothing.
    void toleranceCommand_data()
    {
        QTest::addColumn<QString>("plus");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("stored");
        QTest::newRow("ok") << "0,20" << "Button1" << true;
        QTest::newRow("cancel") << "0,20" << "Button2" << false;
        QTest::newRow("not a number") << "0,2x" << "Button1" << false;
    }
    void toleranceCommand()
    {
        QFETCH(QString, plus);
        QFETCH(QString, button);
        QFETCH(bool, stored);
        bool stayedOpen = false;
        auto form = makeForm([&](QDialog &d) {
            d.show();
            // QCOMPARE leaves its function with a plain return, which a function returning int
            // does not allow. The checks therefore sit in an inner function without a result, and
            // a failure ends just that one.
            [&] {
                QCOMPARE(d.objectName(), QStringLiteral("NorvTolDialog"));
                QCOMPARE(child<QLineEdit>(&d, "Edit2")->text(), QStringLiteral("0,05"));
            }();
            child<QLineEdit>(&d, "Edit2")->setText(plus);
            child<QLineEdit>(&d, "Edit13")->setText(QStringLiteral("0,4"));
            child<QPushButton>(&d, qPrintable(button))->click();
            // Read before the dialog is hidden by hand: an accepted or cancelled dialog has closed
            // itself by now, a refused one is still visible.
            stayedOpen = d.isVisible();
            d.hide();
            return d.result();
        });
        QCOMPARE(odOverrun(*form), 1);
        QAction *command = form->findChild<QAction *>(QStringLiteral("Toleranzeneinstellen1"));
        QVERIFY(command->isEnabled());
        command->trigger();
        // The table keeps hundredths: 0,20 is stored as 20, and the 0,4 typed for LE as 40.
        QCOMPARE(scalar(QStringLiteral("select DtODRefP from dit")), stored ? 20 : 5);
        QCOMPARE(scalar(QStringLiteral("select DtLEM from dit")), stored ? 40 : 10);
        // Speed was seeded with 7 and type 0, unlike LE, so 40 here and type 2 below can only have
        // come from the LE row.
        QCOMPARE(scalar(QStringLiteral("select DtSpeedM from dit")), stored ? 40 : 7);
        QCOMPARE(scalar(QStringLiteral("select DtSpeedT from dit")), stored ? 2 : 0);
        // With 0,20 allowed the upper limit is 1,40 + 0,20 = 1,60, and the daily test's 1,50 is
        // within it. With the old 0,05 the limit of 1,45 is exceeded.
        QCOMPARE(odOverrun(*form), stored ? 0 : 1);
        QCOMPARE(form->Nav()->MammoRec()->Tols().ODRef.Plus, stored ? 0.2 : 0.05);
        const bool refused = plus.contains(QLatin1Char('x'));
        QCOMPARE(stayedOpen, refused);
        QCOMPARE(m_errors.size(), refused ? 1 : 0);
    }

    // The charts of both overviews, drawn before the command, draw their
    // limit lines where the new tolerance puts them once it is stored.
    void chartsDrawTheNewLimits()
    {
        // The weekly overview needs a test of its own to have a chart; the daily one uses test 200
        // from init().
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwOD, DwDeleted) values (300, 101, %1, 150, 0)")
                 .arg(day(2025, 12, 30) + 0.5));
        exec(QStringLiteral("update dit set DtODRefT=2, DtODRefM=5, DtODRefP=5"));
        auto form = makeForm([](QDialog &d) {
            d.show();
            child<QLineEdit>(&d, "Edit1")->setText(QStringLiteral("0,10"));
            child<QLineEdit>(&d, "Edit2")->setText(QStringLiteral("0,20"));
            child<QPushButton>(&d, "Button1")->click();
            d.hide();
            return d.result();
        });
        TQlMammoGrid *grids[] = {form->DailyOverview(), form->WeeklyOverview()};
        for (TQlMammoGrid *grid : grids) {
            // The reference's 1,40 less and plus 0,05 gives 1,35 and 1,45. This first painting
            // also makes sure that charts with the old limits exist before the command runs.
            const auto before = limitLinesOfFirstChart(*grid, {1.35, 1.45});
            QVERIFY(!before.first.isEmpty());
            QCOMPARE(before.first, before.second);
        }
        form->findChild<QAction *>(QStringLiteral("Toleranzeneinstellen1"))->trigger();
        QCOMPARE(scalar(QStringLiteral("select DtODRefP from dit")), 20);
        for (TQlMammoGrid *grid : grids) {
            // The new limits differ on the two sides, 1,40 - 0,10 = 1,30 and 1,40 + 0,20 = 1,60,
            // so swapped sides would be noticed.
            const auto after = limitLinesOfFirstChart(*grid, {1.30, 1.60});
            QVERIFY2(!after.first.isEmpty(), grid->metaObject()->className());
            QCOMPARE(after.first, after.second);
        }
    }

    // A store that refuses the write: the stored tolerances stay in force,
    // in the table and in the window.
    void refusedWriteKeepsStoredSet()
    {
        // The trigger makes SQLite abort every update of dit, which stands for a database that
        // cannot be written.
        exec(QStringLiteral("create trigger dit_refuse before update on dit begin select raise(abort, 'refused'); end"));
        auto form = makeForm([](QDialog &d) {
            d.show();
            child<QLineEdit>(&d, "Edit2")->setText(QStringLiteral("0,20"));
            child<QPushButton>(&d, "Button1")->click();
            d.hide();
            return d.result();
        });
        form->findChild<QAction *>(QStringLiteral("Toleranzeneinstellen1"))->trigger();
        // Dropped before the first check: a failing QCOMPARE leaves the function at once, and a
        // trigger left behind would make the update of dit in init() fail for the tests that
        // follow.
        exec(QStringLiteral("drop trigger dit_refuse"));
        QCOMPARE(scalar(QStringLiteral("select DtODRefP from dit")), 5);
        // The navigator and its current unit are asked separately, since both give out a tolerance
        // set and neither may hold the refused 0,20.
        QCOMPARE(form->Nav()->Tols().ODRef.Plus, 0.05);
        QCOMPARE(form->Nav()->MammoRec()->Tols().ODRef.Plus, 0.05);
        QCOMPARE(odOverrun(*form), 1);
    }

    // The options command: the chosen set is stored (the row created where
    // it is missing), shown at once and kept for the next start.
    void optionsCommand_data()
    {
        QTest::addColumn<bool>("rowThere");
        QTest::addColumn<QString>("click");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("stored");   // -1: no row
        QTest::addColumn<int>("shown");
        // The stored number is one less than the button's: RadioButton3 stores 2.
        QTest::newRow("third set") << true << "RadioButton3" << "Button1" << 2 << 2;
        QTest::newRow("speed set") << true << "RadioButton4" << "Button1" << 3 << 3;
        QTest::newRow("cancel") << true << "RadioButton4" << "Button2" << 0 << 0;
        QTest::newRow("older database") << false << "RadioButton2" << "Button1" << 1 << 1;
        // Cancelling must not create the missing row, so the read gives -1, while the window goes
        // on showing set 0.
        QTest::newRow("older database, cancel") << false << "RadioButton2" << "Button2" << -1 << 0;
    }
    void optionsCommand()
    {
        QFETCH(bool, rowThere);
        QFETCH(QString, click);
        QFETCH(QString, button);
        QFETCH(int, stored);
        QFETCH(int, shown);
        // Removed before the window is made, so that it starts without the row.
        if (!rowThere)
            exec(QStringLiteral("delete from diconf"));
        // Neither outcome expected below is -2, so the check also fails if the dialog was not run.
        int checkedAtStart = -2;
        auto form = makeForm([&](QDialog &d) {
            // The cast to a reference throws if the command opens some other dialog.
            auto &dialog = dynamic_cast<TNorvOptionsDialog &>(d);
            d.show();
            // Read before the click, because it has to show the choice the dialog opened with: 0
            // from the row, or -1 where there is none.
            checkedAtStart = dialog.ActFeat();
            child<QRadioButton>(&d, qPrintable(click))->click();
            child<QPushButton>(&d, qPrintable(button))->click();
            d.hide();
            return d.result();
        });
        QAction *command = form->findChild<QAction *>(QStringLiteral("Optionen1"));
        QVERIFY(command->isEnabled());
        command->trigger();
        QCOMPARE(checkedAtStart, rowThere ? 0 : -1);
        QCOMPARE(NorvReadActFeat(QStringLiteral("QuilDB")), stored);
        QCOMPARE(form->Nav()->MammoRec()->ActFeat(), shown);
        // The window has a second navigator for viewing, which has to follow the new choice too.
        QCOMPARE(form->ViewNav()->MammoRec()->ActFeat(), shown);
        // The text number Label45 shows for each of the sets 0 to 3; it proves that the page
        // itself was changed over.
        static const int firstTexts[4] = {333, 335, 337, 472};
        QCOMPARE(form->ValuePages()->Label(QStringLiteral("Label45"))->text(), LC->GetText(firstTexts[shown]));
        // A navigator made now (the next start) reads the choice.
        TNorvNav next(QStringLiteral("QuilDB"));
        // Without a stored row a new navigator falls back to set 0.
        QCOMPARE(next.MammoRec()->ActFeat(), stored < 0 ? 0 : stored);
    }
};

QTEST_MAIN(TestNvTolDialog)
#include "tst_nvtoldialog.moc"
