// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOSCAN_H
#define QL_MAMMOSCAN_H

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
class QDateEdit;
class QLabel;
class QLineEdit;
class QRegularExpression;
class QPushButton;
class QRadioButton;
class QTimeEdit;

// A densitometer strip in the mammography modules: the main window either
// hands the frames to an open test wizard or reads them itself; a whole
// strip is assigned through the new-scan dialog to a new daily test, to an
// existing daily test or to the unit's reference curve.

// What the new-scan dialog needs of a module's navigator: three levels
// (unit, reference values, daily test) it can list and move on, and the
// unit's processors. An adapter over the module's own navigator.
class QL_MAMMO_EXPORT TQlScanNav
{
public:
    enum Level { slUnit = 1, slNom = 2, slDaily = 3 };
    struct Item
    {
        QString Caption;
        int32_t ID = -1;
    };
    struct Processor
    {
        QString Name;
        int32_t ID = -1;
        int32_t FVConfID = -1;   // linked film-processing configuration, -1 none
    };

    virtual ~TQlScanNav() = default;
    virtual bool IsValid(int level) const = 0;
    virtual int32_t ID(int level) const = 0;
    virtual QString DisplayName(int level) const = 0;
    // The records of the level's current range (under the current parent).
    virtual QList<Item> RangeList(int level) const = 0;
    // Moves; the adapter reports every level that changed through
    // OnDataChange.
    virtual void GotoID(int level, int32_t id) = 0;
    virtual QList<Processor> Processors() const = 0;
    virtual int32_t StdProcessor() const = 0;

    std::function<void(int level)> OnDataChange;
};

// Destinations of a strip, as ScanTarget keeps them.
enum TQlScanTarget : uint8_t { stNone = 0, stNewDaily = 1, stOverwriteDaily = 2, stReference = 3 };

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
    QDateEdit *QLDateTimePicker1;
    QTimeEdit *QLDateTimePicker2;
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

// What the user chose for a strip, read from the dialog after OK.
struct TQlScanChoice
{
    TQlScanTarget Target = stNone;
    int32_t UnitID = -1;
    int32_t NomID = -1;
    int32_t DailyID = -1;
    double ActDate = 0;
    int32_t ProcessorID = -1;
    int32_t FVConfID = -1;
    bool TransferToFilm = false;
};

QL_MAMMO_EXPORT TQlScanChoice QlScanChoiceOf(const TQlNewScanDialog &dialog);

// The box of window that a single reading from the densitometer goes to:
// the program's focus widget when it is an editable, enabled line edit
// inside window whose name boxes matches, so that a reading never lands in
// a box the user is not in; null otherwise.
QL_MAMMO_EXPORT QLineEdit *QlDensityBoxInFocus(const QWidget *window, const QRegularExpression &boxes);
// The same, the boxes told by their names (a page's binding table).
QL_MAMMO_EXPORT QLineEdit *QlDensityBoxInFocus(const QWidget *window,
                                               const std::function<bool(const QString &name)> &isDensity);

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
