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
#include "mammolevels.h"
#include "varmeltglobals.h"
#include "vkconfig.h"
#include "vkcurve.h"
#include "vkcollections.h"
#include "vkcurvefloat.h"
#include "vkgrids.h"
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
#include "vkweeklywizard.h"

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
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Varm {

using namespace VKFormParts;

namespace {

// The strips' captions, as the form numbers its labels.
const char *const LabelNames[5] = {"Label1", "Label2", "Label3", "Label4", "Label5"};

} // namespace

// ---------------------------------------------------------------------------
// Navigation

void TVKMainForm::NavOnDataChange(TVKDataLevel level)
{
    // Brings the window in line with a new current record: the strip first, then the second
    // navigator and the start commands, then curves and overviews, and last the value pages. The
    // level hook casts a plain int to the enum, so values outside the five levels are turned away
    // before they reach the navigator.
    if (level < dlGroup || level > dlWeekly)
        return;
    // The records are used here without a null check; whether there is a real current record is
    // told by IsValid().
    TVKDataRecord *rec = m_nav->Record(level);
    m_levels->ShowCurrent(level);
    // The second navigator follows on the levels it lists from.
    if (level <= dlNom && rec->IsValid() && m_listNav->Record(level)->ID() != rec->ID())
        m_listNav->GotoID(level, rec->ID());
    // The tests are started under the current reference values only.
    const bool nomValid = m_nav->NomRec()->IsValid();
    // The buttons come from buildNavigator and the actions from buildMenus. The null checks let
    // this method run before either of them has done its work.
    for (QWidget *start : {m_dailyStart, m_weeklyStart})
        if (start)
            start->setEnabled(nomValid);
    for (QAction *action : {m_dailyAction, m_weeklyAction})
        if (action)
            action->setEnabled(nomValid);
    switch (level) {
    case dlMammo: {
        // The same two reference curves are used twice: as main curves on the unit's own page and
        // as comparison curves in the test frames.
        const TVKMammo *mammo = m_nav->MammoRec();
        // The unit's reference wedges are the tests' comparison curves.
        const QString title = RefCurveTitle();
        m_ref21Curve->SetStepData(mammo->Ref21(), title);
        m_ref10Curve->SetAlStepData(mammo->Ref10(), title);
        // Curve 0 is the former unit's reference and has to go first, or the frame would show the
        // wedges of both units.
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
        // A year grid left as it was would go on showing tests that belong to the former reference
        // values.
        RefreshWeeklyOverview();
        break;
    case dlDaily: {
        const TVKDaily *daily = m_nav->DailyRec();
        // The curve is set even for a record that is not valid, so the frame does not keep the
        // steps of the test shown before.
        m_dailyCurve->SetStepData(daily->FVSteps(), daily->DisplayName());
        m_dailyAlCurve->SetAlStepData(daily->AlSteps(), daily->DisplayName());
        FollowDailyValues();
        break;
    }
    case dlWeekly: {
        const TVKWeekly *weekly = m_nav->WeeklyRec();
        m_weeklyAlCurve->SetAlStepData(weekly->AlSteps(), weekly->DisplayName());
        // Without a valid test there is no date to mark, so the year grid keeps its former mark.
        if (weekly->IsValid() && m_weeklyOverview)
            m_weeklyOverview->SetCurrentDate(weekly->Date());
        break;
    }
    default:
        break;
    }
    // The value pages are built separately from the curve frames, so a change may arrive while
    // they do not exist yet. The strips and curves above are served all the same.
    if (m_valuePages) {
        switch (level) {
        case dlMammo:
            m_valuePages->SetFeatureLabels();
            m_valuePages->SetMammoValues();
            if (m_processorPage)
                m_processorPage->FillProcessors();
            // Refilling the processor list does not emit the combo box's activated signal, which
            // otherwise triggers this update, so it is called directly and after the list is
            // filled.
            m_valuePages->UpdateFVNomButton();
            break;
        case dlNom: m_valuePages->SetNomValues(); break;
        case dlDaily: m_valuePages->SetDailyValues(); break;
        case dlWeekly: m_valuePages->SetWeeklyValues(); break;
        default: break;
        }
    }
    // Done for every level and not just dlDaily, because a move to another unit or other reference
    // values can also leave the window without a current daily test.
    m_artefaktButton->setEnabled(m_nav->DailyRec()->IsValid());
    // Each inner tab control is paired with the record its pages show: [3] the unit, [1] the daily
    // test, [2] the weekly test. The main tabs in m_pages[0] are not part of the list.
    QlFirstPagesWithoutRecord({{m_pages[3], m_nav->MammoRec()->IsValid()},
                               {m_pages[1], m_nav->DailyRec()->IsValid()},
                               {m_pages[2], m_nav->WeeklyRec()->IsValid()}});
}

void TVKMainForm::PageShown(QWidget *shown)
{
    // Edits are saved when the user turns to a main test page or its overview, each kind by its
    // own flag. For example, typing a daily value and then choosing the overview tab saves first.
    // Turning to the measuring page itself, as an inner tab, saves nothing.
    if ((shown == m_dailyPage || shown == m_dailyViewPage) && m_dailyEdited)
        m_nav->SaveData(false);
    else if ((shown == m_weeklyPage || shown == m_weeklyViewPage) && m_weeklyEdited)
        m_nav->SaveData(false);
}

void TVKMainForm::FollowDailyValues()
{
    // Runs both when a daily test becomes current and, queued, after an edit. Without a valid
    // test, month collection or overview it leaves the grid as it is, including the marked date.
    const TVKDaily *daily = m_nav->DailyRec();
    if (!daily->IsValid() || !m_dailyMonth || !m_dailyOverview)
        return;
    // The month grid's copy of the test (or of its reference values) takes
    // what the pages hold; only a change is drawn again.
    const bool changed = m_dailyMonth->RefreshRecord(*daily) || m_dailyMonth->RefreshRecord(*m_nav->NomRec());
    // The date is set even when no value changed, because the user may just have moved to another
    // day of the same month.
    m_dailyOverview->SetCurrentDate(daily->Date());
    if (changed) {
        // The bounds depend on the values, so they are worked out before the repaint is requested.
        m_dailyOverview->RecalcBounds();
        m_dailyOverview->update();
    }
}

void TVKMainForm::FillFilmKinds()
{
    // buildPages calls this once the processor page exists; an earlier call has no effect.
    if (!m_processorPage)
        return;
    // Without a language cache, LC is null and language 1 is used.
    m_processorPage->SetFilmKinds(QlReadFilmKinds(QStringLiteral("QuilDB"), LC ? LC->Language() : 1));
}

void TVKMainForm::RefreshDailyOverview()
{
    // Reads the whole month anew, as is needed when tests are added, deleted or dated differently.
    // FollowDailyValues is the cheaper way for a single edited record. The order counts: data,
    // then bounds, then repaint. Both members are used without a check, so the pages must have
    // been built.
    m_dailyMonth->RefreshData(m_nav.get());
    m_dailyOverview->RecalcBounds();
    m_dailyOverview->update();
}

void TVKMainForm::RefreshWeeklyOverview()
{
    // The weekly counterpart works on the year's tests. update() only requests a repaint, which Qt
    // carries out later from the event loop, when data and bounds are both new.
    m_weeklyYear->RefreshData(m_nav.get());
    m_weeklyOverview->RecalcBounds();
    m_weeklyOverview->update();
}

// ---------------------------------------------------------------------------
// The levels as data: the strips' names, the record menus and the dialogs
// that name or date the records, with the checks their answers must pass.
// The shared window layer carries them out.

std::vector<TQlWindowLevel> TVKMainForm::LevelTable()
{
    // The entries are appended in level order and then addressed as levels[dlGroup] and so on, so
    // a level's number must equal its position, starting from 0. Each entry gets its dialog
    // functions below: make creates the dialog, fill preloads it, store takes over the answer and
    // after shows the result.
    std::vector<TQlWindowLevel> levels;
    for (int level = dlGroup; level <= dlWeekly; ++level) {
        levels.push_back(QlMammoWindowLevel(level));
        levels.back().labelName = LabelNames[level];
        // Gives the labels the tags 2 to 6, from dlGroup as 0 up to dlWeekly as 4.
        levels.back().labelTag = level + 2;
    }
    // These static casts check nothing at run time. They hold only as long as fill and store of a
    // level get the kind of dialog that its own make returned, so the functions have to be changed
    // together.
    const auto nameDialog = [](QDialog &d) -> TQlNameDialog & { return static_cast<TQlNameDialog &>(d); };
    const auto dateDialog = [](QDialog &d) -> TQlDateDialog & { return static_cast<TQlDateDialog &>(d); };

    // The one group: renamed, never made here.
    levels[dlGroup].dialog.make = [](QWidget *parent, bool create) -> std::unique_ptr<QDialog> {
        // A null pointer instead of a dialog refuses the creation. That is why fill and store of
        // this level can ignore their create flag.
        if (create)
            return nullptr;
        return std::make_unique<TVKGroupNameDialog>(parent);
    };
    levels[dlGroup].dialog.fill = [this, nameDialog](QDialog &d, bool) {
        nameDialog(d).SetName(m_nav->GroupRec()->Name());
    };
    levels[dlGroup].dialog.store = [this, nameDialog](QDialog &d, bool) {
        m_nav->GroupRec()->SetName(nameDialog(d).Name());
        // store returns the message for a refused answer; a plain QString() means that the answer
        // was accepted.
        return QString();
    };

    levels[dlMammo].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TVKMammoNameDialog(parent));
    };
    levels[dlMammo].dialog.fill = [this, nameDialog](QDialog &d, bool create) {
        // For a new unit the dialog keeps whatever it starts with, since the current unit's name
        // would be the wrong proposal.
        if (!create)
            nameDialog(d).SetName(m_nav->MammoRec()->Name());
    };
    levels[dlMammo].dialog.store = [this, nameDialog](QDialog &d, bool create) {
        if (!create) {
            m_nav->MammoRec()->SetName(nameDialog(d).Name());
            return QString();
        }
        // If no record can be made, the exception leaves before anything is set, so the name and
        // parent of the current unit stay untouched.
        if (!m_nav->NewRecord(dlMammo, true))
            throw QlException(QStringLiteral("No id for a new unit could be had."));
        // The new unit is put under the current group before it is saved, so that it is stored
        // with its parent. Only then does the navigator go to it by its ID.
        m_nav->MammoRec()->SetParentID(m_nav->GroupRec()->ID());
        m_nav->MammoRec()->SetName(nameDialog(d).Name());
        m_nav->SaveData(false);
        m_nav->GotoID(dlMammo, m_nav->MammoRec()->ID());
        return QString();
    };
    levels[dlMammo].dialog.after = [this](bool create) {
        if (!create)
            return;
        // A new unit is shown at once on its first inner page, "Anlage", where its values are
        // entered. Renaming leaves the user on the page where he is.
        m_pages[0]->setCurrentWidget(m_mammoPage);
        m_pages[3]->setCurrentIndex(0);
    };

    levels[dlNom].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TVKNomDateDialog(parent));
    };
    levels[dlNom].dialog.fill = [this, dateDialog](QDialog &d, bool create) {
        dateDialog(d).SetMammoName(m_nav->MammoRec()->DisplayName());
        // The old date is offered only for a change; a new set starts with the date the dialog
        // brings along.
        if (!create)
            dateDialog(d).SetDateTime(m_nav->NomRec()->Date());
    };
    levels[dlNom].dialog.store = [this, dateDialog](QDialog &d, bool create) {
        if (!create) {
            // Reference values take Date() from the dialog, whereas the tests below take
            // DateTime().
            m_nav->NomRec()->SetDate(dateDialog(d).Date());
            return QString();
        }
        // One set of reference values per day.
        if (!m_nav->NewNom(dateDialog(d).Date()))
            return VKLText(425, de("Für diesen Tag gibt es schon Bezugswerte. Es wurden keine neuen angelegt."));
        return QString();
    };
    levels[dlNom].dialog.after = [this](bool create) {
        if (create)
            m_pages[0]->setCurrentWidget(m_nomPage);
    };

    // The tests: one per day and per calendar week; they keep the time of
    // day too. A daily test names the processor that developed its film.
    for (int level : {dlDaily, dlWeekly}) {
        // The reference stays valid because nothing is appended to the vector any more. The
        // lambdas capture level by value, since they run long after this loop has ended.
        TQlLevelDialog &dialog = levels[size_t(level)].dialog;
        dialog.make = [level](QWidget *parent, bool) -> std::unique_ptr<QDialog> {
            if (level == dlDaily)
                return std::make_unique<TVKDailyDateDialog>(parent);
            return std::make_unique<TVKWeeklyDateDialog>(parent);
        };
        dialog.fill = [this, level, dateDialog](QDialog &d, bool create) {
            TQlDateDialog &dialog = dateDialog(d);
            dialog.SetMammoName(m_nav->MammoRec()->DisplayName());
            dialog.SetNomName(m_nav->NomRec()->DisplayName());
            if (!create)
                dialog.SetDateTime(level == dlDaily ? m_nav->DailyRec()->Date() : m_nav->WeeklyRec()->Date());
            // Only the daily dialog lists processors, so the cast that follows would be wrong for
            // a weekly test.
            if (level != dlDaily)
                return;
            auto &daily = static_cast<TVKDailyDateDialog &>(d);
            for (const auto &entw : m_nav->MammoRec()->EMList())
                daily.AddProcessor(entw->DisplayName(), entw->ID());
            // The list is filled first so that there is something to select from. A new test
            // proposes the unit's StdEntw(), an existing one shows the processor stored with it.
            daily.SelectProcessor(create ? m_nav->MammoRec()->StdEntw() : m_nav->DailyRec()->EntwMasch());
        };
        dialog.store = [this, level, dateDialog](QDialog &d, bool create) {
            const double when = dateDialog(d).DateTime();
            const int32_t processor = dateDialog(d).ProcessorID();
            if (create) {
                // The record is created for the bare day: 45000.75, which is 18:00 on day 45000,
                // is floored to 45000. The full time is set afterwards by SetDate(when).
                const bool made = level == dlDaily ? m_nav->NewDaily(dayOf(when), processor)
                                                   : m_nav->NewWeekly(dayOf(when));
                // Returning here matters: no new record became current, so the SetDate calls below
                // would change the date of the test that was current before.
                if (!made)
                    return VKLText(424, de("Für diesen Zeitraum gibt es schon eine Prüfung. Es wurde keine neue "
                                           "angelegt."));
            }
            if (level == dlDaily) {
                m_nav->DailyRec()->SetDate(when);
                // A new test already got its processor from NewDaily, so it is set only when an
                // existing one is edited.
                if (!create)
                    m_nav->DailyRec()->SetEntwMasch(processor);
            } else {
                m_nav->WeeklyRec()->SetDate(when);
            }
            return QString();
        };
        dialog.after = [this, level](bool create) {
            if (level == dlDaily) {
                // The overview is renewed for new and for changed tests alike, since a changed
                // date moves the test to another place in the grid.
                RefreshDailyOverview();
                if (create) {
                    // The main tab is chosen before the inner one. If either really changes, the
                    // handler connected in buildPages runs as it does for a click.
                    m_pages[0]->setCurrentWidget(m_dailyPage);
                    m_pages[1]->setCurrentWidget(m_dailyTestPage);
                } else {
                    NavOnDataChange(dlWeekly);
                }
                return;
            }
            // The year grid likewise follows every new or changed weekly test; only a new one also
            // brings its measuring page to the front.
            RefreshWeeklyOverview();
            if (create) {
                m_pages[0]->setCurrentWidget(m_weeklyPage);
                m_pages[2]->setCurrentWidget(m_weeklyTestPage);
            }
        };
    }
    return levels;
}

