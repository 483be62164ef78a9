// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvvaluepages.h"

#include "fvcalcoptions.h"
#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fvtrendchart.h"
#include "korveltglobals.h"
#include "qldecimal.h"
#include "qlmodulelangcache.h"
#include "qlnumberinput.h"
#include "qltdatetime.h"
#include "qldatetext.h"
#include "qldateedit.h"
#include "qlvaluebinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace Korv {

namespace {

// Builds the tabbed pages that show and edit film measurements, reference values, configurations
// and single measurements, with a trend chart among them. The constructor makes the tables'
// models, then the pages, then binds and translates them. ShowData takes a navigator and fills the
// pages from its records. User input runs the other way: a handler asks EditableRecord for the
// record, which gives null while pages are being filled, writes the new value, rebuilds the
// feature tables that depend on it and calls Edited, which emits RecordEdited. The navigator is
// held as a plain pointer, so it has to live until SetNav replaces it.
QString de(const char *text)
{
    return QString::fromUtf8(text);
}

QString FeatureName(int n)
{
    return FVFeatureName(n);
}

// Read-only table: no selection and no editing, so input goes through the boxes beside it. The
// first column follows its contents, and the row height comes from the font at creation.
QTableView *MakeView(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

// The text given here is the first title of the tab. The tag stays on the page as a property, the
// same way the chart page gets its own in the constructor.
QWidget *MakePage(QTabWidget *tabs, const char *name, int tag, const char *german)
{
    auto *page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    page->setProperty("tag", tag);
    tabs->addTab(page, de(german));
    return page;
}

QWidget *MakePanel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

// Wide enough for a density ("8,88") or a temperature ("88,8") with a
// little room to spare.
int BoxWidth(const QWidget *w)
{
    return w->fontMetrics().horizontalAdvance(QStringLiteral("88,888")) + 14;
}

} // namespace

// ---------------------------------------------------------------- boxes

TDensityEdit::TDensityEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(BoxWidth(this));
    setPlaceholderText(DensToStr(-1));
    QlNumberEdit(this, TQlNumberRule::Density());
}

// The placeholder is formatted once as plain text, so a new locale would leave the old one
// standing without this. The base class still has to see the event.
void TDensityEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        setPlaceholderText(DensToStr(-1));
    QLineEdit::changeEvent(event);
}

// Three answers: -1 for a box with no value, nullopt for a text that isn't a number yet, and the
// units otherwise. A caller must keep nullopt apart from -1, or a half-typed number would count as
// an emptied box.
std::optional<int> TDensityEdit::Value() const
{
    // The shared rule of density boxes (qlnumberinput.h): a text the box
    // holds is a density, no value, or on its way to one.
    const TQlNumberRead r = QlEditNumber(this);
    if (r.isNoValue())
        return -1;
    if (!r.isValue())
        return std::nullopt;
    return int(r.units);
}

TTempEdit::TTempEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFixedWidth(BoxWidth(this));
    setPlaceholderText(TempToStr(-1));
    // A processor's temperature in degrees Celsius.
    QlNumberEdit(this, TQlNumberRule::Decimal(2, 0.0, 100.0, true));
}

void TTempEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        setPlaceholderText(TempToStr(-1));
    QLineEdit::changeEvent(event);
}

// ---------------------------------------------------------------- TFVValuePages

TFVValuePages::TFVValuePages(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FVValuePages"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // The models come before the pages, whose views are given them at once. The measurement table
    // compares actual and reference values, the other two list values alone.
    m_actFeatures = new TFVFeatureModel(TFVFeatureModel::Compare, this);
    m_comparFeatures = new TFVFeatureModel(TFVFeatureModel::Values, this);
    m_singleFeatures = new TFVFeatureModel(TFVFeatureModel::Values, this);

    BuildActPage();
    // The step-curve pages get their frames from the window.
    m_actCurvePage = MakePage(m_pages, "TabSheet2", 24, "Stufenkurve");
    new QVBoxLayout(m_actCurvePage);
    BuildNomPage();
    // Tabs stand in the order of these calls, so moving one moves its tab.
    m_chart = new TFVTrendChart(m_pages);
    m_chart->setObjectName(QStringLiteral("TabSheet4"));
    m_chart->setProperty("tag", 33);
    m_pages->addTab(m_chart, QStringLiteral("Verlaufsgrafik"));
    BuildCombPage();
    BuildSinglePage();
    for (QTabWidget *tabs : {m_pages, m_pages2, m_pages3})
        tabs->setCurrentIndex(0);
    SetStepHints();
    // Follows the build methods, which create the boxes.
    BindTables();
    // Last, because it sets texts on the models, labels and lists made above.
    Translate();
}

