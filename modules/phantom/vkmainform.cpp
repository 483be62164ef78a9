// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkmainform.h"
#include "qllangwidgets.h"
#include "vkmainformparts.h"

#include "qldataset.h"
#include "qldockpanel.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlnumberinput.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkconfig.h"
#include "vkcurve.h"
#include "vkcollections.h"
#include "vkcurvefloat.h"
#include "vkgrids.h"
#include "vkdailywizard.h"
#include "vkeditdialogs.h"
#include "vkexportdialog.h"
#include "mammostrip.h"
#include "vktestrecords.h"
#include "vkimportdialog.h"
#include "vknewscandialog.h"
#include "vkprintdaily.h"
#include "vkprintnotes.h"
#include "vkprintweekly.h"
#include "vkprocessorpage.h"
#include "vkprocs.h"
#include "vktoldialogs.h"
#include "vkvaluepages.h"
#include "vkweeklywizard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Varm {

using namespace VKFormParts;

namespace {

TVKMainForm::TExportRunner exportRunner;
TVKMainForm::TImportRunner importRunner;

} // namespace

// ---------------------------------------------------------------------------

void TVKMainForm::SetExportRunner(TExportRunner runner)
{
    exportRunner = std::move(runner);
}

void TVKMainForm::SetImportRunner(TImportRunner runner)
{
    importRunner = std::move(runner);
}

TVKMainForm::TVKMainForm(QWidget *parent)
    // Bit 1 import, bit 0 export: both, or the module's import would be out
    // of reach.
    : TQlModuleMainForm(
          3, true, LC, [](intptr_t code, intptr_t param) { VarmeltContext.SendToHost(int32_t(code), param); },
          VKFormParts::reportFailure,
          parent)
{
    setObjectName(QStringLiteral("VKMainForm"));
    setProperty("tag", 1);
    setWindowTitle(de("Mammographie"));

    TVKNav::EnsureGroup(QStringLiteral("Quil3"));
    LoadInstitute();

    m_listNav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    m_nav = std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
    m_nav->SetOnDataChange([this](TVKNav *, TVKDataLevel level) { NavOnDataChange(level); });
    // The window never asks: pending changes are always saved.
    m_nav->SetOnSaveConfirmation([](TVKNav *) { return scSave; });
    // A save that fails names the record by its level and date.
    m_nav->SetLevelNames([](int level) {
        switch (level) {
        case dlGroup: return GetLText(2);
        case dlMammo: return GetLText(3);
        case dlNom: return GetLText(123);
        case dlDaily: return GetLText(120);
        case dlWeekly: return GetLText(217);
        case dlEntw: return GetLText(423);
        default: return QString();
        }
    });
    ReadActFeat();
    m_dailyMonth = std::make_unique<TVKNewDailyMonth>();
    m_weeklyYear = std::make_unique<TVKNewWeeklyYear>();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    TQlDockPanel *navPanel = dockPanel("DockPanel1", this);
    navPanel->setFixedWidth(209);
    buildNavigator(navPanel->ClientArea());
    layout->addWidget(navPanel);
    buildPages();
    buildValuePages();
    layout->addWidget(m_pages[0], 1);
    buildMenus();

    m_intake.HostSend = [](int32_t code, intptr_t param) { VarmeltContext.SendToHost(code, param); };
    // Into a density box of the pages' binding table, through its row.
    m_intake.SingleDensity = QlFocusedDensityInto(
        this, [this] { return m_valuePages; }, [this] { focusNextChild(); });
    m_intake.ChooseScan = [this](TQlScanChoice &choice) {
        TVKNewScanDialog dialog(this);
        dialog.MainNav = m_nav.get();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice = QlScanChoiceOf(dialog);
        return true;
    };
    m_intake.AssignScan = [this](const TQlScanChoice &choice, const std::array<int, 22> &steps) {
        return AssignScan(choice, steps);
    };

    VKMainForm = this;
    Translate();
}

TVKMainForm::~TVKMainForm()
{
    // A frame deleting its children is no longer a sub-window; forget it
    // before the pages go, as their removal sends this window events.
    m_tearingDown = true;
    if (VKMainForm == this)
        VKMainForm = nullptr;
    // The navigator settles what is still pending when it goes; the pages
    // are gone by then.
    m_nav->SetOnDataChange({});
    // The pages write into the navigator's records; they go first.
    delete m_valuePages;
    m_valuePages = nullptr;
    delete m_processorPage.data();
}

void TVKMainForm::LoadInstitute()
{
    TConfig config(QStringLiteral("QuilDB"));
    KontFixSteps = config.GetIntValue(QStringLiteral("KontFixSteps"));
    InstName = config.GetCr2StrValue(QStringLiteral("InstName"));
    InstAddr1 = config.GetCr2StrValue(QStringLiteral("InstAddr1"));
    InstAddr2 = config.GetCr2StrValue(QStringLiteral("InstAddr2"));
    InstAddr3 = config.GetCr2StrValue(QStringLiteral("InstAddr3"));
    if (m_betrLabel)
        m_betrLabel->setText(QStringList{InstName, InstAddr1, InstAddr2, InstAddr3}.join(QLatin1Char('\n')));
}

