// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mainform.h"
#include "mainform_p.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QCloseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

#include "config.h"
#include "densolink.h"
#include "globals.h"
#include "hostdialogs.h"
#include "logindialog.h"
#include "qttranslations.h"
#include "initdialog.h"
#include "langcache.h"
#include "langcachewidgets.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "printpreview.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qllangwidgets.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"

using namespace MainFormDetail;

namespace {

// How long the status bar says that a densitometer command did not go out.
constexpr int DensoFailureMessageMs = 15000;

// GetText in the plain function form that QlLangText::translateMenu takes as its text source.
QString hostText(int32_t id)
{
    return GetText(id);
}

// Turns the compiler's type name into the readable one for the log, for example
// "St13runtime_error" into "std::runtime_error". When the name cannot be demangled, the raw name
// is answered instead, so the result still tells the types apart.
QString demangledName(const std::type_info &type)
{
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString result = status == 0 && name ? QString::fromLatin1(name)
                                               : QString::fromLatin1(type.name());
    // __cxa_demangle allocates its result with malloc, so it goes back with free, after the
    // QString has copied it. On failure the pointer is null, which free accepts.
    std::free(name);
    return result;
}

// Qt's window states are flags that can be set together: a maximised window that was then
// minimised has both. Minimised is therefore tested first, and such a window answers 1, not 2.
int windowSizeType(Qt::WindowStates state)
{
    // The size types of a resize notice: restored 0, minimised 1, maximised 2.
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Commands

void TMainForm::ImportData()
{
    // The work is done by the active module window, which gets the request as a message. Without
    // an open module window the command does nothing; ExportData and the three edit commands keep
    // to the same rule.
    if (QWidget *window = activeModuleWindow())
        QlSendMessage(window, WM_IMPORTDATA, 0, 0);
}

// byMail travels unchanged as the message's first parameter, so the module window decides what the
// export does with it.
void TMainForm::ExportData(intptr_t byMail)
{
    if (QWidget *window = activeModuleWindow())
        QlSendMessage(window, WM_EXPORTDATA, byMail, 0);
}

void TMainForm::PurgeDeleted()
{
    setBusy(true);
    // The two calls are independent: their answers are not looked at, so module 3 is asked
    // whatever module 1 answers.
    CallModuleFunction(1, MF_PURGE_DELETED);
    CallModuleFunction(3, MF_PURGE_DELETED);
    setBusy(false);
}

void TMainForm::ModuleButtonClick(int moduleId)
{
    setBusy(true);
    CallModuleFunction(moduleId, MF_OPEN_MAIN_WINDOW);
    // The id is written after the call and whatever the module answered, so "LM" holds the module
    // chosen last, not the last one that opened successfully.
    QlRegistry reg(QlRegistry::Scope::User);
    if (reg.openKey(kRootKey, true))
        reg.writeInteger(QStringLiteral("LM"), moduleId);
    setBusy(false);
}

// Reads a strip with two commands, code 0 at once and code 1 a second later. The timer is bound to
// the window, so if the window is destroyed within that second the second command is dropped
// instead of reaching a dead object.
void TMainForm::DensitometerStripClick()
{
    QlSendMessage(this, WM_MODULE_REQUEST, HM_DENSO_COMMAND, 0);
    // The instrument needs a moment before it takes the next command; the
    // window stays responsive meanwhile.
    QTimer::singleShot(1000, this, [this] { QlSendMessage(this, WM_MODULE_REQUEST, HM_DENSO_COMMAND, 1); });
}

// Code 2 stands alone, with no follow-up command. Like the strip codes it is sent to the window
// itself as a module request.
void TMainForm::DensitometerSingleClick()
{
    QlSendMessage(this, WM_MODULE_REQUEST, HM_DENSO_COMMAND, 2);
}

void TMainForm::ReportDensitometerSend(int result)
{
    // A command that cannot reach the instrument must not look as if the
    // instrument were merely slow. The status bar says so instead of a box:
    // a strip read sends two commands a second apart.
    int textId = 0;
    // The result arrives as an int because the header only declares TDensoLink ahead and cannot
    // name its nested enum; here it gets its type back.
    switch (TDensoLink::SendResult(result)) {
    case TDensoLink::SendResult::PortClosed:
        textId = 10950;
        break;
    case TDensoLink::SendResult::WriteFailed:
        textId = 10951;
        break;
    default:
        // A send without one of the two failures takes back the earlier failure message, but only
        // while exactly that text is still showing. A message that something else has put in the
        // status bar since then stays.
        if (!m_densoFailureText.isEmpty() && statusBar()->currentMessage() == m_densoFailureText)
            statusBar()->clearMessage();
        return;
    }
    const QString text = GetText(textId).arg(m_densoLink->portName());
    // Kept with the port name already filled in, because the comparison above needs the very text
    // that was shown.
    m_densoFailureText = text;
    statusBar()->showMessage(text, DensoFailureMessageMs);
    LogMessageS(LOG_WARN, text);
}

void TMainForm::PrinterSetupClick()
{
    // The program's one printer set-up: every printout and preview of host
    // and modules starts from it, and open previews follow it.
    TQlSharedPrinter &shared = TQlSharedPrinter::Instance();
    // The dialog works on the shared printer object itself, so there is nothing to copy back. The
    // open previews are told only after OK.
    if (m_dialogs.printerSetup(this, shared.Printer()))
        shared.NotifyChanged();
}

void TMainForm::OptionsClick()
{
    // Cancelling leaves the port open with its old settings. After OK the settings are read back
    // from the registry rather than from the dialog.
    if (!m_dialogs.options(this))
        return;
    QlRegistry reg(QlRegistry::Scope::User);
    reg.openKey(kGlobalKey, true);
    // Answers a port from 1 to 4: a missing "dmcom" gives 2, and a stored 7 gives 1.
    const int comPort = comPortSetting(reg);
    m_readerProtocol = reg.readInteger(QStringLiteral("dmtype"), 1);
    // The order matters: the old port is closed before number and protocol change, and the port is
    // opened again only when both are set. When opening fails, the new settings stay and the user
    // is told which port and device were tried.
    m_densoLink->closePort();
    m_densoLink->setPortNumber(comPort);
    m_densoLink->setReaderProtocol(m_readerProtocol);
    if (!m_densoLink->openPort())
        MessageDlg(GetText(10952).arg(m_densoLink->portName(), TDensoLink::DevicePath(comPort)), mtError,
                   QlMbSet(mbOK), 0);
}

void TMainForm::CascadeWindows()
{
    m_mdiArea->cascadeSubWindows();
}

void TMainForm::TileSideBySide()
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    // Besides sparing needless work, the test keeps the division below from dividing by zero.
    if (windows.isEmpty())
        return;
    const TQlRect area = GetClientArea();
    // Whole pixels only: an area 1000 wide with three windows gives 333 each, at 0, 333 and 666,
    // and the last pixel column stays free.
    const int width = area.Right / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        // Restored first, so that the geometry is given to a normal window and not to a minimised
        // or maximised one.
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(i * width, 0, width, area.Bottom);
    }
}

