// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprinttrend.h"
#include "fvtrendchart.h"

#include "fvdialogsettings.h"
#include "fvexportdialog.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace Korv {


// ---------------------------------------------------------------------------

TFVPrintChartForm::TFVPrintChartForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setWindowTitle(QStringLiteral("Druckvorschau - Verlaufsgrafik"));
    setProperty("tag", 1772);
}

TFVPrintChartForm::~TFVPrintChartForm() = default;

// The lists are built on the first call and only counted on later ones. The printout's fields must
// therefore be final before the form is shown; a later change would not rebuild the lists.
int TFVPrintChartForm::CalcPageCount()
{
    if (!m_listBuilt) {
        m_listBuilt = true;
        m_printout->GenerateLists();
    }
    return m_printout->PageCount();
}

void FVPrintTrend(QWidget *owner, int32_t groupId, int32_t comb1Id, int32_t comb2Id, const QDate &fromDate,
                  const QDate &toDate, const bool features[9], int chartsPerPage, bool averaged)
{
    TFVPrintChartForm form(owner);
    // Refers to the form's own printout, so filling p fills what the preview shows.
    TFVTrendPrintout &p = form.Printout();
    p.GroupID = groupId;
    p.Comb1ID = comb1Id;
    p.Comb2ID = comb2Id;
    p.FromDate = fromDate;
    p.ToDate = toDate;
    // The array parameter is really a pointer, so the nine flags are copied one by one; the caller
    // must supply all nine.
    for (int i = 0; i < 9; ++i)
        p.Features[i] = features[i];
    // Values outside the range are moved to the nearest limit, not refused: 2 becomes 3 and 7
    // becomes 5.
    p.ChartsPerPage = std::clamp(chartsPerPage, 3, 5);
    p.Averaged = averaged;
    form.exec();
}

// ---------------------------------------------------------------------------

TFVOptPrnChartDialog::TFVOptPrnChartDialog(QWidget *owner)
    : TFVOptPrnRangeDialog(owner)
{
    setObjectName(QStringLiteral("FVOptPrnChartDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Verlaufsgrafik"));
    setProperty("tag", 1621);

    fromDatePicker = FVSavedDatePicker(this, "fromDatePicker", "fromDate");
    toDatePicker = FVSavedDatePicker(this, "toDatePicker", "toDate");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    ComboBox1->setCurrentIndex(0);
    // The order is fixed: entry i captions CheckBox[i], which stands for feature i + 1. The texts
    // hold a non-ASCII letter and are therefore read as UTF-8 below.
    static const char *const captions[9] = {"D min", "Dichte Stufe 21", "LE", "LK", "relative Empfindlichkeit",
                                            "mittlerer Gradient", "Fußgradient", "Empfindlichkeitsindex",
                                            "Kontrastindex"};
    auto *features = new QGridLayout;
    for (int i = 0; i < 9; ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(captions[i]), this);
        // Names count from 1 while the array counts from 0, so CheckBox[0] is "CheckBox1". The
        // same name serves as the settings value, so renaming a box would lose its stored state.
        const QString name = QStringLiteral("CheckBox%1").arg(i + 1);
        box->setObjectName(name);
        // Runs from 118 to 126, the same numbering the table dialog uses when it fetches its
        // feature names with FVLText.
        box->setProperty("tag", 118 + i);
        box->setProperty("SaveToRegistry", true);
        box->setProperty("RegValueName", name);
        CheckBox[i] = box;
        // Fills the first column with five boxes and the second with four: i = 6 lands in row 1,
        // column 1.
        features->addWidget(box, i % 5, i / 5);
    }
    QLCheckBox1 = new QCheckBox(QStringLiteral("Werte gemittelt"), this);
    QLCheckBox1->setObjectName(QStringLiteral("QLCheckBox1"));
    QLCheckBox1->setProperty("tag", 1631);
    QLCheckBox1->setProperty("SaveToRegistry", true);
    QLCheckBox1->setProperty("RegValueName", QStringLiteral("QLCheckBox1"));
    // The default is set before Prepare reads the settings, so that a stored choice can replace
    // it.
    QLCheckBox1->setChecked(true);

    // The grid belongs to the base dialog; this one adds its own controls in rows 3 to 5.
    QGridLayout *grid = RangeGrid();
    grid->addWidget(FVLabel(this, "Label4", 1633, QStringLiteral("von Datum")), 3, 0);
    grid->addWidget(fromDatePicker, 3, 1);
    grid->addWidget(FVLabel(this, "Label5", 1634, QStringLiteral("bis Datum")), 4, 0);
    grid->addWidget(toDatePicker, 4, 1);
    grid->addWidget(FVLabel(this, "Label6", 1635, QStringLiteral("Kurven pro Seite")), 5, 0);
    grid->addWidget(ComboBox1, 5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(features);
    layout->addWidget(QLCheckBox1);
    layout->addLayout(ButtonRow());
}

// The order matters: the stored from date is looked up first, then the settings are read, then the
// base class prepares its part, and only then is Comb1List asked for its configuration.
void TFVOptPrnChartDialog::Prepare()
{
    const bool fromDateSaved = FVFromDateSaved(QStringLiteral("OptPrnChart"));
    ReadDialogSettings(this, QStringLiteral("OptPrnChart"));
    // Set after reading the settings, so the dialog opens with 3 charts per page whatever was
    // chosen last time.
    ComboBox1->setCurrentIndex(0);
    TFVOptPrnRangeDialog::Prepare();
    if (!fromDateSaved)
        FVStartAtOldestTest(this, Comb1List->CurrentID());
}

void TFVOptPrnChartDialog::accept()
{
    // Reached only when the dialog is accepted, so cancelling stores nothing.
    WriteDialogSettings(this, QStringLiteral("OptPrnChart"));
    TFVOptPrnRangeDialog::accept();
}

void FVExecPrintTrend(QWidget *owner, const TFVNav *nav)
{
    TFVOptPrnChartDialog dialog(owner);
    // The start position has to be known before exec shows the dialog.
    dialog.SetStartNav(nav);
    if (dialog.exec() != QDialog::Accepted)
        return;
    bool features[9];
    for (int i = 0; i < 9; ++i)
        features[i] = dialog.CheckBox[i]->isChecked();
    // The dialog is closed but still exists, so its controls can be read here. Index 0 to 2
    // becomes 3 to 5 charts per page; with no item selected, -1 would give 2, which FVPrintTrend
    // raises to 3.
    FVPrintTrend(owner, dialog.GroupList->CurrentID(), dialog.Comb1List->CurrentID(), dialog.Comb2List->CurrentID(),
                 dialog.fromDatePicker->date(), dialog.toDatePicker->date(), features, dialog.ComboBox1->currentIndex() + 3,
                 dialog.QLCheckBox1->isChecked());
}

} // namespace Korv
