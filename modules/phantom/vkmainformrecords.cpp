// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkmainform.h"
#include "vkmainformparts.h"

#include "qldataset.h"
#include "qldockpanel.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkconfig.h"
#include "vkcurve.h"
#include "vkcurveal.h"
#include "vkcollections.h"
#include "vkcurvefloat.h"
#include "vkdailygrid.h"
#include "vkdailywizard.h"
#include "vkeditdialogs.h"
#include "vkexport.h"
#include "vkimport.h"
#include "vknewscandialog.h"
#include "vkprintdaily.h"
#include "vkprintnotes.h"
#include "vkprintweekly.h"
#include "vkprocessorpage.h"
#include "vkprocs.h"
#include "vktoldialogs.h"
#include "vkvaluepages.h"
#include "vkweeklygrid.h"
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
#include <QRegularExpression>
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

// ---------------------------------------------------------------------------
// Navigation

void TVKMainForm::NavOnDataChange(TVKDataLevel level)
{
    if (level < dlGroup || level > dlWeekly)
        return;
    TVKDataRecord *rec = m_nav->Record(level);
    m_rows[level].list->SetCurrent(rec->DisplayName(), rec->ID());
    // The second navigator follows on the levels it lists from.
    if (level <= dlNom && rec->IsValid() && m_listNav->Record(level)->ID() != rec->ID())
        m_listNav->GotoID(level, rec->ID());
    // The tests are started under the current reference values only.
    const bool nomValid = m_nav->NomRec()->IsValid();
    for (QWidget *start : {m_dailyStart, m_weeklyStart})
        if (start)
            start->setEnabled(nomValid);
    for (QAction *action : {m_dailyAction, m_weeklyAction})
        if (action)
            action->setEnabled(nomValid);
    switch (level) {
    case dlMammo: {
        const TVKMammo *mammo = m_nav->MammoRec();
        // The unit's reference wedges are the tests' comparison curves.
        const QString title = RefCurveTitle();
        m_ref21Curve->SetStepData(mammo->Ref21(), title);
        m_ref10Curve->SetAlStepData(mammo->Ref10(), title);
        m_dailyCurve->DeleteCurve(0);
        m_dailyCurve->AddCurve(mammo->Ref21(), title);
        m_dailyAlCurve->DeleteCurve(0);
        m_dailyAlCurve->AddCurve(mammo->Ref10(), title);
        m_weeklyAlCurve->DeleteCurve(0);
        m_weeklyAlCurve->AddCurve(mammo->Ref10(), title);
        break;
    }
    case dlNom:
        // The grids show the tests of the current reference values.
        RefreshDailyOverview();
        RefreshWeeklyOverview();
        break;
    case dlDaily: {
        const TVKDaily *daily = m_nav->DailyRec();
        m_dailyCurve->SetStepData(daily->FVSteps(), daily->DisplayName());
        m_dailyAlCurve->SetAlStepData(daily->AlSteps(), daily->DisplayName());
        FollowDailyValues();
        break;
    }
    case dlWeekly: {
        const TVKWeekly *weekly = m_nav->WeeklyRec();
        m_weeklyAlCurve->SetAlStepData(weekly->AlSteps(), weekly->DisplayName());
        if (weekly->IsValid() && m_weeklyOverview)
            m_weeklyOverview->SetCurrentDate(weekly->Date());
        break;
    }
    default:
        break;
    }
    if (m_valuePages) {
        switch (level) {
        case dlMammo:
            m_valuePages->SetFeatureLabels();
            m_valuePages->SetMammoValues();
            if (m_processorPage)
                m_processorPage->FillProcessors();
            m_valuePages->UpdateFVNomButton();
            break;
        case dlNom: m_valuePages->SetNomValues(); break;
        case dlDaily: m_valuePages->SetDailyValues(); break;
        case dlWeekly: m_valuePages->SetWeeklyValues(); break;
        default: break;
        }
    }
    m_artefaktButton->setEnabled(m_nav->DailyRec()->IsValid());
    // Pages of a level without a record fall back to their first page.
    if (!m_nav->MammoRec()->IsValid())
        m_pages[3]->setCurrentIndex(0);
    if (!m_nav->DailyRec()->IsValid())
        m_pages[1]->setCurrentIndex(0);
    if (!m_nav->WeeklyRec()->IsValid())
        m_pages[2]->setCurrentIndex(0);
}