TQlLevelHooks TVKMainForm::LevelHooks()
{
    // The hooks give the shared level window what it needs from this module: texts, messages,
    // record lists and dialogs. Those that capture this form must not be called after it is gone.
    TQlLevelHooks hooks;
    hooks.text = [](int id, const QString &german) { return VKLText(id, german); };
    hooks.guard = [](const QString &where, const std::function<void()> &work) {
        // Does the same as guarded(), but takes the place as a QString and the work as a
        // std::function.
        QlGuarded(where, work, reportFailure);
    };
    hooks.error = [](const QString &text) { MdMessageDlg(text, mtError, QlMbSet(mbOK), 0); };
    // The base class is named in the call so that its version with a function for each record is
    // used, even if the derived navigator has one of the same name.
    hooks.rangeList = [this](int level) {
        // The units listed only show their names.
        return m_nav->TQlNavigator::GetCurRangeList(level, [level](TQlDataRecord &record) {
            if (level == dlMammo)
                record.SetDisplayOnly(true);
        });
    };
    // The level arrives as a plain int; NavOnDataChange itself rejects numbers outside its range.
    hooks.changed = [this](int level) { NavOnDataChange(TVKDataLevel(level)); };
    // Only deleted tests need their grid refilled here. For the other levels nothing is done in
    // this hook.
    hooks.afterDelete = [this](int level) {
        if (level == dlDaily)
            RefreshDailyOverview();
        else if (level == dlWeekly)
            RefreshWeeklyOverview();
    };
    hooks.deleteDialog = [](QWidget *parent) { return std::make_unique<TVKDeleteDialog>(parent); };
    hooks.noteDialog = [](QWidget *parent, bool artefakt) -> std::unique_ptr<TQlTextEditDialog> {
        // Both dialogs must derive from TVKTextEditDialog, because loadNote and storeNote cast to
        // it without asking which of them was made.
        if (artefakt)
            return std::make_unique<TVKArtefaktEditDialog>(parent);
        return std::make_unique<TVKNoteEditDialog>(parent);
    };
    // The title is the window's; the record's name heads the text.
    hooks.noteTitlePlace = TQlLevelHooks::ntWindowAndName;
    // Artefacts exist only for daily tests. This setting is what makes the casts to TVKDaily in
    // loadNote and storeNote valid, so it cannot be moved to another level alone.
    hooks.artefaktLevel = dlDaily;
    hooks.artefaktDe = "Notiz zur täglichen Prüfung vom {1}";
    hooks.loadNote = [](TQlTextEditDialog &dialog, int, TQlDataRecord &rec, bool artefakt) {
        const QString stored =
            artefakt ? static_cast<TVKDaily &>(rec).ArtefakteText() : static_cast<TVKDataRecord &>(rec).NoteText();
        // editorText turns the stored line ends into single ones and drops the last: "a\r\nb\r\n"
        // is shown as the two lines "a\nb".
        static_cast<TVKTextEditDialog &>(dialog).SetText(editorText(stored));
    };
    hooks.storeNote = [](int, TQlDataRecord &rec, const TQlTextEditDialog *dialog, bool artefakt) {
        // Without a dialog the text is empty, so the call clears the stored note or artefact text.
        const QString text = dialog ? static_cast<const TVKTextEditDialog *>(dialog)->Text() : QString();
        if (artefakt)
            static_cast<TVKDaily &>(rec).SetArtefakteText(text);
        else
            static_cast<TVKDataRecord &>(rec).SetNoteText(text);
    };
    return hooks;
}