TFVValuePages::~TFVValuePages()
{
    // The boxes outlive this page's own part for a moment (they go with the
    // widget), and a box with the focus loses it then: it must reach neither
    // the page nor the navigator's records, through the binder or through
    // the page's own handlers (a date box finishes its input then).
    if (m_binder)
        m_binder->Release();
    // The handlers are lambdas connected with this page as context, so disconnecting by receiver
    // removes them too. Child widgets are deleted later, in the base class destructor, when
    // members such as m_nomRows are gone already.
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

// Step numbers start at 0, box names at 1. Step 12 gets the box named with number 13 and sits in
// row 1 (12 % 11), label in column 2 and box in column 3. The boxes are stored in step order; the
// caller puts the returned panel into its layout.
QWidget *TFVValuePages::BuildStepBoxes(QWidget *parent, const char *panelName, const char *boxPrefix,
                                       std::array<TDensityEdit *, 22> &boxes)
{
    // Two columns of eleven: steps 0 to 10 and 11 to 21.
    QWidget *panel = MakePanel(parent, panelName);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < 22; ++k) {
        auto *box = new TDensityEdit(panel);
        box->setObjectName(BoxName(boxPrefix, k + 1));
        auto *label = new QLabel(QString::number(k), panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(box);
        const int column = k < 11 ? 0 : 2;
        grid->addWidget(label, k % 11, column);
        grid->addWidget(box, k % 11, column + 1);
        boxes[size_t(k)] = box;
    }
    // Column 2 holds the right-hand labels; its minimum width keeps the two halves apart. The
    // empty row 11 takes spare height, so the boxes stay together at the top.
    grid->setColumnMinimumWidth(2, 24);
    grid->setRowStretch(11, 1);
    return panel;
}

void TFVValuePages::BuildActPage()
{
    m_actPage = MakePage(m_pages, "TabSheet1", 8, "Meßwerte");
    QWidget *steps = BuildStepBoxes(m_actPage, "Panel2", ActStepName, m_actStepEdits);

    QWidget *info = MakePanel(m_actPage, "Panel3");
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_actTemp = new TTempEdit(info);
    m_actTemp->setObjectName(QLatin1String(ActTempName));
    m_nomTempLabel = new QLabel(info);
    m_nomTempLabel->setObjectName(QStringLiteral("NomTempLabel"));
    m_expireLabel = new QLabel(info);
    m_expireLabel->setObjectName(QStringLiteral("ExpireLabel"));
    form->addRow(FVLabel(info, "Label1", 386, QStringLiteral("Temperatur:")), m_actTemp);
    form->addRow(FVLabel(info, "Label2", 387, QStringLiteral("Bezugstemperatur:")), m_nomTempLabel);
    form->addRow(FVLabel(info, "Label3", 388, de("Bezugswerte gültig bis:")), m_expireLabel);

    auto *marks = new QHBoxLayout;
    struct Mark { const char *name; int tag; const char *german; };
    const Mark dev[] = {{"EntwArbeit", 391, "Arbeitslösung"}, {"EntwReg", 392, "Regenerator"}};
    const Mark fix[] = {{"FixArbeit", 391, "Arbeitslösung"}, {"FixReg", 392, "Regenerator"}};
    auto group = [&](const char *name, int tag, const QString &title, const Mark *m) {
        auto *box = new QGroupBox(title, info);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("tag", tag);
        auto *l = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto *cb = FVTagged(new QCheckBox(box), m[i].tag, de(m[i].german));
            cb->setObjectName(QString::fromLatin1(m[i].name));
            l->addWidget(cb);
            // The order of appending is what ActMarksChanged turns into bits: EntwArbeit 0,
            // EntwReg 1, FixArbeit 2, FixReg 3, MaschWartung 4. A new box in between would shift
            // the bits that existing records hold, so add further ones at the end.
            m_marks.append(cb);
        }
        marks->addWidget(box);
    };
    group("Label4", 389, QStringLiteral("Entw. Neuansatz"), dev);
    group("Label5", 390, QStringLiteral("Fix. Neuansatz"), fix);
    auto *wartung = FVTagged(new QCheckBox(info), 393, QStringLiteral("Maschinenwartung"));
    wartung->setObjectName(QStringLiteral("MaschWartung"));
    m_marks.append(wartung);
    marks->addWidget(wartung, 0, Qt::AlignBottom);
    marks->addStretch();
    // clicked, not toggled: only the user's click is an edit.
    for (QCheckBox *cb : std::as_const(m_marks))
        connect(cb, &QCheckBox::clicked, this, [this] { ActMarksChanged(); });
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(4, 4, 4, 4);
    infoLayout->addLayout(form);
    infoLayout->addLayout(marks);

    QWidget *table = MakePanel(m_actPage, "Panel4");
    auto *features = MakeView(table, "QLWindow1", m_actFeatures);
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(features);

    auto *right = new QVBoxLayout;
    right->addWidget(info);
    right->addWidget(table, 1);
    auto *layout = new QHBoxLayout(m_actPage);
    layout->addWidget(steps, 0, Qt::AlignTop);
    layout->addLayout(right, 1);
}

