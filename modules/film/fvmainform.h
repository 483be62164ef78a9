// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVMAINFORM_H
#define QL_FVMAINFORM_H

#include "fvmodule.h"
#include "fvrecords.h"
#include "qllevelwindow.h"
#include "qlmodulemainform.h"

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
class QMdiArea;
class QMenu;
class TQlDockPanel;
class QTabWidget;
class QTimer;
class QToolButton;

namespace Korv {

class TFVNav;
class TFVDensoIntake;
class TFVValuePages;
class TStufenKurveFrame;

// The film-processing module's one window: a child of the host's MDI area,
// on the shared module window frame (activation with import and export and
// the densitometer buttons, autosave every 5 s, host messages).
// It walks the module's data with its own navigator over group,
// configuration, reference values, measurement and single measurement,
// offers a record menu per level (new, delete, rename, note), saves every
// change on its own (every 5 s, before printouts and when it closes, never
// asking), carries the module's menus for the host's menu bar and tells the
// host which host commands apply while it is the active child.
//
// Set KorveltForm while it exists; FVOpenKorveltForm is the factory the
// dispatcher's function 0 calls.
class TKorveltForm : public TQlModuleMainForm, public TFVMainWindow
{
    Q_OBJECT

public:
    // Runs the export wizard (mail: the e-mail target is preselected) or the
    // import wizard over the window; replaceable so that tests need not
    // drive modal wizards. Answer: the wizard's modal result; an import
    // also sets importedGroup to the first group it wrote into (or -1).
    using TExportRunner = std::function<int(QWidget *owner, bool mail, int32_t groupId, int32_t combId)>;
    using TImportRunner = std::function<int(QWidget *owner, int32_t groupId, int32_t *importedGroup)>;
    static void SetExportRunner(TExportRunner runner);
    static void SetImportRunner(TImportRunner runner);

    // Makes sure a live group exists (creates "Quillane" on database dbName
    // when none does), then builds the window. Database failures are thrown.
    explicit TKorveltForm(QWidget *parent = nullptr);
    ~TKorveltForm() override;

    // ---- TFVMainWindow
    QWidget *Window() override;
    void Translate() override;
    void ShowValues() override;
    void HostAppWMSize(int32_t sizeType) override;
    void GotoActRec(int32_t combId, int32_t actId) override;
    void InstituteChanged() override;

    TFVNav *Nav() const { return m_nav.get(); }

    // The module's menus for the host's menu bar ("&Drucken" group 5,
    // "&Filmverarbeitung" group 15); also in the property "moduleMenus".
    QMenu *PrintMenu() const { return m_printMenu; }
    QMenu *FilmMenu() const { return m_filmMenu; }
    QMenu *NavPopup() const { return m_levels->Popup(); }
    // The strips, lists and record commands of the levels.
    TQlLevelWindow *Levels() const { return m_levels; }
    QTabWidget *PageControl1() const { return m_pages1; }
    // The step curves of the measurement, of the configuration's reference
    // measurement and of the single measurement.
    TStufenKurveFrame *ActCurve() const { return m_actCurve; }
    TStufenKurveFrame *CombCurve() const { return m_combCurve; }
    TStufenKurveFrame *SingleCurve() const { return m_singleCurve; }
    TFVValuePages *ValuePages() const { return m_valuePages; }
    TFVDensoIntake *Intake() const { return m_intake; }

    // Makes sure that a live group exists: creates "Quillane" when the
    // database has none. True when it created one.
    static bool EnsureGroup(const QString &dbName);

    // ---- Commands (the record menu's items carry the level in their tag).
    // 0 first, 1 prior, 2 next, 3 last
    void NavigateClick(TFVDataLevel level, int button) { m_levels->NavigateClick(level, button); }
    void BuildRecordMenu(TFVDataLevel level) { m_levels->BuildRecordMenu(level); }
    void RecordAnlegen(TFVDataLevel level) { m_levels->RecordAnlegen(level); }
    void RecordsLoeschen(TFVDataLevel level) { m_levels->RecordsLoeschen(level); }
    void RecordUmbenennen(TFVDataLevel level) { m_levels->RecordUmbenennen(level); }
    void Notizbearbeiten(TFVDataLevel level) { m_levels->Notizbearbeiten(level); }
    void ListChosen(TFVDataLevel level, int32_t id) { m_levels->ListChosen(level, id); }
    // Writes every pending change without asking; throws on failure.
    void SaveNow();
    bool AutosaveActive() const;

    // Menu commands.
    void BerechnungsoptionenClick();
    void DarstellungsoptionenClick();
    void BezugswerteErmittelnClick();
    void AllgemeineTabelleClick();
    // Printouts: each saves what is pending, runs its options dialog and on
    // OK its preview.
    void KurvenvergleichClick();
    void EinzelmessungClick();
    void TabelleClick();
    void BerechnungDerBezugswerteClick();
    void MonatsausdruckClick();
    void VerlaufsgrafikClick();
    void VollstaendigeDatenClick();
    // Enables every command whose data exist.
    void UpdateCommands();

    // ---- Floating panels: the navigator ("Panel1") and the three
    // step-curve panels. A panel floats in a TFVFloatForm and comes back to
    // its place when that window closes.
    QList<TQlDockPanel *> DockPanels() const { return m_dockPanels; }
    QList<QWidget *> FloatForms() const { return m_floatForms; }
    // Takes the panel out into a floating window (nothing when it floats).
    QWidget *EndDock(TQlDockPanel *panel);

    QList<int> GraphFeatures() const { return m_graphFeatures; }
    bool AvgGraphs() const { return m_avgGraphs; }

protected:
    // The autosave's and the frame's save.
    void SaveAll() override;
    // Export, import and densitometer messages.
    bool HandleMessage(TQlMessageEvent &message) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildNavigator(QWidget *panel);
    // The levels as data (fvmainformcommands.cpp): strips, menus, dialogs.
    std::vector<TQlWindowLevel> LevelTable();
    TQlLevelHooks LevelHooks();
    void buildPages();
    void buildMenus();
    void NavOnDataChange(TFVDataLevel level);
    void NavAfterPost(TFVDataLevel level);
    void ReadGraphSettings();
    void WMExportData(intptr_t target);
    void WMImportData();
    TQlDockPanel *dockPanel(const char *name, int floatingTag, const QString &caption, QWidget *content);
    bool LastDensity(int hundredths);
    void ShowStatus(const QString &text);
    void ShowCurves(TFVDataLevel level);

    std::unique_ptr<TFVNav> m_nav;
    TQlLevelWindow *m_levels = nullptr;
    TFVValuePages *m_valuePages = nullptr;
    TFVDensoIntake *m_intake = nullptr;
    QTabWidget *m_pages1 = nullptr;
    TStufenKurveFrame *m_actCurve = nullptr;
    TStufenKurveFrame *m_combCurve = nullptr;
    TStufenKurveFrame *m_singleCurve = nullptr;
    QList<TQlDockPanel *> m_dockPanels;
    QMenu *m_printMenu = nullptr;
    QMenu *m_filmMenu = nullptr;
    QPointer<QWidget> m_generalTable;
    QList<QWidget *> m_floatForms;
    QList<int> m_graphFeatures;
    bool m_avgGraphs = true;
    bool m_shownOnce = false;
};

// The factory of dispatcher function 0: the window as a maximised MDI child
// of owner's MDI area (owner itself, a main window's central widget, or an
// MDI area among owner's children); a top-level window when there is none.
TFVMainWindow *FVOpenKorveltForm(QWidget *owner);

} // namespace Korv

#endif
