// SPDX-License-Identifier: LicenseRef-Proprietary
// The main window's guided test flows: the daily test, the weekly test
// (also chained from the daily one), and the reference values taken over
// from film processing.
#include "nvmainform.h"

#include "mammonominal.h"
#include "mammowizard.h"
#include "normeltglobals.h"
#include "nvcollections.h"
#include "nvdailywizard.h"
#include "nvgrids.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "nvweeklywizard.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlrecorddialogs.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QAction>
#include <QGridLayout>
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

namespace Norv {

namespace {

QString todayText()
{
    return QlDateText(QDate::currentDate());
}

// The film-processing module's answer, or fallback when the message was not
// delivered.
intptr_t sendToFilmModule(intptr_t code, intptr_t param, intptr_t fallback)
{
    if (!FVLoaded || !QlHostApp::ModManSendMessage)
        return fallback;
    intptr_t result = fallback;
    if (QlHostApp::ModManSendMessage(msgQueue, 1, code, param, &result) != MOD_SEND_DELIVERED)
        return fallback;
    return result;
}

// The "Start >>" button on a level strip, so that it is plain which
// level's test it starts: beside the strip's list, after the columns the
// list takes. The row of the strip's buttons has no room left for its
// whole caption (the daily one also holds the "A").
QToolButton *addStartButton(QToolButton *beside, const char *name)
{
    QWidget *strip = beside->parentWidget();
    auto *start = new QToolButton(strip);
    start->setObjectName(QString::fromLatin1(name));
    start->setText(QStringLiteral("Start >>"));
    start->setProperty("tag", 11722);
    start->setAutoRaise(true);
    start->setEnabled(false);
    auto *grid = qobject_cast<QGridLayout *>(strip->layout());
    const int at = grid ? grid->indexOf(beside) : -1;
    if (at < 0) {
        if (strip->layout())
            strip->layout()->addWidget(start);
        return start;
    }
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    const int listRow = row > 0 ? row - 1 : row;
    int last = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->itemAtPosition(listRow, c))
            last = c;
    start->setMinimumWidth(start->sizeHint().width());
    grid->addWidget(start, listRow, last + 1, 1, -1, Qt::AlignLeft);
    return start;
}

} // namespace

void TNorvMainForm::BuildTestFlows()
{
    m_dailyTestItem = findChild<QAction *>(QStringLiteral("TglichePrfung1"));
    m_weeklyTestItem = findChild<QAction *>(QStringLiteral("WchentlichePrfung1"));
    m_startDaily = addStartButton(Button(dlDaily, nbMenu), "TimedSpeedButton1");
    m_startWeekly = addStartButton(Button(dlWeekly, nbMenu), "TimedSpeedButton2");
    auto daily = [this] { Guarded(QStringLiteral("TglichePrfung1Click"), [this] { TglichePrfung1Click(); }); };
    auto weekly = [this] { Guarded(QStringLiteral("WchentlichePrfung1Click"), [this] { WchentlichePrfung1Click(); }); };
    // The menu items run through the window's command table.
    SetCommand(QStringLiteral("TglichePrfung1"), daily);
    SetCommand(QStringLiteral("WchentlichePrfung1"), weekly);
    connect(m_startDaily, &QToolButton::clicked, this, daily);
    connect(m_startWeekly, &QToolButton::clicked, this, weekly);
    if (QPushButton *fvNom = m_valuePages ? m_valuePages->FVNomButton() : nullptr)
        connect(fvNom, &QPushButton::clicked, this,
                [this] { Guarded(QStringLiteral("FVNomButtonClick"), [this] { FVNomButtonClick(); }); });
    TranslateTestFlows();
    EnableTestFlows();
}

void TNorvMainForm::TranslateTestFlows()
{
    if (m_dailyTestItem)
        m_dailyTestItem->setText(QlDialogText(LC, 11720, QStringLiteral("Tägliche Prüfung ...")));
    if (m_weeklyTestItem)
        m_weeklyTestItem->setText(QlDialogText(LC, 11721, QStringLiteral("Wöchentliche Prüfung ...")));
    for (QToolButton *start : {m_startDaily, m_startWeekly})
        if (start)
            start->setText(QlDialogText(LC, 11722, QStringLiteral("Start >>")));
}

