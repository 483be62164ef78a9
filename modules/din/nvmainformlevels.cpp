// SPDX-License-Identifier: LicenseRef-Proprietary
// The window's levels as data: what each strip is called, what its record
// menu offers and which dialog names or dates its records, with the checks
// the dialog's answer must pass. The shared window layer carries them out.
#include "nvmainform.h"

#include "mammolevels.h"
#include "normeltglobals.h"
#include "nvdialogs.h"
#include "nvprocs.h"
#include "qlmodulelangcache.h"
#include "qlmoduleprocs.h"

#include <QTabWidget>

#include <cmath>

namespace Norv {

namespace {

// Messages the module's texts have no number for, in both languages.
QString NoIdText()
{
    // Returned by the unit level's store when NewRecord fails, before a parent or name has been
    // set.
    return QStringLiteral("Es konnte keine neue Nummer vergeben werden; es wurde nichts angelegt.\n\n"
                          "No new number could be had; nothing was created.");
}

// Answer of the daily level's check, for a new test as well as a changed one, because that check
// ignores its create flag.
QString NoProcessorText()
{
    return QStringLiteral("Es ist keine Entwicklungsmaschine gewählt; die Prüfung wurde nicht gespeichert.\n\n"
                          "No film processor is chosen; the test was not stored.");
}

// The time of day of a day number.
double timeOfDay(double dateTime)
{
    // Subtracting the floor keeps the result at 0 or above and below 1, even for negative day
    // numbers: 45000.75 gives 0.75, and -1.25 gives 0.75 as well.
    return dateTime - std::floor(dateTime);
}

// The strips' captions are named after their level.
const char *const LabelNames[6] = {"GrpLabel", "MammoLabel", "NomLabel", "DailyLabel", "WeeklyLabel", "MonthlyLabel"};

} // namespace

// Lists the processors of the current unit by display name, with their IDs as keys. The selection
// comes after the loop because the entry has to be in the list before it can be chosen.
void TNorvMainForm::FillProcessors(TQlDateDialog &dialog, int32_t selectId) const
{
    for (const auto &em : m_nav->MammoRec()->EMList())
        dialog.AddProcessor(em->DisplayName(), em->ID());
    dialog.SelectProcessor(selectId);
}

// The lambdas capture the window and look up the current record when they are called, not when the
// table is built, so they follow the navigation but must not outlive the window. A store or check
// answers with an empty string on success and with the message for the user otherwise.
std::vector<TQlWindowLevel> TNorvMainForm::LevelTable()
{
    std::vector<TQlWindowLevel> levels;
    for (int level = dlGroup; level <= dlMonthly; ++level) {
        // Entries are pushed in level order, so that a level's constant is also its index in the
        // vector and in LabelNames. The assignments below, such as levels[dlNom], rely on this.
        levels.push_back(QlMammoWindowLevel(level));
        levels.back().labelName = LabelNames[level];
    }

    // The one group: renamed, never made here.
    levels[dlGroup].dialog.make = [](QWidget *parent, bool create) -> std::unique_ptr<QDialog> {
        // No dialog for a new group, so the fill and store below can ignore their create flag.
        if (create)
            return nullptr;
        return std::make_unique<TNorvGroupNameDialog>(parent);
    };
    levels[dlGroup].dialog.fill = [this](QDialog &d, bool) {
        static_cast<TQlNameDialog &>(d).SetName(m_nav->GroupRec()->Name());
    };
    levels[dlGroup].dialog.store = [this](QDialog &d, bool) {
        m_nav->GroupRec()->SetName(static_cast<TQlNameDialog &>(d).Name());
        return QString();
    };

    levels[dlMammo].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TNorvMammoNameDialog(parent));
    };
    levels[dlMammo].dialog.fill = [this](QDialog &d, bool create) {
        if (!create)
            static_cast<TQlNameDialog &>(d).SetName(m_nav->MammoRec()->Name());
    };
    levels[dlMammo].dialog.store = [this](QDialog &d, bool create) {
        const QString name = static_cast<TQlNameDialog &>(d).Name();
        if (!create) {
            m_nav->MammoRec()->SetName(name);
            return QString();
        }
        // After success MammoRec() is taken to be the new unit, so the parent and name set next go
        // to it. On failure the function returns before touching the record that is still current.
        if (!m_nav->NewRecord(dlMammo, true))
            return NoIdText();
        m_nav->MammoRec()->SetParentID(m_nav->GroupRec()->ID());
        m_nav->MammoRec()->SetName(name);
        // The new unit is written with its parent and name before ReadRecData reads the level
        // again. In the other order the read would come before these values were stored.
        m_nav->SaveData(false);
        m_nav->ReadRecData(dlMammo);
        return QString();
    };
    levels[dlMammo].dialog.after = [this](bool create) {
        if (!create)
            return;
        m_pages[0]->setCurrentIndex(4);
        m_pages[3]->setCurrentIndex(0);
    };

    levels[dlNom].dialog.make = [](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TNorvNomDateDialog(parent));
    };
    levels[dlNom].dialog.fill = [this](QDialog &d, bool create) {
        auto &dialog = static_cast<TQlDateDialog &>(d);
        dialog.SetMammoName(m_nav->MammoRec()->DisplayName());
        if (!create)
            dialog.SetDateTime(m_nav->NomRec()->Date());
    };
    // Creating and redating share the final SetDate. A refused NewNom returns text 425 first, so
    // neither the parent nor the date of the current record changes.
    levels[dlNom].dialog.store = [this](QDialog &d, bool create) {
        const double date = static_cast<TQlDateDialog &>(d).Date();
        if (create) {
            // One set of reference values per day.
            if (!m_nav->NewNom(date))
                return GetLText(425);
            m_nav->NomRec()->SetParentID(m_nav->MammoRec()->ID());
        }
        m_nav->NomRec()->SetDate(date);
        return QString();
    };
    levels[dlNom].dialog.after = [this](bool create) {
        if (!create)
            return;
        m_pages[0]->setCurrentIndex(3);
        m_pages[5]->setCurrentIndex(0);
    };

    // The tests: one per day, calendar week and month; a daily test is
    // bound to the processor that developed its film.
    for (int level : {dlDaily, dlWeekly, dlMonthly}) {
        // The reference stays valid because the vector no longer grows. The lambdas below capture
        // level by value, since the loop variable is gone by the time they run.
        TQlLevelDialog &dialog = levels[size_t(level)].dialog;
        dialog.make = [level](QWidget *parent, bool) -> std::unique_ptr<QDialog> {
            if (level == dlDaily)
                return std::make_unique<TNorvDailyDateDialog>(parent);
            if (level == dlWeekly)
                return std::make_unique<TNorvWeeklyDateDialog>(parent);
            return std::make_unique<TNorvMonthlyDateDialog>(parent);
        };
        dialog.fill = [this, level](QDialog &d, bool create) {
            auto &dialog = static_cast<TQlDateDialog &>(d);
            dialog.SetMammoName(m_nav->MammoRec()->DisplayName());
            dialog.SetNomName(m_nav->NomRec()->DisplayName());
            // A new daily test starts with the unit's StdEntw() processor, an existing one with
            // the processor it was stored with.
            if (level == dlDaily)
                FillProcessors(dialog, create ? m_nav->MammoRec()->StdEntw() : m_nav->DailyRec()->EntwMasch());
            // A new test keeps the date that the dialog itself starts with.
            if (create)
                return;
            if (level == dlDaily)
                dialog.SetDateTime(m_nav->DailyRec()->Date());
            else if (level == dlWeekly)
                dialog.SetDateTime(m_nav->WeeklyRec()->Date());
            else
                dialog.SetDateTime(m_nav->MonthlyRec()->Date());
        };
        // Only daily tests carry a processor, so the other two levels get no check. An ID of -1
        // means that none is chosen.
        if (level == dlDaily)
            dialog.check = [](QDialog &d, bool) {
                return static_cast<TQlDateDialog &>(d).ProcessorID() == -1 ? NoProcessorText() : QString();
            };
        dialog.store = [this, level](QDialog &d, bool create) {
            auto &dialog = static_cast<TQlDateDialog &>(d);
            const double day = dialog.Date();
            // The day comes from Date() and only the fraction from DateTime(): 45000 and 45000.75
            // give 45000.75. The New... calls below get the day alone, while the record keeps the
            // time too.
            const double dateTime = day + timeOfDay(dialog.DateTime());
            const int32_t processor = dialog.ProcessorID();
            if (create) {
                bool made = false;
                if (level == dlDaily)
                    made = m_nav->NewDaily(day, processor);
                else if (level == dlWeekly)
                    made = m_nav->NewWeekly(day);
                else
                    made = m_nav->NewMonthly(day);
                // Leaves before any setter runs, so a refused day does not alter the test that is
                // still current.
                if (!made)
                    return GetLText(424);
                // Current(level) is the test just made; it is attached to the current set of
                // reference values.
                Current(level)->SetParentID(m_nav->NomRec()->ID());
            }
            // Reached for new and changed tests alike, so editing a daily test can also move it to
            // another processor.
            if (level == dlDaily) {
                m_nav->DailyRec()->SetDate(dateTime);
                m_nav->DailyRec()->SetEntwMasch(processor);
            } else if (level == dlWeekly) {
                m_nav->WeeklyRec()->SetDate(dateTime);
            } else {
                m_nav->MonthlyRec()->SetDate(dateTime);
            }
            return QString();
        };
        dialog.after = [this, level](bool create) {
            if (!create) {
                // The weekly strip and pages show the daily tests' dates too.
                if (level == dlDaily)
                    NavOnDataChange(dlWeekly);
                return;
            }
            // Brings the new test into view: a monthly test selects index 2 of m_pages[0] and then
            // the first page of m_pages[4].
            m_pages[0]->setCurrentIndex(level == dlDaily ? 0 : level == dlWeekly ? 1 : 2);
            m_pages[level == dlDaily ? 1 : level == dlWeekly ? 2 : 4]->setCurrentIndex(0);
        };
    }
    return levels;
}

