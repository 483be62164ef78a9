// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOWIZARD_H
#define QL_MAMMOWIZARD_H

#include "qldatarecord.h"
#include "qlexception.h"
#include "qlmammo_export.h"
#include "qlnumberinput.h"
#include "qlvaluebinding.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class TQlValueBinder;
struct TQlModuleContext;
struct TResponse;

// What a main window lends a test wizard while it runs: where densitometer
// frames go (the wizard, then null again) and what to refresh once a test
// was stored (the level of the stored test).
struct TQlWizardLinks
{
    std::function<void(QWidget *target)> SetDensoTarget;
    std::function<void(int level)> DataStored;
};

// Runs a test wizard modally as the main windows do: the densitometer's
// frames go to it while it is open, `store` is called with the modal result
// (it decides whether anything is stored), and the frames go back to the
// window afterwards, also when storing throws. Answers the modal result.
QL_MAMMO_EXPORT int QlRunTestWizard(QDialog &wizard, const TQlWizardLinks &links,
                                    const std::function<void(int result)> &store);

// Now as the stored date of a new test: today plus the time of day.
QL_MAMMO_EXPORT double QlNowStamp();

// Hands a measured 21-step wedge (steps 0..21, hundredths) to the
// film-processing module (MM_ADD_FILM_MEASUREMENT to module 1) as a new
// measurement of configuration confId dated `date`. The film module's
// answer is not looked at: the test stands whatever it answers.
QL_MAMMO_EXPORT void QlSendFilmMeasurement(int32_t senderToken, int32_t confId, double date,
                                           const std::array<int, 22> &steps);

// A row of a wizard's table: a row of the record type R of the test the
// wizard stores, seen through the record base, so that one table holds the
// rows of every page (the shared pages' and the module's).
template <class R>
TQlFieldRow<TQlDataRecord> QlWizardRow(TQlFieldRow<R> row)
{
    return {std::move(row.control), row.format,
            [get = std::move(row.get)](const TQlDataRecord &r) { return get(static_cast<const R &>(r)); },
            [set = std::move(row.set)](TQlDataRecord &r, const TQlFieldValue &v) { set(static_cast<R &>(r), v); },
            std::move(row.then)};
}

// The page-by-page frame the test wizards of both mammography modules
// share: a notebook of pages, density edits with the scanner command (F5),
// number boxes on the program's number rule (qlnumberinput.h), the processor list of a daily test with its hand-over
// offer, and the densitometer frames (a frame with a bad checksum or one
// not understood changes nothing). The module's context gives the sender
// token for the host requests, the texts and whether the film module is
// loaded.
class QL_MAMMO_EXPORT TQlMammoWizard : public QDialog
{
    Q_OBJECT

public:
    TQlMammoWizard(QWidget *owner, const TQlModuleContext &context);
    ~TQlMammoWizard() override;

    QStackedWidget *Notebook1 = nullptr;
    QAction *WertvonScannereinlesen1 = nullptr;
    // The row every test wizard ends in: "Weiter >>", "Abbruch", "<< Zurück"
    // and "Speichern" (made by buildButtonRow).
    QPushButton *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr, *Button5 = nullptr;

    // "Weiter >>": to the page NextPage names, nothing past the last page.
    void Button2Click();
    // "<< Zurück": one page back.
    void Button4Click();

    int PageIndex() const;
    // Whether the box is one of the table's density boxes (a reading of the
    // instrument goes into it).
    bool IsDensityBox(const QWidget *box) const;

    // F5: asks the host for the densitometer's last single reading.
    void WertvonScannereinlesen1Click();
    // Asks the host for the strip and, a second later (the instrument needs
    // it between the two), for its base density. The window stays
    // responsive meanwhile; the second request is dropped if it closed.
    void RequestStripAndBase();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    const TQlModuleContext &Context() const { return m_context; }

    // The text numbers of the four buttons of the row.
    struct TQlWizardButtonTags
    {
        int next, cancel, back, save;
    };
    // Makes the four buttons, lays the notebook above their row (`leading`
    // first, then "<< Zurück", "Weiter >>", "Speichern", "Abbruch") and
    // shows the first page. "Speichern" stands where "Weiter" stands: only
    // one of them shows, "Speichern" on page lastPage. The buttons are made
    // after the pages so that Tab from a page's last field reaches "Weiter".
    void buildButtonRow(const TQlWizardButtonTags &tags, int lastPage, const QList<QPushButton *> &leading = {});
    int LastPageIndex() const { return m_lastPage; }
    // The page "Weiter >>" goes to from `index`, or -1 to stay (a page
    // whose input is missing).
    virtual int NextPage(int index) { return index + 1; }
    // Shows and enables the buttons for the current page.
    virtual void UpdateButtons();

    // The last page of a weekly test: what "Speichern" does (text 252),
    // its label named labelName.
    void addSavePage(const char *labelName);

