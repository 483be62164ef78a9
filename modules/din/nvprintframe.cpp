// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintframe.h"

#include "normeltglobals.h"
#include "nvnav.h"
#include "nvdialogsettings.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qltdatetime.h"

#include "ui_nvprintyear.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace Norv {

// Gives the shared print preview and option dialogs what is specific to this module: texts,
// language, settings keys and navigator type. The preview form hands its base a TNorvPrintFrame
// and sets portrait paper, while both option dialogs are built on the same NorvOptPrnModule
// bundle. The monthly dialog also fills a year list from the database, and its caller reads the
// choice through Year().
TNorvPrintFrame::TNorvPrintFrame(QWidget *parent) : TQlPrintFrame(QlMammoPrintTexts(), parent)
{
    setObjectName(QStringLiteral("NorvPrintFrame1"));
}

TNorvPrintForm::TNorvPrintForm(QWidget *owner) : TQlPrintForm(QlMammoPrintTexts(), LC, owner, new TNorvPrintFrame)
{
    // The DIN forms are portrait pages; the printer gets its orientation
    // back when the form closes.
    SetReportOrientation(QPageLayout::Portrait);
}

TNorvPrintFrame *TNorvPrintForm::NorvPrintFrame1() const
{
    // The unchecked cast holds because the constructor gives the base a TNorvPrintFrame as its
    // strip.
    return static_cast<TNorvPrintFrame *>(PrintFrame());
}

QString TNorvPrintForm::ProgressLine(int pageNo, int pageCount) const
{
    return GetL2SubText(11940, QString::number(pageNo), QString::number(pageCount));
}

TQlOptPrnModule NorvOptPrnModule()
{
    return QlOptPrnModuleOf<TNorvNav>(LC, [](const QString &section) { return TDialogSettings::KeyPath(section); });
}

// ---------------------------------------------------------------------------
// TNorvOptPrnDailyDialog

TNorvOptPrnDailyDialog::TNorvOptPrnDailyDialog(QWidget *owner) : TQlOptPrnMonthDialog(NorvOptPrnModule(), owner)
{
    setObjectName(QStringLiteral("NorvOptPrnDailyDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Formblatt Tägliche/Wöchentliche Überprüfung"));
    QLCheckBox2->setVisible(false);
    QLCheckBox3->setVisible(false);
}

// ---------------------------------------------------------------------------
// TNorvOptPrnMonthlyDialog

TNorvOptPrnMonthlyDialog::TNorvOptPrnMonthlyDialog(QWidget *owner)
    : TQlOptPrnDialog(NorvOptPrnModule(), QStringLiteral("OptPrnMonthly"), 20029,
                      {11941, 190, 191, 192, 193, 196, 195}, owner)
{
    setObjectName(QStringLiteral("NorvOptPrnMonthlyDialog"));
    setWindowTitle(QStringLiteral("Ausdruck - Formblatt Monatliche Überprüfung"));
    Ui::TNorvOptPrnMonthlyDialog form;
    SetUpForm(form);
    // form is a local set of pointers, so the widgets needed later are kept in members.
    Label4 = form.Label4;
    Jahr = form.Jahr;
}

void TNorvOptPrnMonthlyDialog::AfterSettings()
{
    FillYears();
}

// The range covers the tests of every unit, not just the chosen ones, and years between the bounds
// are listed even without a test: tests in 2019 and 2022 give 2019, 2020, 2021 and 2022. min and
// max return one row even over no records, which is why the fields are checked for null as well as
// the query for emptiness.
void TNorvOptPrnMonthlyDialog::FillYears()
{
    Jahr->clear();
    QlQuery query(QStringLiteral("QuilDB"));
    query.setSql(QStringLiteral("select min(dmodate) as fromdate, max(dmodate) as todate from dimo "
                                "where dmodeleted=0"));
    query.open();
    // Without a monthly test both bounds are empty: no year is offered
    // rather than a year made up from an empty date.
    if (!query.isEmpty() && !query.fieldByName(QStringLiteral("fromdate")).isNull()
        && !query.fieldByName(QStringLiteral("todate")).isNull()) {
        const int first = QlTDateTime::toDate(query.fieldByName(QStringLiteral("fromdate")).asTDateTime()).year();
        const int last = QlTDateTime::toDate(query.fieldByName(QStringLiteral("todate")).asTDateTime()).year();
        for (int year = first; year <= last; ++year)
            Jahr->addItem(QString::number(year));
    }
    // The current year is preselected if listed, else the newest: with 2019 to 2022 listed, 2024
    // selects 2022.
    const int current = Jahr->findText(QString::number(QDate::currentDate().year()));
    if (current >= 0)
        Jahr->setCurrentIndex(current);
    else if (Jahr->count() > 0)
        Jahr->setCurrentIndex(Jahr->count() - 1);
    Button1->setEnabled(Jahr->count() > 0);
}

int TNorvOptPrnMonthlyDialog::Year() const
{
    // An empty list leaves no text to convert, so the answer is 0, which NorvPrintMonthly takes as
    // no year.
    bool ok = false;
    const int year = Jahr->currentText().toInt(&ok);
    return ok ? year : 0;
}

} // namespace Norv
