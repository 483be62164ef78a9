// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdailywizard.h"
#include "vkvaluepages.h"

#include "qlexception.h"
#include "qlhostapi.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vkmodule.h"
#include "vknav.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"
#include "qldatetext.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Varm {

// Collects a daily test on the shared wizard pages plus ten wedge fields and saves it as a new
// record. VKRunDailyTest drives it: it checks that a test may be taken, sets Nav, then calls
// FillProcessors, which needs Nav, and runs the wizard. StoreTest follows only when the wizard
// ends as accepted or with the wish to go on to the weekly test. The processor list holds pointers
// to the unit's own records, so these must outlive the wizard.
TVKDailyWizard::TVKDailyWizard(QWidget *owner)
    : TQlMammoDailyWizard(owner, VarmeltContext, 512)
{
    setObjectName(QStringLiteral("VKDailyWizard"));
    BuildPages<TVKDaily>([](const TVKDaily &d) { return d.ArtefakteText(); },
                         [](TVKDaily &d, const QString &text) { d.SetArtefakteText(text); });
    resize(520, 460);
}

// The fields run down two columns of five, each with its label to the left: step 7 has i = 6 and
// lands in row 1, with its label in column 2 and its field in column 3.
QWidget *TVKDailyWizard::BuildContrastPage(QVBoxLayout *layout, QWidget *page)
{
    layout->addWidget(nextLabel(135,
                                QStringLiteral("Messen Sie den 10 Stufenkeil mit dem Messarm oder geben Sie die "
                                               "Werte direkt ein"),
                                page));
    auto *alGrid = new QGridLayout;
    const QList<TQlFieldRow<TVKDaily>> k10 = QlMammoAlStepRows<TVKDaily>(10);
    for (int i = 0; i < 10; ++i) {
        K10Edit[size_t(i)] = fieldEdit(k10[i], page);
        alGrid->addWidget(new QLabel(QString::number(i + 1), page), i % 5, (i / 5) * 2);
        alGrid->addWidget(K10Edit[size_t(i)], i % 5, (i / 5) * 2 + 1);
    }
    layout->addLayout(alGrid);
    return K10Edit[0];
}

// Only a unit whose Taeglich value is 1 turns the daily measurement off; without a navigator or
// unit the answer is true.
bool TVKDailyWizard::MeasuresContrastDaily() const
{
    return !(Nav && Nav->MammoRec() && Nav->MammoRec()->Taeglich() == 1);
}

const TQlMammoProcessorSetUp *TVKDailyWizard::ChosenProcessor() const
{
    return SelectedProcessor();
}

void TVKDailyWizard::FillProcessors()
{
    ListBox1->clear();
    if (!Nav || !Nav->MammoRec())
        return;
    const TVKMammo *mammo = Nav->MammoRec();
    for (const auto &entw : mammo->EMList())
        addProcessor(ListBox1, entw->DisplayName(), entw.get(), entw->ID() == mammo->StdEntw());
    UpdateButtons();
}

// The cast holds because FillProcessors puts nothing but the unit's TVKEntw records into the list.
TVKEntw *TVKDailyWizard::SelectedProcessor() const
{
    return static_cast<TVKEntw *>(selectedProcessor(ListBox1));
}

void TVKDailyWizard::StoreTest(double temp)
{
    const TQlChosenProcessorIds chosen = TakeChosenProcessor(SelectedProcessor());
    const TVKDaily &daily = StoreNewTest<TVKDaily>(Nav, dlDaily, QStringLiteral("daily"), [&](TVKDaily &d) {
        d.SetEntwMasch(chosen.entw);
        d.SetTemp(temp);
        // "Nein" stores no artefacts, whatever the description still holds.
        if (!RadioButton1->isChecked())
            d.SetArtefakteText(QString());
    });
    // The hand-over uses the date and steps of the stored record, so it has to come after
    // StoreNewTest.
    HandOverWedge(chosen.conf, daily.Date(), daily.FVSteps());
}

int VKRunDailyTest(QWidget *owner, TVKNav *nav, const TVKWizardLinks &links)
{
    // A negative ID counts as no reference record, and without one there is nothing to attach a
    // test to.
    if (!nav || !nav->NomRec() || nav->NomRec()->ID() < 0)
        return QDialog::Rejected;
    // One daily test per reference record and calendar day.
    if (nav->CountInPeriod(dlDaily, QlDayPeriod(VKNowStamp())) > 0) {
        MdMessageDlg(GetLSubText(329, QlDateText(QDate::currentDate())
                                          + QStringLiteral(".")),
                     mtInformation, QlMbSet(mbOK), 0);
        return QDialog::Rejected;
    }
    TVKDailyWizard wizard(owner);
    wizard.Nav = nav;
    wizard.FillProcessors();
    // DataStored is called after StoreTest has returned, so a failed save, which throws, is not
    // reported as stored.
    return QlRunTestWizard(wizard, links, [&](int result) {
        if (result == QDialog::Accepted || result == TVKDailyWizard::mrWeekly) {
            wizard.StoreTest(links.Temp);
            if (links.DataStored)
                links.DataStored(dlDaily);
        }
    });
}

} // namespace Varm
