// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVMAINFORM_H
#define QL_NVMAINFORM_H

#include "mammoscan.h"
#include "nvgrids.h"
#include "nvnav.h"
#include "qllevelwindow.h"
#include "qlmodulemainform.h"

#include <QHash>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QMenuBar;
class QTabWidget;
class QToolButton;
class TQlDockPanel;

namespace Norv {

class TNorvValuePages;
class TNorvNewDailyMonth;
class TNorvNewWeeklyYear;

// The module's window: a child of the host's multiple-document area with
// the navigation bar (one strip per level) on the left and the pages on the
// right. The level strips drive the navigator; every change of a current
// record comes back through NavOnDataChange and refreshes the strips.
class TNorvMainForm : public TQlModuleMainForm
{
    Q_OBJECT

public:
    enum TNavButton { nbFirst, nbPrior, nbNext, nbLast, nbMenu, nbNote };

    explicit TNorvMainForm(QWidget *parent = nullptr);
    ~TNorvMainForm() override;

    // Makes sure that a live group exists on database dbName: creates one
    // named "Quillane" when there is none. True when it created one.
    static bool EnsureGroup(const QString &dbName);

    TNorvNav *Nav() const { return m_nav.get(); }
    TNorvNav *ViewNav() const { return m_viewNav.get(); }
    TQlLevelList *List(int level) const { return m_levels->List(level); }
    QToolButton *Button(int level, TNavButton which) const;
    QToolButton *ArtefaktButton() const { return m_artefaktButton; }
    QMenu *NavPopup() const { return m_levels->Popup(); }
    // The strips, lists and record commands of the levels.
    TQlLevelWindow *Levels() const { return m_levels; }
    QMenuBar *MainMenu() const { return m_menuBar; }
    QTabWidget *PageControl(int number) const;   // 1 to 6
    TQlDockPanel *NavBar() const { return m_navBar; }
    TNorvValuePages *ValuePages() const { return m_valuePages; }
    // The month grid of daily tests and the year grid of weekly tests, fed
    // through the second navigator.
    TNorvDailyOverviewFrame *DailyOverview() const { return m_dailyOverview; }
    TNorvWeeklyOverviewFrame *WeeklyOverview() const { return m_weeklyOverview; }
    // The grids read their unit, reference, tolerances and tests again, as
    // stored now, where they stand (after a dialog changed what they show).
    void RefreshOverviews();
    // A wheel turn of delta over window `under`: scrolls the grid that
    // window belongs to; false when it belongs to none.
    bool FormMouseWheel(QWidget *under, int delta);

    // ---- Navigation
    void NavOnDataChange(int level);
    void NavigateClick(int level, TNavButton which) { m_levels->NavigateClick(level, which); }
    void FillList(int level) { m_levels->FillList(level); }   // before the list drops down
    void SelectCurrentInList(int level) { m_levels->SelectCurrentInList(level); }   // after it dropped down
    void ListChosen(int level, int32_t id) { m_levels->ListChosen(level, id); }

    // ---- Record commands; the level is the menu item's tag.
    void BuildRecordMenu(int level) { m_levels->BuildRecordMenu(level); }
    void RecordAnlegen(int level) { m_levels->RecordAnlegen(level); }
    void RecordsLoeschen(int level) { m_levels->RecordsLoeschen(level); }
    void RecordUmbenennen(int level) { m_levels->RecordUmbenennen(level); }
    void Notizbearbeiten(int level) { m_levels->Notizbearbeiten(level); }
    void Artefaktebearbeiten() { m_levels->Artefaktebearbeiten(); }

    // ---- Tolerances and the displayed feature set (nvtoldialog.cpp).
    void Toleranzeneinstellen1Click();
    void Optionen1Click();

    // How the commands run their dialogs and show their messages; a test
    // answers for the user here.
    std::function<int(QDialog &dialog)> RunDialog;
    std::function<void(const QString &text)> ShowError;

    // ---- Test flows (nvtestflows.cpp): the daily and the weekly test with
    // their wizards, and the reference values taken from film processing.
    void TglichePrfung1Click();
    void WchentlichePrfung1Click();
    void FVNomButtonClick();
    QToolButton *StartButton(int level) const;   // dlDaily, dlWeekly