void TVKMainForm::PageShown(QWidget *shown)
{
    if ((shown == m_dailyPage || shown == m_dailyViewPage) && m_dailyEdited)
        m_nav->SaveData(false);
    else if ((shown == m_weeklyPage || shown == m_weeklyViewPage) && m_weeklyEdited)
        m_nav->SaveData(false);
}

void TVKMainForm::NavigateClick(TVKDataLevel level, int button)
{
    guarded("NavigateClick", [&] { m_nav->Move(level, button); });
}

void TVKMainForm::FillList(TVKDataLevel level)
{
    m_nav->SaveData(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TVKRecordList records;
    try {
        records = m_nav->GetCurRangeList(level, false);
        TVKNavList *list = m_rows[level].list;
        const QSignalBlocker blocker(list);
        list->clear();
        const QIcon noteIcon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
        for (const TVKDataRecord *record : std::as_const(records)) {
            if (record->HasNote())
                list->addItem(noteIcon, record->DisplayName(), record->ID());
            else
                list->addItem(record->DisplayName(), record->ID());
        }
    } catch (...) {
        TVKNav::FreeRangeList(records);
        QApplication::restoreOverrideCursor();
        throw;
    }
    TVKNav::FreeRangeList(records);
    QApplication::restoreOverrideCursor();
}

void TVKMainForm::ListChosen(TVKDataLevel level, int32_t id)
{
    guarded("GroupListListClick", [&] { m_nav->GotoID(level, id); });
}

void TVKMainForm::BuildRecordMenu(TVKDataLevel level)
{
    m_navPopup->clear();
    for (const TMenuItem &entry : MenuItems[level]) {
        if (entry.command == mcSeparator) {
            m_navPopup->addSeparator();
            continue;
        }
        QAction *a = m_navPopup->addAction(VKLText(entry.tag, de(entry.german)));
        a->setProperty("tag", int(level));
        a->setProperty("textTag", entry.tag);
        a->setEnabled(entry.needs < 0 || m_nav->Record(TVKDataLevel(entry.needs))->IsValid());
        const TMenuCommand command = entry.command;
        connect(a, &QAction::triggered, this, [this, command, level] {
            switch (command) {
            case mcNew: RecordAnlegen(level); break;
            case mcDelete: RecordsLoeschen(level); break;
            case mcEdit: RecordUmbenennen(level); break;
            case mcNote: Notizbearbeiten(level); break;
            case mcArtefakt: Artefaktebearbeiten(); break;
            case mcSeparator: break;
            }
        });
    }
}

// ---------------------------------------------------------------------------
// Record commands

void TVKMainForm::RecordAnlegen(TVKDataLevel level)
{
    guarded("RecordAnlegen", [&] {
        switch (level) {
        case dlMammo: {
            TVKMammoNameDialog dlg(this);
            dlg.CreateMode = true;
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (!m_nav->NewRecord(dlMammo, true))
                throw QlException(QStringLiteral("No id for a new unit could be had."));
            m_nav->MammoRec()->SetParentID(m_nav->GroupRec()->ID());
            m_nav->MammoRec()->SetName(dlg.Name());
            m_nav->SaveData(false);
            m_nav->GotoID(dlMammo, m_nav->MammoRec()->ID());
            m_pages[0]->setCurrentWidget(m_mammoPage);
            m_pages[3]->setCurrentIndex(0);
            break;
        }
        case dlNom: {
            TVKNomDateDialog dlg(this);
            dlg.CreateMode = true;
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            if (dlg.exec() != QDialog::Accepted)
                return;
            if (!m_nav->NewNom(dlg.Date())) {
                showError(425, "Für diesen Tag gibt es schon Bezugswerte. Es wurden keine neuen angelegt.");
                return;
            }
            NavOnDataChange(dlNom);
            m_pages[0]->setCurrentWidget(m_nomPage);
            break;
        }
        case dlDaily: {
            TVKDailyDateDialog dlg(this);
            dlg.CreateMode = true;
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            for (const auto &entw : m_nav->MammoRec()->EMList())
                dlg.AddProcessor(entw->DisplayName(), entw->ID());
            dlg.SelectProcessor(m_nav->MammoRec()->StdEntw());
            if (dlg.exec() != QDialog::Accepted)
                return;
            const double when = dlg.DateTime();
            if (!m_nav->NewDaily(dayOf(when), dlg.ProcessorID())) {
                showError(424, "Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue angelegt.");
                return;
            }
            // The test keeps the time of day too.
            m_nav->DailyRec()->SetDate(when);
            m_nav->SaveData(false);
            NavOnDataChange(dlDaily);
            RefreshDailyOverview();
            m_pages[0]->setCurrentWidget(m_dailyPage);
            m_pages[1]->setCurrentWidget(m_dailyTestPage);
            break;
        }
        case dlWeekly: {
            TVKWeeklyDateDialog dlg(this);
            dlg.CreateMode = true;
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            if (dlg.exec() != QDialog::Accepted)
                return;
            const double when = dlg.DateTime();
            if (!m_nav->NewWeekly(dayOf(when))) {
                showError(424, "Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue angelegt.");
                return;
            }
            m_nav->WeeklyRec()->SetDate(when);
            m_nav->SaveData(false);
            NavOnDataChange(dlWeekly);
            RefreshWeeklyOverview();
            m_pages[0]->setCurrentWidget(m_weeklyPage);
            m_pages[2]->setCurrentWidget(m_weeklyTestPage);
            break;
        }
        default:
            return;   // the group is fixed in this window
        }
    });
}

void TVKMainForm::FollowDailyValues()
{
    const TVKDaily *daily = m_nav->DailyRec();
    if (!daily->IsValid() || !m_dailyMonth || !m_dailyOverview)
        return;
    // The month grid's copy of the test (or of its reference values) takes
    // what the pages hold; only a change is drawn again.
    const bool changed = m_dailyMonth->RefreshRecord(*daily) || m_dailyMonth->RefreshRecord(*m_nav->NomRec());
    m_dailyOverview->SetCurrentDate(daily->Date());
    if (changed) {
        m_dailyOverview->RecalcBounds();
        m_dailyOverview->update();
    }
}

void TVKMainForm::FillFilmKinds()
{
    if (!m_processorPage)
        return;
    m_processorPage->SetFilmKinds(QlReadFilmKinds(QStringLiteral("QuilDB"), LC ? LC->Language() : 1));
}

void TVKMainForm::RefreshDailyOverview()
{
    m_dailyMonth->RefreshData(m_nav.get());
    m_dailyOverview->RecalcBounds();
    m_dailyOverview->update();
}

void TVKMainForm::RefreshWeeklyOverview()
{
    m_weeklyYear->RefreshData(m_nav.get());
    m_weeklyOverview->RecalcBounds();
    m_weeklyOverview->update();
}

QString TVKMainForm::DeleteCaption(TVKDataLevel level) const
{
    return VKLText(DeleteTitle[level], de(DeleteGerman[level]));
}

void TVKMainForm::RecordsLoeschen(TVKDataLevel level)
{
    guarded("RecordsLoeschen", [&] {
        TVKDeleteDialog dlg(this);
        dlg.setWindowTitle(DeleteCaption(level));
        TVKRecordList records = m_nav->GetCurRangeList(level, false);
        for (const TVKDataRecord *record : std::as_const(records))
            dlg.AddItem(record->DisplayName(), record->ID());
        TVKNav::FreeRangeList(records);
        if (dlg.exec() == QDialog::Accepted) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            for (int32_t id : dlg.SelectedIDs()) {
                m_nav->DeleteRecord(level, id);
                if (level == dlDaily)
                    RefreshDailyOverview();
                else if (level == dlWeekly)
                    RefreshWeeklyOverview();
            }
            QApplication::restoreOverrideCursor();
        }
        // Also after Cancel: another window may have changed the level.
        m_nav->Refresh(level);
    });
}

