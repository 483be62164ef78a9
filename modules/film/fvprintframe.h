// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTFRAME_H
#define QL_FVPRINTFRAME_H

#include "fvprintout.h"
#include "printpreview.h"
#include "qlprintframe.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QToolButton;
class TQlMetCanvas;

namespace Korv {

// What every printout of the film module shares: the tool bar over the
// preview (TFVPrintFrame), the small progress window while pages go to the
// printer (TFVProgressDialog), and the preview form's skeleton (TFVPrintForm)
// that a printout derives from to count and draw its pages.

// The spin control of the page selector is the library's (lib/qlprintframe.h):
// a click asks OnChangingEx with the position it would move to, and the
// position changes only when the handler allows it.
using TFVUpDown = TQlUpDown;

// The module's text numbers of the tool bar ("Drucken" 1505, "Schließen"
// 294, "Seite" 295, "von" 296, "Skalierung:" 297; zoom items 562 and 563)
// and of the progress window (262 to 265).
TQlPrintTexts FVPrintTexts();

// The tool bar of every print preview form (print, save as PDF, close, page
// selector, zoom) over the preview PrintPreview1. The form connects the
// buttons.
class TFVPrintFrame : public TQlPrintFrame
{
    Q_OBJECT

public:
    explicit TFVPrintFrame(QWidget *parent = nullptr);

    QToolButton *SpeedButton3 = nullptr;   // save as PDF
};

// The progress window of a print job: a bar (Gauge1, 0 to 100), five lines
// of text and a cancel button.
class TFVProgressDialog : public TQlProgressDialog
{
    Q_OBJECT

public:
    explicit TFVProgressDialog(QWidget *owner = nullptr);
    ~TFVProgressDialog() override;

    // Called by the cancel button after Cancelled is set; may stay empty.
    std::function<void(TFVProgressDialog *sender)> OnCancel;

    void Button1Click() override;

protected:
    void showEvent(QShowEvent *event) override;
};

// The progress dialog of the print job in progress; null at all other times.
extern TFVProgressDialog *FVProgressDialog;

// The skeleton of every print preview form of the module. A printout derives
// from it and gives its page count and its page routine; the caller creates
// the form, sets the printout's inputs, shows it modally (exec) and frees it.
// Failures are told in the module's message box; the progress window is the
// module's, with the page line "actualpage".
class TFVPrintForm : public TQlPrintForm
{
    Q_OBJECT

public:
    explicit TFVPrintForm(QWidget *owner = nullptr);

    TFVPrintFrame *FVPrintFrame1 = nullptr;

    // The printer dialog for the page shown (pages 1 to PageCount); on OK
    // PrintRange.
    void FVPrintFrame1SpeedButton1Click() { PrintClick(); }
    void FVPrintFrame1SpeedButton2Click() { close(); }
    // Asks for a file name and writes all pages there as PDF.
    void FVPrintFrame1SpeedButton3Click();
    // All pages as a PDF file; a failure is shown and answered false.
    bool SaveToPdf(const QString &fileName);

protected:
    TQlProgressDialog *CreateProgressDialog() override;
    QString ProgressLine(int pageNo, int pageCount) const override;
    void ReportPrintError(const QString &text) override;
};

// The preview form of one printout P of the module: the printout, made with
// the form, and its pages drawn with the preview's page count. With
// progress the progress window follows the pages while printing.
template <class P, bool progress = true>
class TFVReportForm : public TFVPrintForm
{
public:
    P &Printout() { return *m_printout; }

    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override
    {
        const int count = FVPrintFrame1->PrintPreview1->PageCount();
        if (progress && printing)
            PageProgress(pageNo, count);
        m_printout->PrintPage(canvas, pageNo, count);
    }

protected:
    explicit TFVReportForm(QWidget *owner) : TFVPrintForm(owner), m_printout(std::make_unique<P>()) {}

    std::unique_ptr<P> m_printout;
};

} // namespace Korv

#endif
