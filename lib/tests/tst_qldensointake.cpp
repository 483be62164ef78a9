// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "denso.h"
#include "qldensointake.h"
#include "qlmodulemsg.h"

#include <functional>

namespace {

// A received frame: payload framed with its checksum, without CR LF.
QString framed(const QString &head)
{
    QString frame = head;
    TDenso::CalcCheckSum(frame);
    frame.chop(2);
    return frame;
}

// Step i density 0.10 + 0.05 i as the instrument sends it.
QString stepFrame()
{
    QString payload;
    for (int i = 1; i <= 21; ++i)
        payload += QStringLiteral("S%1 %2").arg(i, 2, 10, QChar(u'0')).arg((10 + 5 * i) / 100.0, 4, 'f', 2);
    return framed(QStringLiteral("<10D(") + payload + QStringLiteral(")"));
}

QString baseFrame(const QString &density)
{
    return framed(QStringLiteral("<10K(#03:") + density + QStringLiteral(")"));
}

// The intake with the destinations of a module replaced by records of what
// it was asked.
class Intake : public TQlDensoIntake
{
public:
    explicit Intake(bool resetAfterAnyStrip) : TQlDensoIntake(resetAfterAnyStrip)
    {
        HostSend = [this](int32_t code, intptr_t) { resets += code == HM_DENSO_RESET ? 1 : 0; };
        SingleDensity = [this](int hundredths) {
            densities.append(hundredths);
            return boxFocused;
        };
        Outcome = [this](TOutcome outcome, int, const QString &) { outcomes.append(outcome); };
    }

    bool accept = true;
    bool boxFocused = true;
    std::function<void()> whileOpen;
    QList<TQlDensoStrip> stored;
    QList<int> densities;
    QList<TOutcome> outcomes;
    int resets = 0;

protected:
    bool ChooseDestination() override
    {
        if (whileOpen)
            whileOpen();
        return accept;
    }
    bool StoreStrip(const TQlDensoStrip &strip) override
    {
        stored.append(strip);
        return true;
    }
};

} // namespace

// The one densitometer intake, without a window: what a reading does to the
// record, how a strip takes the waiting base density, and when the host's
// port is reset.
class TestQlDensoIntake : public QObject
{
    Q_OBJECT

private slots:
    // A single density goes to the record behind the focused box; a reply
    // without a reading is no density and reaches no record.
    void singleDensity_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QList<int>>("entered");
        QTest::addColumn<bool>("taken");
        QTest::newRow("reading") << framed(QStringLiteral("<10M(1.2345)")) << true << QList<int>{123} << true;
        QTest::newRow("no reading") << framed(QStringLiteral("<10M(-.--)")) << true << QList<int>{} << false;
        QTest::newRow("no density box") << framed(QStringLiteral("<10M(1.50)")) << false << QList<int>{150} << false;
        QTest::newRow("bad checksum") << QStringLiteral("<10M(1.00)999>") << true << QList<int>{} << false;
    }

    void singleDensity()
    {
        QFETCH(QString, frame);
        QFETCH(bool, focused);
        QFETCH(QList<int>, entered);
        QFETCH(bool, taken);
        Intake intake(true);
        intake.boxFocused = focused;
        intake.HandleFrame(frame);
        QCOMPARE(intake.densities, entered);
        QCOMPARE(intake.outcomes, QList<TQlDensoIntake::TOutcome>{taken ? TQlDensoIntake::foTaken : TQlDensoIntake::foDropped});
        QCOMPARE(intake.resets, 0);
    }

    // The strip is built after the choice: a base density that came while
    // the dialog was open is its step 0, and is used up with it.
    void baseDensityWhileOpen()
    {
        Intake intake(false);
        intake.HandleFrame(baseFrame(QStringLiteral("0.19")));
        // The lambdas reach the intake through its base class: a capture of
        // this file's own type would tie the test class to it.
        TQlDensoIntake &base = intake;
        intake.whileOpen = [&base] { base.HandleFrame(baseFrame(QStringLiteral("0.23"))); };
        intake.HandleFrame(stepFrame());
        QCOMPARE(intake.stored.size(), 1);
        QCOMPARE(intake.stored.first()[0], 23);
        QCOMPARE(intake.stored.first()[21], 115);
        QCOMPARE(intake.PendingBaseDensity, -1);
        QCOMPARE(intake.resets, 1);
    }

    // A cancelled strip and one that comes while the dialog is open store
    // nothing and keep the base density; the port is reset after them only
    // where the module resets after every strip.
    void stripNotStored_data()
    {
        QTest::addColumn<bool>("resetAfterAny");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("resets");
        QTest::newRow("cancelled, reset after any") << true << true << 1;
        QTest::newRow("cancelled, reset after a confirmed one") << false << true << 0;
        QTest::newRow("while open, reset after any") << true << false << 2;
        QTest::newRow("while open, reset after a confirmed one") << false << false << 1;
    }

    void stripNotStored()
    {
        QFETCH(bool, resetAfterAny);
        QFETCH(bool, cancel);
        QFETCH(int, resets);
        Intake intake(resetAfterAny);
        intake.HandleFrame(baseFrame(QStringLiteral("0.19")));
        intake.accept = !cancel;
        TQlDensoIntake &base = intake;
        std::function<void()> &whileOpen = intake.whileOpen;
        if (!cancel)
            whileOpen = [&base, &whileOpen] {
                whileOpen = nullptr;
                base.HandleFrame(stepFrame());
            };
        intake.HandleFrame(stepFrame());
        QCOMPARE(intake.stored.size(), cancel ? 0 : 1);
        QCOMPARE(intake.PendingBaseDensity, cancel ? 19 : -1);
        QCOMPARE(intake.resets, resets);
    }
};

QTEST_GUILESS_MAIN(TestQlDensoIntake)
#include "tst_qldensointake.moc"
