// SPDX-License-Identifier: LicenseRef-Proprietary
#include "printpreview.h"

#include "qlcanvas.h"
#include "qlexception.h"
#include "qlmetcanvas.h"

#include <QKeyEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Grey around the page and the page's shadow, in screen pixels.
constexpr int ViewMargin = 12;
constexpr int ShadowOffset = 4;
// Pages are drawn for the screen at no less than this resolution and scaled
// down, so that small zooms still measure their texts precisely.
constexpr double MinRenderDotsPerMm = 8.0;

// QImage keeps its resolution in whole dots per metre, so 8 dots per millimetre become 8000.
int dotsPerMeter(double dotsPerMm)
{
    return int(std::lround(dotsPerMm * 1000.0));
}

}

// The paper as the scroll area shows it: the rendered page on a grey ground.
class TQlPrintPreviewPage : public QWidget
{
public:
    explicit TQlPrintPreviewPage(TPrintPreview *preview) : QWidget(preview), m_preview(preview)
    {
        // Qt no longer clears the widget before painting, so paintEvent has to cover the whole
        // rectangle itself, which its first fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The paper's size at the present zoom. UpdateView sizes this widget from it and paintEvent
    // draws with it, so both have to use the same rounding. A4 at zoom 1 and 96 dpi gives 794 x
    // 1123 pixels; neither side falls below 1.
    QSize PaperPixels() const
    {
        const double ppm = m_preview->PixelsPerMm();
        return QSize(std::max(1, int(std::lround(m_preview->PaperSize().width() * ppm))),
                     std::max(1, int(std::lround(m_preview->PaperSize().height() * ppm))));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Dark));
        const QSize paper = PaperPixels();
        // Centres the paper while the widget has room to spare; otherwise the margin stays and the
        // scroll bars reach the rest.
        const int x = std::max(ViewMargin, (width() - paper.width()) / 2);
        const int y = std::max(ViewMargin, (height() - paper.height()) / 2);
        const QRect page(QPoint(x, y), paper);
        painter.fillRect(page.translated(ShadowOffset, ShadowOffset), QColor(0, 0, 0, 90));
        painter.fillRect(page, Qt::white);
        if (m_preview->PageCount() > 0) {
            // May draw the page right here, when the cached bitmap no longer fits. It also sets or
            // clears m_pageError, so the error text below has to be read after this call.
            const QImage &image = m_preview->ShownImage();
            if (!image.isNull())
                painter.drawImage(page, image);
        }
        if (!m_preview->m_pageError.isEmpty()) {
            painter.setPen(Qt::red);
            painter.drawText(page.adjusted(8, 8, -8, -8), Qt::TextWordWrap, m_preview->m_pageError);
        }
    }

private:
    TPrintPreview *m_preview;
};

// ---------------------------------------------------------------------------
// TQlSharedPrinter

TQlSharedPrinter::TQlSharedPrinter() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPageOrientation(QPageLayout::Portrait);
}

// Defined here because deleting the QPrinter needs its full type, which the header only declares.
TQlSharedPrinter::~TQlSharedPrinter() = default;

TQlSharedPrinter &TQlSharedPrinter::Instance()
{
    // Never destroyed: a printer torn down after the application object
    // would outlive the print system it belongs to.
    static auto *instance = new TQlSharedPrinter;
    return *instance;
}

void TQlSharedPrinter::NotifyChanged()
{
    emit changed();
}

void TQlSharedPrinter::ApplyTo(QPrinter &printer) const
{
    if (&printer == m_printer.get())
        return;
    // The printer's name passes on only between two native printers; if either side writes a PDF,
    // the target keeps its own output.
    if (m_printer->outputFormat() == QPrinter::NativeFormat
        && printer.outputFormat() == QPrinter::NativeFormat)
        printer.setPrinterName(m_printer->printerName());
    // Size and orientation are copied one by one instead of the whole layout, which would bring
    // the margins along.
    const QPageLayout setup = m_printer->pageLayout();
    printer.setPageSize(setup.pageSize());
    printer.setPageOrientation(setup.orientation());
    printer.setColorMode(m_printer->colorMode());
    printer.setDuplex(m_printer->duplex());
}

// ---------------------------------------------------------------------------
// TPrintPreview

