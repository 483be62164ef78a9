// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include "qldockpanel.h"
#include "qlexception.h"
#include "qlmodulemainform.h"
#include "qlmodulemsg.h"
#include "qlrecorddialogs.h"

#include <stdexcept>

namespace {

using Sent = QList<QPair<intptr_t, intptr_t>>;

// Checks how a module's main window saves, closes, reports activation and routes messages, using a
// Form whose callbacks write into lists owned by the test. Its SaveAll can count, fail or
// re-enter, which drives the guard behind both the timer and the close query. Tests that need a
// frame open the form in a QMdiArea; the others use it on its own.
class Form : public TQlModuleMainForm
{
public:
    // Keeps the bare pointers to both lists. The tests declare them before the form or the area,
    // so they are destroyed later and can still take calls during teardown.
    Form(int mask, bool denso, Sent *sent, QStringList *reports)
        : TQlModuleMainForm(
              mask, denso, nullptr, [sent](intptr_t code, intptr_t param) { sent->append({code, param}); },
              [reports](const QString &where, const QString &msg) { reports->append(where + QLatin1Char(':') + msg); })
    {
    }
    int saves = 0;
    // How many of the coming saves throw; each failure uses up one.
    int failuresLeft = 0;
    bool nested = false;
    QList<uint32_t> messages;

protected:
    void SaveAll() override
    {
        // Counted before the possible throw, so failed attempts are included.
        ++saves;
        // Without the guard in the base class this call would enter SaveAll again without end.
        if (nested)
            Timer1Timer();   // a timer event while a save runs
        if (failuresLeft > 0) {
            --failuresLeft;
            throw QlException(QStringLiteral("disk full"));
        }
    }
    bool HandleMessage(TQlMessageEvent &message) override
    {
        // Noted before it is judged, so the list also shows messages this form does not take.
        messages << message.message();
        return message.message() == WM_DENSO;
    }
};

// A module window that removes its pages in its own destructor, as the
// modules' windows do; it notes what it takes for its frame meanwhile.
class PagedForm : public Form
{
public:
    using Form::Form;
    ~PagedForm() override
    {
        // Deleting the child here takes it off the window's child list, so the base destructor
        // does not delete it again.
        delete page;   // the removal is an event to this window
        if (frameSeen)
            *frameSeen = SubWindow();
    }
    QWidget *page = new QWidget(this);
    // Null unless a test wants the value; what it points to must outlive the window.
    QMdiSubWindow **frameSeen = nullptr;
};

} // namespace

class TestQlModuleMainForm : public QObject
{
    Q_OBJECT

private slots:
    void autosaveEveryFiveSeconds()
    {
        Sent sent;
        QStringList reports;
        Form form(3, false, &sent, &reports);
        QCOMPARE(form.AutosaveTimer()->interval(), 5000);
        QVERIFY(form.AutosaveTimer()->isActive());
    }

    void failedSaveIsReportedAndGuardLifted()
    {
        Sent sent;
        QStringList reports;
        Form form(3, false, &sent, &reports);
        form.failuresLeft = 1;
        form.Timer1Timer();
        // The report joins the place and the message with a colon.
        QCOMPARE(reports, QStringList({QStringLiteral("Timer1Timer:disk full")}));
        QVERIFY(!form.Saving());
        // The failure is used up, so this save succeeds: two attempts, still one report. It also
        // proves that the guard was lifted.
        form.Timer1Timer();
        QCOMPARE(form.saves, 2);
        QCOMPARE(reports.size(), 1);
    }

    void noSaveStartsWhileOneRuns()
    {
        Sent sent;
        QStringList reports;
        Form form(3, false, &sent, &reports);
        form.nested = true;
        QVERIFY(form.SaveGuarded(QStringLiteral("x")));
        QCOMPARE(form.saves, 1);
    }

