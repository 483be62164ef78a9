// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkweeklywizard.h"
#include "vkvaluepages.h"

#include "denso.h"
#include "mammodailyfields.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlmoduleprocs.h"
#include "qltdatetime.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"
#include "varmeltglobals.h"
#include "vkvalues.h"
#include "qlnumberinput.h"
#include "qldatetext.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace Varm {

// Builds the weekly test as notebook pages of input boxes and carries the result into a new
// record. Each box is made from a field row that names its format and a getter and setter of
// TVKWeekly, so the layout code and the storing code share one binding. The constructor fills the
// pages in index order and ends with FinishPages, which gets the wedge boxes and the daily record
// type. VKRunWeeklyTest checks the reference record and the test periods first, then gives the
// wizard its record ID and database name, runs it and calls StoreTest once it is accepted.
TVKWeeklyWizard::TVKWeeklyWizard(QWidget *owner)
    : TQlMammoWeeklyWizard(owner, VarmeltContext, {"mad", "md", "mdfkmnid"})
{
    setObjectName(QStringLiteral("VKWeeklyWizard"));
    setProperty("tag", 223);
    setWindowTitle(QStringLiteral("Wöchentliche Prüfung"));

    // 0: resolution, visibility, useful beam field
    QVBoxLayout *l = addPage("Aufloesung");
    QWidget *p = Notebook1->widget(0);
    p->setProperty("tag", 227);
    // One grid for all groups, so that the fields line up.
    auto *g = new QGridLayout;
    l->addLayout(g);
    l->addStretch();
    // Next free line of the shared grid. Both lambdas below advance it, so headings and rows
    // appear in the order of their calls.
    int gr = 0;
    // A unit that is a word has a text number (unitTag); "Lp/mm" reads the
    // same in every language.
    auto row = [&](const char *labelName, int tag, const QString &german, QLineEdit *edit, const QString &unit,
                   int unitTag = 0) {
        edit->setMaximumWidth(80);
        QLabel *unitLabel = nullptr;
        if (!unit.isEmpty()) {
            unitLabel = new QLabel(unit, p);
            // A unitTag of 0 leaves the label without a text number, so the unit stays as written
            // here.
            if (unitTag)
                unitLabel->setProperty("tag", unitTag);
        }
        addBoxRow(g, gr++, labelName, tag, german, edit, unitLabel);
    };
    // A heading takes one line and spans columns 0 to 3, the same columns that stay unstretched
    // below.
    auto group = [&](const char *name, int tag, const QString &german) {
        g->addWidget(heading(name, tag, german, p), gr++, 0, 1, 4);
    };
    g->setColumnMinimumWidth(0, 12);
    // The empty column 4 takes the spare width, so the boxes stay next to their captions when the
    // window is widened.
    g->setColumnStretch(4, 1);
    const QString lpmm = QStringLiteral("Lp/mm");
    group("Label1", 228, QStringLiteral("Low-Kontrast-Chip (Goldraster)"));
    // The boxes are made from their rows, which write into the new test.
    using W = TVKWeekly;
    // Declared here but used on page 2, for the three optical densities.
    const TQlFieldFormat dens = TQlFieldFormat::Density();
    // Resolutions and counts: whole numbers of a 16-bit column or none.
    const TQlFieldFormat count = TQlFieldFormat::Whole(0, 32767);
    Edit1 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit1"), count, &W::LKHorz, &W::SetLKHorz), p);
    Edit2 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit2"), count, &W::LKVert, &W::SetLKVert), p);
    Edit3 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit3"), count, &W::LKPunkte, &W::SetLKPunkte), p);
    // The lambda gets the box pointer by value and uses it at once, so a box has to be created
    // before its row is added.
    row("Label2", 229, QStringLiteral("Auflösung horizontal"), Edit1, lpmm);
    row("Label3", 230, QStringLiteral("Auflösung vertikal"), Edit2, lpmm);
    row("Label4", 231, QStringLiteral("Auflösung Punkte"), Edit3, QStringLiteral("Punkte/mm"), 11973);
    group("Label5", 232, QStringLiteral("High-Kontrast-Chip (Bleistrichraster)"));
    // HKAufl goes under the horizontal caption; its vertical counterpart is HKVert in Edit10.
    Edit4 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit4"), count, &W::HKAufl, &W::SetHKAufl), p);
    Edit10 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit10"), count, &W::HKVert, &W::SetHKVert), p);
    row("Label6", 229, QStringLiteral("Auflösung horizontal"), Edit4, lpmm);
    row("Label7", 230, QStringLiteral("Auflösung vertikal"), Edit10, lpmm);
    group("Label8", 234, QStringLiteral("Niedrig-Kontrast-Sichtbarkeit"));
    Edit5 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit5"), count, &W::NKSichtbarkeit, &W::SetNKSichtbarkeit), p);
    // A count has no unit: the empty text makes the lambda pass a null unit label.
    row("Label9", 235, QStringLiteral("Anz. Details"), Edit5, QString());
    group("Label10", 236, QStringLiteral("Nutzstrahlenfeld"));
    // Stored in tenths of a ball; an empty box stores -10, as the value page
    // does.
    Edit6 = fieldEdit(QlFieldRow<W>(QStringLiteral("Edit6"),
                                    TQlFieldFormat::Units(TQlNumberRule::Decimal(1, 0.0, 3276.7, true)).NoneAs(-10, 0),
                                    &W::Nutzstrahlenfeld, &W::SetNutzstrahlenfeld),
                      p);
    row("Label11", 237, QStringLiteral("Anz. Kugeln"), Edit6, QString());

    // 1: contrast of the aluminium wedge
    l = addPage("KontrastAlutreppe");
    p = Notebook1->widget(1);
    l->addWidget(label("Label12", 238, QStringLiteral("10 Stufenkeil"), p));
    l->addWidget(label("Label13", 239, QStringLiteral("Bildkontrast, Alutreppe"), p));
    auto *alGrid = new QGridLayout;
    // Row i, box K10Edit[i] and the printed step number i + 1 belong together; changing the order
    // of one mixes up the steps.
    const QList<TQlFieldRow<W>> k10 = QlMammoAlStepRows<W>(10);
    for (int i = 0; i < 10; ++i) {
        K10Edit[i] = fieldEdit(k10[i], p);
        alGrid->addWidget(new QLabel(QString::number(i + 1), p), i % 5, (i / 5) * 2);
        alGrid->addWidget(K10Edit[i], i % 5, (i / 5) * 2 + 1);
    }
    l->addLayout(alGrid);
    l->addWidget(takeDailyButton(QStringLiteral("Stufenkeil von Tagesmessung übernehmen"), p));

    // 2: compensation of object densities
    l = addPage("Kompensation");
    p = Notebook1->widget(2);
    l->addWidget(label("Label14", 242, QStringLiteral("Kompensation unterschiedlicher Objektdichten"), p));
    auto *cg = new QGridLayout;
    const TQlFieldFormat mAs = TQlFieldFormat::Value(TQlNumberRule::Hundredths(true));
    // The boxes do not exist yet when the table is built, so it keeps the addresses of the member
    // pointers. The loop creates each box and stores it through that address.
    struct Row { int tag; const char *mm; QLineEdit **mAs; TQlFieldRow<W> mAsRow; QLineEdit **od; TQlFieldRow<W> odRow; };
    const Row compensation[] = {
        {243, "20 mm", &Edit7, QlFieldRow<W>(QStringLiteral("Edit7"), mAs, &W::mAs20, &W::SetmAs20), &DensityEdit2,
         QlFieldRow<W>(QStringLiteral("DensityEdit2"), dens, &W::OD20, &W::SetOD20)},
        {246, "45 mm", &Edit8, QlFieldRow<W>(QStringLiteral("Edit8"), mAs, &W::mAs45, &W::SetmAs45), &DensityEdit3,
         QlFieldRow<W>(QStringLiteral("DensityEdit3"), dens, &W::OD45, &W::SetOD45)},
        {249, "65 mm", &Edit9, QlFieldRow<W>(QStringLiteral("Edit9"), mAs, &W::mAs65, &W::SetmAs65), &DensityEdit4,
         QlFieldRow<W>(QStringLiteral("DensityEdit4"), dens, &W::OD65, &W::SetOD65)}};
    int r = 0;
    for (const Row &rw : compensation) {
        // Each line uses three consecutive label names and three consecutive text numbers. For r =
        // 1 these are Label18 to Label20 with 246 to 248; the last line ends at Label23, just
        // before the Label24 given to FinishPages.
        const QByteArray base = "Label" + QByteArray::number(15 + 3 * r);
        const QByteArray mAsLabel = "Label" + QByteArray::number(16 + 3 * r);
        const QByteArray odLabel = "Label" + QByteArray::number(17 + 3 * r);
        cg->addWidget(label(base.constData(), rw.tag, QString::fromLatin1(rw.mm), p), r, 0);
        *rw.mAs = fieldEdit(rw.mAsRow, p);
        cg->addWidget(label(mAsLabel.constData(), rw.tag + 1, QStringLiteral("mAs:"), p), r, 1);
        cg->addWidget(*rw.mAs, r, 2);
        *rw.od = fieldEdit(rw.odRow, p);
        cg->addWidget(label(odLabel.constData(), rw.tag + 2, QStringLiteral("optische Dichte:"), p), r, 3);
        cg->addWidget(*rw.od, r, 4);
        ++r;
    }
    l->addLayout(cg);
    l->addStretch();

    // 3: done. Today's daily test gives the aluminium wedge.
    FinishPages<W, TVKDaily>("Label24", {K10Edit.begin(), K10Edit.end()});
    resize(520, 420);
}

