// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTMONTH_H
#define QL_FVPRINTMONTH_H

#include "fvmonthprintout.h"

#include "datechart.h"
#include "fvnav.h"
#include "fvprintframe.h"
#include "fvselectdialogs.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QVector>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class TQlDateEdit;
class QGridLayout;
class QLineEdit;
class QPushButton;
class TQlMetCanvas;

namespace Korv {

// "Druckvorschau - Monatsformblatt", landscape.
class TFVPrintMonthForm : public TFVReportForm<TFVMonthPrintout>
{
    Q_OBJECT

public:
    explicit TFVPrintMonthForm(QWidget *owner = nullptr);
    ~TFVPrintMonthForm() override;

    int CalcPageCount() override;

private:
    bool m_listBuilt = false;
};

// The monthly form as the main window starts it, after it saved pending
// edits: the preview of the configurations comb1Id..comb2Id of groupId from
// month on for months months, features f1..f3 (1..9).
void FVPrintMonth(QWidget *owner, int32_t groupId, int32_t comb1Id, int32_t comb2Id, const QDate &month,
                  int months, int f1, int f2, int f3, bool averaged, bool textSheet);

// The part both printouts' option dialogs share: the group and the first
// and last configuration, chosen on the dialog's own navigator (a copy of
// the caller's); each list keeps the chosen record's id.
class TFVOptPrnRangeDialog : public TFVSelectDialogBase
{
    Q_OBJECT

public:
    explicit TFVOptPrnRangeDialog(QWidget *owner);

    TQlLevelList *GroupList = nullptr;
    TQlLevelList *Comb1List = nullptr;
    TQlLevelList *Comb2List = nullptr;

protected:
    // Rows "Gruppe", "von Konfiguration", "bis Konfiguration" from row 0.
    QGridLayout *RangeGrid();
    void DataChange(TFVDataLevel level) override;
    void Prepare() override;
    // "Drucken" (OK) and "Abbruch" in a row.
    QLayout *ButtonRow();
};

// "Ausdruck - Monatsformblatt": configurations, month, number of months and
// the three charted features. Settings are kept under "OptPrnMonth".
class TFVOptPrnMonthDialog : public TFVOptPrnRangeDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnMonthDialog(QWidget *owner = nullptr);

    TQlDateEdit *Month = nullptr;
    QLineEdit *Edit1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QCheckBox *CheckBox10 = nullptr;
    QCheckBox *QLCheckBox1 = nullptr;

    // The most months one printout runs through.
    static constexpr int MaxMonthCount = 1200;

    // The number of months, 1 to MaxMonthCount.
    int MonthCount() const;
    // The feature number (1..9) chosen in selector 0..2.
    int FeatureNo(int selector) const;

    void accept() override;

protected:
    void Prepare() override;

private:
    void UpdateOk();
};

// A date picker whose date is kept in the dialog settings as valueName.
TQlDateEdit *FVSavedDatePicker(QWidget *parent, const char *name, const char *valueName);

// The monthly form as the main window starts it (after it saved pending
// edits): the option dialog on a copy of nav (null: a new navigator), then
// the preview of the chosen configurations and months.
void FVExecPrintMonth(QWidget *owner, const TFVNav *nav);

} // namespace Korv

#endif
