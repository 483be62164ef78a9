// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexchangewizard.h"
#include "qltestwidgets.h"

#include "qlexchange.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four pages; page 1 runs a work of ten progress steps, page 2 may refuse
// to be left, page 3 skips back to page 1.
class TestWizard : public TQlExchangeWizard
{
public:
    // Notebook1 has its pages before the bar is made, since the bar is a child of page 1 and is
    // deleted with it.
    TestWizard()
    {
        for (int i = 0; i < 4; ++i)
            Notebook1->addWidget(new QLabel(QStringLiteral("page %1").arg(i)));
        Bar = new QProgressBar(Notebook1->widget(1));
    }

    QPushButton *next() const { return Button1; }
    QPushButton *cancel() const { return Button2; }
    QPushButton *back() const { return Button3; }
    auto ProgressOn(QProgressBar *bar) { return ProgressTo(bar); }
    bool Run(const std::function<bool()> &work) { return RunWork(work); }

    bool MayLeave = true;
    bool WorkSucceeds = true;
    // The steps run from 0 to 9, so -1 matches none and the work runs through.
    int CancelAtStep = -1;   // the work presses Cancel at this step
    // A member and not a local counter, so a test can read where the work stopped: 10 after a full
    // run, 4 after a cancel at step 4.
    int Steps = 0;
    int FormShows = 0;
    QList<QPair<int, int>> Entered;
    QProgressBar *Bar = nullptr;

protected:
    int PreviousPage(int page) const override { return page == 3 ? 1 : TQlExchangeWizard::PreviousPage(page); }
    bool CanLeavePage(int page) override { return page != 2 || MayLeave; }
    void FormShow() override { ++FormShows; }
    void PageEntered(int page, int from) override
    {
        // Recorded before the work starts, so a page whose work fails or is cancelled still counts
        // as entered.
        Entered.append({page, from});
        if (page != 1)
            return;
        const auto progress = ProgressTo(Bar);
        RunWork([&] {
            for (Steps = 0; Steps < 10; ++Steps) {
                // The click does not leave the loop by itself. The progress call after it throws,
                // so the count is not raised again.
                if (Steps == CancelAtStep)
                    Button2->click();
                progress(Steps, 10);
            }
            return WorkSucceeds;
        });
    }
};

} // namespace

class TestQlExchangeWizard : public QObject
{
    Q_OBJECT

private slots:
    void stepsThroughPages();
    void refusedPageIsKept();
    void workResult_data();
    void workResult();
    void cancelDuringWorkStopsIt();
    void progressThroughZipIsCancelled();
};

void TestQlExchangeWizard::stepsThroughPages()
{
    TestWizard wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QCOMPARE(wizard.FormShows, 1);
    QCOMPARE(wizard.PageIndex(), 0);
    QVERIFY(!wizard.back()->isVisible());

    wizard.next()->click();
    QCOMPARE(wizard.PageIndex(), 1);
    QCOMPARE(wizard.Steps, 10);
    // The last call is progress(9, 10), since the work does not report its end: nine tenths show
    // as 900 on the bar.
    QCOMPARE(wizard.Bar->value(), 900);
    QVERIFY(wizard.next()->isEnabled());
    QVERIFY(wizard.back()->isVisible());
    QVERIFY(wizard.back()->isEnabled());

    wizard.next()->click();
    wizard.next()->click();
    QCOMPARE(wizard.PageIndex(), 3);
    // Back follows the subclass: from page 3 to page 1; Next does not run
    // the page's work again.
    wizard.back()->click();
    QCOMPARE(wizard.PageIndex(), 1);
    wizard.back()->click();
    QCOMPARE(wizard.PageIndex(), 0);
    QVERIFY(!wizard.back()->isVisible());
    // Steps back are not reported to PageEntered, which is why the work on page 1 did not run
    // again.
    QCOMPARE(wizard.Entered, (QList<QPair<int, int>>{{1, 0}, {2, 1}, {3, 2}}));

    // Next on the last page closes the wizard as accepted.
    wizard.next()->click();
    // Second of three presses that lead from page 0 to page 3, where the wizard must still be
    // open.
    wizard.next()->click();
    wizard.next()->click();
    QVERIFY(wizard.isVisible());
    wizard.next()->click();
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(wizard.FormShows, 1);
}