void TVKMainForm::RecordUmbenennen(TVKDataLevel level)
{
    guarded("RecordUmbenennen", [&] {
        switch (level) {
        case dlGroup: {
            TVKGroupNameDialog dlg(this);
            dlg.SetName(m_nav->GroupRec()->Name());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->GroupRec()->SetName(dlg.Name());
            break;
        }
        case dlMammo: {
            TVKMammoNameDialog dlg(this);
            dlg.SetName(m_nav->MammoRec()->Name());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->MammoRec()->SetName(dlg.Name());
            break;
        }
        case dlNom: {
            TVKNomDateDialog dlg(this);
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetDate(m_nav->NomRec()->Date());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->NomRec()->SetDate(dlg.Date());
            break;
        }
        case dlDaily: {
            TVKDailyDateDialog dlg(this);
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            dlg.SetDateTime(m_nav->DailyRec()->Date());
            for (const auto &entw : m_nav->MammoRec()->EMList())
                dlg.AddProcessor(entw->DisplayName(), entw->ID());
            dlg.SelectProcessor(m_nav->DailyRec()->EntwMasch());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->DailyRec()->SetDate(dlg.DateTime());
            m_nav->DailyRec()->SetEntwMasch(dlg.ProcessorID());
            break;
        }
        case dlWeekly: {
            TVKWeeklyDateDialog dlg(this);
            dlg.SetMammoName(m_nav->MammoRec()->DisplayName());
            dlg.SetNomName(m_nav->NomRec()->DisplayName());
            dlg.SetDateTime(m_nav->WeeklyRec()->Date());
            if (dlg.exec() != QDialog::Accepted)
                return;
            m_nav->WeeklyRec()->SetDate(dlg.DateTime());
            break;
        }
        default:
            return;
        }
        m_nav->SaveData(false);
        NavOnDataChange(level);
        if (level == dlDaily) {
            RefreshDailyOverview();
            NavOnDataChange(dlWeekly);
        } else if (level == dlWeekly) {
            RefreshWeeklyOverview();
        }
    });
}

