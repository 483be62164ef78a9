// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOSCAN_H
#define QL_MAMMOSCAN_H

#include "mammostrip.h"
#include "qldensointake.h"
#include "qlmammo_export.h"

#include "qllevellist.h"

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class TQlDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A densitometer strip in the mammography modules: the main window either
// hands the frames to an open test wizard or reads them itself; a whole
// strip is assigned through the new-scan dialog to a new daily test, to an
// existing daily test or to the unit's reference curve.

// The modal new-scan dialog. Controls carry the names and text numbers a
// module translates them by; `text` gives a number's text (or the German
// default). The caller sets the navigator (SetNav) before showing it.
class QL_MAMMO_EXPORT TQlNewScanDialog : public QDialog
{
public:
    using TTextFn = std::function<QString(int id, const QString &germanDefault)>;
    explicit TQlNewScanDialog(TTextFn text, QWidget *parent = nullptr);
    ~TQlNewScanDialog() override;

    // Not owned; the dialog moves it.
    void SetNav(TQlScanNav *nav);
    TQlScanNav *DlgNav() const { return m_nav; }
    // Whether the film-processing module is loaded (the strip may go there
    // as well).
    void SetFilmModuleLoaded(bool loaded) { m_filmLoaded = loaded; }

    void NavOnDataChange(int level);
    void EnableControls();
    // Fills a list with the records of its level before it drops down, and
    // moves the navigator to the one picked.
    void ListBeforeDropDown(TQlLevelList *list);
    void ListClick(TQlLevelList *list);
    // CheckBox1 shows only when the strip can go to film processing: module
    // loaded, a processor with a linked configuration, new daily test.
    void ComboBox1Change();

    // After OK: the destination by the checked button (stNone when none is).
    TQlScanTarget Target() const;
    // Date of the first picker plus the time of day of the second, as a
    // TDateTime number.
    double ActDate() const;
    // The chosen processor (-1 when none) and its configuration.
    int32_t ProcessorID() const;
    int32_t ProcessorFVConfID() const;
    // The strip also goes to film processing: CheckBox1 checked and shown.
    bool TransferToFilm() const;

    std::function<void()> OnHelp;

    TQlLevelList *MammoList, *NomList, *DailyList;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label11;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    TQlDateEdit *QLDateTimePicker1;
    TQlDateEdit *QLDateTimePicker2;
    QComboBox *ComboBox1;
    QCheckBox *CheckBox1;
    QPushButton *Button1, *Button2, *Button3;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int LevelOf(const TQlLevelList *list) const;

    TQlScanNav *m_nav = nullptr;
    bool m_filmLoaded = false;
    bool m_shown = false;
};

QL_MAMMO_EXPORT TQlScanChoice QlScanChoiceOf(const TQlNewScanDialog &dialog);

// The box of window that a single reading from the densitometer goes to:
// the program's focus widget when it is an editable, enabled line edit
// inside window that isDensity names (by the page's binding table), so that
// a reading never lands in a box the user is not in; null otherwise.
QL_MAMMO_EXPORT QLineEdit *QlDensityBoxInFocus(const QWidget *window,
                                               const std::function<bool(const QString &name)> &isDensity);

// A single reading into window's density box in focus (QlDensityBoxInFocus):
// `enter` writes it into the box's field through the box's binding row, and
// the box shows what the field took. Taken, `moveOn` follows once the
// reading is handled (the window's focus to its next box, as after typing
// a value); not taken (no such box, or a value the row refuses) the box and
// the focus stay as they were. Answers whether it was taken.
QL_MAMMO_EXPORT bool QlEnterFocusedDensity(QWidget *window, int hundredths,
                                          const std::function<bool(const QString &name)> &isDensity,
                                          const std::function<bool(const QString &name, int hundredths)> &enter,
                                          const std::function<void()> &moveOn);
// The intake's SingleDensity for a main window whose value pages (as
// `pages` gives them at each reading; null: none) take the readings, by
// their IsDensityBox and Enter (the pages' binding table).
template <class PagesFn>
std::function<bool(int)> QlFocusedDensityInto(QWidget *window, PagesFn pages, std::function<void()> moveOn)
{
    return [window, pages = std::move(pages), moveOn = std::move(moveOn)](int hundredths) {
        auto *p = pages();
        return p && QlEnterFocusedDensity(
                        window, hundredths, [p](const QString &name) { return p->IsDensityBox(name); },
                        [p](const QString &name, int value) { return p->Enter(name, value); }, moveOn);
    };
}

// The main window's densitometer intake: the shared one (qldensointake.h),
// with the frames handed untouched to an open test wizard meanwhile, and the
// port reset only after a confirmed dialog. A strip goes where the new-scan
// dialog says; the module fills the hooks.
class QL_MAMMO_EXPORT TQlMammoDensoIntake : public TQlDensoIntake
{
public:
    TQlMammoDensoIntake();

    // The open test wizard, which takes every frame meanwhile.
    QPointer<QObject> DensoTarget;
    // The destination of the last strip; kept for the next strip when the
    // dialog names none, until a strip took the waiting base density along.
    uint8_t ScanTarget = stNone;

    // What became of each base density, single density and strip the window
    // read itself (not those handed to a wizard), for a window that tells the
    // user in its status bar. Unset: nothing is told.
    std::function<void(TOutcome outcome)> FrameOutcome;
    // Runs the new-scan dialog; false when cancelled.
    std::function<bool(TQlScanChoice &choice)> ChooseScan;
    // Stores the strip at the chosen destination; false when it could not
    // (the module has told the user).
    std::function<bool(const TQlScanChoice &choice, const TQlDensoStrip &steps)> AssignScan;

    bool HandleEvent(const TQlMessageEvent &event) override;

protected:
    bool CanTakeStrip() const override { return bool(ChooseScan); }
    bool ChooseDestination() override;
    bool StoreStrip(const TQlDensoStrip &strip) override;
    void StripCancelled() override { ScanTarget = stNone; }
    void StripStored(bool stored, bool baseUsed) override;

private:
    TQlScanChoice m_choice;
};

#endif
