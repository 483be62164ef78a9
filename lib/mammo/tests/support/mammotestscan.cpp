// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestscan.h"

#include "denso.h"
#include "qlmodulemsg.h"
#include "qltestdenso.h"
#include "qltestfakehost.h"

#include <QComboBox>
#include <QCoreApplication>
#include "qldateedit.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// Posts densitometer frames to a window and checks what its intake makes of them: a new daily
// test, an overwritten one, a cancelled strip, or frames passed on to a wizard. A base density
// frame is held in PendingBaseDensity; the strip after it opens the dialog, whose scripted answer
// decides what is stored. Dialogs and sent messages are compared with absolute counts, so the
// counters must stand at zero when a check begins.
int QlMammoCheckStripsAsDailyTests(const TQlScanWindow &w, const QDateTime &taken)
{
    const int before = w.dailyCount();
    QlPostDenso(w.form, QlDensoFrame(QStringLiteral("<10K(#03:0,19)")));
    // The check sits in a lambda because its bare return does not fit a function answering an int.
    // A failure leaves only the lambda.
    [&] { QCOMPARE(w.intake->PendingBaseDensity, 19); }();
    bool firstChoice = false;
    QString unit, processor;
    w.onDialog([&](TQlNewScanDialog &d) {
        // The handler answers a bool, so it only notes what the dialog shows; the checks follow
        // once the strip is handled.
        firstChoice = d.RadioButton2->isChecked() && d.RadioButton3->isEnabled();
        unit = d.MammoList->currentText();
        processor = d.ComboBox1->currentText();
        d.QLDateTimePicker1->setDate(taken.date());
        d.QLDateTimePicker2->setTime(taken.time());
        return true;
    });
    QlPostDenso(w.form, QlDensoStripFrame(30));
    const int created = w.dailyId();
    [&] {
        QCOMPARE(w.dialogs(), 1);
        QVERIFY2(firstChoice, "a new daily test is the first choice, overwriting one is open");
        QCOMPARE(unit, w.unit);
        QCOMPARE(processor, w.processor);
        QVERIFY(created >= 5000);
        // Densities are whole hundredths: the frame's 0,19 is held as 19, and the 30 stored here
        // shows as "0,30" below.
        QCOMPARE(w.storedSteps(created), QlDensoStripValues(19, 30));
        QCOMPARE(w.dailyDate(), taken);
        QCOMPARE(w.intake->PendingBaseDensity, -1);
        QCOMPARE(countSent(HM_DENSO_RESET), 1);
        auto *step = w.form->findChild<QLineEdit *>(QStringLiteral("StepEdit2"));
        QVERIFY(step);
        QCOMPARE(step->text(), QStringLiteral("0,30"));
    }();
    // The second strip overwrites the test just created, so going on after a failure would only
    // add misleading errors.
    if (QTest::currentTestFailed())
        return created;

    int offered = -1;
    w.onDialog([&](TQlNewScanDialog &d) {
        offered = d.DailyList->currentData().toInt();
        d.RadioButton3->setChecked(true);
        return true;
    });
    QlPostDenso(w.form, QlDensoStripFrame(50));
    [&] {
        QCOMPARE(offered, created);
        // No new base was sent, so the 19 must come from the stored test, while the other steps
        // follow the new strip.
        QCOMPARE(w.storedSteps(created), QlDensoStripValues(19, 50));
        QCOMPARE(w.dailyCount(), before + 1);
        QCOMPARE(countSent(HM_DENSO_RESET), 2);
        QCOMPARE(countSent(MM_ADD_FILM_MEASUREMENT), 0);
    }();
    return created;
}

void QlMammoCheckCancelKeepsEverything(const TQlScanWindow &w)
{
    const int before = w.dailyCount();
    QlPostDenso(w.form, QlDensoFrame(QStringLiteral("<10K(#03:0,21)")));
    w.onDialog([](TQlNewScanDialog &) { return false; });
    QlPostDenso(w.form, QlDensoStripFrame(30));
    QCOMPARE(w.dialogs(), 1);
    QCOMPARE(countSent(HM_DENSO_RESET), 0);
    QCOMPARE(w.dailyCount(), before);
    QCOMPARE(w.intake->PendingBaseDensity, 21);
    QCOMPARE(int(w.intake->ScanTarget), int(stNone));
}

void QlMammoCheckWizardTakesEveryFrame(const TQlScanWindow &w)
{
    TQlMessageCatcher wizard;
    w.intake->DensoTarget = &wizard;
    const QByteArray broken = TDenso::ToWire(QStringLiteral("<10D(#01:0.30)999>"));
    QlPostDenso(w.form, broken);
    QlPostDenso(w.form, QlDensoStripFrame(30));
    // Lets queued events arrive before the caught frames are compared.
    QCoreApplication::processEvents();
    QCOMPARE(wizard.data(), (QList<QByteArray>{broken, QlDensoStripFrame(30)}));
    QCOMPARE(w.dialogs(), 0);
    QCOMPARE(countSent(HM_DENSO_RESET), 0);
    w.intake->DensoTarget = nullptr;
    QlPostDenso(w.form, QlDensoFrame(QStringLiteral("<10K(#03:0,19)")));
    QCOMPARE(w.intake->PendingBaseDensity, 19);
    // Still two frames: the base density went to the window, not to the wizard.
    QCOMPARE(wizard.frames.size(), 2);
}
