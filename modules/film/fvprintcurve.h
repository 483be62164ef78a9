// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTCURVE_H
#define QL_FVPRINTCURVE_H

#include "fvcurveprintout.h"

#include "datechart.h"
#include "fvprintframe.h"

#include <QDate>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TQlMetCanvas;
class QlTable;

namespace Korv {

// "Druckvorschau - Stufenkurve": the preview form of the step-curve printout.
class TFVPrintCurveForm : public TFVReportForm<TFVCurvePrintout>
{
    Q_OBJECT

public:
    // Loads the film-type names in the module's current language.
    explicit TFVPrintCurveForm(QWidget *owner = nullptr);

    int CalcPageCount() override;
};

// "Ausdruck - Stufenkurve": what the step-curve printout shows and of which
// frame. The check boxes and radio buttons are kept under "OptPrnCurve".
class TOptPrnCurveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TOptPrnCurveDialog(QWidget *owner = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;   // large curve
    QCheckBox *CheckBox2 = nullptr;   // small curve with data
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *CheckBox3 = nullptr;   // grid
    QCheckBox *CheckBox4 = nullptr;   // points
    QCheckBox *CheckBox5 = nullptr;   // colour
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *RadioButton1 = nullptr;   // current measurement
    QRadioButton *RadioButton2 = nullptr;   // configuration's reference measurement
    QRadioButton *RadioButton3 = nullptr;   // current single measurement
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    static constexpr int HelpContext = 10044;

    // OK: the settings are written first.
    void accept() override;

    // Which of the three curves exist (measurement, reference measurement,
    // single measurement); the others cannot be chosen. Set before showing.
    void SetAvailable(bool act, bool comb, bool single);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
    bool m_available[3] = {true, true, true};
};

// The step-curve printout as the main window starts it (after it saved
// pending edits): the option dialog with the three frames' legends as the
// radio buttons' hints, then the preview of the chosen frame's main curve
// and comparison curves. Frames may be null (their choice prints nothing).
void FVPrintCurves(QWidget *owner, TStufenKurveFrame *actFrame, TStufenKurveFrame *combFrame,
                   TStufenKurveFrame *singleFrame);

} // namespace Korv

#endif
