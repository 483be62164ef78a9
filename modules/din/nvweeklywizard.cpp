// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvweeklywizard.h"

#include "denso.h"
#include "mammodailyfields.h"
#include "normeltglobals.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlrecorddialogs.h"
#include "qltdatetime.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Norv {

// Puts up the weekly test as three entry pages and a closing one, and has the finished test
// stored. Each box is made from a row that ties it to a getter and setter of TNorvWeekly, so the
// constructor alone decides which value lands in which field; StoreTest only names the record type
// and hands over to the base class. The table and column names passed to the base are those of the
// daily tests, which can supply part of the second page. The pages must be added in order, because
// they are fetched again by fixed index.
TNorvWeeklyWizard::TNorvWeeklyWizard(QWidget *owner)
    : TQlMammoWeeklyWizard(owner, NormeltContext, {"did", "dd", "ddfkdnid"})
{
    setObjectName(QStringLiteral("NorvWeeklyWizard"));
    setProperty("tag", 223);
    setWindowTitle(QStringLiteral("Wöchentliche Prüfung"));
    WertvonScannereinlesen1->setText(QlDialogText(LC, 11700, WertvonScannereinlesen1->text()));

    // 0: spatial and contrast resolution
    QVBoxLayout *l = addPage("Aufloesung");
    // The index must be that of the page just added, as the boxes made below get this widget as
    // their parent. A page inserted earlier shifts the later indexes, and the page test in
    // showEvent with them.
    QWidget *p = Notebook1->widget(0);
    auto *g = new QGridLayout;
    // The boxes are made from their rows, which write into the new test.
    using W = TNorvWeekly;
    const TQlFieldFormat dens = TQlFieldFormat::Density();
    // Resolutions and counts: whole numbers of a 16-bit column or none.
    const TQlFieldFormat count = TQlFieldFormat::Whole(0, 32767);
    zWOSEdit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWOSEdit"), count, &W::OrtsAuflSenk, &W::SetOrtsAuflSenk), p);
    zWOPEdit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWOPEdit"), count, &W::OrtsAuflPar, &W::SetOrtsAuflPar), p);
    zWKontrAuflEdit =
        fieldEdit(QlFieldRow<W>(QStringLiteral("zWKontrAuflEdit"), count, &W::KontrAufl, &W::SetKontrAufl), p);
    for (QLineEdit *e : {zWOSEdit, zWOPEdit, zWKontrAuflEdit})
        e->setMaximumWidth(80);
    g->addWidget(heading("Label1", 11710, QStringLiteral("Ortsauflösung"), p), 0, 0, 1, 3);
    addBoxRow(g, 1, "Label2", 11711, QStringLiteral("senkrecht zur Thoraxseite"), zWOSEdit);
    addBoxRow(g, 2, "Label3", 11712, QStringLiteral("parallel zur Thoraxseite"), zWOPEdit);
    g->addWidget(heading("Label4", 11713, QStringLiteral("Kontrastauflösungsvermögen"), p), 3, 0, 1, 3);
    addBoxRow(g, 4, "Label5", 11714, QStringLiteral("Anzahl sichtbarer Niedrigkontrastobjekte"), zWKontrAuflEdit);
    // Column 0 keeps 12 pixels even when nothing but a spanning heading lies in it, and column 3,
    // right of all headings, takes up the spare width so the boxes stay at the left.
    g->setColumnMinimumWidth(0, 12);
    g->setColumnStretch(3, 1);
    l->addLayout(g);
    l->addStretch();

    // 1: contrast steps, OD at the reference point, mAs
    l = addPage("KontrastAlutreppe");
    p = Notebook1->widget(1);
    l->addWidget(heading("Label6", 238, QStringLiteral("Kontraststufen"), p));
    l->addWidget(label("Label7", 239, QStringLiteral("Kontraststufen und OD (Ref. Pkt.)"), p));
    auto *kg = new QGridLayout;
    // The lambda has to return a reference: with a plain auto the row would work on a copy of the
    // steps, and a typed value would never reach the record.
    const QList<TQlFieldRow<W>> k10 =
        QlStepFields<W>(QStringLiteral("zK10Edit%1"), ContrastStepCount, [](auto &r) -> auto & { return r.AlSteps(); });
    // The step count has to stay at 3: zK10Edit has three places, and the steps fill grid rows 0
    // to 2 while the density and the mAs sit at the fixed rows 3 and 4.
    for (int i = 0; i < ContrastStepCount; ++i) {
        zK10Edit[size_t(i)] = fieldEdit(k10[i], p);
        zK10Edit[size_t(i)]->setToolTip(ContrastStepHint(i));
        kg->addWidget(new QLabel(ContrastStepCaption(i), p), i, 0);
        kg->addWidget(zK10Edit[size_t(i)], i, 1);
    }
    kg->addWidget(label("Label8", 11, QStringLiteral("OD (Ref.Pkt.)"), p), 3, 0);
    // Not a contrast step: no scanner item of its own, as the form has it.
    zWODEdit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWODEdit"), dens, &W::OD, &W::SetOD), p);
    zWODEdit->setContextMenuPolicy(Qt::DefaultContextMenu);
    kg->addWidget(zWODEdit, 3, 1);
    kg->addWidget(label("Label9", 12, QStringLiteral("mAs"), p), 4, 0);
    // Typed to the hundredth; the mAs of today's daily test comes in with
    // the one decimal its page shows.
    zWmAsEdit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWmAsEdit"),
                                        TQlFieldFormat::Value(TQlNumberRule::Hundredths(true)).ShownWith(1), &W::mAs,
                                        &W::SetmAs),
                          p);
    zWmAsEdit->setMaximumWidth(100);
    kg->addWidget(zWmAsEdit, 4, 1);
    kg->setColumnStretch(2, 1);
    l->addLayout(kg);
    auto *takeRow = new QHBoxLayout;
    // What the button brings in is settled further down, in the lists given to FinishPages.
    takeRow->addWidget(takeDailyButton(QStringLiteral("Werte von Tagesmessung übernehmen"), p));
    takeRow->addStretch();
    l->addLayout(takeRow);
    l->addStretch();

    // 2: object and tube-voltage compensation
    l = addPage("Kompensation");
    p = Notebook1->widget(2);
    l->addWidget(heading("Label10", 242, QStringLiteral("Objekt und Röhrenspannungskompensation"), p));
    auto *cg = new QGridLayout;
    zWOD20Edit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWOD20Edit"), dens, &W::Komp20OD, &W::SetKomp20OD), p);
    zWOD40Edit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWOD40Edit"), dens, &W::Komp40OD, &W::SetKomp40OD), p);
    zWOD60Edit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWOD60Edit"), dens, &W::Komp60OD, &W::SetKomp60OD), p);
    // The 260 means table 2 at 60 mm, not a thickness of 260 mm; that is why its caption below
    // uses text 11718 a second time.
    zWOD260Edit = fieldEdit(QlFieldRow<W>(QStringLiteral("zWOD260Edit"), dens, &W::Komp260OD, &W::SetKomp260OD), p);
    // The compensation densities have no scanner item on the form.
    for (QLineEdit *e : {zWOD20Edit, zWOD40Edit, zWOD60Edit, zWOD260Edit})
        e->setContextMenuPolicy(Qt::DefaultContextMenu);
    cg->addWidget(heading("Label11", 11715, QStringLiteral("Aufnahmetisch 1 (18 x 24)"), p), 0, 0, 1, 3);
    addBoxRow(cg, 1, "Label12", 11716, QStringLiteral("optische Dichte (20mm)"), zWOD20Edit);
    addBoxRow(cg, 2, "Label13", 11717, QStringLiteral("optische Dichte (40mm)"), zWOD40Edit);
    addBoxRow(cg, 3, "Label14", 11718, QStringLiteral("optische Dichte (60mm)"), zWOD60Edit);
    cg->addWidget(heading("Label15", 11719, QStringLiteral("Aufnahmetisch 2 (24 x 30)"), p), 4, 0, 1, 3);
    addBoxRow(cg, 5, "Label16", 11718, QStringLiteral("optische Dichte (60mm)"), zWOD260Edit);
    cg->setColumnMinimumWidth(0, 12);
    cg->setColumnStretch(3, 1);
    l->addLayout(cg);
    l->addStretch();

    // 3: done. Today's daily test gives the contrast steps, the OD and the
    // mAs.
    using D = TNorvDaily;
    // Comes last because it needs the finished boxes: the density and mAs boxes are matched to
    // their daily rows by object name, read from the box so that a renamed row stays matched. A
    // daily mAs of 30, held as 3000 hundredths, shows up with one decimal.
    FinishPages<W, D>("Label17", {zK10Edit.begin(), zK10Edit.end()},
                      {{zWODEdit->objectName(), QlMammoDailyODRow<D>(TQlDailyForm::Wizard)},
                       {zWmAsEdit->objectName(), QlMammoDailymAsRow<D>(TQlDailyForm::Wizard)}});
    resize(540, 420);
}

// Qt also sends this event when a minimised window is restored, so the focus is set only on page
// 0; on a later page it would go to a box that is not showing. The base class runs first, which
// lets the focus set here prevail.
void TNorvWeeklyWizard::showEvent(QShowEvent *event)
{
    TQlMammoWizard::showEvent(event);
    if (PageIndex() == 0)
        zWOSEdit->setFocus(Qt::OtherFocusReason);
}

// The record type has to be the one the constructor's rows were made for, since their setters are
// members of TNorvWeekly.
void TNorvWeeklyWizard::StoreTest(TNorvNav *nav)
{
    StoreWeeklyTest<TNorvWeekly>(nav, dlWeekly);
}

} // namespace Norv
