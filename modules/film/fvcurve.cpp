// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvcurve.h"
#include "qllangwidgets.h"

#include "fvdialogsettings.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace Korv {

// ---------------------------------------------------------------------------
// TFVAuswahlNavDialog

namespace {

// Lets the user pick a record through five level lists and draws its step data as a comparison
// curve next to the main curve. The popup menu of the frame opens the selection dialog, which
// starts from the frame's own navigator; after OK the checked radio button decides which record's
// steps and legend become a curve. Each curve carries its data level and record id. Storing curves
// and drawing are left to the shared base classes, which the frame supplies with its look. Menu
// entries for removal hold curve indexes, so the menu has to be prepared anew after curves were
// added or removed.
constexpr int AuswahlNavHelpContext = 10027;

// All radio buttons made here get the same parent, and Qt makes sibling radio buttons exclusive,
// so checking one releases the others without a button group.
QRadioButton *levelRadio(QWidget *parent, const char *name, int tag, const QString &text, const char *valueName)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setProperty("tag", tag);
    radio->setProperty("SaveToRegistry", true);
    radio->setProperty("RegValueName", QString::fromLatin1(valueName));
    return radio;
}

} // namespace

TFVAuswahlNavDialog::TFVAuswahlNavDialog(QWidget *owner) : TFVSelectDialogBase(owner)
{
    setObjectName(QStringLiteral("FVAuswahlNavDialog"));
    setWindowTitle(QStringLiteral("Auswahlnavigator"));
    setProperty("tag", 1500);
    setProperty("HelpContext", AuswahlNavHelpContext);

    auto makeList = [this](const char *name) {
        auto *list = new TQlLevelList(this);
        list->setObjectName(QString::fromLatin1(name));
        return list;
    };
    GroupList = makeList("GroupList");
    CombList = makeList("CombList");
    NomList = makeList("NomList");
    ActList = makeList("ActList");
    SingleList = makeList("SingleList");

    CombRadio = levelRadio(this, "CombRadio", 93, QStringLiteral("Konfiguration"), "Conf");
    ActRadio = levelRadio(this, "ActRadio", 1502, QStringLiteral("Meßwert"), "Act");
    SingleRadio = levelRadio(this, "SingleRadio", 1503, QStringLiteral("Einzelmessung"), "Single");
    // One button is checked from the start, so AddPickedCurve finds a choice even when no setting
    // was stored.
    ActRadio->setChecked(true);

    struct Row
    {
        QWidget *caption;
        const char *prefix;
        TFVDataLevel level;
        TQlLevelList *list;
    };
    // The rows run from the widest level to the narrowest. Group and target value have a plain
    // label where the others have a radio button: they only narrow the selection and cannot be
    // drawn as a curve themselves.
    const Row rows[] = {
        {QlTaggedLabel(this, "Label1", 92, QStringLiteral("Gruppe")), "Grp", dlGroup, GroupList},
        {CombRadio, "Comb", dlComb, CombList},
        {QlTaggedLabel(this, "Label3", 1501, QStringLiteral("Zielwert")), "Nom", dlNom, NomList},
        {ActRadio, "Act", dlAct, ActList},
        {SingleRadio, "Single", dlSingle, SingleList},
    };
    auto *grid = new QGridLayout;
    int line = 0;
    for (const Row &row : rows) {
        grid->addWidget(row.caption, line++, 0, 1, 2);
        grid->addWidget(NavButtons(QString::fromLatin1(row.prefix), row.level), line, 0);
        grid->addWidget(row.list, line++, 1);
        // Copied out of the row, because the lambdas outlive the local array and must not refer to
        // it.
        TQlLevelList *list = row.list;
        const TFVDataLevel level = row.level;
        // A list is filled just before it opens, so its entries fit the records chosen on the
        // other levels at that moment.
        connect(list, &TQlLevelList::BeforeDropDown, this, [this, list, level] { FillList(list, level); });
        connect(list, &TQlLevelList::Chosen, this, [this, level](int32_t id) { Choose(level, id); });
    }
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// A level without a list in this dialog gives nullptr, which DataChange takes as nothing to show.
TQlLevelList *TFVAuswahlNavDialog::ListOf(TFVDataLevel level) const
{
    switch (level) {
    case dlGroup: return GroupList;
    case dlComb: return CombList;
    case dlNom: return NomList;
    case dlAct: return ActList;
    case dlSingle: return SingleList;
    }
    return nullptr;
}

// Brings one list in line with the navigator: the name and the id of the level's current record.
// The list itself is not filled here; that waits until it is opened.
void TFVAuswahlNavDialog::DataChange(TFVDataLevel level)
{
    TQlLevelList *list = ListOf(level);
    if (!list || !Nav())
        return;
    const TFVDataRecord *record = Nav()->Record(level);
    list->SetCurrent(record->DisplayName(), record->ID());
}

void TFVAuswahlNavDialog::Prepare()
{
    ReadDialogSettings(this, QStringLiteral("NavDiag"));
    for (TFVDataLevel level : {dlGroup, dlComb, dlNom, dlAct, dlSingle})
        DataChange(level);
}

void TFVAuswahlNavDialog::accept()
{
    // Settings are written only on OK; a cancelled dialog leaves the stored ones as they were.
    WriteDialogSettings(this, QStringLiteral("NavDiag"));
    TFVSelectDialogBase::accept();
}

// ---------------------------------------------------------------------------
// TStufenKurveFrame

TStufenKurveFrame::TStufenKurveFrame(QWidget *owner)
    : TQlStepsCurveFrame(owner,
                        {QStringLiteral("Panel2"), QStringLiteral("CurveWin"), QStringLiteral("Panel1"),
                         QStringLiteral("QLWindow1")},
                        true),
      Panel1(LegendPanel), Panel2(ChartPanel), CurveWin(ChartWindow), QLWindow1(LegendWindow)
{
    setObjectName(QStringLiteral("StufenKurveFrame"));

    // Adding and removing comparison curves come before the shared items.
    GraphEinfuegen = new QAction(QStringLiteral("Vergleichsgraph hinzufügen"), PopupMenu1);
    GraphEinfuegen->setObjectName(QStringLiteral("GraphEinfuegen"));
    GraphEinfuegen->setProperty("tag", 560);
    // Each insertion goes directly before PunkteMenu, so the order of the calls is the order on
    // screen: add, remove, separator, then the shared items.
    PopupMenu1->insertAction(PunkteMenu, GraphEinfuegen);
    GraphLoeschen = new QMenu(QStringLiteral("Vergleichsgraph entfernen"), PopupMenu1);
    GraphLoeschen->setObjectName(QStringLiteral("GraphLoeschen"));
    // In the parent menu a submenu is represented by its menuAction, so the tag and the enabled
    // state belong there and not on the QMenu.
    GraphLoeschen->menuAction()->setProperty("tag", 561);
    GraphLoeschen->menuAction()->setEnabled(false);
    PopupMenu1->insertMenu(PunkteMenu, GraphLoeschen);
    N1 = PopupMenu1->insertSeparator(PunkteMenu);
    N1->setObjectName(QStringLiteral("N1"));
    connect(GraphEinfuegen, &QAction::triggered, this, [this] { GraphEinfuegenClick(); });
}

TStufenKurveFrame::~TStufenKurveFrame() = default;

TQlWedgeChartLook TStufenKurveFrame::Look() const
{
    // The captions are fetched at each call, so a look built after a change of language has the
    // new texts. The box alpha 0xBF is 191 of 255, about three quarters opaque.
    TQlWedgeChartLook look;
    look.stepCount = TFVSteps::Count;
    look.firstLabel = 0;
    look.crossBoxWidth = 90;
    look.crossLinesInPlot = false;
    look.crossBoxAlpha = 0xBF;
    look.valueColumn = 60;
    look.captionsFirst = true;
    look.crossFrameFirst = true;
    look.densityCaption = GetLText(377);
    // Relative log exposure: 3.0 at the base step down to 0.0 at step 21.
    look.xReadout = TQlWedgeAxisReadout{GetLText(378), 3.0, 0.0};
    look.fineRowInset = 1;
    look.minPlotHeight = 0;
    look.legendSkipsEmpty = false;
    return look;
}

QList<TKurve *> TStufenKurveFrame::CompareCurves() const
{
    // The printouts take the frame's own curves, not copies.
    QList<TKurve *> curves;
    // The cast only removes const; the pointers lead to the curves on display. AddPickedCurve
    // relies on this when it sets options through the returned list.
    for (const TKurve *curve : Curves())
        curves.append(const_cast<TKurve *>(curve));
    return curves;
}

void TStufenKurveFrame::SetStepData(const TFVSteps &steps, TFVDataLevel level, int32_t id)
{
    // Level and id are set before the steps, so whatever the new steps set off already meets the
    // curve under its new identity.
    MainCurve()->SetDataLevel(level);
    MainCurve()->SetID(id);
    SetMainSteps(steps);
}

void TStufenKurveFrame::SetStepData(const TFVSteps &steps, const QString &legendText, TFVDataLevel level,
                                    int32_t id)
{
    MainCurve()->SetDataLevel(level);
    MainCurve()->SetID(id);
    SetMainSteps(steps, legendText);
}

void TStufenKurveFrame::AddCurve(const TFVSteps &steps, const QString &legendText, TFVDataLevel level, int32_t id)
{
    // The base method has to be named with its class, since the overload here hides it. It may
    // answer null, and then there is no curve to mark with level and id.
    if (TKurve *curve = TQlStepsCurveFrame::AddCurve(steps, legendText)) {
        curve->SetDataLevel(level);
        curve->SetID(id);
    }
}

QString TStufenKurveFrame::GetLegendsText() const
{
    QString text = MainCurve()->LegendText();
    // The separator stands before each comparison curve, so the main legend comes first and
    // nothing trails: "M" with "A" and "B" gives M, separator, A, separator, B. Code that splits
    // the text must expect "\n\r" in this order.
    for (const TKurve *curve : Curves())
        text += QStringLiteral("\n\r") + curve->LegendText();
    return text;
}

void TStufenKurveFrame::GraphEinfuegenClick()
{
    TFVAuswahlNavDialog dialog(this);
    dialog.SetStartNav(m_sourceNav);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The picked records are read while the dialog still exists, as its navigator is what leads to
    // them.
    AddPickedCurve(dialog);
}

bool TStufenKurveFrame::AddPickedCurve(const TFVAuswahlNavDialog &dialog)
{
    const TFVNav *nav = dialog.Nav();
    if (!nav)
        return false;
    // AddCurve reports nothing, so success is told from the count: it stays the same when the
    // record is not valid or the base class took no curve.
    const int before = CurveCount();
    // A level without a record has nothing to draw: no empty curve is added.
    if (dialog.ActRadio->isChecked()) {
        // The legend is the record's name with an addition in brackets. A measured value gets the
        // name of its configuration, the two other kinds a fixed text that tells what was drawn.
        const TFVAct *act = nav->ActRec();
        if (act->IsValid())
            AddCurve(act->Steps(), act->DisplayName() + QStringLiteral("  (") + nav->CombRec()->DisplayName()
                                       + QStringLiteral(")"),
                     dlAct, act->ID());
    } else if (dialog.CombRadio->isChecked()) {
        const TFVComb *comb = nav->CombRec();
        if (comb->IsValid())
            AddCurve(comb->Compar(), comb->DisplayName() + QStringLiteral("  (") + GetLText(375) + QStringLiteral(")"),
                     dlComb, comb->ID());
    } else if (dialog.SingleRadio->isChecked()) {
        const TFVSingle *single = nav->SingleRec();
        if (single->IsValid())
            AddCurve(single->Steps(),
                     single->DisplayName() + QStringLiteral("  (") + GetLText(376) + QStringLiteral(")"), dlSingle,
                     single->ID());
    }
    // All comparison curves take the options of the main curve, the older ones too, so the whole
    // chart is drawn in one manner.
    for (TKurve *curve : CompareCurves())
        curve->SetOptions(MainCurve()->GetOptions());
    CurveWin->update();
    return CurveCount() > before;
}

void TStufenKurveFrame::GraphLoeschenClick(int index)
{
    if (index == -1) {
        // Removal runs from the end because deleting a curve moves the later ones down. With three
        // curves the indexes 2, 1, 0 all exist when their turn comes; counting up, index 1 would
        // meet the former third curve and index 2 nothing.
        for (int i = CurveCount() - 1; i >= 0; --i)
            DeleteCurve(i);
    } else {
        DeleteCurve(index);
    }
}

void TStufenKurveFrame::PreparePopupMenu()
{
    // Translated before the sub-items exist: those carry legends, not texts.
    GraphLoeschen->clear();
    if (LC)
        QlTranslateMenu(*LC, PopupMenu1);
    TQlStepsCurveFrame::PreparePopupMenu();
    const int count = CurveCount();
    // Adding is offered only below the limit, so the dialog is not opened for a curve that would
    // have no place.
    GraphEinfuegen->setEnabled(count < MaxCompareCurves);
    GraphLoeschen->menuAction()->setEnabled(count >= 1);
    if (count == 0)
        return;
    // Each entry keeps its index by value. With two curves the entries carry 0 and 1, and the last
    // one -1 for all; the numbers hold only until a curve is added or removed.
    for (int i = 0; i < count; ++i) {
        QAction *item = GraphLoeschen->addAction(CurveObject(i)->LegendText());
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { GraphLoeschenClick(i); });
    }
    GraphLoeschen->addSeparator();
    QAction *all = GraphLoeschen->addAction(GetLText(632));
    all->setData(-1);
    connect(all, &QAction::triggered, this, [this] { GraphLoeschenClick(-1); });
}