// The counterpart of TileSideBySide, with the height divided: an area 700 high with two windows
// gives rows at 0 and 350, each over the full width.
void TMainForm::TileStacked()
{
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    const TQlRect area = GetClientArea();
    const int height = area.Bottom / int(windows.size());
    for (int i = 0; i < windows.size(); ++i) {
        windows.at(i)->showNormal();
        windows.at(i)->setGeometry(0, i * height, area.Right, height);
    }
}

void TMainForm::MinimizeAll()
{
    // The list is a copy, so windows that change their state or the active window during the loop
    // do not disturb it.
    const QList<QMdiSubWindow *> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        (*it)->showMinimized();
}

void TMainForm::RestoreAll()
{
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        window->showNormal();
}

void TMainForm::ChildCut()
{
    if (QWidget *window = activeModuleWindow())
        QlSendMessage(window, WM_CHILD_CUT, 0, 0);
}

void TMainForm::ChildCopy()
{
    if (QWidget *window = activeModuleWindow())
        QlSendMessage(window, WM_CHILD_COPY, 0, 0);
}

void TMainForm::ChildPaste()
{
    if (QWidget *window = activeModuleWindow())
        QlSendMessage(window, WM_CHILD_PASTE, 0, 0);
}

void TMainForm::ExitClick()
{
    // The command has an effect only while nobody is logged in; a logged-in user has to log out
    // first. close() runs through closeEvent, as closing the window by its frame does.
    if (!m_loggedIn)
        close();
}

// ---------------------------------------------------------------------------
// Language

