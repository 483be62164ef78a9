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
    m_levels->ShowCurrent(level);
    // The value pages can be showing a navigator other than this window's. They are then left
    // alone, because filling them here would mix in values of a different record. The strips and
    // curves follow m_nav in either case.
    if (m_valuePages->Nav() == m_nav.get()) {
        switch (level) {
        case dlComb: m_valuePages->SetCombValues(); break;
        case dlNom: m_valuePages->SetNomValues(); break;
        case dlAct: m_valuePages->SetActValues(); break;
        case dlSingle: m_valuePages->SetSingleValues(); break;
        // A change of the group has no values to fill at this point; it still goes on to the
        // curves and commands below.
        default: break;
        }
    }
    // The commands come last in this order and read the validity of the records from the
    // navigator, not from the level, so a change on one level can also switch entries that belong
    // to another.
    ShowCurves(level);
    UpdateCommands();
}

void TKorveltForm::ShowCurves(TFVDataLevel level)
{
    auto show = [level](TStufenKurveFrame *frame, const TFVDataRecord *rec, const TFVSteps &steps) {
        if (!frame)
            return;
        // An invalid record gets empty steps, an empty name and the ID -1, so that the curve of
        // the record shown before does not stay on the screen.
        if (rec->IsValid())
            frame->SetStepData(steps, rec->DisplayName(), level, rec->ID());
        else
            frame->SetStepData(TFVSteps(), QString(), level, -1);
    };
    switch (level) {
    // The configuration draws the steps of Compar(), the two measurements draw their own Steps().
    // These arguments are evaluated before the lambda tests the frame and IsValid(), so the
    // navigator must hand out a record object even when no record is current.
    case dlComb: show(m_combCurve, m_nav->CombRec(), m_nav->CombRec()->Compar()); break;
    case dlAct: show(m_actCurve, m_nav->ActRec(), m_nav->ActRec()->Steps()); break;
    case dlSingle: show(m_singleCurve, m_nav->SingleRec(), m_nav->SingleRec()->Steps()); break;
    default: break;
    }
}