TPrintPreview::TPrintPreview(QWidget *parent)
    : QScrollArea(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // Borders are measured from the paper's edge, so the printer's own
    // margins must not move the origin.
    m_printer->setFullPage(true);
    TQlSharedPrinter::Instance().ApplyTo(*m_printer);
    connect(&TQlSharedPrinter::Instance(), &TQlSharedPrinter::changed, this,
            &TPrintPreview::SharedPrinterChanged);
    // Has to exist before UpdateView, which resizes it. setWidget then hands it to the scroll
    // area, which deletes it.
    m_page = new TQlPrintPreviewPage(this);
    setWidget(m_page);
    // UpdateView alone decides the page widget's size.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    ReadPaper();
    UpdateView();
}

TPrintPreview::~TPrintPreview() = default;

// The border setters only have the shown page drawn again. They don't count the pages anew, so a
// printout whose page count depends on the borders needs CalcPageCount or PrinterChanged
// afterwards.
void TPrintPreview::SetLeftBorder(int mm)
{
    m_left = std::max(0, mm);
    Invalidate();
}

void TPrintPreview::SetRightBorder(int mm)
{
    m_right = std::max(0, mm);
    Invalidate();
}

void TPrintPreview::SetTopBorder(int mm)
{
    m_top = std::max(0, mm);
    Invalidate();
}

void TPrintPreview::SetBottomBorder(int mm)
{
    m_bottom = std::max(0, mm);
    Invalidate();
}

int TPrintPreview::GetXSize() const
{
    // The small addition keeps a paper width that arrives as 209.9999999999 from being cut to 209.
    // Borders of 20 and 15 on A4 leave 175; borders wider than the paper leave 0.
    return std::max(0, int(std::floor(m_paper.width() + 1e-9)) - m_left - m_right);
}

int TPrintPreview::GetYSize() const
{
    return std::max(0, int(std::floor(m_paper.height() + 1e-9)) - m_top - m_bottom);
}

void TPrintPreview::ReadPaper()
{
    // The full rectangle follows the orientation, so landscape A4 reads as 297 x 210. A layout
    // without a size leaves the previous paper in place.
    const QRectF full = m_printer->pageLayout().fullRect(QPageLayout::Millimeter);
    if (full.width() > 0 && full.height() > 0)
        m_paper = full.size();
}

void TPrintPreview::SharedPrinterChanged()
{
    TQlSharedPrinter::Instance().ApplyTo(*m_printer);
    // Set again after the copy, so that the borders keep counting from the paper's edge.
    m_printer->setFullPage(true);
    PrinterChanged(false);
}

void TPrintPreview::PrinterChanged(bool printing)
{
    Q_UNUSED(printing);
    // The paper comes first, because the page-count handler may ask for GetXSize and GetYSize. The
    // view follows last, as its size depends on the new paper.
    ReadPaper();
    CalcPageCount();
    UpdateView();
}

void TPrintPreview::SetPageCount(int count)
{
    count = std::max(0, count);
    if (count == m_pageCount)
        return;
    m_pageCount = count;
    emit pageCountChanged(m_pageCount);
    // Works because m_pageCount is already set: SetActualPage limits against it. Going from 10
    // pages to 4 while page 7 is shown moves to page 4; with no pages left the actual page is 1.
    if (m_actualPage > m_pageCount)
        SetActualPage(std::max(1, m_pageCount));
    Invalidate();
}

void TPrintPreview::CalcPageCount()
{
    if (OnCalcPageCount)
        OnCalcPageCount(*this);
}

void TPrintPreview::SetActualPage(int page)
{
    page = std::clamp(page, 1, std::max(1, m_pageCount));
    // Stopping here keeps the cached bitmap and sends no signal, so a page field that both sets
    // and follows the page does not loop.
    if (page == m_actualPage)
        return;
    m_actualPage = page;
    Invalidate();
    emit actualPageChanged(m_actualPage);
}

void TPrintPreview::Invalidate()
{
    // The actual page is at least 1, so -1 never matches and ShownImage draws anew at the next
    // paint. The update is only scheduled, so several changes in a row cost one drawing.
    m_shownPage = -1;
    m_shown = QImage();
    m_pageError.clear();
    m_page->update();
}

void TPrintPreview::SetScale(double factor)
{
    // A NaN would pass through the clamp below and spoil every size computed from the scale.
    if (!std::isfinite(factor))
        return;
    factor = std::clamp(factor, 0.01, 10.0);
    // Has to be worked out before the flag is cleared: leaving the fitted mode counts as a change
    // even if the factor equals the fitted one.
    const bool changed = factor != m_scale || m_fitOnWindow;
    m_fitOnWindow = false;
    m_scale = factor;
    UpdateView();
    if (changed)
        emit scaleChanged(m_scale);
}