void TMainForm::BuildLanguageMenus()
{
    // Makes the method repeatable: the items of an earlier call go first, or each language would
    // appear twice. Deleting an action also takes it out of its group and its menu, which is why
    // the loop runs over a copy of the list.
    for (QActionGroup *group : {m_languageGroupPopup, m_languageGroupMenu}) {
        const QList<QAction *> old = group->actions();
        for (QAction *action : old)
            delete action;
    }
    try {
        QlQuery query(QlDatabase::DatabaseName);
        query.setSql(QStringLiteral("select * from ldef.db order by ldid"));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const int id = query.fieldByName(QStringLiteral("ldid")).asInteger();
            const QString iso = query.fieldByName(QStringLiteral("ldISO")).asString();
            const QString description = query.fieldByName(QStringLiteral("ldBeschreibung")).asString();
            // Each language gets two separate items, one for the pop-up menu and one for the menu
            // bar, because a QAction can belong to one group only.
            const std::pair<QMenu *, QActionGroup *> targets[] = {
                {m_languagePopup, m_languageGroupPopup}, {Sprachewechseln1, m_languageGroupMenu}};
            for (const auto &[menu, group] : targets) {
                // With the group as its parent, the action joins the group by itself and is owned
                // by it; the menu only shows it.
                auto *item = new QAction(description, group);
                item->setObjectName(QStringLiteral("Language%1").arg(id));
                item->setCheckable(true);
                item->setData(id);          // the language id
                // More than a hint for the user: languageCodeOf and LanguageItemClick read the
                // code back from here, so the status tip must stay the bare code.
                item->setStatusTip(iso);    // the language code
                item->setChecked(id == m_currentLanguage);
                menu->addAction(item);
                connect(item, &QAction::triggered, this, [this, item] { LanguageItemClick(item); });
            }
        }
    } catch (const QlException &e) {
        // A failed query is logged and start-up goes on; the menus then hold the languages read up
        // to that point, possibly none.
        LogError(QStringLiteral("BuildLanguageMenus: ") + e.message());
    }
    m_statusPanels[LanguagePanel]->setText(languageCodeOf(m_currentLanguage));
}

QString TMainForm::languageCodeOf(int languageId) const
{
    // One group is enough for the search, as both hold the same languages. An id without an item,
    // or a call before the menus are built, gives an empty text.
    for (QAction *item : m_languageGroupPopup->actions())
        if (item->data().toInt() == languageId)
            return item->statusTip().toUpper();
    return {};
}

void TMainForm::LanguageItemClick(QAction *item)
{
    const int id = item->data().toInt();
    if (id != m_currentLanguage)
        SetLanguage(id);
    m_statusPanels[LanguagePanel]->setText(item->statusTip().toUpper());
}

// Switches in a fixed order: old texts freed, new ones read, dialog texts read, and only then the
// windows and modules told. m_currentLanguage must be set before ApplyLanguage, because
// TranslateUI takes the check marks and the panel text from it.
void TMainForm::SetLanguage(int languageId)
{
    setBusy(true);
    FreeLanguage();
    m_currentLanguage = languageId;
    // A failure is logged but does not stop the switch: the new language stays the current one.
    if (LoadLanguage(languageId) != 0)
        LogError(QStringLiteral("The texts of language %1 could not be read.").arg(languageId));
    LoadDialogTexts();
    ApplyLanguage(languageId);
    setBusy(false);
}

void TMainForm::ApplyLanguage(int languageId)
{
    InstallQtTranslations(languageCodeOf(languageId));
    TranslateUI();
    // The modules come last, so that the host's own texts have already changed when they react.
    BroadcastMessage(MM_LANGUAGE_CHANGED, languageId);
}

void TMainForm::TranslateUI()
{
    // The merged menus of a module carry the module's text numbers: they
    // leave the bar while the host's menus are translated.
    QWidget *merged = m_mergedWindow;
    // The module window was noted beforehand so that the same window's menus can be merged again
    // once the host's are translated.
    UnmergeModuleMenus();
    QlLangText::translateMenu(m_loginPopup, hostText);
    TranslateMenu(menuBar());
    TranslateForm(this);
    MergeModuleMenus(merged);
    // A choice in one menu checks the item in that menu's group only; the loop brings the other
    // group into line. setChecked does not emit triggered, so no second language switch follows.
    for (QActionGroup *group : {m_languageGroupPopup, m_languageGroupMenu})
        for (QAction *item : group->actions())
            item->setChecked(item->data().toInt() == m_currentLanguage);
    m_statusPanels[LanguagePanel]->setText(languageCodeOf(m_currentLanguage));
}