// The record type has to be the W of the constructor's field rows, since their setters are members
// of it.
void TVKWeeklyWizard::StoreTest(TVKNav *nav)
{
    StoreWeeklyTest<TVKWeekly>(nav, dlWeekly);
}

// Three refusals come before any window is built: no usable reference record, no daily test today,
// and a weekly test already present in this week. Only the first one is silent.
int VKRunWeeklyTest(QWidget *owner, TVKNav *nav, const TVKWizardLinks &links)
{
    // A negative ID counts as having no record, just like a null navigator or a null record.
    if (!nav || !nav->NomRec() || nav->NomRec()->ID() < 0)
        return QDialog::Rejected;
    // Read once, so that the day check and the week check refer to the same moment even when
    // midnight passes between them.
    const double now = VKNowStamp();
    // A weekly test is taken on a day with a daily test of the same reference.
    if (nav->CountInPeriod(dlDaily, QlDayPeriod(now)) == 0) {
        MdMessageDlg(GetLSubText(339, QlDateText(QDate::currentDate())),
                     mtInformation, QlMbSet(mbOK), 0);
        return QDialog::Rejected;
    }
    // A reference record holds one weekly test per calendar week, as a new
    // weekly test from the record menu does.
    if (nav->CountInPeriod(dlWeekly, QlWeekPeriod(now)) != 0) {
        MdMessageDlg(GetLText(424), mtError, QlMbSet(mbOK), 0);
        return QDialog::Rejected;
    }
    TVKWeeklyWizard wizard(owner);
    // The wizard's constructor is not given the navigator, so the record and the database are
    // handed over here, before it runs.
    wizard.NomID = nav->NomRec()->ID();
    wizard.DBName = nav->dbName();
    // The callback reads the boxes of the local wizard, so it has to run before this function
    // returns.
    return QlRunTestWizard(wizard, links, [&](int result) {
        if (result == QDialog::Accepted) {
            // Storing comes first: if it throws, DataStored is not called and nobody is told of a
            // test that was not saved.
            wizard.StoreTest(nav);
            if (links.DataStored)
                links.DataStored(dlWeekly);
        }
    });
}

} // namespace Varm