void TFVValuePages::BuildNomPage()
{
    m_nomPage = MakePage(m_pages, "TabSheet3", 26, "Bezugswerte");

    QWidget *head = MakePanel(m_nomPage, "DockPanel1");
    auto *form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    m_emulsion = new QLineEdit(head);
    m_emulsion->setObjectName(QLatin1String(EmulsionName));
    m_emulsion->setMinimumWidth(160);
    m_expireCheck = new QCheckBox(head);
    m_expireCheck->setObjectName(QStringLiteral("ExpirePickerCheck"));
    m_expirePicker = new TQlDateEdit(head);
    m_expirePicker->setObjectName(QStringLiteral("ExpirePicker"));
    m_expirePicker->setCalendarPopup(true);
    connect(m_expireCheck, &QCheckBox::clicked, this, [this] { ExpireChanged(); });
    // dateChanged also comes when the date is set by code; ExpireChanged sorts that out through
    // EditableRecord.
    connect(m_expirePicker, &TQlDateEdit::dateChanged, this, [this] { ExpireChanged(); });
    auto *expire = new QHBoxLayout;
    expire->addWidget(m_expireCheck);
    expire->addWidget(m_expirePicker);
    expire->addStretch();
    m_nomTemp = new TTempEdit(head);
    m_nomTemp->setObjectName(QLatin1String(NomTempName));
    form->addRow(FVLabel(head, "Label6", 394, QStringLiteral("Emulsionsnummer")), m_emulsion);
    form->addRow(FVLabel(head, "Label7", 388, de("Bezugswerte gültig bis:")), expire);
    form->addRow(FVLabel(head, "Label8", 387, QStringLiteral("Bezugstemperatur:")), m_nomTemp);
    m_calcButton = FVButton(head, "Button1", 144, QStringLiteral("Bezugswerte ermitteln"));
    connect(m_calcButton, &QPushButton::clicked, this, &TFVValuePages::CalcNomClicked);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(4, 4, 4, 4);
    headLayout->addLayout(form);
    headLayout->addStretch();
    headLayout->addWidget(m_calcButton, 0, Qt::AlignTop);

    // The feature rows: a hidden row takes no room, so the visible ones
    // close up.
    QWidget *rows = MakePanel(m_nomPage, "DockPanel2");
    auto *window = new QWidget(rows);
    window->setObjectName(QStringLiteral("NomFeatureWindow"));
    auto *grid = new QGridLayout(window);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(FVLabel(window, "NomHeader1", 306, QStringLiteral("Merkmal")), 0, 0);
    // span lets one header cover several columns: the tolerance header lies over both signs and
    // both boxes, columns 2 to 5, the fixed steps over 6 and 7.
    auto centred = [&](const char *name, int tag, const char *german, int column, int span) {
        QLabel *l = FVLabel(window, name, tag, de(german));
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 0, column, 1, span);
    };
    centred("NomHeader2", 307, "Sollwert", 1, 1);
    centred("NomHeader3", 308, "Toleranz", 2, 4);
    centred("NomHeader4", 309, "Fixstufen", 6, 2);
    auto *line = new QFrame(window);
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 1, 0, 1, 8);
    for (int i = 0; i < 12; ++i) {
        // Row 0 is the header and row 1 the line, so feature i takes row i + 2, from 2 to 13.
        // Object names count from 1, and so does FeatureName.
        TNomRow &row = m_nomRows[size_t(i)];
        const int r = i + 2;
        const QString n = QString::number(i + 1);
        row.label = new QLabel(FeatureName(i + 1), window);
        row.label->setObjectName(QStringLiteral("NomLabel") + n);
        row.label->setMinimumWidth(150);
        row.target = new TDensityEdit(window);
        row.target->setObjectName(BoxName(TargetName, i + 1));
        row.plusSign = new QLabel(QStringLiteral("+"), window);
        row.plus = new TDensityEdit(window);
        row.plus->setObjectName(BoxName(PlusName, i + 1));
        row.minusSign = new QLabel(QStringLiteral("-"), window);
        row.minus = new TDensityEdit(window);
        row.minus->setObjectName(BoxName(MinusName, i + 1));
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.target, r, 1);
        grid->addWidget(row.plusSign, r, 2);
        grid->addWidget(row.plus, r, 3);
        grid->addWidget(row.minusSign, r, 4);
        grid->addWidget(row.minus, r, 5);
        for (int b = 0; b < 2; ++b) {
            auto *fix = new QLineEdit(window);
            fix->setObjectName(QStringLiteral("FStepEdit%1_%2").arg(i + 1).arg(b + 1));
            // A step number of two digits at most; emptied it is "not set".
            QlNumberEdit(fix, TQlNumberRule::Whole(0, 99, true));
            fix->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fix->setFixedWidth(fix->fontMetrics().horizontalAdvance(QStringLiteral("888")) + 14);
            grid->addWidget(fix, r, 6 + b);
            // textEdited comes from typing and not from setText, so filling the box from a record
            // is not an edit. i and b are captured by value, since they are gone when the signal
            // comes.
            connect(fix, &QLineEdit::textEdited, this, [this, i, b] { FixedStepEdited(i, b); });
            row.fix[b] = fix;
        }
        // Rows start hidden as a whole, signs included, so none leaves a gap or a stray sign
        // before it is filled. The casts give the list one element type, which the loop needs.
        for (QWidget *w : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.target),
                           static_cast<QWidget *>(row.plusSign), static_cast<QWidget *>(row.plus),
                           static_cast<QWidget *>(row.minusSign), static_cast<QWidget *>(row.minus),
                           static_cast<QWidget *>(row.fix[0]), static_cast<QWidget *>(row.fix[1])})
            w->setVisible(false);
    }
    // Row 14 and column 8 hold nothing and take the spare room, so the rows keep together at the
    // top left.
    grid->setRowStretch(14, 1);
    grid->setColumnStretch(8, 1);
    auto *rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->addWidget(window);

    auto *layout = new QVBoxLayout(m_nomPage);
    layout->addWidget(head);
    layout->addWidget(rows, 1);
}