void TMainForm::PopupLanguageMenu()
{
    QLabel *panel = m_statusPanels[LanguagePanel];
    const QPoint topLeft = panel->mapToGlobal(QPoint(0, 0));
    const int height = m_languagePopup->sizeHint().height();
    // The menu opens upwards, its left edge at the panel and its lower edge on the top of the
    // status bar: with the bar at y = 1000 and a menu 120 high, it is placed at y = 880.
    m_languagePopup->popup(QPoint(topLeft.x(), statusBar()->mapToGlobal(QPoint(0, 0)).y() - height));
}

// Makes the language panel act like a push button: a left press raises it, leaving it with the
// button held lowers it, and a release inside opens the menu. True means the event is used up;
// events outside such a press are left to the label.
bool TMainForm::statusPanelEvent(QEvent *event)
{
    QLabel *panel = m_statusPanels[LanguagePanel];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_pressedPanel = LanguagePanel;
        m_trackingPanel = true;
        panel->setFrameShadow(QFrame::Raised);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_trackingPanel)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        panel->setFrameShadow(panel->rect().contains(mouse->position().toPoint()) ? QFrame::Raised
                                                                                   : QFrame::Sunken);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_trackingPanel || mouse->button() != Qt::LeftButton)
            return false;
        // The press is ended before the position is tested, so a release outside the panel resets
        // the state as well and simply opens nothing.
        m_trackingPanel = false;
        m_pressedPanel = -1;
        panel->setFrameShadow(QFrame::Sunken);
        if (panel->rect().contains(mouse->position().toPoint()))
            PopupLanguageMenu();
        return true;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Login state and navigator

void TMainForm::UpdateLoginState()
{
    // Sets the controls afresh from m_loggedIn, m_rights and m_navVisible, so whoever changes the
    // login state must set those first and then call this.
    Anmelden1->setEnabled(!m_loggedIn);
    LoginMenuItem->setEnabled(!m_loggedIn);
    Abmelden1->setEnabled(m_loggedIn);
    LogoutMenuItem->setEnabled(m_loggedIn);
    CutBtn->setEnabled(false);
    CopyBtn->setEnabled(false);
    PasteBtn->setEnabled(false);
    // A menu in the menu bar is shown or hidden through its action, not through the QMenu widget.
    Benutzergruppe1->menuAction()->setVisible(m_loggedIn);
    ShowNavigator(m_loggedIn && m_navVisible);
    Passwortndern1->setEnabled(m_loggedIn);
    // Only the lowest bit counts here: rights 3 give the administration menu, rights 2 do not.
    // Logout leaves m_rights as it was, so the test of m_loggedIn is what hides the menu
    // afterwards.
    const bool admin = m_loggedIn && (m_rights & 1);
    Administration->menuAction()->setVisible(admin);
    userGrpManage->setEnabled(admin);
    GroupFuncAssign->setEnabled(admin);
}

void TMainForm::Logout()
{
    if (MessageDlg(GetText(10103), mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo), 0) != mrYes)
        return;
    // Any answer but 0 is an objection from a module. The user may then stay logged in or override
    // it, in which case the modules are told that the logout is forced.
    if (BroadcastMessage(MM_QUERY_LOGOUT, 0) != 0) {
        if (MessageDlg(GetText(10110), mtWarning, QlMbSet(mbYes) | QlMbSet(mbNo), 0) != mrYes)
            return;
        BroadcastMessage(MM_FORCE_LOGOUT, 0);
    }
    for (QMdiSubWindow *window : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        window->close();
    m_userName.clear();
    m_statusPanels[1]->setText(QStringLiteral("-"));
    // Must come before UpdateLoginState: ShowNavigator then hides the navigator without recording
    // that as the user's wish.
    m_loggedIn = false;
    if (m_startLanguage != m_currentLanguage)
        SetLanguage(m_startLanguage);
    UpdateLoginState();
}

void TMainForm::ShowNavigator(bool show)
{
    // isHidden and not isVisible, since a dock is not visible either while the main window itself
    // has yet to be shown, although nobody has hidden it.
    const bool shown = !m_navigatorDock->isHidden();
    if (show == shown)
        return;
    // The width has to be taken before the dock disappears, as applyNavigatorWidth restores it at
    // the next show.
    if (!show && shown)
        m_navWidth = m_navigatorDock->width();
    if (show)
        m_navigator->tree();   // laid out with its tree from the first show
    m_navigatorDock->setVisible(show);
    if (show)
        applyNavigatorWidth();
    // Only a change made while logged in is remembered. Hiding at logout leaves m_navVisible true,
    // so the next login brings the navigator back.
    if (m_loggedIn)
        m_navVisible = show;
}

