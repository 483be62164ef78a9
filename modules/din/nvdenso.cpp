// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdenso.h"

#include "normeltglobals.h"
#include "nvmainform.h"
#include "nvmodule.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlrecorddialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>

#include <cmath>

namespace Norv {

namespace {

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

constexpr int32_t FilmModuleID = 1;

} // namespace

// ---------------------------------------------------------------------------
// The scan dialog

class TNorvNewScanDialog::Adapter : public TQlScanNav
{
public:
    explicit Adapter(TNorvNav *nav) : m_nav(nav)
    {
        m_nav->SetOnDataChange([this](TQlNavigator *, int level) {
            if (OnDataChange && level >= dlMammo && level <= dlDaily)
                OnDataChange(level);
        });
    }
    ~Adapter() override { m_nav->SetOnDataChange({}); }

    bool IsValid(int level) const override { return record(level) && record(level)->IsValid(); }
    int32_t ID(int level) const override { return record(level) ? record(level)->ID() : -1; }
    QString DisplayName(int level) const override
    {
        return record(level) ? record(level)->DisplayName() : QString();
    }
    QList<Item> RangeList(int level) const override
    {
        QList<Item> items;
        const TQlRecordList list = m_nav->GetCurRangeList(level, false);
        for (const auto &r : list)
            items.append({r->DisplayName(), r->ID()});
        return items;
    }
    void GotoID(int level, int32_t id) override { m_nav->GotoID(level, id); }
    QList<Processor> Processors() const override
    {
        QList<Processor> result;
        for (const auto &em : m_nav->MammoRec()->EMList())
            result.append({em->DisplayName(), em->ID(), em->FVConfID()});
        return result;
    }
    int32_t StdProcessor() const override { return m_nav->MammoRec()->StdEntw(); }

private:
    TQlDataRecord *record(int level) const
    {
        return level >= dlMammo && level <= dlDaily ? m_nav->Record(level) : nullptr;
    }
    TNorvNav *m_nav;
};

TNorvNewScanDialog::TNorvNewScanDialog(QWidget *parent)
    : TQlNewScanDialog([](int id, const QString &german) { return QlDialogText(LC, id, german); }, parent)
{
    setObjectName(QStringLiteral("NorvNewScanDialog"));
    OnHelp = [] { QlShowDialogHelp(LC, 20025); };
}

TNorvNewScanDialog::~TNorvNewScanDialog()
{
    SetNav(nullptr);
    m_adapter.reset();
    m_dlgNav.reset();
}

void TNorvNewScanDialog::showEvent(QShowEvent *event)
{
    if (!m_dlgNav) {
        m_dlgNav = MainNav ? std::make_unique<TNorvNav>(*MainNav) : std::make_unique<TNorvNav>(QStringLiteral("QuilDB"));
        m_adapter = std::make_unique<Adapter>(m_dlgNav.get());
        SetFilmModuleLoaded(FVLoaded);
        SetNav(m_adapter.get());
    }
    TQlNewScanDialog::showEvent(event);
}

bool NorvIsDensityEdit(const QWidget *widget)
{
    static const QRegularExpression boxes(QStringLiteral(
        "^((StepEdit|MStufenEdit)([1-9]|1[0-9]|2[0-2])|(K10Edit|MK10Edit|WK10Edit)[1-3]|ODEdit|ODRefEdit|MkEdit9|"
        "MkEdit11|WODEdit|WOD20Edit|WOD40Edit|WOD60Edit|WOD260Edit|NomEdit1|NomEdit7|NomEdit16|NomDiff1Edit|"
        "NomDiff2Edit|NomMoODEdit)$"));
    const auto *edit = qobject_cast<const QLineEdit *>(widget);
    return edit && !edit->isReadOnly() && edit->isEnabled() && boxes.match(edit->objectName()).hasMatch();
}

// ---------------------------------------------------------------------------
// The main window's intake

void TNorvMainForm::SetupDensoIntake()
{
    m_intake.HostSend = [](int32_t code, intptr_t param) { Norv::SendToHost(code, param); };
    m_intake.SingleDensity = [this](int hundredths) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !isAncestorOf(focus) || !NorvIsDensityEdit(focus))
            return false;
        // Into the record; the box shows what the record took.
        m_valuePages->Enter(focus->objectName(), hundredths);
        // On to the next box, as after typing a value.
        QMetaObject::invokeMethod(this, [this] { focusNextChild(); }, Qt::QueuedConnection);
        return true;
    };
    m_intake.ChooseScan = [this](TQlScanChoice &choice) {
        TNorvNewScanDialog dialog(this);
        dialog.MainNav = m_nav.get();
        if (Run(dialog) != QDialog::Accepted)
            return false;
        choice = QlScanChoiceOf(dialog);
        return true;
    };
    m_intake.AssignScan = [this](const TQlScanChoice &choice, const std::array<int, 22> &steps) {
        return AssignScan(choice, steps);
    };
    m_intake.FrameOutcome = [this](TQlMammoDensoIntake::TOutcome outcome) {
        if (outcome == TQlMammoDensoIntake::foTaken)
            ShowStatus(QlDialogText(LC, 11680, de("Densitometer: Daten empfangen")));
        else
            ShowStatus(QlDialogText(LC, 11681, de("Densitometer: Daten verworfen")));
    };
}