void TFVValuePages::BuildCombPage()
{
    m_combPage = MakePage(m_pages, "TabSheet5", 34, "Konfiguration");
    m_pages2 = new QTabWidget(m_combPage);
    m_pages2->setObjectName(QStringLiteral("PageControl2"));
    (new QVBoxLayout(m_combPage))->addWidget(m_pages2);

    // Film data.
    m_filmPage = MakePage(m_pages2, "TabSheet7", 35, "Filmdaten");
    QWidget *film = MakePanel(m_filmPage, "DockPanel3");
    auto *form = new QFormLayout(film);
    struct Field { int index; int tag; const char *german; };
    // The boxes in the order of the form; CEdit11 (film type text) sits
    // beside the film-type list.
    const Field fields[] = {{1, 1400, "Name"},          {2, 1402, "Hersteller"},
                            {3, 1404, "Entwickler"},    {4, 1405, "Fixierer"},
                            {5, 1406, "Entwicklungsmaschine"}, {6, 1408, "Densitometer"},
                            {7, 1409, "Sensitometer"},  {8, 1411, "Durchlaufzeit (s)"},
                            {9, 1412, "Regenerierrate Entwickler (ml/m²)"},
                            {10, 1413, "Regenerierrate Fixierer (ml/m²)"}};
    for (int i = 1; i <= 11; ++i) {
        auto *edit = new QLineEdit(film);
        edit->setObjectName(BoxName(CEditName, i));
        edit->setMinimumWidth(220);
        // The array is indexed by the number in the box name, so CEdit1 is m_cEdits[1]; index 0
        // gets no box here.
        m_cEdits[size_t(i)] = edit;
    }
    m_cCombo = new QComboBox(film);
    m_cCombo->setObjectName(QStringLiteral("CCombo"));
    m_cCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cCombo->setMinimumWidth(m_cCombo->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 10);
    // activated is sent for the user's choice and not when the list is filled or set by code.
    connect(m_cCombo, &QComboBox::activated, this, [this] { CombFilmKindChosen(); });
    m_cMemo = new QPlainTextEdit(film);
    m_cMemo->setObjectName(QLatin1String(CMemoName));
    m_cMemo->setTabChangesFocus(true);
    m_cMemo->setMaximumHeight(m_cMemo->fontMetrics().height() * 4 + 12);
    m_cDate = new TQlDateEdit(film);
    m_cDate->setObjectName(QStringLiteral("CDatePicker"));
    m_cDate->setCalendarPopup(true);
    // Its minimum date then stands for no date; CombDateChanged looks for it.
    m_cDate->AllowNoDate();
    connect(m_cDate, &TQlDateEdit::dateChanged, this, [this] { CombDateChanged(); });

    int row = 0;
    for (const Field &f : fields) {
        // qPrintable gives a pointer into a temporary that lives until the end of this statement,
        // long enough for the call.
        form->addRow(FVLabel(film, qPrintable(QStringLiteral("CLabel%1").arg(f.index)), f.tag, de(f.german)),
                     m_cEdits[size_t(f.index)]);
        // The list holds the plain text boxes; the three rows of another kind go in after their
        // neighbour: film type after 1, location after 5, date after 7.
        if (f.index == 1) {
            auto *type = new QHBoxLayout;
            type->addWidget(m_cCombo);
            type->addWidget(m_cEdits[11], 1);
            form->addRow(FVLabel(film, "CLabel11", 1401, QStringLiteral("Filmtyp")), type);
        }
        if (f.index == 5)
            form->addRow(FVLabel(film, "CLabel12", 1407, QStringLiteral("Standort")), m_cMemo);
        if (f.index == 7)
            form->addRow(FVLabel(film, "CLabel13", 1410, QStringLiteral("Datum")), m_cDate);
        ++row;
    }
    // Tab goes down the form as it reads, the film type, location and date
    // in their rows, not after the boxes created before them.
    QWidget *previous = nullptr;
    // setTabOrder links two widgets at a time, so each is chained to the one before. A new field
    // has to be put in here as well, at its place in the form.
    for (QWidget *w : {static_cast<QWidget *>(m_cEdits[1]), static_cast<QWidget *>(m_cCombo),
                       static_cast<QWidget *>(m_cEdits[11]), static_cast<QWidget *>(m_cEdits[2]),
                       static_cast<QWidget *>(m_cEdits[3]), static_cast<QWidget *>(m_cEdits[4]),
                       static_cast<QWidget *>(m_cEdits[5]), static_cast<QWidget *>(m_cMemo),
                       static_cast<QWidget *>(m_cEdits[6]), static_cast<QWidget *>(m_cEdits[7]),
                       static_cast<QWidget *>(m_cDate), static_cast<QWidget *>(m_cEdits[8]),
                       static_cast<QWidget *>(m_cEdits[9]), static_cast<QWidget *>(m_cEdits[10])}) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    auto *filmLayout = new QVBoxLayout(m_filmPage);
    filmLayout->addWidget(film, 0, Qt::AlignTop | Qt::AlignLeft);
    filmLayout->addStretch();

    // Feature display options: one check box per defined feature.
    m_featOptPage = MakePage(m_pages2, "TabSheet12", 567, "Anzeigeoptionen Merkmale");
    auto *options = new QWidget(m_featOptPage);
    options->setObjectName(QStringLiteral("FeatOptWindow"));
    auto *optGrid = new QGridLayout(options);
    optGrid->setVerticalSpacing(2);
    optGrid->addWidget(FVLabel(options, "FeatOptHeader1", 310, QStringLiteral("Merkmal")), 0, 0);
    QLabel *show = FVLabel(options, "FeatOptHeader2", 299, QStringLiteral("anzeigen"));
    show->setAlignment(Qt::AlignCenter);
    optGrid->addWidget(show, 0, 1);
    for (int i = 0; i < 12; ++i) {
        m_featCBLabels[size_t(i)] = new QLabel(FeatureName(i + 1), options);
        m_featCBs[size_t(i)] = new QCheckBox(options);
        m_featCBs[size_t(i)]->setObjectName(QStringLiteral("FeatCB%1").arg(i + 1));
        m_featCBs[size_t(i)]->setChecked(true);
        optGrid->addWidget(m_featCBLabels[size_t(i)], i + 1, 0);
        optGrid->addWidget(m_featCBs[size_t(i)], i + 1, 1, Qt::AlignCenter);
        // FeatCBClick takes the feature number counted from 1, as in the box names.
        connect(m_featCBs[size_t(i)], &QCheckBox::clicked, this, [this, i] { FeatCBClick(i + 1); });
    }
    optGrid->setRowStretch(13, 1);
    optGrid->setColumnStretch(2, 1);
    (new QVBoxLayout(m_featOptPage))->addWidget(options);

    // Reference measurement of the configuration.
    m_comparPage = MakePage(m_pages2, "TabSheet8", 52, "Referenzmessung");
    QWidget *steps = BuildStepBoxes(m_comparPage, "DockPanel4", ComparStepName, m_comparStepEdits);
    QWidget *values = MakePanel(m_comparPage, "DockPanel5");
    m_tempEdit1 = new TTempEdit(values);
    m_tempEdit1->setObjectName(QLatin1String(CombTempName));
    auto *temp = new QHBoxLayout;
    temp->addWidget(FVLabel(values, "Label9", 386, QStringLiteral("Temperatur:")));
    temp->addWidget(m_tempEdit1);
    temp->addStretch();
    auto *valuesLayout = new QVBoxLayout(values);
    valuesLayout->setContentsMargins(4, 4, 4, 4);
    valuesLayout->addLayout(temp);
    valuesLayout->addWidget(MakeView(values, "ComparWindow", m_comparFeatures), 1);
    auto *comparLayout = new QHBoxLayout(m_comparPage);
    comparLayout->addWidget(steps, 0, Qt::AlignTop);
    comparLayout->addWidget(values, 1);

    m_combCurvePage = MakePage(m_pages2, "TabSheet9", 58, "Referenzkurve");
    new QVBoxLayout(m_combCurvePage);
}