void TestQlExchangeWizard::refusedPageIsKept()
{
    TestWizard wizard;
    wizard.MayLeave = false;
    QPushButton *next = ShowAndPressNext(wizard, 2);
    QVERIFY(next);
    QCOMPARE(wizard.PageIndex(), 2);
    next->click();
    QCOMPARE(wizard.PageIndex(), 2);
    // Pages 1 and 2 have been entered; the refused press added nothing.
    QCOMPARE(wizard.Entered.size(), 2);
    wizard.MayLeave = true;
    next->click();
    QCOMPARE(wizard.PageIndex(), 3);
}

void TestQlExchangeWizard::workResult_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("succeeds") << true;
    QTest::newRow("fails") << false;
}

void TestQlExchangeWizard::workResult()
{
    QFETCH(bool, succeeds);
    TestWizard wizard;
    wizard.WorkSucceeds = succeeds;
    QPushButton *next = ShowAndPressNext(wizard, 1);
    QVERIFY(next);
    // A failed work leaves Next to the subclass: here it stays disabled, and
    // Back leads out.
    QCOMPARE(wizard.PageIndex(), 1);
    QCOMPARE(next->isEnabled(), succeeds);
    QVERIFY(wizard.back()->isEnabled());
    QVERIFY(wizard.isVisible());
    wizard.back()->click();
    QCOMPARE(wizard.PageIndex(), 0);
    // Leaving the failed page makes Next usable again, so the user can retry.
    QVERIFY(next->isEnabled());
}

void TestQlExchangeWizard::cancelDuringWorkStopsIt()
{
    TestWizard wizard;
    wizard.CancelAtStep = 4;
    QPushButton *next = ShowAndPressNext(wizard, 1);
    QVERIFY(next);
    // The step in which Cancel was pressed was the last one: the wizard is
    // closed as rejected only after the work has unwound.
    QCOMPARE(wizard.Steps, 4);
    QVERIFY(!wizard.WorkRunning());
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
}

void TestQlExchangeWizard::progressThroughZipIsCancelled()
{
    // Cancel pressed while libzip writes: the progress's exception cannot
    // pass through libzip, yet it stops the packing and arrives as such.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("input.bin"));
    {
        // The inner block closes the file, so all bytes are on disk before it is packed.
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block(1 << 16, Qt::Uninitialized);
        quint32 seed = 1;
        // 64 blocks of 65,536 bytes make 4 MiB. The bytes look random and hardly shrink, and the
        // fixed seed gives the same file on each run.
        for (int round = 0; round < 64; ++round) {
            for (char &c : block) {
                seed = seed * 1664525u + 1013904223u;
                // The top eight bits are taken, because the low bits of such a generator repeat
                // after a short period.
                c = char(seed >> 24);
            }
            file.write(block);
        }
    }
    const QString zipFile = dir.filePath(QStringLiteral("data.zip"));
    TestWizard wizard;
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    const auto progress = wizard.ProgressOn(wizard.Bar);
    qint64 lastPosition = -1;
    bool cancelled = false;
    // The work catches the exception itself and returns true, yet Run must report false: a
    // cancelled wizard does not count a work as done.
    const bool ok = wizard.Run([&] {
        try {
            QlPackZip(zipFile, {input}, [&](qint64 position, qint64 maximum) {
                lastPosition = position;
                // Cancel is pressed strictly between start and end, while the archive is being
                // written. The progress call that follows throws.
                if (position > 0 && position < maximum)
                    wizard.cancel()->click();
                progress(position, maximum);
            });
        } catch (const TQlWizardCancelled &) {
            cancelled = true;
        }
        return true;
    });
    QVERIFY(cancelled);
    QVERIFY(!ok);
    QVERIFY(lastPosition > 0);
    // A cancelled packing leaves no partial archive behind.
    QVERIFY(!QFileInfo::exists(zipFile));
    QVERIFY(!wizard.isVisible());
}

QTEST_MAIN(TestQlExchangeWizard)
#include "tst_qlexchangewizard.moc"