void TNorvMainForm::SetDensoTarget(QObject *target)
{
    m_intake.DensoTarget = target;
}

void TNorvMainForm::ShowStatus(const QString &text)
{
    // The host's status bar when the window sits in its MDI area.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            main->statusBar()->showMessage(text, 10000);
            break;
        }
    setProperty("statusText", text);
}

bool TNorvMainForm::AssignScan(const TQlScanChoice &choice, const std::array<int, 22> &steps)
{
    // Into the record through the boxes' bindings, as if typed, so that the
    // labels and curves follow; a strip replaces steps 1 to 21, step 0 only
    // with a base density read before it.
    auto putSteps = [&](const QString &prefix) {
        for (int i = 1; i < 22; ++i)
            m_valuePages->Enter(prefix + QString::number(i + 1), steps[size_t(i)]);
        if (steps[0] > -1)
            m_valuePages->Enter(prefix + QLatin1Char('1'), steps[0]);
    };
    if (choice.Target == stReference) {
        m_nav->GotoID(dlMammo, choice.UnitID);
        NavOnDataChange(dlMammo);
        // No save here: the unit is marked changed and the autosave keeps it.
        putSteps(QStringLiteral("MStufenEdit"));
        m_pages[0]->setCurrentIndex(4);
        m_pages[3]->setCurrentIndex(1);
        return true;
    }
    m_valuePages->SetDailyChanged();
    m_nav->GotoID(dlMammo, choice.UnitID);
    NavOnDataChange(dlMammo);
    m_nav->GotoID(dlNom, choice.NomID);
    NavOnDataChange(dlNom);
    if (choice.Target == stNewDaily) {
        const int32_t processor = m_nav->MammoRec()->StdEntw();
        if (!m_nav->NewDaily(std::floor(choice.ActDate), processor)) {
            Error(QlDialogText(LC, 424, de("Für diesen Zeitraum gibt es schon eine Prüfung. "
                                           "Es wurde keine neue angelegt.")));
            return false;
        }
        TNorvDaily *daily = m_nav->DailyRec();
        daily->SetParentID(m_nav->NomRec()->ID());
        daily->SetDate(choice.ActDate);
        daily->SetEntwMasch(processor);
        m_nav->SaveData(false);
        NavOnDataChange(dlDaily);
    } else {
        m_nav->GotoID(dlDaily, choice.DailyID);
        NavOnDataChange(dlDaily);
    }
    putSteps(QStringLiteral("StepEdit"));
    m_nav->SaveData(false);
    NavOnDataChange(dlDaily);
    if (choice.TransferToFilm && FVLoaded && QlHostApp::ModManSendMessage) {
        // The film-processing module's answer is not examined.
        TAddActDataRec rec{};
        rec.CombID = choice.FVConfID;
        rec.Date = choice.ActDate;
        for (int i = 0; i < 22; ++i)
            rec.Steps[i] = m_nav->DailyRec()->FVSteps().GetSteps(i);
        intptr_t answer = 0;
        QlHostApp::ModManSendMessage(msgQueue, FilmModuleID, MM_ADD_FILM_MEASUREMENT,
                                     reinterpret_cast<intptr_t>(&rec), &answer);
    }
    m_pages[0]->setCurrentIndex(0);
    m_pages[1]->setCurrentIndex(0);
    return true;
}

} // namespace Norv