void TNorvMainForm::EnableTestFlows()
{
    // A test is taken under the reference values it is checked against.
    const bool nom = m_nav && m_nav->NomRec()->IsValid();
    for (QAction *item : {m_dailyTestItem, m_weeklyTestItem})
        if (item)
            item->setEnabled(nom);
    for (QToolButton *start : {m_startDaily, m_startWeekly})
        if (start)
            start->setEnabled(nom);
}

QToolButton *TNorvMainForm::StartButton(int level) const
{
    return level == dlDaily ? m_startDaily : level == dlWeekly ? m_startWeekly : nullptr;
}

void TNorvMainForm::TestStored(int level)
{
    NavOnDataChange(level);
    if (level == dlDaily) {
        m_dailyMonth->RefreshData(m_viewNav.get());
        m_dailyOverview->RecalcBounds();
    } else {
        m_weeklyYear->RefreshData(m_viewNav.get());
        m_weeklyOverview->RecalcBounds();
    }
}

void TNorvMainForm::TglichePrfung1Click()
{
    TNorvNom *nom = m_nav->NomRec();
    if (!nom->IsValid())
        return;
    // One daily test per reference record and calendar day.
    const double now = QlNowStamp();
    if (m_nav->CountInPeriod(dlDaily, QlDayPeriod(now)) > 0) {
        MdMessageDlg(GetLSubText(329, todayText() + QStringLiteral(".")), mtInformation, QlMbSet(mbOK), 0);
        return;
    }
    int result = QDialog::Rejected;
    {
        TNorvDailyWizard wizard(this);
        wizard.Nav = m_nav.get();
        wizard.FillProcessors();
        TQlWizardLinks links;
        links.SetDensoTarget = [this](QWidget *target) { SetDensoTarget(target); };
        result = QlRunTestWizard(wizard, links, [&](int r) {
            if (r != QDialog::Accepted && r != TNorvDailyWizard::mrWeekly)
                return;
            wizard.StoreTest();
            TestStored(dlDaily);
        });
    }
    if (result == TNorvDailyWizard::mrWeekly)
        WchentlichePrfung1Click();
}

void TNorvMainForm::WchentlichePrfung1Click()
{
    TNorvNom *nom = m_nav->NomRec();
    if (!nom->IsValid())
        return;
    const double now = QlNowStamp();
    // A weekly test is taken on a day with a daily test of the same reference.
    if (m_nav->CountInPeriod(dlDaily, QlDayPeriod(now)) == 0) {
        MdMessageDlg(GetLSubText(339, todayText()), mtInformation, QlMbSet(mbOK), 0);
        return;
    }
    // One weekly test per reference and calendar week, as the record
    // command keeps it.
    if (m_nav->CountInPeriod(dlWeekly, QlWeekPeriod(now)) > 0) {
        Error(GetLText(424));
        return;
    }
    TNorvWeeklyWizard wizard(this);
    wizard.NomID = nom->ID();
    wizard.DBName = m_nav->dbName();
    TQlWizardLinks links;
    links.SetDensoTarget = [this](QWidget *target) { SetDensoTarget(target); };
    QlRunTestWizard(wizard, links, [&](int r) {
        if (r != QDialog::Accepted)
            return;
        wizard.StoreTest(m_nav.get());
        TestStored(dlWeekly);
    });
}

void TNorvMainForm::FVNomButtonClick()
{
    TNorvMammo *unit = m_nav->MammoRec();
    if (!FVLoaded || !unit->IsValid() || !unit->CurrentEM() || unit->CurrentEM()->FVConfID() < 0)
        return;
    TNorvNom *nom = m_nav->NomRec();
    if (!nom->IsValid())
        return;   // nowhere to put the values
    TQlNominalTakeOver how;
    how.SendToFilm = [](intptr_t code, intptr_t param) { return sendToFilmModule(code, param, -1); };
    how.SetTarget = [nom](int feature, int value) { nom->Target().SetFeatures(feature, value); };
    if (!QlTakeOverNominal(how, unit->CurrentEM()->FVConfID()))
        return;   // the user cancelled the choice there
    m_nav->SaveData(false);
    NavOnDataChange(dlNom);
}

} // namespace Norv
