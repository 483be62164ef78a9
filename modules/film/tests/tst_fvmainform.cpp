// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

#include "fveditdialogs.h"
#include "fvmainform.h"
#include "fvmodule.h"
#include "fvnav.h"
#include "fvvaluepages.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "testutil_film.h"

// The film module's main window inside a host-like MDI main window: opened
// through the dispatcher, navigated, records made through its commands,
// its menus as the host merges them, and the host's exchange messages.

namespace {

struct SentMessage
{
    intptr_t code;
    intptr_t param;
};
QList<SentMessage> sentMessages;
QWidget *hostMainForm = nullptr;

extern "C" int32_t FakeModManSendMessage(int32_t, int32_t target, intptr_t code, intptr_t param,
                                         intptr_t *result)
{
    sentMessages.append({code, param});
    if (target != 0)
        return MOD_SEND_NO_TARGET;
    *result = code == HM_GET_MAIN_FORM ? reinterpret_cast<intptr_t>(hostMainForm)
            : code == HM_GET_LANGUAGE ? 1
                                      : 0;
    return MOD_SEND_NO_TARGET;
}

void exec(const QString &sql)
{
    QSqlQuery q(QlDatabase::connection());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

QVariant scalar(const QString &sql)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(sql);
    q.open();
    const QVariant v = q.isEmpty() ? QVariant() : QVariant(q.field(0).asString());
    q.close();
    return v;
}

bool sent(intptr_t code, intptr_t param)
{
    for (const SentMessage &m : sentMessages)
        if (m.code == code && m.param == param)
            return true;
    return false;
}

} // namespace