void TKorveltForm::UpdateCommands()
{
    // m_printMenu starts as null, and each data change ends up here, so a change reported before
    // the menu is built stops at this test.
    if (!m_printMenu)
        return;
    const bool comb = m_nav->CombRec()->IsValid();
    const bool nom = m_nav->NomRec()->IsValid();
    const bool act = m_nav->ActRec()->IsValid();
    const bool single = m_nav->SingleRec()->IsValid();
    auto enable = [this](const char *name, bool on) {
        // The action is found by its object name, which must match letter for letter, including
        // the unusual spellings below. A name without an action is passed over silently and that
        // entry then keeps its last state.
        if (auto *a = m_printMenu->findChild<QAction *>(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    // One of the three curves is enough for a comparison. With a valid single measurement and
    // nothing else, for example, this entry and the next one are enabled and the other five are
    // disabled.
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
        // The delete hook in LevelHooks calls this method with dlNom whatever level the records
        // were deleted from, just to get past the test above. Writing a group, a configuration or
        // a single measurement leaves the charts as they are.
        m_valuePages->TrendChart()->FillChartGraphs(*m_nav);
        m_valuePages->TrendChart()->update();
    }
}

// ---------------------------------------------------------------------------
// The levels as data: the strips' names, the record menus and the dialogs
// that name or date the records. The shared window layer carries them out;
// the module's record procedures (fvprocs) store.

std::vector<TQlWindowLevel> TKorveltForm::LevelTable()
{
    using C = TQlRecordCommand;
    std::vector<TQlWindowLevel> levels;
    // The rows are appended in the order of the levels and reached further down by levels[dlComb]
    // and the like. That holds only while dlGroup is 0 and the levels follow each other without
    // gaps; the text tables are indexed the same way.
    for (int level = dlGroup; level <= dlSingle; ++level) {
        TQlWindowLevel row;
        row.level = level;
        row.prefix = LevelPrefix[level];
        row.listName = ListName[level];
        row.labelName = LabelName[level];
        row.labelTag = LabelTag[level];
        row.labelDe = LabelText[level];
        const TMenuRow &menu = MenuRows[level];
        // The four entries of the menu table take positions 0, 1, 3 and 5, with empty entries at 2
        // and 4. From the edit command on, table index and menu position therefore differ: Edit is
        // index 2 but position 3.
        row.menu = {{C::New, menu.tags[0], menu.german[0], menu.needs[0]},
                    {C::Delete, menu.tags[1], menu.german[1], menu.needs[1]},
                    {},
                    {C::Edit, menu.tags[2], menu.german[2], menu.needs[2]},
                    {},
                    {C::Note, menu.tags[3], menu.german[3], menu.needs[3]}};
        row.deleteTitle = DeleteTitle[level];
        row.deleteDe = DeleteGerman[level];
        row.noteTitle = NoteTitle[level];
        row.noteDe = NoteGerman[level];
        levels.push_back(std::move(row));
    }
    // Every group can be reached from the group strip (an import may bring
    // new ones beside "Quillane"); groups themselves are not made or
    // removed here, so the strip has no record menu.
    levels[dlGroup].noMenu = true;

    // The casts are unchecked. They hold because fill and store receive the dialog that make built
    // for the same level, so a change of the dialog class in make must keep the matching base
    // class.
    const auto nameDialog = [](QDialog &d) -> TQlNameDialog & { return static_cast<TQlNameDialog &>(d); };
    const auto dateDialog = [](QDialog &d) -> TQlDateDialog & { return static_cast<TQlDateDialog &>(d); };
    // A new record's page comes forward once it is made.
    const auto madeShows = [this](bool made, QWidget *page) {
        // When no record was made the page in front stays where it is. The result is an empty
        // string in both cases.
        if (made)
            m_pages1->setCurrentWidget(page);
        return QString();
    };

    // There is no dialog for a new group, so create answers null and fill and store can ignore
    // their flag. The return type is spelled out because the two returns have different types.
    levels[dlGroup].dialog.make = [](QWidget *parent, bool create) -> std::unique_ptr<QDialog> {
        if (create)
            return nullptr;
        return std::make_unique<TFVGroupNameDialog>(parent);
    };
    levels[dlGroup].dialog.fill = [this, nameDialog](QDialog &d, bool) {
        nameDialog(d).SetName(m_nav->GroupRec()->Name());
    };
    levels[dlGroup].dialog.store = [this, nameDialog](QDialog &d, bool) {
        FVRenameGroup(*m_nav, nameDialog(d).Name());
        return QString();
    };

    levels[dlComb].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TFVCombNameDialog(parent));
    };
    // For a new configuration the name field stays as the dialog set it up; a rename starts from
    // the present name.
    levels[dlComb].dialog.fill = [this, nameDialog](QDialog &d, bool create) {
        if (!create)
            nameDialog(d).SetName(m_nav->CombRec()->Name());
    };
    levels[dlComb].dialog.store = [this, nameDialog, madeShows](QDialog &d, bool create) {
        if (create)
            return madeShows(FVNewComb(*m_nav, nameDialog(d).Name(), today()), m_valuePages->CombPage());
        FVRenameComb(*m_nav, nameDialog(d).Name());
        return QString();
    };

    levels[dlNom].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TFVNomDateDialog(parent));
    };
    // The configuration's name is set for new and existing reference values alike, the date only
    // for existing ones.
    levels[dlNom].dialog.fill = [this, dateDialog](QDialog &d, bool create) {
        dateDialog(d).SetMammoName(m_nav->CombRec()->DisplayName());
        if (!create)
            dateDialog(d).SetDateTime(m_nav->NomRec()->Date());
    };
    // Reference values take the dialog's Date(), whereas the measurements below take DateTime().
    levels[dlNom].dialog.store = [this, dateDialog, madeShows](QDialog &d, bool create) {
        if (create)
            return madeShows(FVNewNom(*m_nav, dateDialog(d).Date(), today()), m_valuePages->NomPage());
        FVRedateNom(*m_nav, dateDialog(d).Date());
        return QString();
    };

    levels[dlAct].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TFVActDateDialog(parent));
    };
    levels[dlAct].dialog.fill = [this, dateDialog](QDialog &d, bool create) {
        dateDialog(d).SetMammoName(m_nav->CombRec()->DisplayName());
        dateDialog(d).SetNomName(m_nav->NomRec()->DisplayName());
        if (!create)
            dateDialog(d).SetDateTime(m_nav->ActRec()->Date());
    };
    levels[dlAct].dialog.store = [this, dateDialog, madeShows](QDialog &d, bool create) {
        if (create)
            return madeShows(FVNewAct(*m_nav, dateDialog(d).DateTime()), m_valuePages->ActPage());
        FVRedateAct(*m_nav, dateDialog(d).DateTime());
        return QString();
    };

    levels[dlSingle].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TFVSingleNameDialog(parent));
    };
    levels[dlSingle].dialog.fill = [this](QDialog &d, bool create) {
        auto &dialog = static_cast<TFVSingleNameDialog &>(d);
        // The dialog is told first whether the record is new. A new one gets a proposed name and
        // keeps the dialog's own date; an existing one brings both of its values along.
        dialog.SetIsNew(create);
        if (create) {
            dialog.SetName(FVLText(339, de("Einzelmessung")));
            return;
        }
        dialog.SetName(m_nav->SingleRec()->Name());
        dialog.SetDateTime(m_nav->SingleRec()->Date());
    };
    levels[dlSingle].dialog.store = [this, madeShows](QDialog &d, bool create) {
        auto &dialog = static_cast<TFVSingleNameDialog &>(d);
        if (create)
            return madeShows(FVNewSingle(*m_nav, dialog.Name(), dialog.DateTime()), m_valuePages->SinglePage());
        // Name and date are changed together here, while the levels above change just one of the
        // two.
        FVRenameSingle(*m_nav, dialog.Name(), dialog.DateTime());
        return QString();
    };
    // The lambdas read m_nav, m_valuePages and m_pages1 when they are called, not while the table
    // is built. They hold this, so they must not be called after the window is gone.
    return levels;
}

