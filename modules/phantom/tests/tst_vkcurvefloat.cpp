// SPDX-License-Identifier: LicenseRef-Proprietary
// The float window of a curve panel: undocking and docking back, and the
// notice to the main window.
#include "qldockpanel.h"
#include "qlmodulemsg.h"
#include "vkcurvefloat.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

using namespace Varm;

namespace {

// Stands in for the main window: records the messages it is sent.
class Owner : public QObject
{
public:
    // The wParam and lParam of each WM_FREEFLOATFORM, in order of arrival.
    QList<std::pair<intptr_t, intptr_t>> freed;

protected:
    bool event(QEvent *event) override
    {
        // The type is checked before the cast, which has no check of its own. Every message event
        // counts as handled, but only WM_FREEFLOATFORM is recorded.
        if (event->type() == TQlMessageEvent::eventType()) {
            auto *message = static_cast<TQlMessageEvent *>(event);
            if (message->message() == WM_FREEFLOATFORM)
                freed.append({message->wParam(), message->lParam()});
            return true;
        }
        return QObject::event(event);
    }
};

} // namespace

// Follows one panel through a full round trip: from its place between two labels into the float
// window, then back when that window closes. The home layout's indexes show that the panel returns
// to its old slot, and Owner shows that the main window is told once.
class TestVKCurveFloat : public QObject
{
    Q_OBJECT

private slots:
    void closingDocksBack();
};

void TestVKCurveFloat::closingDocksBack()
{
    QWidget home;
    auto *layout = new QVBoxLayout(&home);
    layout->addWidget(new QLabel(QStringLiteral("oben")));
    auto *panel = new TQlDockPanel;
    panel->SetAlign(TQlDockPanel::alBottom);
    layout->addWidget(panel);
    layout->addWidget(new QLabel(QStringLiteral("unten")));
    home.resize(300, 300);
    home.show();
    QVERIFY(QTest::qWaitForWindowExposed(&home));
    Owner owner;

    // QPointer turns null when the form is deleted, which the last check relies on. The test never
    // deletes the form itself.
    QPointer<TVKFloatForm> form = new TVKFloatForm;
    form->Undock(panel, &owner);
    QCOMPARE(panel->parentWidget(), form.data());
    QCOMPARE(form->HomeParent.data(), &home);
    QCOMPARE(form->HomeAlign, TQlDockPanel::alBottom);
    // The panel fills the float window while undocked; HomeAlign keeps alBottom for the way back.
    QCOMPARE(panel->Align(), TQlDockPanel::alClient);
    QVERIFY(panel->HandleBar()->isHidden());
    // -1 means that the panel has left the home layout, not merely been hidden in it.
    QCOMPARE(layout->indexOf(panel), -1);
    form->show();

    QVERIFY(form->close());
    QCOMPARE(panel->parentWidget(), &home);
    // Index 1 is between the two labels. A panel simply appended on return would be at index 2.
    QCOMPARE(layout->indexOf(panel), 1);
    QCOMPARE(panel->Align(), TQlDockPanel::alBottom);
    QVERIFY(!panel->HandleBar()->isHidden());
    QVERIFY(panel->isVisible());
    QCOMPARE(owner.freed.size(), 1);
    QCOMPARE(owner.freed[0].first, intptr_t(0));
    // Must be compared before the deferred deletes are delivered below, since form.data() is null
    // afterwards.
    QCOMPARE(owner.freed[0].second, reinterpret_cast<intptr_t>(form.data()));
    // The window frees itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form.isNull());
}

QTEST_MAIN(TestVKCurveFloat)
#include "tst_vkcurvefloat.moc"