void TVKMainForm::SetDisplayedFeature(int32_t value)
{
    // The two navigators hold separate records of the unit, so both get the choice; otherwise the
    // second one would go on with the former value.
    m_nav->MammoRec()->SetActFeat(value);
    m_listNav->MammoRec()->SetActFeat(value);
    // Where the row does not exist the choice lasts only while the window
    // is open.
    TVKNav::StoreActFeat(m_nav->dbName(), value);
    // This renews the unit's labels, values and curves, but the dlMammo branch does not touch the
    // reference values or the daily labels, which is why they follow separately.
    NavOnDataChange(dlMammo);
    // The reference values and the daily features show the chosen pair.
    m_valuePages->SetNomValues();
    m_valuePages->SetDailyLabels();
}

void TVKMainForm::PrintDailyClick()
{
    guarded("FormblattTglicheberprfung1Click", [this] {
        // Edits still pending are saved before the sheet is made. If saving fails with an
        // exception, guarded() reports it and nothing is printed.
        m_nav->SaveData(false);
        VKPrintDaily(this, m_nav.get());
    });
}

void TVKMainForm::PrintWeeklyClick()
{
    guarded("FormblattWchentlicheberprfung1Click", [this] {
        // The weekly sheet follows the same order, so what is printed does not run ahead of what
        // is stored.
        m_nav->SaveData(false);
        VKPrintWeekly(this, m_nav.get());
    });
}

void TVKMainForm::PrintNotesClick()
{
    guarded("Notizenchronologisch1Click", [this] {
        // Notes are saved first as well, before the navigator is handed over for the chronological
        // list.
        m_nav->SaveData(false);
        VKPrintNotes(this, m_nav.get());
    });
}

} // namespace Varm
