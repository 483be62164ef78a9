// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include "qldateedit.h"
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "densolink.h"
#include "qlhostapi.h"
#include "qlregistry.h"
#include "qltestdenso.h"
#include "qltestpluginhost.h"
#include "qltestsupport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// The densitometer as a user meets it in the DIN window: the instrument
// writes its frames into a serial line (a pseudo-terminal here), the host's
// link cuts them and hands them to the active module window, the built
// plug-in Normelt.so reads them, asks in "Scanergebnis" where a strip goes
// and has the host reset the port after an assignment. This test plays the
// host, so it links the host's code and reaches the module only through the
// plug-in and its windows.

namespace {

const QString GlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");

int scalar(const QString &sql)
{
    return QlScalar(sql).toInt();
}

} // namespace

class TestNvDensoHost : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QMainWindow m_mainForm;
    QMdiArea *m_area = nullptr;
    TestPluginHost m_host;
    ModalWatcher m_modals;
    TQlPseudoTerminal m_pty;
    TDensoLink m_link;
    int m_language = 2;
    QStringList m_dialogTitles;

    QWidget *moduleWindow() const { return m_mainForm.findChild<QWidget *>(QStringLiteral("NorvMainForm")); }
    int resets() const { return int(m_host.requests.count({HM_DENSO_RESET, 0})); }
    QString status() const { return m_mainForm.statusBar()->currentMessage(); }

    // Answers the next "Scanergebnis" with the destination button, the date
    // (for a new daily test) and OK, or with Abbruch.
    void answerScan(const char *radio, const QDate &date, bool ok)
    {
        m_modals.onModal([this, radio, date, ok](QWidget *dialog) {
            if (dialog->objectName() != QLatin1String("NorvNewScanDialog"))
                return;
            m_dialogTitles << dialog->windowTitle();
            dialog->findChild<QRadioButton *>(QString::fromLatin1(radio))->setChecked(true);
            if (date.isValid()) {
                dialog->findChild<TQlDateEdit *>(QStringLiteral("QLDateTimePicker1"))->setDate(date);
                dialog->findChild<TQlDateEdit *>(QStringLiteral("QLDateTimePicker2"))->setTime(QTime(8, 15));
            }
            dialog->findChild<QPushButton *>(QLatin1String(ok ? "Button1" : "Button2"))->click();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        QVERIFY(m_pty.isValid());
        m_area = new QMdiArea(&m_mainForm);
        m_mainForm.setCentralWidget(m_area);
        m_mainForm.resize(1300, 900);
        m_mainForm.show();
        m_modals.start();
        m_host.start(&m_mainForm);
        // The host's side of the module's service requests: the port reset
        // and the instrument commands go to the link.
        SetHostRequestHandler([this](intptr_t code, intptr_t param) -> intptr_t {
            m_host.requests.append({code, param});
            switch (code) {
            case HM_GET_LANGUAGE: return m_language;
            case HM_GET_MAIN_FORM: return reinterpret_cast<intptr_t>(&m_mainForm);
            case HM_DENSO_RESET: m_link.ReopenComPort(); return 0;
            case HM_DENSO_COMMAND: m_link.SendDensitometerCmd(int(param)); return 0;
            default: return 0;
            }
        });

        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            QVERIFY(QlExecSql(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        QVERIFY(QlExecSql(QStringLiteral("update dinum set ntdid=7000")));
        QVERIFY(QlExecSql(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'Klinik', 0)")));
        QVERIFY(QlExecSql(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaDeleted) values "
                                         "(11, 1, 'Raum 2', 50, 0)")));
        QVERIFY(QlExecSql(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeleted) values "
                                         "(50, 11, 'EM 1', 0)")));
        QVERIFY(QlExecSql(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values "
                                         "(101, 11, 45900, 0)")));

        QVERIFY(QlExecSql(QStringLiteral("update modules set ModInstalled=1 where modID=4")));
        QCOMPARE(ReadModuleList(), 0);
        QString versionText, name;
        QCOMPARE(LoadModule(QStringLiteral("Normelt.so"), versionText, name), 0);
        QCOMPARE(CallModuleFunction(4, 0), 0);
        QVERIFY(moduleWindow());

        QlRegistry reg;
        QVERIFY(reg.openKey(GlobalKey, true));
        QVERIFY(reg.writeString(QStringLiteral("COM1Device"), m_pty.slavePath()));
        m_link.setTimerIntervals(20, 20);
        // The active module window: the one the plug-in opened.
        m_link.setTargetProvider([this]() -> QObject * { return moduleWindow(); });
        m_link.setPortNumber(1);
        QVERIFY(m_link.openPort());
    }

    void cleanupTestCase()
    {
        m_link.closePort();
        QlRegistry reg;
        if (reg.openKey(GlobalKey, true))
            reg.deleteValue(QStringLiteral("COM1Device"));
        TestPluginHost::stop();
    }

    // A base density, then a strip confirmed as a new daily test: the test is
    // stored with all 22 steps and the host resets the port.
    void stripBecomesNewDailyTest()
    {
        QVERIFY(m_pty.write(QlDensoLine(QStringLiteral("<10K(#03:0.18)"))));
        QTRY_COMPARE(status(), QStringLiteral("Densitometer: data received"));
        answerScan("RadioButton2", QDate(2026, 2, 3), true);
        QVERIFY(m_pty.write(QlDensoLine(QlDensoStripBody(25))));
        QTRY_COMPARE(scalar(QStringLiteral("select count(*) from did where DdDeleted=0")), 1);
        const int id = scalar(QStringLiteral("select DdID from did"));
        QVERIFY(id >= 7000);
        QCOMPARE(QlStoredSteps(QlScalar(QStringLiteral("select DdFVSteps from did")).toByteArray()), QlDensoStripValues(18, 25));
        QCOMPARE(scalar(QStringLiteral("select DdFkDeID from did")), 50);
        QCOMPARE(m_dialogTitles, QStringList{QStringLiteral("Scan result")});
        QTRY_COMPARE(resets(), 1);
        QVERIFY(m_link.isPortOpen());
    }

    // The same day again: refused, the port reset all the same.
    void secondTestOfTheDayRefused()
    {
        m_modals.onModal([](QWidget *dialog) {
            if (dialog->objectName() == QLatin1String("NorvNewScanDialog")) {
                dialog->findChild<QRadioButton *>(QStringLiteral("RadioButton2"))->setChecked(true);
                dialog->findChild<TQlDateEdit *>(QStringLiteral("QLDateTimePicker1"))->setDate(QDate(2026, 2, 3));
                dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            } else if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OK"))) {
                ok->click();
            } else if (auto *box = qobject_cast<QDialog *>(dialog)) {
                box->accept();   // the host's message about text 424
            }
        });
        QVERIFY(m_pty.write(QlDensoLine(QlDensoStripBody(40))));
        QTRY_COMPARE(resets(), 2);
        QCOMPARE(scalar(QStringLiteral("select count(*) from did")), 1);
        QCOMPARE(QlStoredSteps(QlScalar(QStringLiteral("select DdFVSteps from did")).toByteArray()), QlDensoStripValues(18, 25));
    }

    // Cancelled: nothing written, no reset; then the strip goes to the
    // unit's reference curve, which the window's save keeps.
    void cancelThenReferenceCurve()
    {
        answerScan("RadioButton1", QDate(), false);
        QVERIFY(m_pty.write(QlDensoLine(QlDensoStripBody(30))));
        QTRY_COMPARE(m_dialogTitles.size(), 2);
        QTest::qWait(200);
        QCOMPARE(resets(), 2);
        QVERIFY(QlScalar(QStringLiteral("select DaRef21 from dianl where DaID=11")).isNull()
                || QlStoredSteps(QlScalar(QStringLiteral("select DaRef21 from dianl where DaID=11")).toByteArray())
                           .value(1, -1) != 30);

        answerScan("RadioButton1", QDate(), true);
        QVERIFY(m_pty.write(QlDensoLine(QlDensoStripBody(30))));
        QTRY_COMPARE(resets(), 3);
        // The window keeps it with its next save (closing asks for one).
        QMetaObject::invokeMethod(moduleWindow(), "close");
        QTRY_VERIFY(!moduleWindow());
        QCOMPARE(QlStoredSteps(QlScalar(QStringLiteral("select DaRef21 from dianl where DaID=11")).toByteArray()).mid(1, 2),
                 (QList<int>{30, 40}));
        QCOMPARE(scalar(QStringLiteral("select count(*) from did")), 1);
    }

    // A broken frame is dropped, and the status bar says so in the
    // language of the program.
    void brokenFrameSaysSo()
    {
        QCOMPARE(CallModuleFunction(4, 0), 0);
        QVERIFY(moduleWindow());
        m_mainForm.statusBar()->clearMessage();
        QVERIFY(m_pty.write("<10M(1.00)999>\r\n"));
        QTRY_COMPARE(status(), QStringLiteral("Densitometer: data rejected"));
        m_language = 1;
        QCOMPARE(BroadcastMessage(MM_LANGUAGE_CHANGED, 1), intptr_t(0));
        m_mainForm.statusBar()->clearMessage();
        QVERIFY(m_pty.write("<10M(1.00)999>\r\n"));
        QTRY_COMPARE(status(), QStringLiteral("Densitometer: Daten verworfen"));
        QCOMPARE(resets(), 3);
    }
};

QTEST_MAIN(TestNvDensoHost)
#include "tst_nvdensohost.moc"