    // A new page of the notebook with a vertical layout.
    QVBoxLayout *addPage(const char *name);
    QLabel *label(const char *name, int tag, const QString &german, QWidget *parent);
    // A group's heading in bold, over its rows in a grid (from column 0).
    QLabel *heading(const char *name, int tag, const QString &german, QWidget *parent);
    // A row of a group in a grid: its label (named labelName) in column 1,
    // under the group's heading, the box in column 2 and, where given, the
    // unit in column 3.
    void addBoxRow(QGridLayout *grid, int row, const char *labelName, int tag, const QString &german, QWidget *box,
                   QWidget *unit = nullptr);
    QPushButton *button(const char *name, int tag, const QString &german, QWidget *parent);
    // A box made from its binding row: a density box for a density, a
    // number box by the row's rule otherwise, a line for a text; the row
    // goes into the wizard's table.
    template <class R>
    QLineEdit *fieldEdit(TQlFieldRow<R> row, QWidget *parent)
    {
        return fieldEdit(QlWizardRow(std::move(row)), parent);
    }
    QLineEdit *fieldEdit(TQlFieldRow<TQlDataRecord> row, QWidget *parent);
    // The row of a box made otherwise (a text of several lines) into the table.
    template <class R>
    void bindRow(TQlFieldRow<R> row)
    {
        m_rows.append(QlWizardRow(std::move(row)));
    }
    void bindRow(TQlFieldRow<TQlDataRecord> row) { m_rows.append(std::move(row)); }
    // Binds the table's boxes through their rows to `values`, a new record
    // of the test's own type; the boxes write into it as a value page writes
    // into its record. A number that may have no value starts without one
    // (a density box shows its mask, any other number box stays empty); one
    // that always has a value starts at the new record's.
    void BindValues(std::shared_ptr<TQlDataRecord> values);
    template <class R>
    void BindValues()
    {
        BindValues(std::make_shared<R>());
    }
    // Writes the boxes' values into the new test (of the rows' type)
    // through the rows.
    void CopyValues(TQlDataRecord &test) const;
    // Stores a new test of type Test (level `level` of nav, named `kind` in
    // the messages) under nav's reference record, dated now: the pages'
    // values through the rows, then what `fill` adds. Throws, with nothing
    // stored, when there is no reference record or no new id, and when the
    // test could not be saved. Answers the saved test.
    template <class Test, class Nav, class Fill>
    Test &StoreNewTest(Nav *nav, int level, const QString &kind, Fill fill)
    {
        if (!nav || !nav->NomRec() || nav->NomRec()->ID() < 0)
            throw QlException(QStringLiteral("No reference values to store the %1 test under.").arg(kind));
        const int32_t nomId = nav->NomRec()->ID();
        if (!nav->NewRecord(level, true))
            throw QlException(QStringLiteral("No id for a new %1 test; nothing was stored.").arg(kind));
        auto &test = *static_cast<Test *>(nav->Record(level));
        test.SetParentID(nomId);
        test.SetDate(QlNowStamp());
        CopyValues(test);
        fill(test);
        if (!nav->SaveData(false))
            throw QlException(QStringLiteral("The %1 test could not be saved.").arg(kind));
        return test;
    }
    // A value of another test into a box through its row: the box shows it,
    // its field takes what the box shows (TQlValueBinder::Take).
    bool TakeValue(const QString &control, const TQlFieldValue &value);

    // ---- The processor list of a daily test: each line carries its record.
    QListWidget *processorList(const char *name, QWidget *parent);
    void addProcessor(QListWidget *list, const QString &name, void *record, bool selected);
    static void *selectedProcessor(const QListWidget *list);
    // The hand-over box: hidden unless the film module is loaded and the
    // chosen processor is linked to a film configuration (confId >= 0); then
    // shown and checked, its caption the text 480 (germanCaption before the
    // texts are loaded) and the configuration's name in brackets.
    void offerHandOver(QCheckBox *box, int32_t confId, const QString &confName, const QString &germanCaption);
    // The box asks for the hand-over (its page need not be the current one).
    static bool handOverWanted(const QCheckBox *box);

    // A parsed frame; the base has already dropped bad ones.
    virtual void HandleDenso(const TResponse &response) = 0;
    // A density the instrument measured (hundredths, below 0 no value) into
    // the box's field through its row; the box then shows what the field
    // holds. False, with box and field as they were, when the box is no
    // density box of the table or the value is outside its range.
    bool EnterDensity(const QWidget *box, int hundredths);
    // A strip reply enters steps 1..21 and a base-density reply step 0 (the
    // strip reply's own Dmin is not taken); true when the response was one
    // of them.
    bool takeStripReply(const TResponse &response, const std::array<QLineEdit *, 22> &steps);
    // A single reading (ten-thousandths): the focused density box takes it
    // and the focus moves on; landing on one of `skip`, it goes on to
    // `next`. A reply without a reading, or one the box does not take,
    // leaves box, field and focus as they are (never 0,00, which would be a
    // density).
    void FillFocusedDensity(int32_t value, const QList<QWidget *> &skip, QWidget *next);

private:
    const TQlModuleContext &m_context;
    bool m_translated = false;
    int m_lastPage = 0;
    QList<TQlFieldRow<TQlDataRecord>> m_rows;
    std::shared_ptr<TQlDataRecord> m_values;
    TQlValueBinder *m_binder = nullptr;
};

#endif
