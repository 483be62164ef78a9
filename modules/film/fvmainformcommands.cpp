// SPDX-License-Identifier: LicenseRef-Proprietary
// The main window's commands: moving through the records, the record menus
// and the menu commands with their dialogs and printouts.
#include "fvmainform.h"

#include "fvmainformtexts.h"

#include "fvcalcoptions.h"
#include "fvcurve.h"
#include "fveditdialogs.h"
#include "fvnav.h"
#include "fvnomcalc.h"
#include "fvprintcurve.h"
#include "fvprintfull.h"
#include "fvprintmonth.h"
#include "fvprintnomdoc.h"
#include "fvprintnomopt.h"
#include "fvprintsingle.h"
#include "fvprinttable.h"
#include "fvprinttrend.h"
#include "fvprocs.h"
#include "fvscandialog.h"
#include "fvselectdialogs.h"
#include "fvtableviews.h"
#include "fvtrendchart.h"
#include "fvvaluepages.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace Korv {

using namespace FVMainFormTexts;

// ---------------------------------------------------------------------------
// Navigation and records

void TKorveltForm::NavOnDataChange(TFVDataLevel level)
{
    TFVDataRecord *rec = m_nav->Record(level);
    TNavRow &row = m_rows[level];
    if (rec->IsValid())
        row.list->SetCurrent(rec->DisplayName(), rec->ID());
    else
        row.list->SetCurrent(QString(), -1);
    row.note->setVisible(rec->IsValid() && rec->HasNote());
    if (m_valuePages->Nav() == m_nav.get()) {
        switch (level) {
        case dlComb: m_valuePages->SetCombValues(); break;
        case dlNom: m_valuePages->SetNomValues(); break;
        case dlAct: m_valuePages->SetActValues(); break;
        case dlSingle: m_valuePages->SetSingleValues(); break;
        default: break;
        }
    }
    ShowCurves(level);
    UpdateCommands();
}

void TKorveltForm::ShowCurves(TFVDataLevel level)
{
    auto show = [level](TStufenKurveFrame *frame, const TFVDataRecord *rec, const TFVSteps &steps) {
        if (!frame)
            return;
        if (rec->IsValid())
            frame->SetStepData(steps, rec->DisplayName(), level, rec->ID());
        else
            frame->SetStepData(TFVSteps(), QString(), level, -1);
    };
    switch (level) {
    case dlComb: show(m_combCurve, m_nav->CombRec(), m_nav->CombRec()->Compar()); break;
    case dlAct: show(m_actCurve, m_nav->ActRec(), m_nav->ActRec()->Steps()); break;
    case dlSingle: show(m_singleCurve, m_nav->SingleRec(), m_nav->SingleRec()->Steps()); break;
    default: break;
    }
}