class TestFVMainForm : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    int m_dbNumber = 0;
    std::unique_ptr<QMainWindow> m_host;
    QMdiArea *m_area = nullptr;
    QTimer m_modalTimer;
    std::function<void(QWidget *)> m_onModal;

    // Group "Werk" (1) with configurations "Alpha" (10), "Beta" (11) and
    // "Gamma" (12); "Alpha" has no reference values.
    void seed()
    {
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Werk', 0)"));
        const char *names[] = {"Alpha", "Beta", "Gamma"};
        for (int i = 0; i < 3; ++i)
            exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                                "values (%1, 1, '%2', 0, 1, -1, 0)")
                     .arg(10 + i)
                     .arg(QLatin1String(names[i])));
        exec(QStringLiteral("update fvnum set ntaid=500"));
    }

    TKorveltForm *open()
    {
        FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW);
        return dynamic_cast<TKorveltForm *>(KorveltForm);
    }

    QToolButton *button(TKorveltForm *form, const char *name)
    {
        return form->findChild<QToolButton *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        msgQueue = SenderToken(FVModuleID);
        SetMainWindowFactory(&FVOpenKorveltForm);
        QlHostApp::ModManSendMessage = &FakeModManSendMessage;
        connect(&m_modalTimer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && m_onModal) {
                auto action = std::move(m_onModal);
                m_onModal = nullptr;
                action(modal);
            }
        });
        m_modalTimer.start(10);
    }

    void init()
    {
        CloseLangTables();
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quil3-%1.sqlite").arg(++m_dbNumber)));
        if (QByteArray(QTest::currentTestFunction()) != "emptyDatabaseGetsOneGroup")
            seed();
        delete LC;
        LC = new TLangCache(FVModuleID, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
        sentMessages.clear();
        m_host = std::make_unique<QMainWindow>();
        m_area = new QMdiArea;
        m_host->setCentralWidget(m_area);
        m_host->resize(1000, 700);
        m_host->show();
        hostMainForm = m_host.get();
        m_onModal = nullptr;
    }

    void cleanup()
    {
        TKorveltForm::SetExportRunner({});
        TKorveltForm::SetImportRunner({});
        m_host.reset();
        QTRY_VERIFY(!KorveltForm);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void cleanupTestCase()
    {
        delete LC;
        LC = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
        QlDatabase::closeAll();
    }

    void opensAsMdiChildFromDispatcher()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        QCOMPARE(m_area->subWindowList().size(), 1);
        QMdiSubWindow *sub = m_area->subWindowList().first();
        QCOMPARE(sub->widget(), form);
        QCOMPARE(form->Window(), sub);
        QVERIFY(sub->isMaximized());
        QCOMPARE(m_area->activeSubWindow(), sub);
        QCOMPARE(sub->windowTitle(), QStringLiteral("Filmverarbeitung"));
        // Activation tells the host which commands apply.
        QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 1));
        QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 1));
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        QCOMPARE(form->findChild<TFVDropDownList *>(QStringLiteral("GroupList"))->currentText(),
                 QStringLiteral("Werk"));

        // A second call brings the same window forward.
        sub->showMinimized();
        QCOMPARE(open(), form);
        QCOMPARE(m_area->subWindowList().size(), 1);
        QVERIFY(!sub->isMinimized());

        // Another child becoming active deactivates the window.
        sentMessages.clear();
        QWidget *other = new QWidget;
        m_area->addSubWindow(other)->show();
        m_area->setActiveSubWindow(m_area->subWindowList().last());
        QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
    }

    void emptyDatabaseGetsOneGroup()
    {
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvgroup")).toInt(), 0);
        TKorveltForm *form = open();
        QVERIFY(form);
        QCOMPARE(scalar(QStringLiteral("select GrpName from fvgroup where GrpDeleted=0")).toString(),
                 QStringLiteral("Quillane"));
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Quillane"));
        // Closing and opening again makes no second group.
        form->Window()->close();
        QTRY_VERIFY(!KorveltForm);
        QVERIFY(open());
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvgroup")).toInt(), 1);
    }

    void navigationButtonsMoveNavigator()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *combList = form->findChild<TFVDropDownList *>(QStringLiteral("CombList"));
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Alpha"));
        button(form, "CombBtnNext")->click();
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Beta"));
        QCOMPARE(combList->currentText(), QStringLiteral("Beta"));
        button(form, "CombBtnLast")->click();
        QCOMPARE(form->Nav()->CombID(), 12);
        button(form, "CombBtnPrior")->click();
        QCOMPARE(form->Nav()->CombID(), 11);
        button(form, "CombBtnFirst")->click();
        QCOMPARE(form->Nav()->CombID(), 10);
        QCOMPARE(combList->CurrentID(), 10);
        // Choosing in the list goes to that record.
        form->ListChosen(dlComb, 12);
        QCOMPARE(combList->currentText(), QStringLiteral("Gamma"));
        // The group row cannot be moved; single measurements are not offered.
        QVERIFY(!button(form, "GrpBtnNext")->isVisibleTo(form));
        QVERIFY(!form->findChild<TFVDropDownList *>(QStringLiteral("GroupList"))->isEnabled());
        QVERIFY(!form->findChild<TFVDropDownList *>(QStringLiteral("SingleList"))->isVisibleTo(form));
    }

    void newRecordsThroughRecordMenu()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        // "Alpha" has no reference values: a new measurement cannot be made.
        form->BuildRecordMenu(dlAct);
        QList<QAction *> items = form->NavPopup()->actions();
        QCOMPARE(items.size(), 6);
        QVERIFY(items[3]->isSeparator() || items[2]->isSeparator());
        QVERIFY(!items[0]->isEnabled());
        QCOMPARE(items[0]->property("tag").toInt(), int(dlAct));

        // A new configuration through the dialog.
        form->BuildRecordMenu(dlComb);
        items = form->NavPopup()->actions();
        QVERIFY(items[0]->isEnabled());
        m_onModal = [](QWidget *modal) {
            auto *dlg = qobject_cast<TFVCombNameDialog *>(modal);
            QVERIFY(dlg);
            dlg->SetName(QStringLiteral("Delta"));
            dlg->accept();
        };
        items[0]->trigger();
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Delta"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb where CName='Delta' and CFkGroup=1")).toInt(), 1);
        QCOMPARE(form->findChild<TFVDropDownList *>(QStringLiteral("CombList"))->currentText(),
                 QStringLiteral("Delta"));
        QCOMPARE(form->PageControl1()->currentWidget(), form->ValuePages()->CombPage());

        // Then reference values for it; now a measurement may be made.
        m_onModal = [](QWidget *modal) {
            QVERIFY(qobject_cast<TFVNomDateDialog *>(modal));
            static_cast<QDialog *>(modal)->accept();
        };
        form->RecordAnlegen(dlNom);
        QVERIFY(form->Nav()->NomRec()->IsValid());
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvnom where NFkCID=%1").arg(form->Nav()->CombID())).toInt(),
                 1);
        form->BuildRecordMenu(dlAct);
        QVERIFY(form->NavPopup()->actions()[0]->isEnabled());

        // Cancel changes nothing; the group level makes no group.
        m_onModal = [](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); };
        form->RecordAnlegen(dlComb);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb")).toInt(), 4);
        form->RecordAnlegen(dlGroup);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvgroup")).toInt(), 1);
    }

    void deleteMarksSelectedRecords()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        m_onModal = [](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>();
            QVERIFY(list);
            QCOMPARE(list->count(), 3);
            list->item(1)->setSelected(true);
            static_cast<QDialog *>(modal)->accept();
        };
        form->RecordsLoeschen(dlComb);
        QCOMPARE(scalar(QStringLiteral("select CDeleted from fvcomb where CID=11")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb where CDeleted=0")).toInt(), 2);
        button(form, "CombBtnNext")->click();
        QCOMPARE(form->Nav()->CombID(), 12);
    }

    void menusExposedWithGroupIndexes()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        const QVariantList menus = form->property("moduleMenus").toList();
        QCOMPARE(menus.size(), 2);
        auto *print = qobject_cast<QMenu *>(menus[0].value<QObject *>());
        auto *film = qobject_cast<QMenu *>(menus[1].value<QObject *>());
        QVERIFY(print && film);
        QCOMPARE(print->property("groupIndex").toInt(), 5);
        QCOMPARE(film->property("groupIndex").toInt(), 15);
        QCOMPARE(print->title(), QStringLiteral("&Drucken"));
        QCOMPARE(film->title(), QStringLiteral("&Filmverarbeitung"));
        auto *read = film->findChild<QAction *>(QStringLiteral("Stufenwerteeinlesen1"));
        QVERIFY(read);
        QCOMPARE(read->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(read->text(), QStringLiteral("&Stufenwerte einlesen"));
        QVERIFY(film->findChild<QAction *>(QStringLiteral("Berechnungsoptionen1"))->isEnabled());
    }

    void exportMessageReachesExport_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("mail");
        QTest::newRow("file") << 0 << false;
        QTest::newRow("mail") << 1 << true;
    }

    void exportMessageReachesExport()
    {
        QFETCH(int, target);
        QFETCH(bool, mail);
        TKorveltForm *form = open();
        QVERIFY(form);
        button(form, "CombBtnLast")->click();
        // A pending edit is written before the export reads the tables.
        form->Nav()->CombRec()->SetName(QStringLiteral("Omega"));
        QList<QVariantList> calls;
        TKorveltForm::SetExportRunner([&](QWidget *owner, bool m, int32_t group, int32_t comb) {
            calls << QVariantList{QVariant::fromValue<void *>(owner), m, group, comb,
                                  scalar(QStringLiteral("select CName from fvcomb where CID=12"))};
            return int(QDialog::Accepted);
        });
        SendQlMessage(form, WM_EXPORTDATA, target, 0);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0][0].value<void *>(), static_cast<void *>(form));
        QCOMPARE(calls[0][1].toBool(), mail);
        QCOMPARE(calls[0][2].toInt(), 1);
        QCOMPARE(calls[0][3].toInt(), 12);
        QCOMPARE(calls[0][4].toString(), QStringLiteral("Omega"));
    }

    void importRefreshesAfterOk()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        int32_t groupSeen = -1;
        TKorveltForm::SetImportRunner([&](QWidget *, int32_t group) {
            groupSeen = group;
            exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                                "values (20, 1, 'Zeta', 0, 1, -1, 0)"));
            return int(QDialog::Accepted);
        });
        PostQlMessage(form, WM_IMPORTDATA);
        QTRY_COMPARE(groupSeen, 1);
        button(form, "CombBtnLast")->click();
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Zeta"));
    }

    void autosaveWritesWithoutAsking()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isActive());
        form->Nav()->CombRec()->SetName(QStringLiteral("Neuname"));
        timer->setInterval(20);
        timer->start();
        QTRY_COMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=10")).toString(),
                     QStringLiteral("Neuname"));
        QVERIFY(timer->isActive());

        // Closing writes what is pending and stops the timer for good.
        timer->setInterval(5000);
        timer->start();
        form->Nav()->CombRec()->SetName(QStringLiteral("Zuletzt"));
        sentMessages.clear();
        form->Window()->close();
        QCOMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=10")).toString(),
                 QStringLiteral("Zuletzt"));
        QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
        QTRY_VERIFY(!KorveltForm);
        QVERIFY(m_area->subWindowList().isEmpty());
    }

    void gotoActRecOfUnknownConfigurationStays()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        button(form, "CombBtnNext")->click();
        form->GotoActRec(999, 1);
        QCOMPARE(form->Nav()->CombID(), 11);
        form->GotoActRec(12, -1);
        QCOMPARE(form->Nav()->CombID(), 12);
    }
};

QTEST_MAIN(TestFVMainForm)
#include "tst_fvmainform.moc"