TQlLevelHooks TKorveltForm::LevelHooks()
{
    TQlLevelHooks hooks;
    hooks.text = [](int id, const QString &german) { return FVLText(id, german); };
    hooks.guard = [](const QString &where, const std::function<void()> &work) {
        QlGuarded(where, work, reportFailure);
    };
    // The window layer knows levels as plain numbers; they are cast back here and the change takes
    // the same path as any other through NavOnDataChange.
    hooks.changed = [this](int level) { NavOnDataChange(TFVDataLevel(level)); };
    hooks.deleteRecords = [this](int level, const QList<int32_t> &ids) {
        FVDeleteRecords(*m_nav, TFVDataLevel(level), ids);
    };
    // The trend charts follow what is left.
    hooks.afterDelete = [this](int) { NavAfterPost(dlNom); };
    hooks.deleteDialog = [](QWidget *parent) { return std::make_unique<TFVDeleteDialog>(parent); };
    hooks.noteDialog = [](QWidget *parent, bool) { return std::make_unique<TFVNoteEditDialog>(parent); };
    // The title is the window's, with the name appended where the text
    // has no place for it.
    hooks.noteTitlePlace = TQlLevelHooks::ntWindow;
    hooks.noteTitleAppendsName = true;
    // The stored note ends every line with CR LF: the record's line split
    // gives back the typed lines, with no empty line added below them. The
    // editor's lines go in as they are, so an empty last line is kept too.
    hooks.loadNote = [](TQlTextEditDialog &dialog, int, TQlDataRecord &rec, bool) {
        // A stored note of A, CR LF, B, CR LF thus opens as the two lines A and B.
        dialog.SetLines(TQlDataRecord::SplitLines(rec.NoteText()));
    };
    hooks.storeNote = [this](int level, TQlDataRecord &, const TQlTextEditDialog *dialog, bool) {
        // Without a dialog an empty list is stored as the note. The record is addressed through
        // the navigator and the level, so the record parameter is not needed.
        FVSetNote(*m_nav, TFVDataLevel(level), dialog ? dialog->Lines() : QStringList());
    };
    return hooks;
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
        // Cancel leaves the features, the averaging and the charts untouched.
        if (dlg.exec() != QDialog::Accepted)
            return;
        m_graphFeatures = {dlg.GraphFeature(0), dlg.GraphFeature(1), dlg.GraphFeature(2)};
        m_avgGraphs = dlg.Averaged();
        TFVTrendChart *chart = m_valuePages->TrendChart();
        // The chart reads the settings itself instead of being handed the two members above. This
        // comes before the filling, so that the graphs are built with the new choice, and the
        // layout follows once they are filled.
        chart->ReadGraphSettings();
        chart->FillChartGraphs(*m_nav);
        chart->LayoutCharts();
    });
}

void TKorveltForm::BezugswerteErmittelnClick()
{
    guarded("Button1Click", [&] {
        // SaveNow throws on failure, so the dialog does not open while changes are still unsaved.
        // The printouts below rely on the same order.
        SaveNow();
        TFVNomCalcDialog dlg(this);
        dlg.SetSourceNav(m_nav.get());
        if (dlg.exec() == QDialog::Accepted) {
            // The navigator is refreshed before the page is filled; the other way round the page
            // would show the values from before the calculation.
            m_nav->Refresh(dlNom);
            m_valuePages->SetNomValues();
        }
    });
}

void TKorveltForm::AllgemeineTabelleClick()
{
    guarded("AllgemeineTabelle1Click", [&] {
        SaveNow();
        // The table deletes itself on closing, which sets the QPointer to null, and the next call
        // builds a new one. While it is open, a further call just brings the same window to the
        // front. It has no parent, so this window does not own it.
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
        // The comparison is given the three curve frames and not the navigator, so its data are
        // those that ShowCurves last put there.
        FVPrintCurves(this, m_actCurve, m_combCurve, m_singleCurve);
    });
}

void TKorveltForm::EinzelmessungClick()
{
    guarded("Einzelmessung1Click", [&] {
        SaveNow();
        // The navigator is lent as a plain pointer; m_nav remains its owner, here and in the other
        // printouts.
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
        // The document is printed for the ID in choice, which is used only after the options were
        // confirmed.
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
    // These are starting values for the window's own copies; DarstellungsoptionenClick replaces
    // both after OK.
    m_avgGraphs = true;
}

} // namespace Korv