void TVKMainForm::ReadActFeat()
{
    m_nav->ReadActFeat();
    m_listNav->MammoRec()->SetActFeat(m_nav->MammoRec()->ActFeat());
}

// ---------------------------------------------------------------------------
// TVKMainWindow

QWidget *TVKMainForm::Window()
{
    return Frame();
}

QList<QWidget *> TVKMainForm::FloatForms() const
{
    QList<QWidget *> forms;
    for (const QPointer<TQlFloatForm> &form : TQlModuleMainForm::FloatForms())
        if (form)
            forms.append(form.data());
    return forms;
}

QTabWidget *TVKMainForm::PageControl(int number) const
{
    return number >= 1 && number <= 4 ? m_pages[number - 1] : nullptr;
}

void TVKMainForm::Translate()
{
    VKTranslate(this);
    if (LC && LC->Count() > 0) {
        QlTranslateMenu(*LC, m_printMenu);
        QlTranslateMenu(*LC, m_mammoMenu);
        // The menus' own titles stand in the host's menu bar.
        m_printMenu->setTitle(VKLText(112, de("&Drucken")));
        m_mammoMenu->setTitle(VKLText(115, de("&Mammographie")));
        // Every chart's menu, not only those of the daily page.
        for (QMenu *chartMenu : findChildren<QMenu *>(QStringLiteral("PopupMenu1")))
            QlTranslateMenu(*LC, chartMenu);
    }
    // The feature rows' captions depend on the displayed-feature choice.
    if (m_valuePages) {
        m_valuePages->SetFeatureLabels();
        m_valuePages->TranslateChoices();
    }
    // The film kinds are named in the window's language.
    guarded("Translate", [this] {
        FillFilmKinds();
        if (m_processorPage)
            m_processorPage->EMSelectComboChange();
    });
    // The closed level lists show their records' dates in the new language.
    if (m_levels)
        for (int level = dlGroup; level <= dlWeekly; ++level)
            m_levels->ShowCurrent(level);
    for (QWidget *w : FloatForms())
        if (auto *floatForm = qobject_cast<TVKFloatForm *>(w))
            floatForm->Translate();
    if (SubWindow())
        SubWindow()->setWindowTitle(windowTitle());
    // The curves' captions are read when drawn.
    update();
    m_dailyOverview->Retranslate();
    m_weeklyOverview->Retranslate();
}

void TVKMainForm::ShowValues()
{
    if (m_valuePages)
        m_valuePages->ShowValues();
}

void TVKMainForm::InstituteChanged()
{
    guarded("InstituteChanged", [this] { LoadInstitute(); });
}

// ---------------------------------------------------------------------------
// Saving

void TVKMainForm::SaveAll()
{
    m_nav->SaveData(false);
}

bool TVKMainForm::AutosaveActive() const
{
    return AutosaveTimer()->isActive();
}

// ---------------------------------------------------------------------------
// Docking

TQlFloatForm *TVKMainForm::CreateFloatForm()
{
    return new TVKFloatForm(this);
}

void TVKMainForm::EndDock(TQlDockPanel *panel)
{
    if (TQlFloatForm *floatForm = TQlModuleMainForm::EndDock(panel, QString()))
        floatForm->setMinimumSize(panel->minimumSize());
}

bool TVKMainForm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && (watched == m_dailyTestPage || watched == m_refCurvesPage))
        ResizeCurves();
    // A panel taken out keeps at least its docked size.
    if (e->type() == QEvent::MouseButtonDblClick)
        for (TQlDockPanel *panel : findChildren<TQlDockPanel *>())
            if (panel->HandleBar() == watched) {
                EndDock(panel);
                return true;
            }
    return TQlModuleMainForm::eventFilter(watched, e);
}

bool TVKMainForm::AssignScan(const TQlScanChoice &choice, const std::array<int, 22> &steps)
{
    TQlScanStoreHooks hooks;
    hooks.Entered = [this](const QString &control) { m_valuePages->Entered(control); };
    hooks.DataChanged = [this](int level) { NavOnDataChange(TVKDataLevel(level)); };
    hooks.DailyEdited = [this] { SetDailyEdited(); };
    hooks.DayTaken = [] {
        showError(424, "Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue angelegt.");
    };
    hooks.SendToFilm = [](TAddActDataRec &record) {
        VKSendToFilmModule(MM_ADD_FILM_MEASUREMENT, reinterpret_cast<intptr_t>(&record), -1);
    };
    hooks.ShowSteps = [this](bool reference) {
        if (!reference)
            RefreshDailyOverview();
        m_pages[0]->setCurrentIndex(reference ? 3 : 0);
        m_pages[reference ? 3 : 1]->setCurrentIndex(reference ? 1 : 0);
    };
    return QlMammoStoreScan(*m_nav, choice, steps, QlMammoStripRows<TVKMammo, TVKDaily>(), hooks);
}

