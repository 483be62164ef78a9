// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTFRAME_H
#define QL_FVPRINTFRAME_H

#include "qlprintframe.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QlMetCanvas;
class TPrintPreview;

// What every printout of the film module shares: the tool bar over the
// preview (TFVPrintFrame), the small progress window while pages go to the
// printer (TFVProgressDialog), and the preview form's skeleton (TFVPrintForm)
// that a printout derives from to count and draw its pages.

// The spin control of the page selector is the library's (lib/qlprintframe.h):
// a click asks OnChangingEx with the position it would move to, and the
// position changes only when the handler allows it.
using TFVUpDown = TQlUpDown;

// The tool bar of every print preview form (print, close, page selector,
// zoom) over the preview PrintPreview1. The form connects the two buttons.
class TFVPrintFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFVPrintFrame(QWidget *parent = nullptr);

    QWidget *Panel1 = nullptr;          // the tool bar, 30 pixels high
    QToolButton *SpeedButton1 = nullptr;   // print
    QToolButton *SpeedButton2 = nullptr;   // close
    QToolButton *SpeedButton3 = nullptr;   // save as PDF
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    TFVUpDown *UpDown1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    TPrintPreview *PrintPreview1 = nullptr;

    // Digits and backspace stay; any other key becomes character 0
    // (discarded).
    static void Edit1KeyPress(QChar &key);
    // A page from 1 to PageCount is shown and written into Edit1; any other
    // page changes nothing and is refused.
    void UpDown1ChangingEx(bool &allowChange, int newValue, int direction);
    // Item 0 fits the whole page, item 1 (page width) changes nothing, any
    // other item is a percentage (its digits; 0.01 when there are none),
    // limited to 1 % .. 200 %.
    void ComboBox1Change(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The progress window of a print job: a bar (Gauge1, 0 to 100), five lines
// of text and a cancel button.
class TFVProgressDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFVProgressDialog(QWidget *owner = nullptr);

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
    // Called by the cancel button after Cancelled is set; may stay empty.
    std::function<void(TFVProgressDialog *sender)> OnCancel;

    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The progress dialog of the print job in progress; null at all other times.
extern TFVProgressDialog *FVProgressDialog;

// The skeleton of every print preview form of the module. A printout derives
// from it and gives its page count and its page routine; the caller creates
// the form, sets the printout's inputs, shows it modally (exec) and frees it.
class TFVPrintForm : public QDialog
{
    Q_OBJECT

public:
    explicit TFVPrintForm(QWidget *owner = nullptr);
    ~TFVPrintForm() override;

    TFVPrintFrame *FVPrintFrame1 = nullptr;

    // Translation, whole-page zoom, the printer's paper, the page count and
    // the borders from the user's settings (ReadPrintBorders).
    void FormShow();
    // The printer dialog for the page shown (pages 1 to PageCount); on OK
    // PrintRange.
    void FVPrintFrame1SpeedButton1Click();
    // Prints all pages or pages from..to with the progress dialog shown and
    // this form disabled, then closes the form. A failed job is reported in
    // a message box and the form stays open; a cancelled one just closes.
    void PrintRange(bool allPages, int fromPage, int toPage);
    void FVPrintFrame1SpeedButton2Click();
    // Asks for a file name and writes all pages there as PDF.
    void FVPrintFrame1SpeedButton3Click();
    // All pages as a PDF file; a failure is shown and answered false.
    bool SaveToPdf(const QString &fileName);
    // PageCount of the preview, the up-down's maximum and Label3.
    void SetPageCount(int count);
    // While printing: the page line of the progress dialog and its bar.
    // When the user has pressed the dialog's cancel button the print job is
    // aborted here (an exception the print run catches), so no further page
    // reaches the printer.
    void PageProgress(int pageNo, int pageCount);

    // The borders "PrnLeft", "PrnRight", "PrnTop", "PrnBottom" of
    // "\Software\Tarnvik\Quillane30\Global" (the user's settings, created
    // when missing) into the preview. A value the user's settings lack is
    // taken from the machine defaults, and without one there from
    // DefaultBorders, so that a missing setting never stops a printout.
    static void ReadPrintBorders(TPrintPreview &preview);
    static constexpr int DefaultBorders[4] = {20, 10, 15, 15};   // left, right, top, bottom

protected:
    // The number of pages of the printout.
    virtual int CalcPageCount() = 0;
    // Draws page pageNo (1-based) in millimetres of the printable area.
    virtual void PrintPage(QlMetCanvas &canvas, int pageNo, bool printing) = 0;

    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The footer of the printouts: "apptitle" bottom left, "copyright" bottom
// right, a rule 4 mm above the bottom across the page. Leaves the text
// alignment right/bottom.
void FVPrintFooter(QlMetCanvas &canvas);

#endif
