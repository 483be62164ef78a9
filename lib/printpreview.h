// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PRINTPREVIEW_H
#define QL_PRINTPREVIEW_H

#include "qllib_export.h"

#include <QImage>
#include <QScrollArea>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

// A print margin in millimetres is 0 to this: an A4 page keeps a printable
// area whatever the settings say.
inline constexpr int QlMaxPrintMargin = 50;

class TQlCanvas;
class TQlMetCanvas;
class QPrinter;
class TQlPrintPreviewPage;

// The printer of the whole program, as the host's printer set-up ("Drucker
// einrichten") leaves it: which printer, paper and orientation every printout
// and preview starts from. Host and modules share it through this library.
//
// Each preview works on a printer of its own that takes these settings when
// the preview is made and again whenever the set-up changes them, so that a
// printout that turns its own page (a landscape table) or picks another
// printer in its print dialog leaves the others as they are.
class QL_LIB_EXPORT TQlSharedPrinter : public QObject
{
    Q_OBJECT

public:
    static TQlSharedPrinter &Instance();

    // The printer the set-up dialog edits.
    QPrinter &Printer() { return *m_printer; }
    // Tells every preview that the set-up changed Printer().
    void NotifyChanged();
    // Copies what the set-up decides (printer, paper, orientation, colour,
    // duplex) onto a preview's printer. Borders and the full-page mode stay
    // the preview's own.
    void ApplyTo(QPrinter &printer) const;

signals:
    void changed();

private:
    TQlSharedPrinter();
    ~TQlSharedPrinter() override;
    std::unique_ptr<QPrinter> m_printer;
};

// The print preview of every printout: pages laid out in millimetres inside
// the page borders, shown zoomed in a scrolling window, printed through
// QPrinter and written as PDF.
//
// The preview owns no page content. The printout tells it how many pages
// there are (OnCalcPageCount, which calls SetPageCount) and draws one page on
// request (OnPrintPage) through a TQlMetCanvas, in millimetres of the
// printable area. The same page routine serves the screen, the printer, the
// PDF writer and a test's recording canvas (RenderPage).
//
// Page numbers count from 1. The paper is the printer's page (A4 portrait
// until PrinterChanged reads another one); the borders are whole millimetres
// from the paper's edges.
class QL_LIB_EXPORT TPrintPreview : public QScrollArea
{
    Q_OBJECT

public:
    using CalcPageCountEvent = std::function<void(TPrintPreview &sender)>;
    // canvas: the page, pageNo: 1-based, printing: true while the page goes
    // to a printer or a PDF file (false for the screen and for RenderPage
    // unless asked).
    using PrintPageEvent =
        std::function<void(TPrintPreview &sender, TQlMetCanvas &canvas, int pageNo, bool printing)>;

    explicit TPrintPreview(QWidget *parent = nullptr);
    ~TPrintPreview() override;

    CalcPageCountEvent OnCalcPageCount;
    PrintPageEvent OnPrintPage;

    // ---- Paper and borders (millimetres).

    int LeftBorder() const { return m_left; }
    int RightBorder() const { return m_right; }
    int TopBorder() const { return m_top; }
    int BottomBorder() const { return m_bottom; }
    // A negative border counts as 0.
    void SetLeftBorder(int mm);
    void SetRightBorder(int mm);
    void SetTopBorder(int mm);
    void SetBottomBorder(int mm);
    // Width and height of the paper.
    QSizeF PaperSize() const { return m_paper; }
    // Width and height of the printable area (paper minus borders), whole
    // millimetres, never below 0.
    int GetXSize() const;
    int GetYSize() const;

    // The printer that Print and PrintPages use; its page decides the paper.
    // It starts from the program's printer set-up (TQlSharedPrinter) and
    // follows it when the set-up is changed while the preview is open.
    QPrinter &Printer() { return *m_printer; }
    // Reads the paper of the printer again and lets the printout count its
    // pages. The print forms call it with false before showing and with true
    // right before printing (after the printer dialog may have changed the
    // paper).
    void PrinterChanged(bool printing);

    // ---- Pages.

    int PageCount() const { return m_pageCount; }
    // Written by the printout's page-count handler; below 0 counts as 0.
    void SetPageCount(int count);
    // Calls OnCalcPageCount.
    void CalcPageCount();
    int ActualPage() const { return m_actualPage; }
    // The page shown, limited to 1..PageCount.
    void SetActualPage(int page);
    // True while Print, PrintPages or SaveToPdf run.
    bool Printing() const { return m_printing; }
    // The page shown is drawn again (after the printout's data changed).
    void Invalidate();

    QString Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // ---- Zoom. 1.0 is the paper's real size on the screen.

    double Scale() const { return m_scale; }
    // Limited to 0.01..10; switches FitOnWindow off.
    void SetScale(double factor);
    bool FitOnWindow() const { return m_fitOnWindow; }
    // True: the whole page fits the window, whatever its size.
    void SetFitOnWindow(bool fit);
    // Screen pixels per millimetre of paper at the present zoom.
    double PixelsPerMm() const;

    // ---- Output.

    // Draws page pageNo on canvas, whose device units are dotsPerMm per
    // millimetre of the paper, with the origin at the paper's top-left
    // corner. Draws nothing outside 1..PageCount or without a page routine.
    // Exceptions of the page routine pass through.
    void RenderPage(int pageNo, TQlCanvas &canvas, double dotsPerMmX, double dotsPerMmY,
                    bool printing = false);
    // The page as a white bitmap of the paper's size at dotsPerMm, with
    // the bitmap's resolution set so that fonts get their size in mm.
    QImage PageImage(int pageNo, double dotsPerMm, bool printing = false);

    // All pages, or pages from..to (limited to 1..PageCount), on Printer().
    // Nothing happens without pages. Throws QlException when the printer
    // cannot be started or a page cannot be added.
    void Print();
    void PrintPages(int fromPage, int toPage);
    // The same on any printer (a PDF writer, for instance); the printer's
    // page layout is set to the preview's paper first.
    void PrintTo(QPrinter &printer, int fromPage, int toPage);
    // Pages from..to (toPage 0 = the last) as a PDF file titled Title().
    // Throws QlException when there are no pages or the file cannot be
    // written.
    void SaveToPdf(const QString &fileName, int fromPage = 1, int toPage = 0);

signals:
    void actualPageChanged(int page);
    void pageCountChanged(int count);
    void scaleChanged(double factor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TQlPrintPreviewPage;

    void ReadPaper();
    void UpdateView();
    // The set-up changed: the printer takes it, pages are counted again.
    void SharedPrinterChanged();
    // The bitmap shown for the actual page at the present zoom.
    const QImage &ShownImage();

    std::unique_ptr<QPrinter> m_printer;
    TQlPrintPreviewPage *m_page;   // owned by the scroll area
    QSizeF m_paper{210.0, 297.0};
    int m_left = 0;
    int m_right = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_pageCount = 0;
    int m_actualPage = 1;
    bool m_printing = false;
    QString m_title = QStringLiteral("Dokument");
    double m_scale = 1.0;
    bool m_fitOnWindow = true;
    QImage m_shown;
    int m_shownPage = -1;
    double m_shownPixelsPerMm = 0.0;
    QString m_pageError;
};

#endif
