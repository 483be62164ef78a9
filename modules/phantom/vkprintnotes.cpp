// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprintnotes.h"

#include "printpreview.h"
#include "qlcanvas.h"
#include "qlmetcanvas.h"

#include <QApplication>
#include "qldateedit.h"
#include <QImage>
#include <QPainter>

namespace Varm {

// ---------------------------------------------------------------------------
// TVKPrintNotesForm

TVKPrintNotesForm::TVKPrintNotesForm(QWidget *owner) : TVKReportForm(QPageLayout::Portrait, owner)
{
    setObjectName(QStringLiteral("VKPrintNotesForm"));
    setProperty("tag", 478);
    setWindowTitle(QStringLiteral("Druckvorschau - Notizen"));
    resize(834, 564);
    // Repeats the layout once this class's own CalcPageCount can be reached.
    Preview()->PrinterChanged(false);
}

void TVKPrintNotesForm::Prepare()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Replaces the base's plain GenerateMList call; GenerateNotesList builds the unit list
        // itself.
        m_printout->GenerateNotesList();
    } catch (...) {
        // Override cursors are stacked, so each one set needs one restore, on failure too;
        // otherwise the hourglass would stay after the exception has passed on.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

int TVKPrintNotesForm::CalcPageCount()
{
    // Measured on a bitmap whose resolution matches the canvas (10 dots a
    // millimetre), so that the fonts have their size in millimetres.
    TPrintPreview *preview = Preview();
    const QSizeF paper = preview->PaperSize();
    constexpr double DotsPerMm = 10.0;
    // One pixel is enough, since nothing is drawn: the image only lends its resolution, 10 dots a
    // millimetre or 10000 a metre.
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(DotsPerMm * 1000));
    image.setDotsPerMeterY(int(DotsPerMm * 1000));
    QPainter painter(&image);
    // The canvas is given the full paper size in dots; A4 upright, 210 by 297 mm, becomes 2100 by
    // 2970.
    TQlPainterCanvas measure(painter, QSize(int(paper.width() * DotsPerMm), int(paper.height() * DotsPerMm)));
    // The text wraps to the width inside the borders, so the count depends on them as well as on
    // the paper.
    const QRectF printable(preview->LeftBorder(), preview->TopBorder(), preview->GetXSize(), preview->GetYSize());
    TQlMetCanvas canvas(measure, DotsPerMm, DotsPerMm, printable);
    return m_printout->CalcPageCount(canvas);
}

void VKPrintNotes(QWidget *owner, TVKNav *nav)
{
    const auto fill = [](const TVKOptPrnNotesDialog &dialog, TVKNotesPrintout &p) {
        p.GroupID = dialog.GroupList->ID();
        p.FromMammoID = dialog.Mammo1List->ID();
        p.ToMammoID = dialog.Mammo2List->ID();
        // A date that is not valid leaves its end of the range open.
        p.FromDate = dialog.fromDatePicker->date();
        p.ToDate = dialog.toDatePicker->date();
    };
    VKRunPrint<TVKOptPrnNotesDialog, TVKPrintNotesForm>(owner, nav, fill);
}

} // namespace Varm