void TVKMainForm::RunDailyTest()
{
    guarded("TglichePrfung1Click", [&] {
        TVKWizardLinks links;
        links.SetDensoTarget = [this](QWidget *target) { m_densoTarget = target; m_intake.DensoTarget = target; };
        links.DataStored = [this](int level) {
            NavOnDataChange(TVKDataLevel(level));
            RefreshDailyOverview();
        };
        // The wizard has no temperature of its own: the daily page's counts,
        // read through the box's row (while its text is on its way to a
        // number, the temperature it held).
        links.Temp = m_valuePages->Temperature();
        if (VKRunDailyTest(this, m_nav.get(), links) == TVKDailyWizard::mrWeekly)
            RunWeeklyTest();
    });
}

void TVKMainForm::RunWeeklyTest()
{
    guarded("WchentlichePrfung1Click", [&] {
        TVKWizardLinks links;
        links.SetDensoTarget = [this](QWidget *target) { m_densoTarget = target; m_intake.DensoTarget = target; };
        links.DataStored = [this](int level) {
            NavOnDataChange(TVKDataLevel(level));
            RefreshWeeklyOverview();
        };
        VKRunWeeklyTest(this, m_nav.get(), links);
    });
}

void TVKMainForm::EditTolerances()
{
    guarded("Toleranzeneinstellen1Click", [&] {
        if (VKEditTolerances(this, *m_nav)) {
            m_listNav->ReadTols();
            NavOnDataChange(dlMammo);
        }
    });
}

void TVKMainForm::ChooseDisplayedFeature()
{
    guarded("Optionen1Click", [&] {
        if (!m_nav->MammoRec())
            return;
        int chosen = 0;
        if (VKChooseDisplayedFeature(this, m_nav->MammoRec()->ActFeat(), chosen))
            SetDisplayedFeature(chosen);
    });
}

bool TVKMainForm::event(QEvent *e)
{
    if (m_tearingDown)
        return QWidget::event(e);
    return TQlModuleMainForm::event(e);
}

bool TVKMainForm::HandleMessage(TQlMessageEvent &msg)
{
    switch (msg.message()) {
    case WM_DENSO:
        // While a test wizard is open, the densitometer's frames are its
        // own; else the window reads them.
        guarded("WMDenso", [&] { m_intake.HandleEvent(msg); });
        return true;
    case WM_EXPORTDATA:
        guarded("WMExportData", [&] {
            const bool mail = msg.wParam() == 1;
            if (exportRunner) {
                exportRunner(this, m_nav.get(), mail);
                return;
            }
            TVKExportDialog dlg(this);
            dlg.SetSourceNav(m_nav.get());
            dlg.SetMailExport(mail);
            dlg.exec();
        });
        return true;
    case WM_IMPORTDATA:
        guarded("WMImportData", [&] {
            // The wizard reads the stored rows: what is typed in goes first.
            m_nav->SaveData(false);
            int32_t group = -1;
            if (importRunner) {
                group = importRunner(this, m_nav.get());
            } else {
                TVKImportDialog dlg(this);
                dlg.SetSourceNav(m_nav.get());
                dlg.exec();
                if (dlg.Imported())
                    group = dlg.Stats().GroupID;
            }
            if (group < 0)
                return;
            // New groups, units and tests: the window shows the group the
            // data went into, with every other group in reach.
            m_nav->Refresh(dlGroup);
            m_nav->GotoID(dlGroup, group);
        });
        return true;
    default:
        break;
    }
    return false;
}

void TVKMainForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    for (QTabWidget *tabs : m_pages)
        tabs->setCurrentIndex(0);
    guarded("FormShow", [this] {
        for (int level = dlGroup; level <= dlWeekly; ++level)
            NavOnDataChange(TVKDataLevel(level));
    });
    ResizeCurves();
}

void TVKMainForm::ResizeCurves()
{
    // The aluminium-wedge curves take half of their page.
    if (m_dailyAlCurve && m_dailyTestPage)
        m_dailyAlCurve->setFixedWidth(std::max(120, m_dailyTestPage->width() / 2));
    if (m_ref10Curve && m_refCurvesPage)
        m_ref10Curve->setFixedWidth(std::max(120, m_refCurvesPage->width() / 2));
}

// ---------------------------------------------------------------------------
// Factory

TVKMainWindow *VKOpenMainForm(QWidget *owner)
{
    TVKMainForm *form = nullptr;
    try {
        form = new TVKMainForm;
    } catch (const QlException &e) {
        VKReportFailure(QStringLiteral("FunctionDispatcher"), e.message(), true);
        return nullptr;
    }
    form->OpenIn(TQlModuleMainForm::MdiAreaOf(owner), owner);
    return form;
}

} // namespace Varm