void TFVValuePages::BuildSinglePage()
{
    m_singlePage = MakePage(m_pages, "TabSheet6", 60, "Einzelmessung");
    m_pages3 = new QTabWidget(m_singlePage);
    m_pages3->setObjectName(QStringLiteral("PageControl3"));
    (new QVBoxLayout(m_singlePage))->addWidget(m_pages3);

    m_singleMeasPage = MakePage(m_pages3, "TabSheet10", 61, "Messung");
    QWidget *steps = BuildStepBoxes(m_singleMeasPage, "SinglePanel1", SingleStepName, m_singleStepEdits);
    auto *values = MakePanel(m_singleMeasPage, "SinglePanel2");
    m_singleTemp = new TTempEdit(values);
    m_singleTemp->setObjectName(QLatin1String(SingleTempName));
    m_singleFK = new QComboBox(values);
    m_singleFK->setObjectName(QStringLiteral("SingleFKCombo"));
    m_singleFK->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_singleFK, &QComboBox::activated, this, [this] { SingleFilmKindChosen(); });
    auto *form = new QFormLayout;
    // Keeps the box and the list at their own width instead of stretching them across the panel.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    // The minimum gives the list a usable width while it has no entries.
    m_singleFK->setMinimumWidth(m_singleFK->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 16);
    form->addRow(FVLabel(values, "Label10", 386, QStringLiteral("Temperatur:")), m_singleTemp);
    form->addRow(FVLabel(values, "Label11", 1401, QStringLiteral("Filmtyp")), m_singleFK);
    auto *valuesLayout = new QVBoxLayout(values);
    valuesLayout->setContentsMargins(4, 4, 4, 4);
    valuesLayout->addLayout(form);
    valuesLayout->addWidget(MakeView(values, "SingleWindow", m_singleFeatures), 1);
    auto *layout = new QHBoxLayout(m_singleMeasPage);
    layout->addWidget(steps, 0, Qt::AlignTop);
    layout->addWidget(values, 1);

    m_singleCurvePage = MakePage(m_pages3, "TabSheet11", 68, "Stufenkurve");
    new QVBoxLayout(m_singleCurvePage);
}

