// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKMAINFORM_H
#define QL_VKMAINFORM_H

#include "mammoscan.h"
#include "qllevelwindow.h"
#include "qlmodulemainform.h"
#include "vkgrids.h"
#include "vkmodule.h"
#include "vknav.h"

#include <QList>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class TQlDockPanel;

namespace Varm {

class TVKAlukeilKurveFrame;
class TVKStufenKurveFrame;
class TVKNewDailyMonth;
class TVKNewWeeklyYear;
class TVKProcessorPage;
class TVKValuePages;

// The phantom module's one window, a child of the host's MDI area. It walks
// the module's data with its own navigator over group, unit, reference
// values, daily and weekly tests (the group stays fixed), offers a record
// menu per level (new, delete, edit, note; artefacts for daily tests), shows
// the current tests' curves and the unit's reference curves, saves every
// change on its own (every 5 s and when it closes, never asking) and tells
// the host which of its commands apply while it is the active child (the
// shared module window frame, qlmodulemainform.h, with both exchange
// commands and the densitometer buttons).
//
// VKMainForm points at the window while it exists; VKOpenMainForm is the
// factory that dispatcher function 0 calls.
class TVKMainForm : public TQlModuleMainForm, public TVKMainWindow
{
    Q_OBJECT

public:
    // The least height of the daily test's curves below its values.
    static constexpr int DailyCurvesMinHeight = 180;
    // The host's export and import commands run these over the window with
    // its navigator (mail: the export goes by e-mail). Unset, they run the
    // module's export and import wizards; tests replace them.
    using TExportRunner = std::function<void(QWidget *owner, TVKNav *nav, bool mail)>;
    // Answers the group the data went into, -1 when nothing was imported.
    using TImportRunner = std::function<int32_t(QWidget *owner, TVKNav *nav)>;
    static void SetExportRunner(TExportRunner runner);
    static void SetImportRunner(TImportRunner runner);

    // Makes sure a live group exists, reads the institution and the
    // displayed-feature choice and builds the window. Database failures are
    // thrown (the caller then has no window).
    explicit TVKMainForm(QWidget *parent = nullptr);
    ~TVKMainForm() override;

    // ---- TVKMainWindow
    QWidget *Window() override;
    void Translate() override;
    void ShowValues() override;
    void InstituteChanged() override;

    TVKNav *Nav() const { return m_nav.get(); }
    TVKNav *ListNav() const { return m_listNav.get(); }

    QMenu *PrintMenu() const { return m_printMenu; }
    QMenu *MammoMenu() const { return m_mammoMenu; }
    QMenu *NavPopup() const { return m_levels->Popup(); }
    // The strips, lists and record commands of the levels.
    TQlLevelWindow *Levels() const { return m_levels; }
    QTabWidget *PageControl(int number) const;   // 1 to 4
    TVKStufenKurveFrame *DailyKurve() const { return m_dailyCurve; }
    TVKAlukeilKurveFrame *DailyAlKurve() const { return m_dailyAlCurve; }
    TVKAlukeilKurveFrame *WeeklyAlKurve() const { return m_weeklyAlCurve; }
    TVKStufenKurveFrame *MammoRef21Kurve() const { return m_ref21Curve; }
    TVKAlukeilKurveFrame *MammoRef10Kurve() const { return m_ref10Curve; }
    TVKDailyOverviewFrame *DailyOverview() const { return m_dailyOverview; }
    TVKWeeklyOverviewFrame *WeeklyOverview() const { return m_weeklyOverview; }
    QList<QWidget *> FloatForms() const;
    // The value pages of the daily and weekly tests, the reference values,
    // the unit and its reference curves.
    TVKValuePages *ValuePages() const { return m_valuePages; }

    // ---- Navigation and record commands (the level is the menu item's tag).
    // 0 first, 1 prior, 2 next, 3 last
    void NavigateClick(TVKDataLevel level, int button) { m_levels->NavigateClick(level, button); }
    void FillList(TVKDataLevel level) { m_levels->FillList(level); }
    void ListChosen(TVKDataLevel level, int32_t id) { m_levels->ListChosen(level, id); }
    void BuildRecordMenu(TVKDataLevel level) { m_levels->BuildRecordMenu(level); }
    void RecordAnlegen(TVKDataLevel level) { m_levels->RecordAnlegen(level); }
    void RecordsLoeschen(TVKDataLevel level) { m_levels->RecordsLoeschen(level); }
    void RecordUmbenennen(TVKDataLevel level) { m_levels->RecordUmbenennen(level); }
    void Notizbearbeiten(TVKDataLevel level) { m_levels->Notizbearbeiten(level); }
    void Artefaktebearbeiten() { m_levels->Artefaktebearbeiten(); }
    // What the displayed-feature option stores: "actfeat" of table maconf
    // (only where the row exists) and the choice of both navigators' units.
    void SetDisplayedFeature(int32_t value);
    // The three report commands: pending changes are saved first, then the
    // report's options dialog and preview run.
    void PrintDailyClick();
    void PrintWeeklyClick();
    void PrintNotesClick();

