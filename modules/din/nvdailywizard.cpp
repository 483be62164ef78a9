// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdailywizard.h"

#include "normeltglobals.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qlexception.h"
#include "qlrecorddialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Norv {

// Fills the shared daily wizard with the parts specific to the DIN test: text numbers, the
// cassette row, the contrast boxes and the processor list. BuildPages ties the input boxes to
// fields of TNorvDaily, so StoreTest only adds what no box holds, the processor and the artefact
// decision. Nav must be set before FillProcessors, which fills the list that SelectedProcessor and
// StoreTest later read.
TNorvDailyWizard::TNorvDailyWizard(QWidget *owner)
    : TQlMammoDailyWizard(owner, NormeltContext, 11701)
{
    setObjectName(QStringLiteral("NorvDailyWizard"));
    WertvonScannereinlesen1->setText(QlDialogText(LC, 11700, WertvonScannereinlesen1->text()));
    // The artefact list is edited as one text with a line per entry: "a" and "b" show as two lines
    // and are split again at the line break. An empty text splits into one empty entry, not into
    // an empty list.
    BuildPages<TNorvDaily>([](const TNorvDaily &d) { return d.Artefakte().join(QLatin1Char('\n')); },
                           [](TNorvDaily &d, const QString &text) { d.Artefakte() = text.split(QLatin1Char('\n')); });
    resize(540, 480);
}

void TNorvDailyWizard::BuildDensityRows(QGridLayout *grid, QWidget *page)
{
    grid->addWidget(nextLabel(11702, QStringLiteral("Nr. der Kassette:"), page), 2, 0);
    // The row binds the box to the cassette number through getter and setter, so StoreTest needs
    // no line of its own for it.
    KassNrEdit = fieldEdit(QlFieldRow<TNorvDaily>(QStringLiteral("KassNrEdit"), TQlFieldFormat::Text(),
                                                  &TNorvDaily::KassettenNr, &TNorvDaily::SetKassettenNr),
                           page);
    KassNrEdit->setMaximumWidth(140);
    grid->addWidget(KassNrEdit, 2, 1);
}

QWidget *TNorvDailyWizard::BuildContrastPage(QVBoxLayout *layout, QWidget *page)
{
    layout->addWidget(nextLabel(135,
                                QStringLiteral("Messen Sie die 3 Kontraststufen mit dem Messarm oder geben Sie die "
                                               "Werte direkt ein"),
                                page));
    auto *k10Grid = new QGridLayout;
    const QList<TQlFieldRow<TNorvDaily>> k10 = QlMammoAlStepRows<TNorvDaily>(ContrastStepCount);
    // ContrastStepCount must not exceed the three elements of K10Edit, nor the number of rows in
    // k10.
    for (int i = 0; i < ContrastStepCount; ++i) {
        K10Edit[size_t(i)] = fieldEdit(k10[i], page);
        K10Edit[size_t(i)]->setToolTip(ContrastStepHint(i));
        k10Grid->addWidget(new QLabel(ContrastStepCaption(i), page), i, 0);
        k10Grid->addWidget(K10Edit[size_t(i)], i, 1);
    }
    k10Grid->setColumnStretch(2, 1);
    layout->addLayout(k10Grid);
    return K10Edit[0];
}

bool TNorvDailyWizard::MeasuresContrastDaily() const
{
    // Only a unit whose Taeglich() is exactly 1 leaves the contrast steps out; any other value, or
    // no navigator at all, answers true.
    return !(Nav && Nav->MammoRec()->Taeglich() == 1);
}

const TQlMammoProcessorSetUp *TNorvDailyWizard::ChosenProcessor() const
{
    return SelectedProcessor();
}

void TNorvDailyWizard::FillProcessors()
{
    // Emptied first, so that a second call does not list the processors twice.
    ListBox1->clear();
    if (!Nav || !Nav->MammoRec()->IsValid())
        return;
    const TNorvMammo *unit = Nav->MammoRec();
    // The list gets plain pointers while EMList keeps ownership, so it has to be filled again once
    // the unit's processors are reloaded.
    for (const auto &entw : unit->EMList())
        addProcessor(ListBox1, entw->DisplayName(), entw.get(), entw->ID() == unit->StdEntw());
    UpdateButtons();
}

TNorvEntw *TNorvDailyWizard::SelectedProcessor() const
{
    // The cast holds because FillProcessors enters nothing but TNorvEntw objects into ListBox1; a
    // null pointer stays null.
    return static_cast<TNorvEntw *>(selectedProcessor(ListBox1));
}

void TNorvDailyWizard::StoreTest()
{
    // Taken before the new test is made, so that a missing processor stops the call while nothing
    // is stored yet.
    const TQlChosenProcessorIds chosen = TakeChosenProcessor(SelectedProcessor());
    const TNorvDaily &daily = StoreNewTest<TNorvDaily>(Nav, dlDaily, QStringLiteral("daily"), [&](TNorvDaily &d) {
        d.SetEntwMasch(chosen.entw);
        // "Nein" stores no artefacts, whatever the description still holds.
        if (!RadioButton1->isChecked())
            d.Artefakte().clear();
        d.InvalidateRecord();
    });
    // Uses date and steps of the stored test, so it has to follow StoreNewTest.
    HandOverWedge(chosen.conf, daily.Date(), daily.FVSteps());
}

} // namespace Norv