// Called by the constructor and again by Translate, as the hint texts depend on the language.
void TFVValuePages::SetStepHints()
{
    // Step 0 is the base density; the others are named by their number.
    for (const auto *boxes : {&m_actStepEdits, &m_comparStepEdits, &m_singleStepEdits})
        for (int k = 0; k < 22; ++k)
            (*boxes)[size_t(k)]->setToolTip(k == 0 ? FVLText(118, QStringLiteral("D min"))
                                                   : FVLText(539, QStringLiteral("Stufe")) + QLatin1Char(' ')
                                                         + QString::number(k));
}

// The table headers and feature names are set here by hand, as the models are no widgets and the
// name labels are made without a text number. The empty header at the end is a column without a
// title.
void TFVValuePages::Translate()
{
    FVTranslate(this);
    m_actFeatures->SetHeaders({FVLText(301, QStringLiteral("Merkmal")), FVLText(302, QStringLiteral("Istwert")),
                               FVLText(303, QStringLiteral("Bezugswert")), FVLText(304, QStringLiteral("Differenz")),
                               FVLText(305, QStringLiteral("Toleranz")), QString()});
    m_comparFeatures->SetHeaders({FVLText(310, QStringLiteral("Merkmal")), FVLText(311, QStringLiteral("Wert")),
                                  FVLText(312, QStringLiteral("Fixstufen")), QString()});
    m_singleFeatures->SetHeaders({FVLText(346, QStringLiteral("Merkmal")), FVLText(347, QStringLiteral("Wert")),
                                  FVLText(348, QStringLiteral("Fixstufen")), QString()});
    for (int i = 0; i < 12; ++i) {
        m_nomRows[size_t(i)].label->setText(FeatureName(i + 1));
        m_featCBLabels[size_t(i)]->setText(FeatureName(i + 1));
    }
    SetStepHints();
    TranslateFilmcombos();
}