    void activationSendsExchangeMask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("denso");
        QTest::addColumn<Sent>("onActivate");
        // Order counts, since the whole list is compared: the densitometer buttons come first,
        // then the mask.
        QTest::newRow("import and export, densitometer")
            << 3 << true << Sent({{HM_SHOW_DENSO_BUTTONS, 1}, {HM_SET_EXCHANGE_MENUS, 3}});
        QTest::newRow("export only") << 1 << false << Sent({{HM_SET_EXCHANGE_MENUS, 1}});
    }

    void activationSendsExchangeMask()
    {
        QFETCH(int, mask);
        QFETCH(bool, denso);
        QFETCH(Sent, onActivate);
        Sent sent;
        QStringList reports;
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        auto *form = new Form(mask, denso, &sent, &reports);
        form->OpenIn(&area, nullptr);
        QVERIFY(form->SubWindow());
        QVERIFY(form->SubWindow()->isMaximized());
        // Activation may arrive through events, so it is waited for before the list is compared.
        QTRY_VERIFY(form->Active());
        QCOMPARE(sent, onActivate);
        // Leaves just what the deactivation sends; a mask of 0 is expected among it.
        sent.clear();
        QMdiSubWindow *other = area.addSubWindow(new QLabel(QStringLiteral("other")));
        other->show();
        area.setActiveSubWindow(other);
        QTRY_VERIFY(!form->Active());
        QVERIFY(sent.contains(qMakePair(intptr_t(HM_SET_EXCHANGE_MENUS), intptr_t(0))));
    }

    void closeQuerySavesAndStaysOpenOnceAfterFailure()
    {
        Sent sent;
        QStringList reports;
        QMdiArea area;
        area.show();
        auto *form = new Form(3, false, &sent, &reports);
        form->OpenIn(&area, nullptr);
        // Becomes null by itself when the frame is deleted, which the end of the test waits for.
        QPointer<QMdiSubWindow> sub = form->SubWindow();
        form->failuresLeft = 1;
        // The failed save refuses this close; the second close saves again, succeeds and is let
        // through.
        QVERIFY(!sub->close());
        QCOMPARE(form->saves, 1);
        QCOMPARE(reports.size(), 1);
        QVERIFY(form->AutosaveTimer()->isActive());
        QVERIFY(sub->close());
        QCOMPARE(form->saves, 2);
        QTRY_VERIFY(sub.isNull());
    }

    void frameDeletingTheWindowIsNoLongerItsSubWindow()
    {
        Sent sent;
        QStringList reports;
        QMdiArea area;
        area.show();
        auto *form = new PagedForm(3, false, &sent, &reports);
        form->OpenIn(&area, nullptr);
        // Starts as the real frame, so a null at the end can come only from the destructor's own
        // reading.
        QMdiSubWindow *seen = form->SubWindow();
        QVERIFY(seen);
        form->frameSeen = &seen;
        // The form is a child of the frame and is destroyed with it, at a time when the frame is
        // already going.
        delete form->SubWindow();
        QVERIFY(!seen);
    }

    void messagesRouted()
    {
        Sent sent;
        QStringList reports;
        Form form(3, false, &sent, &reports);
        QlSendMessage(&form, WM_DENSO, 0, 0, QByteArray("x"));
        QCOMPARE(form.messages, QList<uint32_t>({WM_DENSO}));

        QWidget home;
        auto *panel = new TQlDockPanel(&home);
        new QVBoxLayout(&home);
        home.layout()->addWidget(panel);
        TQlFloatForm *floatForm = form.EndDock(panel, QStringLiteral("Kurve"));
        QVERIFY(floatForm);
        QCOMPARE(floatForm->windowTitle(), QStringLiteral("Kurve"));
        QCOMPARE(form.FloatForms().size(), 1);
        // Already floating: nothing more.
        QVERIFY(!form.EndDock(panel, QString()));
        // Closing the floating form puts the panel back into its old parent and takes the form off
        // the list.
        floatForm->close();
        QVERIFY(form.FloatForms().isEmpty());
        QCOMPARE(panel->parentWidget(), &home);
        // WM_FREEFLOATFORM stays with the frame.
        QCOMPARE(form.messages, QList<uint32_t>({WM_DENSO}));
    }

    // A module calls this to bring its main window forward from its entry points.
    void bringForwardInMdiArea()
    {
        QMdiArea area;
        auto *first = new QWidget;
        auto *second = new QWidget;
        QMdiSubWindow *firstFrame = area.addSubWindow(first);
        QMdiSubWindow *secondFrame = area.addSubWindow(second);
        area.show();
        firstFrame->show();
        secondFrame->show();
        // Leaves the first window both minimized and inactive, so the call has to restore it as
        // well as activate it.
        firstFrame->showMinimized();
        area.setActiveSubWindow(secondFrame);
        QlBringForward(first);
        QCOMPARE(area.activeSubWindow(), firstFrame);
        QVERIFY(!firstFrame->isMinimized());
        QVERIFY(first->isVisible());
        // A null window must be accepted; the call just has to return.
        QlBringForward(nullptr);
    }
};

QTEST_MAIN(TestQlModuleMainForm)
#include "tst_qlmodulemainform.moc"