    // ---- Saving. The autosave (Timer1Timer) writes every pending change
    // without asking; Busy keeps a timer event from starting a save while
    // one runs.
    bool Busy() const { return Saving(); }
    bool AutosaveActive() const;
    // Set by the value pages when a daily or weekly value (or a reference
    // value: both) was edited; showing those pages again then saves.
    void SetDailyEdited() { m_dailyEdited = true; }
    void SetWeeklyEdited() { m_weeklyEdited = true; }

    // Takes a dock panel out into a floating window (what dragging a panel
    // out does) captioned by the page it came from; nothing for a panel that
    // already floats.
    void EndDock(TQlDockPanel *panel);

    // ---- Densitometer. Frames go to an open test wizard, else to the
    // intake: a single density into the focused density box, a base density
    // kept for the next strip, a strip through the new-scan dialog.
    TQlMammoDensoIntake &DensoIntake() { return m_intake; }
    // Stores a strip where the new-scan dialog sent it (steps 0..21, step 0
    // -1 when no base density is pending): the unit's reference curve, a
    // new daily test or an existing one; false when no daily test could be
    // created.
    bool AssignScan(const TQlScanChoice &choice, const std::array<int, 22> &steps);

protected:
    void SaveAll() override;
    bool HandleMessage(TQlMessageEvent &message) override;
    TQlFloatForm *CreateFloatForm() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The test wizards and the unit's dialogs, started from the menu and
    // the start buttons.
    void RunDailyTest();
    void RunWeeklyTest();
    void EditTolerances();
    void ChooseDisplayedFeature();

    void buildNavigator(QWidget *panel);
    // The levels as data (vkmainformrecords.cpp): strips, menus, dialogs.
    std::vector<TQlWindowLevel> LevelTable();
    TQlLevelHooks LevelHooks();
    void buildPages();
    void buildMenus();
    void buildValuePages();
    // The window's curves show the records' wedges again after typing.
    void ValueCurvesChanged();
    // The title of the unit's reference curves.
    QString RefCurveTitle() const;
    TQlDockPanel *dockPanel(const char *name, QWidget *home);
    void NavOnDataChange(TVKDataLevel level);
    void PageShown(QWidget *page);
    void LoadInstitute();
    void ReadActFeat();
    void ResizeCurves();
    // The overview grids read the navigator's tests again.
    void RefreshDailyOverview();
    // The month grid follows the daily test the pages show: its date and
    // its values as typed.
    void FollowDailyValues();
    // The processor page's film kinds (table fvfilm) in the window's language.
    void FillFilmKinds();
    void RefreshWeeklyOverview();

    std::unique_ptr<TVKNav> m_listNav;
    std::unique_ptr<TVKNav> m_nav;
    TQlLevelWindow *m_levels = nullptr;
    QLabel *m_betrLabel = nullptr;
    QTabWidget *m_pages[4] = {};
    QWidget *m_dailyPage = nullptr, *m_dailyViewPage = nullptr;
    QWidget *m_weeklyPage = nullptr, *m_weeklyViewPage = nullptr;
    QWidget *m_dailyTestPage = nullptr, *m_weeklyTestPage = nullptr;
    QWidget *m_nomPage = nullptr, *m_mammoPage = nullptr;
    QWidget *m_refCurvesPage = nullptr;
    TVKStufenKurveFrame *m_dailyCurve = nullptr;
    TVKAlukeilKurveFrame *m_dailyAlCurve = nullptr;
    TVKAlukeilKurveFrame *m_weeklyAlCurve = nullptr;
    TVKStufenKurveFrame *m_ref21Curve = nullptr;
    TVKAlukeilKurveFrame *m_ref10Curve = nullptr;
    QPushButton *m_artefaktButton = nullptr;
    QPushButton *m_dailyStart = nullptr, *m_weeklyStart = nullptr;
    QAction *m_dailyAction = nullptr, *m_weeklyAction = nullptr;
    bool m_dailyFollowPending = false;
    TQlMammoDensoIntake m_intake;
    std::unique_ptr<TVKNewDailyMonth> m_dailyMonth;
    std::unique_ptr<TVKNewWeeklyYear> m_weeklyYear;
    TVKDailyOverviewFrame *m_dailyOverview = nullptr;
    TVKWeeklyOverviewFrame *m_weeklyOverview = nullptr;
    TVKValuePages *m_valuePages = nullptr;
    QPointer<TVKProcessorPage> m_processorPage;
    QMenu *m_printMenu = nullptr;
    QMenu *m_mammoMenu = nullptr;
    // The open test wizard, which takes the densitometer's frames meanwhile.
    QPointer<QWidget> m_densoTarget;
    bool m_dailyEdited = false;
    bool m_weeklyEdited = false;
    bool m_shownOnce = false;
    // Set once destruction begins: from then on no event is routed and the
    // frame (already half gone when it deletes this window) is not read.
    bool m_tearingDown = false;
};

// The factory of dispatcher function 0: the window as a maximised MDI child
// of owner's MDI area (owner itself, a main window's central widget, or an
// MDI area among owner's children); a top-level window when there is none.
// Null, after telling the user, when the window cannot be built.
TVKMainWindow *VKOpenMainForm(QWidget *owner);

} // namespace Varm

#endif
