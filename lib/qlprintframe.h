// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPRINTFRAME_H
#define QL_QLPRINTFRAME_H

#include "qllib_export.h"

#include <QDialog>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TQlMetCanvas;
class TLangCache;
class TPrintPreview;

// What the print preview forms of the mammography modules share: the strip
// over the preview (TQlPrintFrame), the progress window of a print job
// (TQlProgressDialog) and the form skeleton (TQlPrintForm) that a report
// derives from to count and draw its pages. A module gives its own text
// numbers (TQlPrintTexts) and its language cache; everything else is the
// same in every module.

// Text numbers and German defaults of the strip and the progress window.
// A number of 0 leaves the control's default text alone.
struct QL_LIB_EXPORT TQlPrintTexts
{
    int PrintTag = 0;
    int CloseTag = 0;
    int PageTag = 0;
    int OfTag = 0;
    int ScaleTag = 0;
    int WholePageTag = 0;   // first zoom item
    int PageWidthTag = 0;   // second zoom item
    int ProgressCaptionTag = 0;
    int ProgressStatusTag = 0;
    int ProgressCancelTag = 0;
    int ProgressMessageTag = 0;
};

// A spin control of two arrow buttons. A click asks OnChangingEx with the
// position it would move to; the position changes only when the handler
// allows it.
class QL_LIB_EXPORT TQlUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TQlUpDown(QWidget *parent = nullptr);

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    int Position() const { return m_position; }
    void SetMin(int value) { m_min = value; }
    void SetMax(int value) { m_max = value; }
    void SetPosition(int value) { m_position = value; }

    std::function<void(bool &allowChange, int newValue, int direction)> OnChangingEx;

    // What a click on the upper (direction +1) or lower (-1) arrow does.
    void Click(int direction);

    QToolButton *UpButton = nullptr;
    QToolButton *DownButton = nullptr;

private:
    int m_min = 1;
    int m_max = 1;
    int m_position = 1;
};

// The strip of every print preview form (print, close, page selector, zoom)
// over the preview PrintPreview1. The owning form connects the two buttons
// and the preview's events.
class QL_LIB_EXPORT TQlPrintFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TQlPrintFrame(const TQlPrintTexts &texts, QWidget *parent = nullptr);

    QWidget *Panel1 = nullptr;             // the strip, 30 pixels high
    QToolButton *SpeedButton1 = nullptr;   // print
    QToolButton *SpeedButton2 = nullptr;   // close
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    TQlUpDown *UpDown1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;              // page count
    QLabel *Label4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    TPrintPreview *PrintPreview1 = nullptr;

    const TQlPrintTexts &Texts() const { return m_texts; }

    // Digits and backspace stay; any other key becomes character 0
    // (discarded).
    static void Edit1KeyPress(QChar &key);
    // A page from 1 to the preview's page count is shown and written into
    // Edit1; any other page changes nothing and is refused.
    void UpDown1ChangingEx(bool &allowChange, int newValue, int direction);
    // Item 0 fits the whole page, item 1 (page width) changes nothing, any
    // other item is a percentage (its digits; 0.01 when there are none),
    // limited to 1 % .. 200 %.
    void ComboBox1Change(int index);
    // The page-count label and the up-down's maximum.
    void ShowPageCount(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQlPrintTexts m_texts;
};

// The progress window of a print job: a bar (Gauge1, 0 to 100), five lines
// of text and a cancel button.
class QL_LIB_EXPORT TQlProgressDialog : public QDialog
{
    Q_OBJECT

public:
    TQlProgressDialog(const TQlPrintTexts &texts, QWidget *owner = nullptr);

    QGroupBox *GroupBox1 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QPushButton *Button1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;

    bool Cancelled = false;
    // The cancel button: marks the job cancelled; a module's window may do
    // more.
    virtual void Button1Click() { Cancelled = true; }
};

// The skeleton of a print preview form. A report derives from it and gives
// its page count and its page routine; the caller creates the form, sets the
// report's inputs, shows it modally and frees it.
class QL_LIB_EXPORT TQlPrintForm : public QDialog
{
    Q_OBJECT

public:
    // lc: the module's language cache (may be null: German defaults stay).
    // frame: the module's own strip (taken over); null builds a plain one.
    TQlPrintForm(const TQlPrintTexts &texts, TLangCache *lc, QWidget *owner = nullptr,
                 TQlPrintFrame *frame = nullptr);
    ~TQlPrintForm() override;

    TQlPrintFrame *PrintFrame() const { return m_frame; }
    TPrintPreview *Preview() const;

    // Translation, whole-page zoom, the printer's paper, the borders from
    // the user's settings, then Prepare and one count of the pages. A
    // failing Prepare is reported through ShowPrintError and leaves the
    // report without pages.
    void FormShow();
    // The printer dialog for the page shown (pages 1 to the page count); on
    // OK PrintRange.
    void PrintClick();
    // Prints all pages or pages from..to with the progress window shown and
    // this form disabled, then closes the form. A failed job is reported and
    // the form stays open; a cancelled one just closes. Answers whether the
    // job went through.
    bool PrintRange(bool allPages, int fromPage, int toPage);
    // The preview's page count, the up-down's maximum and Label3.
    void SetPageCount(int count);
    // While printing: the page line of the progress window and its bar. A
    // cancelled job is aborted here, so that no further page is printed.
    void PageProgress(int pageNo, int pageCount);
    // The progress window of the running job; null at other times.
    TQlProgressDialog *Progress() const { return m_progress; }
    // Turns the printer's pages for this report. The printer is shared by
    // every report, so the form gives it back the orientation it had before
    // the first turn when it closes.
    void SetReportOrientation(QPageLayout::Orientation orientation);

    // The borders "PrnLeft", "PrnRight", "PrnTop", "PrnBottom" of
    // "\Software\Tarnvik\Quillane30\Global" (the user's settings, created
    // when missing) into the preview. A value the user's settings lack is
    // taken from the machine defaults, and without one there from
    // DefaultBorders, so that a missing setting never stops a printout.
    static void ReadPrintBorders(TPrintPreview &preview);
    static constexpr int DefaultBorders[4] = {20, 10, 15, 15};   // left, right, top, bottom

    // Shown when a print job fails; by default through the error sink.
    static std::function<void(const QString &)> ShowPrintError;

protected:
    // Work of the form before the first count (build its lists).
    virtual void Prepare() {}
    // The progress window of a job about to start (a top-level window).
    virtual TQlProgressDialog *CreateProgressDialog();
    // The page line of the progress window.
    virtual QString ProgressLine(int pageNo, int pageCount) const;
    // How a failing print job or Prepare is told; by default ShowPrintError.
    virtual void ReportPrintError(const QString &text);
    // The number of pages of the report.
    virtual int CalcPageCount() = 0;
    // Draws page pageNo (1-based) in millimetres of the printable area.
    virtual void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) = 0;

    void showEvent(QShowEvent *event) override;

    TLangCache *m_lc;

private:
    TQlPrintFrame *m_frame;
    TQlProgressDialog *m_progress = nullptr;
    bool m_shown = false;
    bool m_prepareFailed = false;
    bool m_countHeld = false;   // FormShow is running: the count comes at its end
    int m_savedOrientation = -1;
};

#endif