void TMainForm::applyNavigatorWidth()
{
    // A remembered width below the frame's minimum is raised: 80 with a minimum of 120 becomes
    // 120. While the dock is hidden the value is only kept for later.
    m_navWidth = qMax(m_navWidth, m_navigator->minimumWidth());
    if (!m_navigatorDock->isHidden())
        resizeDocks({m_navigatorDock}, {m_navWidth}, Qt::Horizontal);
}

int TMainForm::navigatorWidth() const
{
    // A hidden dock's own width says nothing useful, so the width remembered when it was hidden is
    // answered.
    return m_navigatorDock->isHidden() ? m_navWidth : m_navigatorDock->width();
}

// ---------------------------------------------------------------------------
// Placement

void TMainForm::SaveWindowPos()
{
    QlRegistry reg(QlRegistry::Scope::User);
    if (!reg.openKey(kRootKey, true))
        return;
    const Qt::WindowStates state = windowState();
    QList<QPair<QString, int>> values;
    // Place and size are stored only from the normal state. A maximised window leaves the four
    // older values alone and writes just "MWS" = 2, so the size to restore to is not replaced by
    // the size of the screen.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        values = {{QStringLiteral("MWL"), x()},
                  {QStringLiteral("MWT"), y()},
                  {QStringLiteral("MWW"), width()},
                  {QStringLiteral("MWH"), height()}};
    // Minimised and full-screen windows are stored as 0, so the program does not come up minimised
    // next time.
    values.append({QStringLiteral("MWS"), (state & Qt::WindowMaximized) ? 2 : 0});
    reg.writeIntegers(values);
}

void TMainForm::LoadWindowPos()
{
    QlRegistry reg(QlRegistry::Scope::User);
    if (!reg.openKey(kRootKey, false))
        return;
    // Each value stands alone: a missing one falls back to the window's present value, so a partly
    // filled key still works.
    auto valueOr = [&reg](const char *name, int current) {
        const QString key = QLatin1String(name);
        return reg.valueExists(key) ? reg.readInteger(key, current) : current;
    };
    const int left = valueOr("MWL", x());
    const int top = valueOr("MWT", y());
    const int w = valueOr("MWW", width());
    const int h = valueOr("MWH", height());
    resize(qMax(w, minimumWidth()), qMax(h, minimumHeight()));
    // A place on a screen that is no longer there would leave the window
    // out of reach: then it stays where it is.
    bool onScreen = false;
    // Any overlap with a screen's free area is enough. A left edge of 2000 saved on a second
    // screen misses a single screen 1920 wide: the window then takes the stored size but not the
    // place.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(QRect(left, top, w, h)))
            onScreen = true;
    if (onScreen)
        move(left, top);
    // The state comes after size and place, so a window that starts maximised has its normal
    // geometry to return to. Without "MWS", or with an unknown value, the state stays as it is.
    if (reg.valueExists(QStringLiteral("MWS"))) {
        switch (reg.readInteger(QStringLiteral("MWS"), 0)) {
        case 0:
            setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            break;
        case 1:
            setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
            break;
        case 2:
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            break;
        default:
            break;
        }
    }
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    BroadcastMessage(MM_HOST_SIZED, windowSizeType(windowState()));
}

// ---------------------------------------------------------------------------
// Keys and the status panel

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusPanels[LanguagePanel] && statusPanelEvent(event))
        return true;
    // Both event types carry a QKeyEvent, which the cast in handleFunctionKey relies on.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && handleFunctionKey(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::handleFunctionKey(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F4 && key->key() != Qt::Key_F5 && key->key() != Qt::Key_F9)
        return false;
    // With a modifier the key belongs to someone else: Alt+F4 and Ctrl+F4, for instance, commonly
    // close a window and a child window.
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        return false;
    // Claiming the shortcut stage too keeps a module's menu shortcut on the
    // same key from taking the key away from the host.
    if (event->type() == QEvent::ShortcutOverride) {
        // An accepted ShortcutOverride makes Qt deliver the key as an ordinary KeyPress
        // afterwards. The command runs at that second stage, so one key press does not trigger it
        // twice.
        event->accept();
        return true;
    }
    if (key->key() == Qt::Key_F4)
        DensitometerStripClick();
    else if (key->key() == Qt::Key_F5)
        DensitometerSingleClick();
    // F9 also ends here: it is kept from the watched object although no command follows.
    return true;
}

// ---------------------------------------------------------------------------
// Help

