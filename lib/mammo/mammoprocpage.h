// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOPROCPAGE_H
#define QL_MAMMOPROCPAGE_H

#include "qlmammo_export.h"

#include "mammoprocessor.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QComboBox;
class TQlDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;

// The values of one film processor as its page shows them.
struct TQlProcessorFields
{
    QString Name, Manufacturer, Developer, Fixer, Machine, Densitometer, Sensitometer, DevTime, RegDev, RegFix,
        Location;
    double Date = 0;             // day number
    int32_t FilmKind = -1;
    QString FVConfName;          // the linked film-processing configuration
};

// What a module gives the processor page: its current unit's processors,
// addressed by their ids, and the module's own tables, texts and dialogs.
class QL_MAMMO_EXPORT TQlProcessorSource
{
public:
    virtual ~TQlProcessorSource();

    virtual bool UnitValid() const = 0;
    // The unit's processors in list order: (id, shown name).
    virtual QList<QPair<int32_t, QString>> Processors() const = 0;
    // Puts the unit's list in the order of its table, by name (after a
    // rename).
    virtual void SortProcessors() = 0;
    virtual int32_t StandardID() const = 0;
    virtual int32_t CurrentID() const = 0;    // -1: none
    virtual void SetCurrent(int32_t id) = 0;
    virtual bool Read(int32_t id, TQlProcessorFields &fields) const = 0;
    // withFilmKind false: the processor keeps its film kind.
    virtual void Write(int32_t id, const TQlProcessorFields &fields, bool withFilmKind) = 0;
    virtual void SetFVConfID(int32_t id, int32_t confId) = 0;

    // The unit's update lock (raised while the page fills its controls).
    virtual bool NoUpdate() const = 0;
    virtual void SetNoUpdate(bool value) = 0;
    // Saves the navigator's pending changes when there are any.
    virtual void SaveIfChanged() = 0;

    // A new processor of the unit named name, dated today, in the unit's
    // list; its id, or -1 when none could be had.
    virtual int32_t AddProcessor(const QString &name) = 0;
    // Live tests that name the processor.
    virtual int UsageCount(int32_t id) const = 0;
    // Marks the processor's row deleted and reads the unit again.
    virtual void Remove(int32_t id) = 0;

    // True while the film-processing module is loaded.
    virtual bool FilmModuleLoaded() const = 0;
    // Lets the user pick a film-processing configuration (owner: the
    // dialog's owner); its id, or -1 when cancelled.
    virtual intptr_t SelectConfiguration(QWidget *owner) = 0;

    // The module's texts and its dialog for a new processor's name.
    virtual QString Text(int number) const = 0;
    virtual QString SubText(int number, const QString &s) const = 0;
    virtual bool NewName(QWidget *parent, QString &name) = 0;

protected:
    // Today as a day number.
    static double TodayNumber();
    // The first column of the statement's first row with the id as
    // parameter 0 (0 without a row), and the statement run with it.
    static int CountRows(const QString &dbName, const QString &sql, int32_t id);
    static void RunStatement(const QString &dbName, const QString &sql, int32_t id);
};

// The part of a source that both modules' records answer alike: their
// navigators hold the unit (MammoRec) with its processor list (EMList), and
// their processor records have the same fields. The module adds its tables
// (usage and deletion statements with the processor id as parameter 0),
// how a new processor's row is stored, and its texts and dialogs.
template <class Nav, class Entw>
class TQlProcessorSourceOf : public TQlProcessorSource
{
public:
    TQlProcessorSourceOf(Nav *nav, QString dbName, QString usageSql, QString removeSql)
        : m_nav(nav), m_dbName(std::move(dbName)), m_usageSql(std::move(usageSql)), m_removeSql(std::move(removeSql))
    {
    }