void TPrintPreview::SetFitOnWindow(bool fit)
{
    m_fitOnWindow = fit;
    // Recomputes m_scale before the signal reports it. When fitting is switched off, the last
    // fitted scale stays.
    UpdateView();
    emit scaleChanged(m_scale);
}

double TPrintPreview::PixelsPerMm() const
{
    return std::max(0.01, m_scale * logicalDpiX() / 25.4);
}

void TPrintPreview::UpdateView()
{
    if (m_fitOnWindow) {
        // Leaves out both margins and the shadow, 28 pixels each way. A viewport of 828 x 628
        // leaves 800 x 600; for A4 at 96 dpi the height decides, with a scale of about 0.53.
        const QSize room = viewport()->size() - QSize(2 * ViewMargin + ShadowOffset, 2 * ViewMargin + ShadowOffset);
        const double base = logicalDpiX() / 25.4;
        // A window too small to hold anything keeps the previous scale.
        if (room.width() > 0 && room.height() > 0 && base > 0) {
            const double fit = std::min(room.width() / (m_paper.width() * base),
                                        room.height() / (m_paper.height() * base));
            m_scale = std::clamp(fit, 0.01, 10.0);
        }
    }
    const QSize paper = m_page->PaperPixels();
    // Never smaller than the viewport, so the grey ground fills the window and paintEvent can
    // centre the paper.
    m_page->resize(std::max(paper.width() + 2 * ViewMargin + ShadowOffset, viewport()->width()),
                   std::max(paper.height() + 2 * ViewMargin + ShadowOffset, viewport()->height()));
    m_page->update();
}

void TPrintPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    UpdateView();
}

void TPrintPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        // Needs no check at the first or last page, as SetActualPage limits the number.
        SetActualPage(m_actualPage + 1);
        break;
    case Qt::Key_PageUp:
        SetActualPage(m_actualPage - 1);
        break;
    case Qt::Key_Home:
        // Only with Ctrl does the key change the page; alone it goes to the scroll area.
        if (event->modifiers() & Qt::ControlModifier)
            SetActualPage(1);
        else
            QScrollArea::keyPressEvent(event);
        return;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            SetActualPage(m_pageCount);
        else
            QScrollArea::keyPressEvent(event);
        return;
    default:
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The bitmap is kept for one page at one resolution, and a change of either draws it again. The
// resolution includes the screen's device pixel ratio, so moving the window to a denser screen
// also counts as a change.
const QImage &TPrintPreview::ShownImage()
{
    const double screenPpm = PixelsPerMm() * devicePixelRatioF();
    if (m_shownPage == m_actualPage && m_shownPixelsPerMm == screenPpm)
        return m_shown;
    // Noted before drawing, so a page that fails is remembered too: repaints show its error
    // without running the page routine again until the page, the zoom or the data changes.
    m_shownPage = m_actualPage;
    m_shownPixelsPerMm = screenPpm;
    m_pageError.clear();
    try {
        // At zoom 1 and 96 dpi the screen needs about 3.78 dots per millimetre, so A4 is drawn at
        // 8 as 1680 x 2376 and scaled down to 794 x 1123. Zooms needing more than 8 are drawn
        // directly.
        const double renderPpm = std::max(screenPpm, MinRenderDotsPerMm);
        QImage image = PageImage(m_actualPage, renderPpm);
        if (renderPpm > screenPpm) {
            const QSize target(std::max(1, int(std::lround(m_paper.width() * screenPpm))),
                               std::max(1, int(std::lround(m_paper.height() * screenPpm))));
            image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        m_shown = image;
    } catch (const std::exception &e) {
        // A page that cannot be drawn must not take the window down: it
        // shows what went wrong instead.
        m_shown = QImage();
        m_pageError = QString::fromUtf8(e.what());
        qWarning("Print preview: page %d: %s", m_actualPage, e.what());
    }
    return m_shown;
}

void TPrintPreview::RenderPage(int pageNo, TQlCanvas &canvas, double dotsPerMmX, double dotsPerMmY,
                               bool printing)
{
    if (pageNo < 1 || pageNo > m_pageCount || !OnPrintPage)
        return;
    // The rectangle is the printable area in millimetres of paper. Borders of 20 left, 10 right
    // and 15 at top and bottom give 20, 15, 180 x 267 on A4.
    TQlMetCanvas met(canvas, dotsPerMmX, dotsPerMmY, QRectF(m_left, m_top, GetXSize(), GetYSize()));
    OnPrintPage(*this, met, pageNo, printing);
}

QImage TPrintPreview::PageImage(int pageNo, double dotsPerMm, bool printing)
{
    const QSize size(std::max(1, int(std::lround(m_paper.width() * dotsPerMm))),
                     std::max(1, int(std::lround(m_paper.height() * dotsPerMm))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens the image, since text sizes in points depend on the device's
    // resolution.
    image.setDotsPerMeterX(dotsPerMeter(dotsPerMm));
    image.setDotsPerMeterY(dotsPerMeter(dotsPerMm));
    // A new QImage holds undefined pixels, so the page needs its white ground before anything is
    // drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    TQlPainterCanvas canvas(painter, size);
    RenderPage(pageNo, canvas, dotsPerMm, dotsPerMm, printing);
    return image;
}

void TPrintPreview::Print()
{
    PrintPages(1, m_pageCount);
}

void TPrintPreview::PrintPages(int fromPage, int toPage)
{
    PrintTo(*m_printer, fromPage, toPage);
}

void TPrintPreview::PrintTo(QPrinter &printer, int fromPage, int toPage)
{
    fromPage = std::max(1, fromPage);
    toPage = std::min(m_pageCount, toPage);
    if (m_pageCount <= 0 || fromPage > toPage)
        return;
    // A foreign printer takes over the preview's layout, because the pages were counted and
    // bordered for that paper. Full-page mode follows after it, as the layout carries a mode of
    // its own.
    if (&printer != m_printer.get())
        printer.setPageLayout(m_printer->pageLayout());
    printer.setFullPage(true);
    // A document name the caller has already set is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(m_title);

    // Resets m_printing on every way out, exceptions included, so Printing() cannot stay true
    // after a failed job.
    struct PrintingFlag {
        bool &flag;
        explicit PrintingFlag(bool &f) : flag(f) { flag = true; }
        ~PrintingFlag() { flag = false; }
    } printingFlag(m_printing);

    QPainter painter;
    if (!painter.begin(&printer))
        throw QlException(QStringLiteral("The printer \"%1\" could not be started.")
                              .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                      : printer.outputFileName()));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Both directions are measured separately, as a printer's resolutions may differ. At 600 dpi a
    // millimetre is about 23.6 dots.
    const double dpmX = printer.logicalDpiX() / 25.4;
    const double dpmY = printer.logicalDpiY() / 25.4;
    const QSize deviceSize(printer.width(), printer.height());
    try {
        for (int page = fromPage; page <= toPage; ++page) {
            // Starting the painter already opened the first page, so pages 3 to 5 need only two
            // new ones.
            if (page > fromPage && !printer.newPage())
                throw QlException(QStringLiteral("Page %1 could not be added to the print job.").arg(page));
            // A page routine that left a clip behind must not clip the next page.
            painter.setClipping(false);
            TQlPainterCanvas canvas(painter, deviceSize);
            RenderPage(page, canvas, dpmX, dpmY, true);
        }
    } catch (...) {
        // Aborting comes before the end, which would otherwise finish the job with the pages drawn
        // so far. The exception then goes on to the caller.
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        throw QlException(QStringLiteral("The print job could not be finished."));
}

void TPrintPreview::SaveToPdf(const QString &fileName, int fromPage, int toPage)
{
    // With six pages, the default range 0 becomes 6, and a larger toPage is cut to 6 below.
    if (toPage <= 0)
        toPage = m_pageCount;
    fromPage = std::max(1, fromPage);
    toPage = std::min(m_pageCount, toPage);
    // PrintTo would return silently on such a range; here the caller learns that no file was
    // written. The check stands before the PDF printer is made.
    if (fromPage > toPage)
        throw QlException(QStringLiteral("There are no pages to write to \"%1\".").arg(fileName));
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(fileName);
    pdf.setDocName(m_title);
    pdf.setCreator(m_title);
    // Brings paper, borders and the printing flag with it, so the file is drawn by the same steps
    // as a print job.
    PrintTo(pdf, fromPage, toPage);
}
