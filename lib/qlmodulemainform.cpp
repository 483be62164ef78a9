// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmodulemainform.h"

#include <QTabWidget>

#include "qldockpanel.h"
#include "qlexception.h"
#include "qlfailuretext.h"
#include "qlhostapi.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qlmodulewindow.h"
#include "qlrecorddialogs.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>

#include <exception>

TQlModuleMainForm::TQlModuleMainForm(int exchangeMask, bool densoButtons, TLangCache *lang, HostSender sendToHost,
                                     FailureReporter report, QWidget *parent)
    : QWidget(parent), m_exchangeMask(exchangeMask), m_densoButtons(densoButtons), m_lang(lang),
      m_send(std::move(sendToHost)), m_report(std::move(report))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(5000);
    connect(m_timer, &QTimer::timeout, this, &TQlModuleMainForm::Timer1Timer);
    m_timer->start();
}

TQlModuleMainForm::~TQlModuleMainForm()
{
    // Floating panels belong to this window's pages: they go with it.
    for (const QPointer<TQlFloatForm> &floatForm : std::as_const(m_floatForms))
        if (floatForm) {
            floatForm->OwnerWnd = nullptr;
            delete floatForm.data();
        }
}

QMdiArea *TQlModuleMainForm::MdiAreaOf(QWidget *owner)
{
    if (!owner)
        return nullptr;
    if (auto *area = qobject_cast<QMdiArea *>(owner))
        return area;
    if (auto *main = qobject_cast<QMainWindow *>(owner))
        if (auto *area = qobject_cast<QMdiArea *>(main->centralWidget()))
            return area;
    return owner->findChild<QMdiArea *>();
}

void TQlModuleMainForm::OpenIn(QMdiArea *area, QWidget *owner)
{
    if (!area) {
        setParent(owner, Qt::Window);
        setAttribute(Qt::WA_DeleteOnClose);
        showMaximized();
        return;
    }
    QMdiSubWindow *sub = area->addSubWindow(this);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(windowTitle());
    m_subWindow = sub;
    // One handler for all module windows of the area: were each window to
    // watch the area itself, the handlers would run in the order the windows
    // were opened, and a window left after the one switched to would take
    // the host's items away from the window in front.
    static const char *const watched = "qlModuleActivation";
    if (!area->property(watched).toBool()) {
        area->setProperty(watched, true);
        connect(area, &QMdiArea::subWindowActivated, area,
                [area](QMdiSubWindow *active) { ChildActivated(area, active); });
    }
    // A child may also lose its active state without another taking it
    // (the area left with no active child): this window gives its items
    // back as soon as it loses the active state while the host's window
    // keeps the focus.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if (m_active && (before & Qt::WindowActive) && !(now & Qt::WindowActive) && m_subWindow
            && m_subWindow->window()->isActiveWindow())
            FormDeactivate();
    });
    sub->showMaximized();
    area->setActiveSubWindow(sub);
}

void TQlModuleMainForm::ChildActivated(QMdiArea *area, QMdiSubWindow *active)
{
    // A null child only means that the application lost the focus: the
    // window in front keeps its items.
    if (!active)
        return;
    QList<TQlModuleMainForm *> windows;
    for (QMdiSubWindow *sub : area->subWindowList())
        if (auto *window = qobject_cast<TQlModuleMainForm *>(sub->widget()))
            if (window->m_subWindow == sub)
                windows.append(window);
    // The windows left give their items back before the one in front asks
    // for its own, so the host ends with what the window in front wants.
    for (TQlModuleMainForm *window : std::as_const(windows))
        if (window->m_active && window->m_subWindow != active)
            window->FormDeactivate();
    for (TQlModuleMainForm *window : std::as_const(windows))
        if (!window->m_active && window->m_subWindow == active)
            window->FormActivate();
}

QWidget *TQlModuleMainForm::Frame()
{
    return m_subWindow ? m_subWindow.data() : this;
}

