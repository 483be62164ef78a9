// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTTREND_H
#define QL_FVPRINTTREND_H

#include "fvtrendprintout.h"

#include "fvprintmonth.h"

#include <QDate>
#include <QList>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class TQlDateEdit;

namespace Korv {

// "Druckvorschau - Verlaufsgrafik".
class TFVPrintChartForm : public TFVReportForm<TFVTrendPrintout>
{
    Q_OBJECT

public:
    explicit TFVPrintChartForm(QWidget *owner = nullptr);
    ~TFVPrintChartForm() override;

    int CalcPageCount() override;

private:
    bool m_listBuilt = false;
};

// The trend-chart printout as the main window starts it, after it saved
// pending edits: configurations comb1Id..comb2Id of groupId, measurements
// from fromDate to toDate (whole days), features[i] for feature i + 1,
// chartsPerPage 3..5.
void FVPrintTrend(QWidget *owner, int32_t groupId, int32_t comb1Id, int32_t comb2Id, const QDate &fromDate,
                  const QDate &toDate, const bool features[9], int chartsPerPage, bool averaged);

// "Ausdruck - Verlaufsgrafik": configurations, date range, charts per page
// and the features to chart. Settings are kept under "OptPrnChart".
class TFVOptPrnChartDialog : public TFVOptPrnRangeDialog
{
    Q_OBJECT

public:
    explicit TFVOptPrnChartDialog(QWidget *owner = nullptr);

    TQlDateEdit *fromDatePicker = nullptr;
    TQlDateEdit *toDatePicker = nullptr;
    QComboBox *ComboBox1 = nullptr;   // charts per page: item index + 3
    QCheckBox *CheckBox[9] = {};      // CheckBox1..CheckBox9, features 1..9
    QCheckBox *QLCheckBox1 = nullptr;

    void accept() override;

protected:
    void Prepare() override;
};

// The trend-chart printout as the main window starts it (after it saved
// pending edits): the option dialog on a copy of nav, then the preview.
void FVExecPrintTrend(QWidget *owner, const TFVNav *nav);

} // namespace Korv

#endif
