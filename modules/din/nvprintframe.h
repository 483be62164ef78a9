// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPRINTFRAME_H
#define QL_NVPRINTFRAME_H

#include "mammoprintopt.h"
#include "qlprintframe.h"

#include <QDialog>

class QComboBox;

namespace Norv {

class TNorvNav;

// The preview strip of the module's form sheets.
class TNorvPrintFrame : public TQlPrintFrame
{
    Q_OBJECT

public:
    explicit TNorvPrintFrame(QWidget *parent = nullptr);
};

// The progress window of a printing sheet: the shared one with the
// module's texts. Its cancel stops the job after the page being drawn.
using TNorvProgressDialog = TQlProgressDialog;

// The skeleton of the module's sheet previews: the strip, the module's
// texts and language, the borders, the print flow, portrait paper. A sheet
// gives its page count and its pages.
class TNorvPrintForm : public TQlPrintForm
{
    Q_OBJECT

public:
    explicit TNorvPrintForm(QWidget *owner = nullptr);
    TNorvPrintFrame *NorvPrintFrame1() const;

protected:
    // "Seite 3 von 12" (text 11940).
    QString ProgressLine(int pageNo, int pageCount) const override;
};

// What the module gives the shared option dialogs: its language, its
// settings key and its navigator.
TQlOptPrnModule NorvOptPrnModule();

// "Ausdruck - Formblatt Tägliche/Wöchentliche Überprüfung": the current
// group and unit, the month (always its first day) and the artefact pages.
// The two chart switches are kept but hidden: no DIN sheet draws charts.
class TNorvOptPrnDailyDialog : public TQlOptPrnMonthDialog
{
    Q_OBJECT

public:
    explicit TNorvOptPrnDailyDialog(QWidget *owner = nullptr);
};

// "Ausdruck - Formblatt Monatliche Überprüfung": the current group and unit
// and the year, from the years of the first to the last monthly test.
// "Drucken" cannot be chosen while the list is empty.
class TNorvOptPrnMonthlyDialog : public TQlOptPrnDialog
{
    Q_OBJECT

public:
    explicit TNorvOptPrnMonthlyDialog(QWidget *owner = nullptr);

    QLabel *Label4 = nullptr;
    QComboBox *Jahr = nullptr;

    // The year chosen; 0 without one.
    int Year() const;

protected:
    void AfterSettings() override;

private:
    void FillYears();
};

} // namespace Norv

#endif
