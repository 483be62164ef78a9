// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintcurve.h"

#include "fvcurve.h"
#include "fvdialogsettings.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qldatetext.h"
#include "ui_fvprintcurve.h"

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace Korv {


// ---------------------------------------------------------------------------
// TFVPrintCurveForm

TFVPrintCurveForm::TFVPrintCurveForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setObjectName(QStringLiteral("FVPrintCurveForm"));
    setWindowTitle(QStringLiteral("Druckvorschau - Stufenkurve"));
    setProperty("tag", 1504);
    // Without a language cache the film names are loaded in language 1. They are loaded with the
    // form, so they are ready before a page is drawn.
    m_printout->LoadFilmNames(LC ? LC->Language() : 1);
}

// The count comes straight from the printout, so it depends on the curves and options that
// FVPrintCurves sets before it runs the form.
int TFVPrintCurveForm::CalcPageCount()
{
    return m_printout->PageCount();
}

// ---------------------------------------------------------------------------
// TOptPrnCurveDialog

TOptPrnCurveDialog::TOptPrnCurveDialog(QWidget *owner) : QDialog(owner)
{
    setProperty("HelpContext", HelpContext);
    FVDialogFrame(this);

    // The generated form object is only a local helper: setupUi makes the widgets children of the
    // dialog, so the pointers copied below stay valid after it is gone.
    Ui::TOptPrnCurveDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    CheckBox1 = form.CheckBox1;
    CheckBox2 = form.CheckBox2;
    GroupBox2 = form.GroupBox2;
    CheckBox3 = form.CheckBox3;
    CheckBox4 = form.CheckBox4;
    CheckBox5 = form.CheckBox5;
    GroupBox3 = form.GroupBox3;
    RadioButton1 = form.RadioButton1;
    RadioButton2 = form.RadioButton2;
    RadioButton3 = form.RadioButton3;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    FVConnectButtonRow(this, Button1, Button2, Button3, HelpContext);
}

// The set-up runs at the first show only. A later show keeps what the user has chosen, and a
// SetAvailable called after the first show has no effect on the buttons.
void TOptPrnCurveDialog::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        FVTranslate(this);
        // The settings must be read before the availability is applied, because the restored radio
        // button may be one whose curve has no data this time.
        ReadDialogSettings(this, QStringLiteral("OptPrnCurve"));
        // A curve without data is no choice; the restored choice gives way
        // to the first curve there is.
        QRadioButton *radios[3] = {RadioButton1, RadioButton2, RadioButton3};
        bool checkedGone = false;
        for (int i = 0; i < 3; ++i) {
            radios[i]->setEnabled(m_available[i]);
            checkedGone = checkedGone || (radios[i]->isChecked() && !m_available[i]);
        }
        // Picks the first available curve and then stops, as checkedGone is also the loop
        // condition. With m_available {false, true, true} and RadioButton1 restored, i = 0 is
        // passed over and i = 1 checks RadioButton2 and ends the loop.
        for (int i = 0; i < 3 && checkedGone; ++i)
            if (m_available[i]) {
                radios[i]->setChecked(true);
                checkedGone = false;
            }
    }
    QDialog::showEvent(event);
}

void TOptPrnCurveDialog::SetAvailable(bool act, bool comb, bool single)
{
    m_available[0] = act;
    m_available[1] = comb;
    m_available[2] = single;
}

void TOptPrnCurveDialog::accept()
{
    // The key must be the one showEvent reads. Cancelling does not come through here, so the
    // stored choice then stays as it was.
    WriteDialogSettings(this, QStringLiteral("OptPrnCurve"));
    QDialog::accept();
}

// ---------------------------------------------------------------------------

void FVPrintCurves(QWidget *owner, TStufenKurveFrame *actFrame, TStufenKurveFrame *combFrame,
                   TStufenKurveFrame *singleFrame)
{
    TOptPrnCurveDialog dialog(owner);
    // Turns the "\n\r" breaks of the legend text into plain "\n" for the tool tip; a null frame
    // gives an empty hint.
    auto hint = [](TStufenKurveFrame *frame) {
        return frame ? frame->GetLegendsText().replace(QStringLiteral("\n\r"), QStringLiteral("\n")) : QString();
    };
    dialog.RadioButton1->setToolTip(hint(actFrame));
    dialog.RadioButton2->setToolTip(hint(combFrame));
    dialog.RadioButton3->setToolTip(hint(singleFrame));
    // The tests run from left to right, so a null frame or a missing main curve ends them before
    // ID() is called. A curve with a negative ID counts as having no data.
    auto shown = [](TStufenKurveFrame *frame) {
        return frame && frame->MainCurve() && frame->MainCurve()->ID() >= 0;
    };
    dialog.SetAvailable(shown(actFrame), shown(combFrame), shown(singleFrame));
    if (dialog.exec() != QDialog::Accepted)
        return;

    // The order of the radio buttons is that of the frames in SetAvailable. With no button checked
    // the frame is null and nothing is printed.
    TStufenKurveFrame *frame = dialog.RadioButton1->isChecked()   ? actFrame
                               : dialog.RadioButton2->isChecked() ? combFrame
                               : dialog.RadioButton3->isChecked() ? singleFrame
                                                                  : nullptr;
    if (!frame)
        return;
    TFVPrintCurveForm form(owner);
    TFVCurvePrintout &printout = form.Printout();
    // The main curve goes in first and the comparison curves follow. All inputs must be set before
    // exec, which returns only once the preview is closed.
    printout.Curves.append(frame->MainCurve());
    printout.Curves.append(frame->CompareCurves());
    printout.LargeCurve = dialog.CheckBox1->isChecked();
    printout.SmallCurveWithData = dialog.CheckBox2->isChecked();
    printout.Grid = dialog.CheckBox3->isChecked();
    printout.Points = dialog.CheckBox4->isChecked();
    printout.Colour = dialog.CheckBox5->isChecked();
    form.exec();
}

} // namespace Korv
