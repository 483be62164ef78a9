// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEMAINFORM_H
#define QL_QLMODULEMAINFORM_H

#include "qllib_export.h"

#include "qlrecorddialogs.h"

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

class QLabel;
class QMdiArea;
class QTabWidget;
class QTimer;
class QToolButton;
class TLangCache;
class TQlMessageEvent;
class TQlModuleWindow;

// What the main windows of the modules share: a child of the host's
// multiple-document area that tells the host, while it is the active child,
// which exchange menu items apply (a bit mask: bit 1 import, bit 0 export)
// and whether the densitometer buttons apply; an autosave every 5 s with a
// guard that keeps a timer event from starting a save while one runs and
// that is lifted again after a failed save; a close query that saves first;
// the host's window messages routed to the module (HandleMessage), with
// WM_FREEFLOATFORM kept here; and the floating windows of its dock panels.
class QL_LIB_EXPORT TQlModuleMainForm : public QWidget
{
    Q_OBJECT

public:
    using HostSender = std::function<void(intptr_t code, intptr_t param)>;
    // Reports a failure of a handler to the user (where, message).
    using FailureReporter = std::function<void(const QString &where, const QString &message)>;

    TQlModuleMainForm(int exchangeMask, bool densoButtons, TLangCache *lang, HostSender sendToHost,
                      FailureReporter report, QWidget *parent = nullptr);
    ~TQlModuleMainForm() override;

    // Puts the window into area as a maximised child and makes it active;
    // without an area it becomes a window of its own under owner.
    void OpenIn(QMdiArea *area, QWidget *owner);
    static QMdiArea *MdiAreaOf(QWidget *owner);
    // Null as well while the frame is being destroyed: a frame deleting
    // its children is no longer a sub-window.
    QMdiSubWindow *SubWindow() const { return qobject_cast<QMdiSubWindow *>(m_subWindow.data()); }
    // The frame around the window: its MDI child, or the window itself.
    QWidget *Frame();

    // ---- Saving
    // Runs the module's save (SaveAll) unless a save is running; a failure
    // is reported and answers false. The guard is lifted in every case.
    bool SaveGuarded(const QString &where);
    bool Saving() const { return m_saving; }
    QTimer *AutosaveTimer() const { return m_timer; }
    void Timer1Timer();

    // ---- Activation
    bool Active() const { return m_active; }
    int ExchangeMask() const { return m_exchangeMask; }
    virtual void FormActivate();
    virtual void FormDeactivate();

    // ---- Floating panels
    // Takes a dock panel out into a floating window; nothing for a panel
    // that already floats.
    TQlFloatForm *EndDock(TQlDockPanel *panel, const QString &caption);
    QList<QPointer<TQlFloatForm>> FloatForms() const { return m_floatForms; }
    // Panels whose handle bar, double-clicked, takes them out.
    void AddDockPanel(TQlDockPanel *panel);

    // ---- Language
    // The texts of the program language: captions, menus, hints.
    virtual void Translate() {}
    // Every value the pages show, again from the records, in the program
    // language's notation.
    virtual void ShowValues() {}
    // The program language changed (the module has its texts): the window
    // takes the new texts, then shows every value again, so that no box or
    // read-out keeps the old notation.
    void FollowLanguage();

    // Runs work; what it throws is reported with where and does not pass on.
    bool Guarded(const QString &where, const std::function<void()> &work);
    TLangCache *Lang() const { return m_lang; }

protected:
    // What the module saves: every pending change. Throws on failure.
    virtual void SaveAll() = 0;
    // A host message for the module; true when handled.
    virtual bool HandleMessage(TQlMessageEvent &message);
    // The floating window EndDock puts a panel into, and its caption when
    // the caller gives none: the panel's own title, else the caption of the
    // page it sits on (empty: the window's title).
    virtual TQlFloatForm *CreateFloatForm();
    virtual QString FloatCaption(TQlDockPanel *panel) const;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    void SendToHost(intptr_t code, intptr_t param);

private:
    // Tells the module windows of area that active is the active child.
    static void ChildActivated(QMdiArea *area, QMdiSubWindow *active);

    int m_exchangeMask;
    bool m_densoButtons;
    TLangCache *m_lang;
    HostSender m_send;
    FailureReporter m_report;
    QTimer *m_timer;
    bool m_saving = false;
    bool m_active = false;
    // The last close query could not save: the next close goes ahead, so a
    // broken store cannot keep the window open for ever.
    bool m_closeFailed = false;
    // Held as a plain widget: a sub-window deleting its children has been
    // destroyed down to its widget part, and the window's pages, removed
    // then, send this window events that read it.
    QPointer<QWidget> m_subWindow;
    QList<QPointer<TQlFloatForm>> m_floatForms;
    QList<QPointer<TQlDockPanel>> m_dockPanels;
};

// The program language changed: a module's main window follows it whole
// (TQlModuleMainForm::FollowLanguage), any other only takes the texts.
QL_LIB_EXPORT void QlFollowLanguage(TQlModuleWindow *window);

// Runs work; what it throws (the project's exceptions or any standard one)
// goes to report with where and does not pass on. False after a failure.
QL_LIB_EXPORT bool QlGuarded(const QString &where, const std::function<void()> &work,
                             const TQlModuleMainForm::FailureReporter &report);

// Makes the buttons of a navigator row in parent, named prefix + "BtnFirst",
// "BtnPrior", "BtnNext", "BtnLast", "BtnMenu" and "BtnNote"; Prior and Next
// repeat while held down, the note button starts hidden. onMove gets the
// button's index (0..3). The caller places them.
QL_LIB_EXPORT void QlMakeNavButtons(QWidget *parent, const QString &prefix, std::array<QToolButton *, 4> &move,
                                    QToolButton *&menu, QToolButton *&note, const std::function<void(int)> &onMove,
                                    const std::function<void()> &onMenu, const std::function<void()> &onNote);

// Shows the module's main window and makes it the active MDI child, restoring
// its frame when minimised. Nothing for null.
QL_LIB_EXPORT void QlBringForward(QWidget *window);

// The value pages of a level without a record go back to their first page:
// each pair is a level's tabs and whether the level has a record.
QL_LIB_EXPORT void QlFirstPagesWithoutRecord(std::initializer_list<std::pair<QTabWidget *, bool>> levels);

#endif