// ---- Drawing: the shared chart on a canvas that has the plot window's size.

void TStufenKurveFrame::PaintCurveBmp(TQlCanvas &canvas, const QSize &size, QPainter *painter) const
{
    // The size is only compared in debug builds; the chart takes its measures from the canvas
    // itself.
    Q_ASSERT(canvas.size() == size);
    Chart().PaintCurveBmp(canvas, painter);
}

TStufenKurveFrame::CrossReadout TStufenKurveFrame::ReadCross(const QPoint &cursor, const QSize &size,
                                                            int textHeight) const
{
    // The shared readout calls its horizontal result xValue. Here it is the relative log exposure,
    // because Look sets that axis.
    const TQlWedgeCrossReadout read = Chart().ReadCross(cursor, size, textHeight);
    CrossReadout out;
    out.pos = read.pos;
    out.box = read.box;
    out.density = read.density;
    out.exposure = read.xValue;
    return out;
}

void TStufenKurveFrame::PaintCross(TQlCanvas &canvas, const QSize &size, const QPoint &cursor) const
{
    Q_ASSERT(canvas.size() == size);
    // The colour is read at each painting, so the box follows a change of the palette.
    Chart().PaintCross(canvas, cursor, palette().color(QPalette::ToolTipBase));
}

} // namespace Korv