void TFVValuePages::TranslateFilmcombos()
{
    // Without a language object, or with a language number of 0 or less, the lists use language 1.
    const int language = LC && LC->Language() > 0 ? LC->Language() : 1;
    QVector<TFVFilmType> types;
    try {
        types = FVFilmTypeList(QStringLiteral("QuilDB"), language);
    } catch (...) {
        // Without the film-type table the lists stay empty; the pages still work.
    }
    // The old state is put back rather than false, so that a call from inside another fill doesn't
    // end that fill's protection early.
    const bool filling = m_filling;
    m_filling = true;
    for (QComboBox *combo : {m_cCombo, m_singleFK}) {
        // clear() drops the selection, so its position is kept and chosen again in the new list. A
        // shorter list, or no list after a failed read, leaves nothing selected.
        const int index = combo->currentIndex();
        combo->clear();
        // The type's id rides along as item data; the handlers and SelectFilmKind use it, so the
        // visible text can change with the language.
        for (const TFVFilmType &t : types)
            combo->addItem(t.name, t.id);
        combo->setCurrentIndex(index < combo->count() ? index : -1);
    }
    m_filling = filling;
}

// Null detaches the page: the tables are emptied, as their rows came from the old navigator's
// records. Another navigator is just stored here; ShowData or FillFeatures brings its values in.
void TFVValuePages::SetNav(TFVNav *nav)
{
    m_nav = nav;
    if (!nav) {
        for (TFVFeatureModel *m : {m_actFeatures, m_comparFeatures, m_singleFeatures})
            m->SetRows({});
    }
}

// The four fill methods take no arguments and work from the stored navigator, so SetNav goes
// first.
void TFVValuePages::ShowData(TFVNav &nav)
{
    SetNav(&nav);
    SetCombValues();
    SetNomValues();
    SetActValues();
    SetSingleValues();
}

// Rebuilds the tables alone and leaves the boxes as they are, so text being typed is not
// overwritten.
void TFVValuePages::FillFeatures()
{
    if (!m_nav)
        return;
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
    m_singleFeatures->SetRows(FVSingleFeatureRows(*m_nav));
}

// Called by the handlers after the record has its new value, so a receiver of RecordEdited reads
// the changed record.
void TFVValuePages::Edited(TFVDataLevel level)
{
    emit RecordEdited(level);
}

// An id missing from the list gives findData's -1 and clears the selection rather than showing a
// wrong type. setCurrentIndex sends no activated signal, so this doesn't count as an edit.
void TFVValuePages::SelectFilmKind(QComboBox *combo, int32_t filmKind)
{
    combo->setCurrentIndex(combo->findData(filmKind));
}

// The gate for changes made by hand. Null means don't write: no navigator, a page or list being
// filled, no such record, an invalid one, or one under its update lock. Callers cast the result to
// the record type of the level, so level and cast have to match.
TFVDataRecord *TFVValuePages::EditableRecord(TFVDataLevel level) const
{
    if (!m_nav || m_filling)
        return nullptr;
    TFVDataRecord *rec = m_nav->Record(level);
    // The update lock is raised while a page is filled from the record.
    return rec && rec->IsValid() && !rec->NoUpdate() ? rec : nullptr;
}

void TFVValuePages::ActMarksChanged()
{
    auto *act = static_cast<TFVAct *>(EditableRecord(dlAct));
    if (!act)
        return;
    // Builds the whole mask anew from the boxes, bit i for box i. EntwReg and MaschWartung ticked
    // give 2 + 16 = 18.
    int marks = 0;
    for (int i = 0; i < m_marks.size(); ++i)
        if (m_marks[i]->isChecked())
            marks |= 1 << i;
    act->SetMarks(marks);
    Edited(dlAct);
}

