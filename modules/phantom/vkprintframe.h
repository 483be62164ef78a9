// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPRINTFRAME_H
#define QL_VKPRINTFRAME_H

#include "printpreview.h"
#include "mammoprintopt.h"
#include "qlprintframe.h"
#include "vkprintout.h"

#include <QDate>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class TQlDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TDateChart;
class QGridLayout;
class QVBoxLayout;

namespace Varm {

class TVKNav;

// The preview strip of the module's report forms.
class TVKPrintFrame : public TQlPrintFrame
{
    Q_OBJECT

public:
    explicit TVKPrintFrame(QWidget *parent = nullptr);
    // Translates the strip through the module's language cache.
    void Translate();
};

// ---------------------------------------------------------------------------
// The progress window of the printouts: the shared one with the module's
// texts; not modal. "Abbruch" (the default button) sets Cancelled and then
// calls OnCancel when one is set; the printing code polls the flag.
class TVKProgressDialog : public TQlProgressDialog
{
    Q_OBJECT
public:
    explicit TVKProgressDialog(QWidget *parent = nullptr);
    std::function<void()> OnCancel;
    void SetProgress(int percent);
    // One of the five message lines (0..4); others are ignored.
    void SetMessage(int line, const QString &text);
    QProgressBar *ProgressBar() const { return Gauge1; }
    QPushButton *CancelButton() const { return Button1; }
    void Button1Click() override;

protected:
    void showEvent(QShowEvent *event) override;
};

// The skeleton of the module's report forms: the strip, the module's texts,
// the borders, the print flow. A report gives its page count and pages.
class TVKPrintForm : public TQlPrintForm
{
    Q_OBJECT

public:
    explicit TVKPrintForm(QWidget *owner = nullptr);
    // The strip every report form of the module embeds.
    TVKPrintFrame *VKPrintFrame1() const;

protected:
    // The module's progress window (TVKProgressDialog).
    TQlProgressDialog *CreateProgressDialog() override;
};

// The form of one of the module's sheets around its printout P: the printer
// turned for the sheet, P's list built before the first count, P's pages
// drawn with the progress window following while printing. How the pages
// are counted is each sheet's own.
template <class P>
class TVKReportForm : public TVKPrintForm
{
public:
    P &Printout() { return *m_printout; }

protected:
    TVKReportForm(QPageLayout::Orientation orientation, QWidget *owner)
        : TVKPrintForm(owner), m_printout(std::make_unique<P>())
    {
        // The sheet's own form lays the preview out again once it can count
        // its pages.
        SetReportOrientation(orientation);
    }
    void Prepare() override { m_printout->GenerateMList(); }
    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override
    {
        if (printing)
            PageProgress(pageNo, Preview()->PageCount());
        m_printout->PrintPage(canvas, pageNo);
    }

    std::unique_ptr<P> m_printout;
};

// A print command of the main window: the options dialog Dialog on nav,
// then, after "Drucken", the sheet's preview Form with its printout filled
// from the dialog by fill(dialog, printout). Both modal; nothing happens on
// "Abbruch".
template <class Dialog, class Form, class Fill>
void VKRunPrint(QWidget *owner, TVKNav *nav, Fill fill)
{
    Dialog dialog(owner);
    dialog.SourceNav = nav;
    if (dialog.exec() != QDialog::Accepted)
        return;
    Form form(owner);
    fill(dialog, form.Printout());
    form.exec();
}

// The range lists and option dialogs are the mammography modules' shared
// ones, given the module's texts, settings and navigator.
using TVKRangeList = TQlRangeList;
TQlOptPrnModule VKOptPrnModule();

// What the report option dialogs share: group and unit range on an own
// navigator, dialog settings kept under a section of their own, "Drucken",
// "Abbruch", "Hilfe".
class TVKOptPrnDialog : public TQlOptPrnDialog
{
    Q_OBJECT

public:
    TVKNav *OwnNav() const;

protected:
    TVKOptPrnDialog(const QString &section, int helpContext, const Tags &tags, QWidget *owner);
};

// "Ausdruck - Formblatt Tägliche Überprüfung": unit range, the month and the
// extra pages. The month is always its first day.
class TVKOptPrnDailyDialog : public TQlOptPrnMonthDialog
{
    Q_OBJECT

public:
    explicit TVKOptPrnDailyDialog(QWidget *owner = nullptr);
};

// "Ausdruck - Formblatt Wöchentliche Überprüfung": unit range and dates.
class TVKOptPrnWeeklyDialog : public TVKOptPrnDialog
{
    Q_OBJECT

public:
    explicit TVKOptPrnWeeklyDialog(QWidget *owner = nullptr);

    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    TQlDateEdit *fromDatePicker = nullptr;
    TQlDateEdit *toDatePicker = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QCheckBox *QLCheckBox2 = nullptr;

protected:
    TVKOptPrnWeeklyDialog(const QString &section, int helpContext, const Tags &tags, bool withOptions,
                          QWidget *owner);
};

// "Ausdruck - Notizen": as the weekly dialog, without options.
class TVKOptPrnNotesDialog : public TVKOptPrnWeeklyDialog
{
    Q_OBJECT

public:
    explicit TVKOptPrnNotesDialog(QWidget *owner = nullptr);
};

} // namespace Varm

#endif