    void Translate() override;
    void ShowValues() override;
    void InstituteChanged();
    // A click on the daily overview's header: the operator's text whole, in
    // a message box (the header may cut it).
    void Panel8Click();

    // ---- Menu commands of "&Drucken" and "&Mammographie" (by the action's
    // object name). They are always enabled: a command runs what its
    // dialog's code registered here, or says why it cannot act.
    void SetCommand(const QString &actionName, std::function<void()> run);
    void RunCommand(const QString &actionName);

    // ---- Exchange (nvmainformexchange.cpp): the host's import and export
    // requests open the wizards on the window's navigator.
    void WMExportData(bool byMail);
    void WMImportData();

    // ---- Densitometer (nvdenso.cpp). The window reads the frames itself
    // unless a test wizard is open, which then takes every frame as it came.
    TQlMammoDensoIntake &DensoIntake() { return m_intake; }
    // The open wizard, null when it closes.
    void SetDensoTarget(QObject *target);
    // Stores a strip where the scan dialog sent it (steps 0..21, step 0 the
    // base density read before it or -1); false when it could not (the user
    // has been told).
    bool AssignScan(const TQlScanChoice &choice, const std::array<int, 22> &steps);
    // A short note in the host's status bar.
    void ShowStatus(const QString &text);

protected:
    void SaveAll() override;
    bool HandleMessage(TQlMessageEvent &message) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildNavBar();
    // The levels as data (nvmainformlevels.cpp): strips, menus, dialogs.
    std::vector<TQlWindowLevel> LevelTable();
    TQlLevelHooks LevelHooks();
    void BuildPages();
    void BuildOverviews();
    void FollowOverviews(int level);
    // Both grids read their tests again through the second navigator and
    // follow the current daily and weekly test.
    void ReloadOverviews();
    void BuildMenus();
    void BuildTestFlows();
    void EnableTestFlows();
    void TranslateTestFlows();
    // A test stored by a flow: the strips, pages and grid follow.
    void TestStored(int level);
    void SetupDensoIntake();
    void SetStrip(int level);
    int Run(QDialog &dialog);
    void Error(const QString &text);
    // The unit's processors into a date dialog, the last one with id chosen.
    void FillProcessors(class TQlDateDialog &dialog, int32_t selectId) const;
    TQlDataRecord *Current(int level) const;

    std::unique_ptr<TNorvNav> m_viewNav;
    std::unique_ptr<TNorvNav> m_nav;
    TQlLevelWindow *m_levels = nullptr;
    QToolButton *m_artefaktButton = nullptr;
    TQlDockPanel *m_navBar = nullptr;
    QMenuBar *m_menuBar = nullptr;
    std::array<QTabWidget *, 6> m_pages{};
    QWidget *m_panel8 = nullptr;
    QLabel *m_dailyBetrLabel = nullptr;
    QLabel *m_dailyMammoLabel = nullptr;
    TNorvValuePages *m_valuePages = nullptr;
    std::unique_ptr<TNorvNewDailyMonth> m_dailyMonth;
    std::unique_ptr<TNorvNewWeeklyYear> m_weeklyYear;
    TNorvDailyOverviewFrame *m_dailyOverview = nullptr;
    TNorvWeeklyOverviewFrame *m_weeklyOverview = nullptr;
    // The tests the grids last followed: another one reloads the grid.
    int32_t m_overviewDailyId = -1;
    int32_t m_overviewWeeklyId = -1;
    bool m_shownOnce = false;
    QHash<QString, std::function<void()>> m_commands;
    QAction *m_dailyTestItem = nullptr;
    QAction *m_weeklyTestItem = nullptr;
    QToolButton *m_startDaily = nullptr;
    QToolButton *m_startWeekly = nullptr;
    TQlMammoDensoIntake m_intake;
};

// Opens the window in the host's multiple-document area (or as a window of
// its own under owner); null, with the failure reported, when it cannot be
// made.
TNorvMainForm *OpenNorvMainForm(QWidget *owner);

} // namespace Norv

#endif