void TFVValuePages::ExpireChanged()
{
    // Comes before the record check, so the date box follows its tick box also when there is no
    // record to write to.
    m_expirePicker->setEnabled(m_expireCheck->isChecked());
    auto *nom = static_cast<TFVNom *>(EditableRecord(dlNom));
    if (!nom)
        return;
    // Both parts are written: taking the tick away clears the flag, while the date still goes into
    // the record. The label stands on the measurement page, so it is refreshed from here.
    nom->SetHasExpire(m_expireCheck->isChecked());
    nom->SetExpire(QlTDateTime::fromDate(m_expirePicker->date()));
    ShowExpireLabel(nom);
    Edited(dlNom);
}

void TFVValuePages::FixedStepEdited(int row, int box)
{
    auto *nom = static_cast<TFVNom *>(EditableRecord(dlNom));
    // A negative entry means that the row and box have no place in the fixed steps; without the
    // check below it would become an index far out of range.
    const int entry = FVFixedStepEntry(row, box);
    if (!nom || entry < 0)
        return;
    // Only the edited box goes into the record; an emptied box is "not set".
    TFVFixedSteps steps = nom->FixedSteps();
    // steps is a local copy, so the other entries go back unchanged and the record changes at
    // SetFixedSteps.
    steps[size_t(entry)] = int16_t(QlEditUnits(m_nomRows[size_t(row)].fix[box], -1, steps[size_t(entry)]));
    nom->SetFixedSteps(steps);
    // The fixed steps enter the feature calculation, so the measurement's table is out of date
    // until it is rebuilt.
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    Edited(dlNom);
}

void TFVValuePages::CombFilmKindChosen()
{
    auto *comb = static_cast<TFVComb *>(EditableRecord(dlComb));
    if (!comb || m_cCombo->currentIndex() < 0)
        return;
    comb->SetFilmKind(m_cCombo->currentData().toInt());
    // The configuration's film kind enters the features of its reference measurement and of the
    // current measurement, so both tables are rebuilt. The single measurement has a film kind of
    // its own and is left alone.
    m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    Edited(dlComb);
}

void TFVValuePages::CombDateChanged()
{
    auto *comb = static_cast<TFVComb *>(EditableRecord(dlComb));
    if (!comb)
        return;
    const QDate date = m_cDate->date();
    // A box at its minimum date is stored as 0.0, the record's form of no date.
    comb->SetDate(date == m_cDate->minimumDate() ? 0.0 : QlTDateTime::fromDate(date));
    Edited(dlComb);
}

void TFVValuePages::FeatCBClick(int feature)
{
    auto *comb = static_cast<TFVComb *>(EditableRecord(dlComb));
    if (!comb)
        return;
    // feature counts from 1, the array and the record from 0: feature 3 is index 2 in both.
    comb->SetFeatSelected(feature - 1, m_featCBs[size_t(feature - 1)]->isChecked());
    m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
    // The reference rows and the measurement table follow the selection.
    SetNomValues();
    Edited(dlComb);
}

void TFVValuePages::SingleFilmKindChosen()
{
    auto *single = static_cast<TFVSingle *>(EditableRecord(dlSingle));
    // An index of -1 means no entry and no item data to read, which toInt would turn into film
    // kind 0.
    if (!single || m_singleFK->currentIndex() < 0)
        return;
    single->SetFilmKind(m_singleFK->currentData().toInt());
    m_singleFeatures->SetRows(FVSingleFeatureRows(*m_nav));
    Edited(dlSingle);
}

void TFVValuePages::ShowExpireLabel(const TFVNom *nom)
{
    // An unset expiry reads "---"; a passed one is shown in red.
    if (!nom || !nom->IsValid() || !nom->HasExpire() || nom->Expire() <= 0) {
        m_expireLabel->setText(QStringLiteral("---"));
        // The colour has to be taken off here too, or the dashes would keep the red of an expired
        // set shown before.
        m_expireLabel->setStyleSheet(QString());
        return;
    }
    const QDate expire = QlTDateTime::toDate(nom->Expire());
    m_expireLabel->setText(QlDateText(expire));
    // The day of expiry itself still counts as valid: an expiry on 10 May shows red from 11 May
    // on.
    m_expireLabel->setStyleSheet(QDate::currentDate() > expire ? QStringLiteral("color: #ff0000") : QString());
}

void TFVValuePages::ShowNomTempLabel(const TFVNom *nom)
{
    // -1 stands for no temperature and gives the same text as the placeholder of an empty
    // temperature box.
    const double temp = nom && nom->IsValid() ? nom->Temp() : -1;
    m_nomTempLabel->setText(TempToStr(temp));
}

} // namespace Korv