// Connects the shared level window to this window's own error handling, dialogs and navigator. The
// hooks that capture this are valid only as long as the window exists.
TQlLevelHooks TNorvMainForm::LevelHooks()
{
    TQlLevelHooks hooks;
    hooks.text = [](int id, const QString &) { return GetLText(id); };
    hooks.guard = [this](const QString &where, const std::function<void()> &work) { Guarded(where, work); };
    hooks.run = [this](QDialog &dialog) { return Run(dialog); };
    hooks.error = [this](const QString &text) { Error(text); };
    hooks.rangeList = [this](int level) { return m_nav->GetCurRangeList(level, false); };
    hooks.changed = [this](int level) { NavOnDataChange(level); };
    // Setting the remembered ID back to its initial -1 makes the grid count as not yet following a
    // test. Deleting at other levels leaves both IDs alone.
    hooks.afterDelete = [this](int level) {
        // The grids read their tests again even when the current test
        // stays: another one may be gone.
        if (level == dlDaily)
            m_overviewDailyId = -1;
        else if (level == dlWeekly)
            m_overviewWeeklyId = -1;
    };
    hooks.deleteDialog = [](QWidget *parent) { return std::make_unique<TNorvDeleteDialog>(parent); };
    hooks.noteDialog = [](QWidget *parent, bool artefakt) -> std::unique_ptr<TQlTextEditDialog> {
        if (artefakt)
            return std::make_unique<TNorvArtefaktEditDialog>(parent);
        return std::make_unique<TNorvNoteEditDialog>(parent);
    };
    // The casts to TNorvDaily in loadNote and storeNote depend on this: the artefact text is
    // offered for daily records only.
    hooks.artefaktLevel = dlDaily;
    hooks.loadNote = [](TQlTextEditDialog &dialog, int, TQlDataRecord &rec, bool artefakt) {
        dialog.SetLines(artefakt ? static_cast<TNorvDaily &>(rec).Artefakte() : rec.Note());
    };
    // A null dialog means that the text is to be removed, so an empty list is stored. The lines
    // are replaced in place through a reference, which is why the record is told of the change by
    // InvalidateRecord afterwards.
    hooks.storeNote = [](int, TQlDataRecord &rec, const TQlTextEditDialog *dialog, bool artefakt) {
        QStringList &lines = artefakt ? static_cast<TNorvDaily &>(rec).Artefakte() : rec.Note();
        lines = dialog ? dialog->Lines() : QStringList();
        rec.InvalidateRecord();
    };
    hooks.queuedChoice = true;
    return hooks;
}

} // namespace Norv