bool QlGuarded(const QString &where, const std::function<void()> &work,
               const TQlModuleMainForm::FailureReporter &report)
{
    try {
        work();
        return true;
    } catch (const QlException &e) {
        // What lies behind the user's message (the database's own text, a
        // statement) is for the log alone.
        if (!e.detail().isEmpty()) {
            QlLogError(where + QStringLiteral(": ") + e.message() + QLatin1Char('\n') + e.detail());
        }
        if (report)
            report(where, e.message());
    } catch (const std::exception &e) {
        if (report)
            report(where, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TQlModuleMainForm::Guarded(const QString &where, const std::function<void()> &work)
{
    return QlGuarded(where, work, m_report);
}

bool TQlModuleMainForm::SaveGuarded(const QString &where)
{
    if (m_saving)
        return false;
    m_saving = true;
    // The failure is reported while the guard still stands, so no timer
    // event starts another save behind the message; then it is lifted.
    const bool ok = Guarded(where, [this] { SaveAll(); });
    m_saving = false;
    return ok;
}

void TQlModuleMainForm::Timer1Timer()
{
    SaveGuarded(QStringLiteral("Timer1Timer"));
}

void TQlModuleMainForm::FollowLanguage()
{
    Translate();
    Guarded(QStringLiteral("ShowValues"), [this] { ShowValues(); });
}

void QlFollowLanguage(TQlModuleWindow *window)
{
    if (auto *form = dynamic_cast<TQlModuleMainForm *>(window))
        form->FollowLanguage();
    else if (window)
        window->Translate();
}

void TQlModuleMainForm::SendToHost(intptr_t code, intptr_t param)
{
    if (m_send)
        m_send(code, param);
}

void TQlModuleMainForm::FormActivate()
{
    m_active = true;
    if (m_densoButtons)
        SendToHost(HM_SHOW_DENSO_BUTTONS, 1);
    SendToHost(HM_SET_EXCHANGE_MENUS, m_exchangeMask);
}

void TQlModuleMainForm::FormDeactivate()
{
    m_active = false;
    if (m_densoButtons)
        SendToHost(HM_SHOW_DENSO_BUTTONS, 0);
    SendToHost(HM_SET_EXCHANGE_MENUS, 0);
}

TQlFloatForm *TQlModuleMainForm::EndDock(TQlDockPanel *panel, const QString &caption)
{
    if (!panel || qobject_cast<TQlFloatForm *>(panel->window()))
        return nullptr;
    TQlFloatForm *floatForm = CreateFloatForm();
    const QString title = caption.isEmpty() ? FloatCaption(panel) : caption;
    floatForm->setWindowTitle(title.isEmpty() ? windowTitle() : title);
    floatForm->Undock(panel, this);
    m_floatForms.append(floatForm);
    floatForm->show();
    return floatForm;
}

TQlFloatForm *TQlModuleMainForm::CreateFloatForm()
{
    return new TQlFloatForm(m_lang, this);
}

QString TQlModuleMainForm::FloatCaption(TQlDockPanel *panel) const
{
    // A panel's own title, else the caption of the page the panel came
    // from.
    if (!panel->windowTitle().isEmpty())
        return panel->windowTitle();
    for (QWidget *w = panel->parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                return tabs->tabText(tabs->indexOf(w));
    return QString();
}

void TQlModuleMainForm::AddDockPanel(TQlDockPanel *panel)
{
    m_dockPanels.append(panel);
    panel->HandleBar()->installEventFilter(this);
}

bool TQlModuleMainForm::HandleMessage(TQlMessageEvent &)
{
    return false;
}

bool TQlModuleMainForm::event(QEvent *e)
{
    if (e->type() == TQlMessageEvent::eventType()) {
        auto *msg = static_cast<TQlMessageEvent *>(e);
        if (msg->message() == WM_FREEFLOATFORM) {
            auto *gone = reinterpret_cast<QObject *>(msg->lParam());
            for (int i = m_floatForms.size() - 1; i >= 0; --i)
                if (!m_floatForms.at(i) || m_floatForms.at(i).data() == gone)
                    m_floatForms.removeAt(i);
            return true;
        }
        if (HandleMessage(*msg))
            return true;
    } else if (!m_subWindow) {
        // Outside an MDI area the window's own activation stands for the
        // child's.
        if (e->type() == QEvent::WindowActivate)
            FormActivate();
        else if (e->type() == QEvent::WindowDeactivate && m_active)
            FormDeactivate();
    }
    return QWidget::event(e);
}

bool TQlModuleMainForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick)
        for (const QPointer<TQlDockPanel> &panel : std::as_const(m_dockPanels))
            if (panel && panel->HandleBar() == watched) {
                EndDock(panel, QString());
                return true;
            }
    return QWidget::eventFilter(watched, e);
}

void TQlModuleMainForm::closeEvent(QCloseEvent *event)
{
    // No autosave may start while the window decides to close.
    m_timer->stop();
    if (!SaveGuarded(QStringLiteral("FormCloseQuery")) && !m_closeFailed) {
        // What could not be saved is still in the records: the window stays
        // open so that the user can try again; asked once more, it closes.
        m_closeFailed = true;
        m_timer->start();
        event->ignore();
        return;
    }
    if (m_active)
        FormDeactivate();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void QlMakeNavButtons(QWidget *parent, const QString &prefix, std::array<QToolButton *, 4> &move, QToolButton *&menu,
                      QToolButton *&note, const std::function<void(int)> &onMove, const std::function<void()> &onMenu,
                      const std::function<void()> &onNote)
{
    static const char *const names[4] = {"First", "Prior", "Next", "Last"};
    static const char *const arrows[4] = {"|<", "<", ">", ">|"};
    for (int b = 0; b < 4; ++b) {
        auto *button = new QToolButton(parent);
        button->setObjectName(prefix + QStringLiteral("Btn") + QString::fromLatin1(names[b]));
        button->setText(QString::fromLatin1(arrows[b]));
        // Held down, Prior and Next repeat as the timed buttons did.
        button->setAutoRepeat(b == 1 || b == 2);
        QObject::connect(button, &QToolButton::clicked, button, [onMove, b] { onMove(b); });
        move[size_t(b)] = button;
    }
    menu = new QToolButton(parent);
    menu->setObjectName(prefix + QStringLiteral("BtnMenu"));
    menu->setText(QStringLiteral("…"));
    QObject::connect(menu, &QToolButton::clicked, menu, [onMenu] { onMenu(); });
    note = new QToolButton(parent);
    note->setObjectName(prefix + QStringLiteral("BtnNote"));
    note->setText(QStringLiteral("N"));
    note->setVisible(false);
    QObject::connect(note, &QToolButton::clicked, note, [onNote] { onNote(); });
}

void QlBringForward(QWidget *window)
{
    if (!window)
        return;
    // The window may sit inside an MDI frame: the frame is what is shown,
    // restored and activated.
    QWidget *frame = window;
    for (QWidget *w = window; w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            frame = sub;
            break;
        }
    }
    frame->show();
    window->show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        // The focus goes into this child too. While the host's window is
        // not active (a dialog just closed, the window manager has not yet
        // given the window back) the area only marks the child active; the
        // window keeps the focus widget of the child before, and gives it
        // the focus, and with it the active state, back as soon as it is
        // activated again. Set now, the focus waits in this child instead.
        QWidget *focus = sub->focusWidget();
        if (!focus || !sub->isAncestorOf(focus))
            focus = sub;
        focus->setFocus(Qt::OtherFocusReason);
    }
    frame->raise();
    frame->activateWindow();
}

void QlFirstPagesWithoutRecord(std::initializer_list<std::pair<QTabWidget *, bool>> levels)
{
    for (const auto &[pages, hasRecord] : levels)
        if (!hasRecord)
            pages->setCurrentIndex(0);
}
