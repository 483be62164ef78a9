// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "denso.h"
#include "fvdensointake.h"
#include "fvnav.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "filmfixture_film.h"
#include "testutil_film.h"

#include <memory>

using namespace Korv;
using namespace filmfixture;

// Densitometer frames reaching the film window, without a window. Fixture:
//   group 1, configuration 10 "Film A" (film kind 1),
//   reference values 100 of 10 with measurement 1000 (2 Mar 2024 #1).
// The destination is chosen through the intake's seam instead of the modal
// dialog, and host commands are recorded instead of sent.
class TestFVDensoIntake : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;

    // A received frame: payload framed with its checksum, without CR LF.
    static QString framed(const QString &head)
    {
        QString frame = head;
        TDenso::CalcCheckSum(frame);
        frame.chop(2);
        return frame;
    }

    // Step i density 0.10 + 0.05 i as the instrument sends it.
    static QString stepFrame()
    {
        QString payload;
        for (int i = 1; i <= 21; ++i)
            payload += QStringLiteral("S%1 %2").arg(i, 2, 10, QChar(u'0')).arg((10 + 5 * i) / 100.0, 4, 'f', 2);
        return framed(QStringLiteral("<10D(") + payload + QStringLiteral(")"));
    }
    static QString baseFrame(const QString &density) { return framed(QStringLiteral("<10K(#03:") + density + QStringLiteral(")")); }

    static TQlMessageEvent densoEvent(const QString &frame)
    {
        return TQlMessageEvent(WM_DENSO, 0, 0, TDenso::ToWire(frame));
    }

    static QVector<int> actSteps(int id)
    {
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvact"));
        t.open();
        if (!t.findKey({id}))
            return {};
        TFVAct act;
        act.ReadFields(t);
        QVector<int> result;
        for (int i = 0; i < TFVSteps::Count; ++i)
            result.append(act.Steps().GetSteps(i));
        return result;
    }

    static QVector<int> expected(int step0)
    {
        QVector<int> result{step0};
        for (int i = 1; i <= 21; ++i)
            result.append(10 + 5 * i);
        return result;
    }

    struct Harness
    {
        TFVNav nav{QStringLiteral("Quil3")};
        TFVDensoIntake intake{nullptr, &nav};
        QList<QPair<int32_t, intptr_t>> sent;
        QList<TFVScanMode> proposals;
        QList<TFVScanMode> assigned;
        QStringList messages;
        TFVScanChoice choice;
        bool accept = true;
        std::function<void()> whileOpen;   // frames arriving while the dialog is open

        Harness()
        {
            nav.GotoID(dlComb, 10);
            choice.Mode = smNewAct;
            choice.CombID = 10;
            choice.NomID = 100;
            choice.ActDate = day(2024, 3, 2, 10);
            intake.SetHostSendFn([this](int32_t code, intptr_t p) { sent.append({code, p}); });
            intake.SetChooseFn([this](QWidget *, TFVNav &, TFVScanMode proposal, TFVScanChoice &c) {
                proposals.append(proposal);
                if (whileOpen)
                    whileOpen();
                c = choice;
                return accept;
            });
            intake.SetAssignedFn([this](TFVScanMode mode) { assigned.append(mode); });
            intake.SetMessageFn([this](const QString &text) { messages.append(text); });
        }
    };

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        LoadGermanTexts(m_lc);
    }

    void cleanupTestCase()
    {
        UnloadTexts(m_lc);
        QlDatabase::closeAll();
    }

    void init()
    {
        ClearFilmTables();
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Labor', 0)"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CDeleted) values (10, 1, 'Film A', 1, 0)"));
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NDeleted) values (100, 10, %1, 0)")
                 .arg(day(2024, 3, 1), 0, 'f', 6));
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ADeleted) values "
                            "(1000, 100, 10, %1, 1, 0)")
                 .arg(day(2024, 3, 2, 8), 0, 'f', 6));
    }

    // A step frame is offered for assignment and stored as a new measurement
    // with the next running number of its day; the base density comes from
    // a "K" reply before the strip, during the dialog, or not at all.
    void stepFrameAssigned_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<int>("step0");

        QTest::newRow("no base density") << QStringList() << QStringList() << -1;
        QTest::newRow("base density before the strip") << QStringList{baseFrame(QStringLiteral("0.19"))}
                                                        << QStringList() << 19;
        QTest::newRow("two before: the later wins")
            << QStringList{baseFrame(QStringLiteral("0.19")), baseFrame(QStringLiteral("0.23"))} << QStringList()
            << 23;
        QTest::newRow("base density while the dialog is open") << QStringList()
                                                               << QStringList{baseFrame(QStringLiteral("0.21"))} << 21;
    }

    void stepFrameAssigned()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, during);
        QFETCH(int, step0);

        Harness h;
        h.intake.SetProposalFn([] { return smComb; });
        for (const QString &frame : before)
            h.intake.HandleDensoEvent(densoEvent(frame));
        QCOMPARE(h.sent.size(), 0);
        h.whileOpen = [&] {
            for (const QString &frame : during)
                h.intake.HandleDensoEvent(densoEvent(frame));
        };
        h.intake.HandleDensoEvent(densoEvent(stepFrame()));

        QCOMPARE(h.proposals, QList<TFVScanMode>{smComb});
        QCOMPARE(h.assigned, QList<TFVScanMode>{smNewAct});
        QCOMPARE(h.intake.ScanMode(), smNewAct);
        QCOMPARE(h.intake.PendingBase(), -1);
        QCOMPARE(h.sent, (QList<QPair<int32_t, intptr_t>>{{HM_DENSO_RESET, 0}}));
        QCOMPARE(actSteps(5000), expected(step0));
        QCOMPARE(scalar(QStringLiteral("select ANumber from fvact where AID=5000")).toInt(), 2);
        QCOMPARE(h.nav.ActRec()->ID(), 5000);
    }

    // Cancelling discards the strip, still resets the host's buffer and
    // keeps a pending base density for the next strip.
    void cancelledStrip()
    {
        Harness h;
        h.accept = false;
        h.intake.HandleDensoEvent(densoEvent(baseFrame(QStringLiteral("0.19"))));
        h.intake.HandleDensoEvent(densoEvent(stepFrame()));
        QCOMPARE(h.sent, (QList<QPair<int32_t, intptr_t>>{{HM_DENSO_RESET, 0}}));
        QCOMPARE(h.intake.ScanMode(), smNone);
        QCOMPARE(h.intake.PendingBase(), 19);
        QVERIFY(h.assigned.isEmpty());
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact")).toInt(), 1);
    }

    // A destination that no longer exists: nothing is stored, the user is
    // told, the buffer is reset.
    void destinationGone()
    {
        Harness h;
        h.choice.Mode = smAct;
        h.choice.ActID = 1999;
        h.intake.HandleDensoEvent(densoEvent(stepFrame()));
        QCOMPARE(h.messages.size(), 1);
        QVERIFY(h.assigned.isEmpty());
        QCOMPARE(h.intake.ScanMode(), smNone);
        QCOMPARE(h.sent, (QList<QPair<int32_t, intptr_t>>{{HM_DENSO_RESET, 0}}));
        QCOMPARE(actSteps(1000), (QVector<int>(22, -1)));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact")).toInt(), 1);
    }

    // A single density goes to the focused step box in hundredths; without a
    // taker, and for an unreadable reading, nothing happens.
    void singleDensity()
    {
        Harness h;
        QList<int> taken;
        h.intake.HandleDensoEvent(densoEvent(framed(QStringLiteral("<10M(1.23)"))));   // no taker: dropped
        h.intake.SetLastDensityFn([&taken](int v) {
            taken.append(v);
            return true;
        });
        h.intake.HandleDensoEvent(densoEvent(framed(QStringLiteral("<10M(1.23)"))));
        h.intake.HandleDensoEvent(densoEvent(framed(QStringLiteral("<10M(-.--)"))));
        QCOMPARE(taken, QList<int>{123});
        QVERIFY(h.proposals.isEmpty());
        QVERIFY(h.sent.isEmpty());
        QCOMPARE(h.intake.PendingBase(), -1);
    }

    // Frames that are not understood change nothing and are reported.
    void rejectedFrames_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::newRow("wrong checksum") << QStringLiteral("<10K(#03:0.19)001>");
        QTest::newRow("no frame at all") << QStringLiteral("garbage");
        QTest::newRow("unknown letter") << framed(QStringLiteral("<10Z(1)"));
        QTest::newRow("bad version payload") << framed(QStringLiteral("<10V(x1)"));
    }

    void rejectedFrames()
    {
        QFETCH(QString, frame);
        Harness h;
        QSignalSpy spy(&h.intake, &TFVDensoIntake::FrameRejected);
        h.intake.HandleDensoEvent(densoEvent(frame));
        QCOMPARE(spy.size(), 1);
        QVERIFY(h.proposals.isEmpty());
        QVERIFY(h.sent.isEmpty());
        QCOMPARE(h.intake.PendingBase(), -1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact")).toInt(), 1);
    }

    // Other window messages are not frames.
    void otherMessageIgnored()
    {
        Harness h;
        h.intake.HandleDensoEvent(TQlMessageEvent(WM_CHILD_COPY, 0, 0, TDenso::ToWire(stepFrame())));
        QVERIFY(h.proposals.isEmpty());
        QVERIFY(h.sent.isEmpty());
    }

    // The menu commands ask the host: steps, then one second later the base
    // density; the single density at once.
    void requests()
    {
        Harness h;
        h.intake.RequestLastDensity();
        QCOMPARE(h.sent, (QList<QPair<int32_t, intptr_t>>{{HM_DENSO_COMMAND, 2}}));
        h.sent.clear();
        h.intake.RequestSteps();
        QCOMPARE(h.sent, (QList<QPair<int32_t, intptr_t>>{{HM_DENSO_COMMAND, 0}}));
        QTRY_COMPARE_WITH_TIMEOUT(h.sent.size(), 2, 3000);
        QCOMPARE(h.sent[1], (QPair<int32_t, intptr_t>{HM_DENSO_COMMAND, 1}));
    }
};

QTEST_GUILESS_MAIN(TestFVDensoIntake)
#include "tst_fvdensointake.moc"