    bool UnitValid() const override { return Unit()->IsValid(); }
    QList<QPair<int32_t, QString>> Processors() const override
    {
        QList<QPair<int32_t, QString>> list;
        for (const auto &em : Unit()->EMList())
            list.append({em->ID(), em->Name()});
        return list;
    }
    void SortProcessors() override { Unit()->SortEMList(); }
    int32_t StandardID() const override { return Unit()->StdEntw(); }
    int32_t CurrentID() const override { return Unit()->CurrentEM() ? Unit()->CurrentEM()->ID() : -1; }
    void SetCurrent(int32_t id) override { Unit()->SetCurrentEM(Find(id)); }
    bool Read(int32_t id, TQlProcessorFields &f) const override
    {
        const Entw *em = Find(id);
        if (!em)
            return false;
        f = {em->Name(),         em->Manufacturer(), em->Developer(), em->Fixer(),  em->Machine(),
             em->Densitometer(), em->Sensitometer(), em->DevTime(),   em->RegDev(), em->RegFix(),
             em->location(),     em->Date(),         em->FilmKind(),  em->FVConfName()};
        return true;
    }
    void Write(int32_t id, const TQlProcessorFields &f, bool withFilmKind) override
    {
        Entw *em = Find(id);
        if (!em)
            return;
        em->SetName(f.Name);
        em->SetManufacturer(f.Manufacturer);
        em->SetDeveloper(f.Developer);
        em->SetFixer(f.Fixer);
        em->SetMachine(f.Machine);
        em->Setlocation(f.Location);
        em->SetDensitometer(f.Densitometer);
        em->SetSensitometer(f.Sensitometer);
        em->SetDevTime(f.DevTime);
        em->SetRegDev(f.RegDev);
        em->SetRegFix(f.RegFix);
        em->SetDate(f.Date);
        if (withFilmKind)
            em->SetFilmKind(f.FilmKind);
    }
    void SetFVConfID(int32_t id, int32_t confId) override
    {
        if (Entw *em = Find(id))
            em->SetFVConfID(confId);
    }
    bool NoUpdate() const override { return Unit()->NoUpdate(); }
    void SetNoUpdate(bool value) override { Unit()->SetNoUpdate(value); }
    void SaveIfChanged() override
    {
        if (Unit()->HasChanged())
            m_nav->SaveData(false);
    }
    int32_t AddProcessor(const QString &name) override
    {
        auto *unit = Unit();
        const int32_t id = m_nav->NewID(EntwLevel());
        if (id < 0)
            return -1;
        // The unit's list is read from the table: the new processor's row
        // is stored at once and the list read again. Pending edits of the
        // other processors are stored first so that the reading keeps them.
        if (unit->EntwHasChanged())
            unit->SaveEntw();
        Entw em;
        em.SetID(id);
        em.SetParentID(unit->ID());
        em.SetName(name);
        em.SetDate(TodayNumber());
        StoreNew(em);
        unit->ReadEMList();
        return id;
    }
    int UsageCount(int32_t id) const override { return CountRows(m_dbName, m_usageSql, id); }
    void Remove(int32_t id) override
    {
        RunStatement(m_dbName, m_removeSql, id);
        if (m_nav->HasChanged())
            m_nav->SaveData(false);
        // Reading the unit again reloads its processor list without it.
        m_nav->ReadRecData(MammoLevel());
    }

protected:
    // The navigator's levels of the unit and of the processor counter.
    virtual int MammoLevel() const = 0;
    virtual int EntwLevel() const = 0;
    // Writes a new processor's row.
    virtual void StoreNew(Entw &em) = 0;

    Nav *m_nav;
    QString m_dbName;

private:
    auto *Unit() const { return m_nav->MammoRec(); }
    Entw *Find(int32_t id) const
    {
        for (const auto &em : Unit()->EMList())
            if (em->ID() == id)
                return em.get();
        return nullptr;
    }

    QString m_usageSql, m_removeSql;
};

// The page "Entwicklungsmaschinen" of the mammography modules' unit tab:
// the film processors of the current unit, their fields, adding and
// soft-deleting them and the link to a film-processing configuration. The
// page writes into the unit's processor records; the module's navigator
// saves them with the unit.
class QL_MAMMO_EXPORT TQlProcessorPage : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // How long after the last keystroke in the name the processor
        // lists show the new name.
        int nameDelayMs = 250;
    };

    TQlProcessorPage(std::unique_ptr<TQlProcessorSource> source, const Options &options,
                     QWidget *parent = nullptr);
    ~TQlProcessorPage() override;

    // The film kinds of CCombo (name, code).
    void SetFilmKinds(const QList<QPair<QString, int32_t>> &kinds);
    // Lists the current unit's processors and shows the first of the list;
    // call whenever the unit changes.
    void FillProcessors();

    void EMSelectComboChange();
    void EmEdit1Change();
    void StdComboTimerTimer();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    QComboBox *SelectCombo() const { return m_select; }
    QTimer *NameTimer() const { return m_nameTimer; }

signals:
    // The shown processor (id) was renamed (typing paused): the unit's list
    // is in name order again and the page's list shows it, still on that
    // processor; the module's other lists follow.
    void ProcessorRenamed(int32_t id, const QString &name);
    // A processor was added to the unit and is shown.
    void ProcessorAdded(int32_t id);
    // The unit was read again after a deletion: the pages show it anew.
    void UnitReloaded();
    // The shown processor's link to film processing changed.
    void ConfigurationChanged();

private:
    int32_t SelectedID() const;
    void Select(int32_t id);
    // The program's message boxes: an error with an OK button, a question
    // with Yes and No (true: Yes).
    static void ShowError(const QString &text);
    static bool Confirm(const QString &text);
    // Runs a click; a failure ends as a message, not in the event loop.
    void Guard(void (TQlProcessorPage::*action)());

    std::unique_ptr<TQlProcessorSource> m_source;
    Options m_options;
    QComboBox *m_select;
    QLineEdit *m_name;
    std::array<QLineEdit *, 9> m_edits{};   // EMEdit2..EMEdit10
    QPlainTextEdit *m_location;
    TQlDateEdit *m_date;
    QComboBox *m_filmKind;
    QLabel *m_fvConf;
    // The film-processing link's caption, label and buttons.
    std::array<QWidget *, 4> m_filmLink{};
    QTimer *m_nameTimer;
};

#endif