QString TMainForm::HelpFileForContext(int context, int languageId)
{
    const int n = languageId == 1 ? 1 : 2;
    QString prefix;
    // The ranges have gaps: 9999 gives "app_" and 10001 gives "fv_", while 0, 10000, 19999 and
    // 20000 give no file. Context 10005 in language 2 becomes "fv_2.chm".
    if (context >= 1 && context <= 9999)
        prefix = QStringLiteral("app_");
    else if (context >= 10001 && context <= 19998)
        prefix = QStringLiteral("fv_");
    else if (context >= 20001 && context <= 29998)
        prefix = QStringLiteral("ma_");
    else
        return {};
    return prefix + QString::number(n) + QStringLiteral(".chm");
}

void TMainForm::ShowHelpContext(int context)
{
    const QString fileName = HelpFileForContext(context, m_currentLanguage);
    if (!fileName.isEmpty())
        openHelpFile(fileName);
}

void TMainForm::ShowHelpContents()
{
    openHelpFile(QStringLiteral("app_%1.chm").arg(m_currentLanguage == 1 ? 1 : 2));
}

void TMainForm::HelpRequest(int context, const QString &helpFile)
{
    // A file named by the caller wins, and the context is then not used.
    if (!helpFile.isEmpty())
        openHelpFile(helpFile);
    else
        ShowHelpContext(context);
}

void TMainForm::openHelpFile(const QString &fileName)
{
    // The two parts are joined as they are, so the installation directory has to end with a
    // separator.
    const QString path =
        QFileInfo(fileName).isAbsolute() ? fileName : InstallationDirectory() + fileName;
    // In the program language; in both when the texts could not be read,
    // as the help may be wanted then.
    const auto text = [](int32_t id, const QString &bilingual) {
        // An unread text can show up as empty or as the placeholder for its number; both lead to
        // the bilingual text. Its %1 appears twice, and one arg() fills both places.
        const QString found = GetText(id);
        return found.isEmpty() || found == QlLangText::missingText(id) ? bilingual : found;
    };
    if (!QFileInfo::exists(path)) {
        MessageDlg(text(10347, QStringLiteral("Die Hilfedatei \"%1\" ist nicht vorhanden.\n\n"
                                              "The help file \"%1\" does not exist."))
                       .arg(path),
                   mtInformation, QlMbSet(mbOK), 0);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        MessageDlg(text(10348, QStringLiteral("Die Hilfedatei \"%1\" kann nicht geöffnet werden.\n\n"
                                              "The help file \"%1\" cannot be opened."))
                       .arg(path),
                   mtInformation, QlMbSet(mbOK), 0);
}

// ---------------------------------------------------------------------------
// Failures

QString TMainForm::HexText(const QString &text)
{
    // The codes are joined without a separator: "Ab" gives "4162". Codes below 16 take a single
    // digit, so the text cannot be split back into characters by fixed width.
    QString result;
    for (const QChar c : text)
        result += QString::number(c.unicode(), 16);
    return result;
}

void TMainForm::LogException(const QString &text)
{
    LogError(text);
}

void TMainForm::ApplicationEventsException(QObject *sender, std::exception_ptr error)
{
    QString className;
    QString message;
    // Rethrowing is the way to get at the type behind an exception_ptr. A null pointer skips the
    // throw and leaves the class "unknown" with an empty message.
    try {
        if (error)
            std::rethrow_exception(error);
        className = QStringLiteral("unknown");
    } catch (const QlException &e) {
        // QlException is caught ahead of std::exception so that its own message() supplies the
        // text, with no conversion from the local 8-bit encoding.
        className = demangledName(typeid(e));
        message = e.message();
    } catch (const std::exception &e) {
        className = demangledName(typeid(e));
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        className = QStringLiteral("unknown");
        message = QStringLiteral("unknown exception");
    }
    // A separator line goes before the first exception this window logs, and not before later
    // ones.
    if (m_firstException) {
        m_firstException = false;
        LogException(QStringLiteral("---"));
    }
    if (sender)
        LogException(QStringLiteral("Exception in: ") + HexText(sender->objectName())
                     + QStringLiteral(" (")
                     + HexText(QString::fromLatin1(sender->metaObject()->className()))
                     + QStringLiteral(")"));
    else
        LogException(QStringLiteral("Exception in: ()"));
    LogException(QStringLiteral("Exception (") + className + QStringLiteral("): ") + message);
    // The box comes last because it waits for the user; by then the log entries have been written.
    MessageDlg(message, mtError, QlMbSet(mbOK), 0);
}