void TVKMainForm::Notizbearbeiten(TVKDataLevel level)
{
    guarded("Notizbearbeiten", [&] {
        TVKDataRecord *rec = m_nav->Record(level);
        if (!rec || !rec->IsValid())
            return;
        TVKNoteEditDialog dlg(this);
        dlg.setWindowTitle(subText(NoteTitle[level], NoteGerman[level], rec->DisplayName()));
        dlg.SetHeading(rec->DisplayName());
        dlg.SetText(editorText(rec->NoteText()));
        const int result = dlg.exec();
        if (result == QDialog::Accepted) {
            rec->SetNoteText(dlg.Text());
            m_nav->SaveData(false);
        } else if (result == VKResultNo) {
            // Written by the next autosave, as every other edit.
            rec->SetNoteText(QString());
        } else {
            return;
        }
        NavOnDataChange(level);
    });
}

void TVKMainForm::Artefaktebearbeiten()
{
    guarded("Artefaktebearbeiten", [&] {
        TVKDaily *daily = m_nav->DailyRec();
        if (!daily->IsValid())
            return;
        TVKArtefaktEditDialog dlg(this);
        dlg.setWindowTitle(subText(322, NoteGerman[dlDaily], daily->DisplayName()));
        dlg.SetHeading(daily->DisplayName());
        dlg.SetText(editorText(daily->ArtefakteText()));
        const int result = dlg.exec();
        if (result == QDialog::Accepted)
            daily->SetArtefakteText(dlg.Text());
        else if (result == VKResultNo)
            daily->SetArtefakteText(QString());
        else
            return;
        // No save here: the autosave writes it.
        NavOnDataChange(dlDaily);
    });
}

void TVKMainForm::SetDisplayedFeature(int32_t value)
{
    m_nav->MammoRec()->SetActFeat(value);
    m_listNav->MammoRec()->SetActFeat(value);
    // Where the row does not exist the choice lasts only while the window
    // is open.
    TVKNav::StoreActFeat(m_nav->dbName(), value);
    NavOnDataChange(dlMammo);
    // The reference values and the daily features show the chosen pair.
    m_valuePages->SetNomValues();
    m_valuePages->SetDailyLabels();
}

void TVKMainForm::PrintDailyClick()
{
    guarded("FormblattTglicheberprfung1Click", [this] {
        m_nav->SaveData(false);
        VKPrintDaily(this, m_nav.get());
    });
}

void TVKMainForm::PrintWeeklyClick()
{
    guarded("FormblattWchentlicheberprfung1Click", [this] {
        m_nav->SaveData(false);
        VKPrintWeekly(this, m_nav.get());
    });
}

void TVKMainForm::PrintNotesClick()
{
    guarded("Notizenchronologisch1Click", [this] {
        m_nav->SaveData(false);
        VKPrintNotes(this, m_nav.get());
    });
}

} // namespace Varm