void TKorveltForm::UpdateCommands()
{
    if (!m_printMenu)
        return;
    const bool comb = m_nav->CombRec()->IsValid();
    const bool nom = m_nav->NomRec()->IsValid();
    const bool act = m_nav->ActRec()->IsValid();
    const bool single = m_nav->SingleRec()->IsValid();
    auto enable = [this](const char *name, bool on) {
        if (auto *a = m_printMenu->findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("Kurvenvergleich1", act || comb || single);
    enable("Einzelmessung1", single);
    enable("Tabelle1", comb);
    enable("Verlaufsgrafik1", comb);
    enable("VollstndigeDaten1", comb);
    enable("Monatsausdruck1", comb);
    enable("BerrechnungderBezugswerte1", nom);
}

void TKorveltForm::NavAfterPost(TFVDataLevel level)
{
    // After a reference value or a measurement was written the trend charts
    // are refilled.
    if (level == dlNom || level == dlAct) {
        m_valuePages->TrendChart()->FillChartGraphs(*m_nav);
        m_valuePages->TrendChart()->update();
    }
}

void TKorveltForm::NavigateClick(TFVDataLevel level, int button)
{
    guarded("NavigateClick", [&] {
        switch (button) {
        case 0: m_nav->First(level); break;
        case 1: m_nav->Prior(level); break;
        case 2: m_nav->Next(level); break;
        default: m_nav->Last(level); break;
        }
    });
}

void TKorveltForm::ListChosen(TFVDataLevel level, int32_t id)
{
    guarded("ListClick", [&] { m_nav->GotoID(level, id); });
}

void TKorveltForm::BuildRecordMenu(TFVDataLevel level)
{
    m_navPopup->clear();
    const TMenuRow &row = MenuRows[level];
    using Handler = void (TKorveltForm::*)(TFVDataLevel);
    const Handler handlers[4] = {&TKorveltForm::RecordAnlegen, &TKorveltForm::RecordsLoeschen,
                                 &TKorveltForm::RecordUmbenennen, &TKorveltForm::Notizbearbeiten};
    for (int i = 0; i < 4; ++i) {
        if (i == 2 || i == 3)
            m_navPopup->addSeparator();
        QAction *a = m_navPopup->addAction(FVLText(row.tags[i], de(row.german[i])));
        a->setProperty("tag", int(level));
        a->setProperty("textTag", row.tags[i]);
        a->setEnabled(row.needs[i] < 0 || m_nav->Record(TFVDataLevel(row.needs[i]))->IsValid());
        const Handler h = handlers[i];
        connect(a, &QAction::triggered, this, [this, h, level] { (this->*h)(level); });
    }
}

void TKorveltForm::RecordAnlegen(TFVDataLevel level)
{
    guarded("RecordAnlegen", [&] {
        switch (level) {
        case dlGroup:
            return;   // the window works inside one group
        case dlComb: {
            TFVCombNameDialog dlg(this);
            dlg.SetIsNew(true);
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (FVNewComb(*m_nav, dlg.Name(), today()))
                m_pages1->setCurrentWidget(m_valuePages->CombPage());
            break;
        }
        case dlNom: {
            TFVNomDateDialog dlg(this);
            dlg.SetIsNew(true);
            dlg.SetCombName(m_nav->CombRec()->DisplayName());
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (FVNewNom(*m_nav, dlg.Date(), today()))
                m_pages1->setCurrentWidget(m_valuePages->NomPage());
            break;
        }
        case dlAct: {
            TFVActDateDialog dlg(this);
            dlg.SetIsNew(true);
            dlg.SetCombName(m_nav->CombRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (FVNewAct(*m_nav, dlg.DateTime()))
                m_pages1->setCurrentWidget(m_valuePages->ActPage());
            break;
        }
        case dlSingle: {
            TFVSingleNameDialog dlg(this);
            dlg.SetIsNew(true);
            dlg.SetName(FVLText(339, de("Einzelmessung")));
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (FVNewSingle(*m_nav, dlg.Name(), dlg.DateTime()))
                m_pages1->setCurrentWidget(m_valuePages->SinglePage());
            break;
        }
        }
        NavOnDataChange(level);
    });
}

void TKorveltForm::RecordsLoeschen(TFVDataLevel level)
{
    guarded("RecordsLoeschen", [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TFVDeleteDialog dlg(this);
        dlg.setWindowTitle(FVLText(DeleteTitle[level], de(DeleteGerman[level])));
        TFVRecordList records = m_nav->GetCurRangeList(level);
        dlg.AddRecords(records);
        TFVNav::FreeRangeList(records);
        QApplication::restoreOverrideCursor();
        if (dlg.exec() == QDialog::Accepted)
            FVDeleteRecords(*m_nav, level, dlg.SelectedIDs());
        NavAfterPost(dlNom);
    });
}

void TKorveltForm::RecordUmbenennen(TFVDataLevel level)
{
    guarded("RecordUmbenennen", [&] {
        switch (level) {
        case dlGroup: {
            TFVGroupNameDialog dlg(this);
            dlg.SetName(m_nav->GroupRec()->Name());
            if (dlg.exec() == QDialog::Accepted)
                FVRenameGroup(*m_nav, dlg.Name());
            break;
        }
        case dlComb: {
            TFVCombNameDialog dlg(this);
            dlg.SetName(m_nav->CombRec()->Name());
            if (dlg.exec() == QDialog::Accepted)
                FVRenameComb(*m_nav, dlg.Name());
            break;
        }
        case dlNom: {
            TFVNomDateDialog dlg(this);
            dlg.SetCombName(m_nav->CombRec()->DisplayName());
            dlg.SetDate(m_nav->NomRec()->Date());
            if (dlg.exec() == QDialog::Accepted)
                FVRedateNom(*m_nav, dlg.Date());
            break;
        }
        case dlAct: {
            TFVActDateDialog dlg(this);
            dlg.SetCombName(m_nav->CombRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            dlg.SetDateTime(m_nav->ActRec()->Date());
            if (dlg.exec() == QDialog::Accepted)
                FVRedateAct(*m_nav, dlg.DateTime());
            break;
        }
        case dlSingle: {
            TFVSingleNameDialog dlg(this);
            dlg.SetName(m_nav->SingleRec()->Name());
            dlg.SetDateTime(m_nav->SingleRec()->Date());
            if (dlg.exec() == QDialog::Accepted)
                FVRenameSingle(*m_nav, dlg.Name(), dlg.DateTime());
            break;
        }
        }
        NavOnDataChange(level);
    });
}

void TKorveltForm::Notizbearbeiten(TFVDataLevel level)
{
    guarded("Notizbearbeiten", [&] {
        TFVDataRecord *rec = m_nav->Record(level);
        if (!rec->IsValid())
            return;
        TFVNoteEditDialog dlg(this);
        dlg.SetTitle(subText(NoteTitle[level], NoteGerman[level], rec->DisplayName()));
        dlg.SetText(rec->NoteText());
        const int result = dlg.exec();
        if (result == QDialog::Accepted)
            FVSetNote(*m_nav, level, dlg.Text());
        else if (result == TFVNoteEditDialog::NoteDelete)
            FVSetNote(*m_nav, level, QString());
        else
            return;
        NavOnDataChange(level);
    });
}

// ---------------------------------------------------------------------------
// Menu commands

void TKorveltForm::BerechnungsoptionenClick()
{
    guarded("Berechnungsoptionen1Click", [&] {
        TFVCalcOptDialog dlg(this);
        // Film types may have been added, renamed or deleted.
        if (dlg.exec() == QDialog::Accepted)
            m_valuePages->TranslateFilmcombos();
        // The key points are read again at the next calculation, whatever
        // the dialog changed.
        LastKPointID = -1;
    });
}

void TKorveltForm::DarstellungsoptionenClick()
{
    guarded("Darstellungsoptionen1Click", [&] {
        TFVViewOptionsDialog dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        m_graphFeatures = {dlg.GraphFeature(0), dlg.GraphFeature(1), dlg.GraphFeature(2)};
        m_avgGraphs = dlg.Averaged();
        TFVTrendChart *chart = m_valuePages->TrendChart();
        chart->ReadGraphSettings();
        chart->FillChartGraphs(*m_nav);
        chart->LayoutCharts();
    });
}

void TKorveltForm::BezugswerteErmittelnClick()
{
    guarded("Button1Click", [&] {
        SaveNow();
        TFVNomCalcDialog dlg(this);
        dlg.SetSourceNav(m_nav.get());
        if (dlg.exec() == QDialog::Accepted) {
            m_nav->Refresh(dlNom);
            m_valuePages->SetNomValues();
        }
    });
}

void TKorveltForm::AllgemeineTabelleClick()
{
    guarded("AllgemeineTabelle1Click", [&] {
        SaveNow();
        if (!m_generalTable) {
            auto *table = new TFVGeneralTable(nullptr);
            table->setAttribute(Qt::WA_DeleteOnClose);
            m_generalTable = table;
        }
        m_generalTable->show();
        m_generalTable->raise();
        m_generalTable->activateWindow();
    });
}

void TKorveltForm::KurvenvergleichClick()
{
    guarded("Kurvenvergleich1Click", [&] {
        SaveNow();
        FVPrintCurves(this, m_actCurve, m_combCurve, m_singleCurve);
    });
}

void TKorveltForm::EinzelmessungClick()
{
    guarded("Einzelmessung1Click", [&] {
        SaveNow();
        FVPrintSingles(this, m_nav.get());
    });
}

void TKorveltForm::TabelleClick()
{
    guarded("Tabelle1Click", [&] {
        SaveNow();
        FVPrintTable(this, m_nav.get());
    });
}

void TKorveltForm::BerechnungDerBezugswerteClick()
{
    guarded("BerrechnungderBezugswerte1Click", [&] {
        SaveNow();
        TFVNomPrintChoice choice;
        if (FVPrintNomOptions(this, m_nav.get(), choice))
            FVPrintNomDoc(this, choice.NomID);
    });
}

void TKorveltForm::MonatsausdruckClick()
{
    guarded("Monatsausdruck1Click", [&] {
        SaveNow();
        FVExecPrintMonth(this, m_nav.get());
    });
}

void TKorveltForm::VerlaufsgrafikClick()
{
    guarded("Verlaufsgrafik1Click", [&] {
        SaveNow();
        FVExecPrintTrend(this, m_nav.get());
    });
}

void TKorveltForm::VollstaendigeDatenClick()
{
    guarded("VollstndigeDaten1Click", [&] {
        SaveNow();
        FVPrintFull(this, m_nav.get());
    });
}

void TKorveltForm::ReadGraphSettings()
{
    // TFVViewOptionsDialog keeps the choice; its defaults are features 0, 2
    // and 3 with averaged values.
    m_graphFeatures = {0, 2, 3};
    m_avgGraphs = true;
}

} // namespace Korv
