// SPDX-License-Identifier: LicenseRef-Proprietary
// The controls of the value pages and where they stand.
#include "nvvaluepages.h"

#include "mammodailyfields.h"
#include "mammofeaturelabels.h"
#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcurves.h"
#include "nvdialogs.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluetables.h"
#include "mammounitfields.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Norv {

namespace {

// The literals hold their umlauts as UTF-8 bytes. Read as Latin-1, the two bytes of "ö" would show
// as two wrong characters.
QString de(const char *text)
{
    return QString::fromUtf8(text);
}

// A caption: the form layout's own captions are fixed German texts; the
// others carry a text number and follow the program language (the German
// text stands until the window is translated).
struct TCaption
{
    // Not explicit on purpose: a bare literal such as "Dmin" and a pair such as {"Name", 12430}
    // both convert where a TCaption is expected. The number defaults to 0, which marks a fixed
    // text. Just the pointer is kept, so the text must outlive the caption; string literals do.
    TCaption(const char *german, int number = 0) : german(german), number(number) {}
    const char *german;
    int number;
};

// Makes a label owned by the page. Captions that are found again later get an object name;
// read-out labels are made the same way, with an empty text that is filled in afterwards.
QLabel *caption(QWidget *page, const TCaption &text, const QString &name = {})
{
    auto *label = new QLabel(de(text.german), page);
    if (!name.isEmpty())
        label->setObjectName(name);
    // The text number travels with the widget as a dynamic property. A fixed caption has no such
    // property at all, so it can be told from a translated one without a list.
    if (text.number > 0)
        label->setProperty("tag", text.number);
    return label;
}

// ---------------------------------------------------------------------------
// The unit's film processors for the shared processor page.
class TNorvProcessorSource : public TQlProcessorSourceOf<TNorvNav, TNorvEntw>
{
public:
    // Gives the shared base the database name and two statements with :deid: as the processor's
    // key. The first counts the rows of did that refer to the processor and are not marked
    // deleted; the second deletes softly, setting dedeleted to 1 and keeping the row, so that
    // older records can still refer to it.
    explicit TNorvProcessorSource(TNorvNav *nav)
        : TQlProcessorSourceOf(nav, QStringLiteral("QuilDB"),
                               QStringLiteral("select count(*) as cnt from did where ddfkdeid=:deid: and dddeleted=0"),
                               QStringLiteral("update diem set dedeleted=1 where deid=:deid:"))
    {
    }

    bool FilmModuleLoaded() const override { return FVLoaded; }
    // Asks for a configuration through the host's message function and returns what the receiver
    // put into result. The answer is -1 when film processing is not loaded, the host has set no
    // message function, or the message was not delivered.
    intptr_t SelectConfiguration(QWidget *owner) override
    {
        if (!FVLoaded || !QlHostApp::ModManSendMessage)
            return -1;
        // Starting at -1 also covers a message that was delivered but whose receiver wrote no
        // result.
        intptr_t result = -1;
        if (QlHostApp::ModManSendMessage(msgQueue, 1, MM_SELECT_CONFIGURATION, reinterpret_cast<intptr_t>(owner),
                                         &result) != MOD_SEND_DELIVERED)
            return -1;
        return result;
    }
    QString Text(int number) const override { return GetLText(number); }
    QString SubText(int number, const QString &s) const override { return GetLSubText(number, s); }
    // A replacement set in NorvProcessorAnswers wins and its answer is passed on unchanged, so no
    // modal dialog opens then. Otherwise the module's dialog runs, and name is written only when
    // it was accepted; after a cancel the caller's string is as before.
    bool NewName(QWidget *parent, QString &name) override
    {
        if (NorvProcessorAnswers::NewName)
            return NorvProcessorAnswers::NewName(parent, name);
        TNorvEntwNameDialog dialog(parent);
        dialog.CreateMode = true;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.Name();
        return true;
    }

protected:
    int MammoLevel() const override { return dlMammo; }
    int EntwLevel() const override { return dlEntw; }
    void StoreNew(TNorvEntw &em) override
    {
        // The mark has to come before the save, because SaveChanges works on the record as it
        // stands at that moment.
        em.SetIsNew(true);
        em.SaveChanges(m_dbName);
    }
};

// Rows of caption and control in column pairs.
class TForm
{
public:
    // Each caption stays beside its control: the width the page has to
    // spare goes to the right of the last pair.
    explicit TForm(QWidget *page) : m_page(page), m_grid(new QGridLayout)
    {
        // The grid has no parent yet. It becomes the page's when the caller adds Grid() to a
        // layout of the page, so a form that is built must also be added.
        m_grid->setHorizontalSpacing(12);
        // Pair n takes the grid columns 2n and 2n + 1, so the four possible pairs fill 0 to 7 and
        // column 8 is the first free one. Being the one column with a stretch, it takes the spare
        // width.
        m_grid->setColumnStretch(8, 1);
    }
    QGridLayout *Grid() const { return m_grid; }
    // Puts a new caption and its control into the next free row of a column pair. Column 1, for
    // example, means grid columns 2 and 3. The column must be 0 to 3, as it indexes m_rows
    // unchecked.
    void Add(const TCaption &german, QWidget *control, int column = 0)
    {
        // A reference, so that the increment at the end moves this pair's own counter. The pairs
        // fill independently: adding to pair 1 leaves the next row of pair 0 where it was.
        int &row = m_rows[column];
        // A caption beside a text box stands at its first line.
        const Qt::Alignment at = qobject_cast<QPlainTextEdit *>(control) ? Qt::AlignTop : Qt::Alignment();
        m_grid->addWidget(caption(m_page, german), row, column * 2, at);
        m_grid->addWidget(control, row, column * 2 + 1);
        ++row;
    }
    // The same for a label the caller has made, either because it keeps the pointer to change the
    // text later (the feature captions) or because the text is computed (the wedge steps).
    void AddLabelled(QLabel *label, QWidget *control, int column = 0)
    {
        int &row = m_rows[column];
        m_grid->addWidget(label, row, column * 2);
        m_grid->addWidget(control, row, column * 2 + 1);
        ++row;
    }

private:
    QWidget *m_page;
    QGridLayout *m_grid;
    // The next free row of each column pair.
    int m_rows[4] = {0, 0, 0, 0};
};

// Takes the page's vertical layout or gives it one, so several builders can add to the same page.
// The page must have no layout or a QVBoxLayout: Qt does not install a second layout on a widget
// that has one.
QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    return layout;
}

// The values at the top left, the step curve over the aluminium curve
// taking the rest.
QHBoxLayout *valuesBesideCurves(QGridLayout *values, QWidget *steps, QWidget *aluminium)
{
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(values);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    // The stretch factors share the height 3 to 2: of 500 pixels the step curve gets about 300 and
    // the aluminium curve about 200.
    right->addWidget(steps, 3);
    right->addWidget(aluminium, 2);
    row->addLayout(left);
    row->addLayout(right, 1);
    return row;
}

// Frame has to be a widget that can be built from its parent alone. The minimum size keeps a curve
// from being squeezed away when the values beside it need much room.
template <class Frame>
Frame *frame(QWidget *page, const char *name)
{
    auto *f = new Frame(page);
    f->setObjectName(QString::fromLatin1(name));
    f->setMinimumSize(240, 160);
    return f;
}


// The formats of the pages' boxes.
const TQlFieldFormat Dens = TQlFieldFormat::Density();
const TQlFieldFormat Count = TQlFieldFormat::Whole(0, 32767);
// mAs, dose and sphere readings (hundredths of a 32-bit column): one
// decimal with thousands separators, no value "*,*"; the spheres are always
// counted.
const TQlFieldFormat Measure = TQlFieldFormat::Measure();
const TQlFieldFormat Spheres = TQlFieldFormat::Measure(1, false);
// The same range as the switch positions of the unit's correction table, where index i stands for
// position i - 4.
const TQlFieldFormat Step = TQlFieldFormat::Whole(-4, 4, false);
const TQlFieldFormat Text = TQlFieldFormat::Text();

// An edit of one number (its rule comes with the binding table). It never
// gets narrower than a signed density with room to spare, so that a crowded
// page scrolls rather than cutting the value off.
QLineEdit *valueEdit(QWidget *page, const QString &name)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00,000")) + 12);
    // Number boxes stay short in a wide column; the plain text lines that box() makes have no such
    // limit and grow with it.
    edit->setMaximumWidth(110);
    return edit;
}

// A box made from its row, the row going into the table: a number box for
// a number, a plain line for a text.
template <class R>
QLineEdit *box(QWidget *page, QList<TQlFieldRow<R>> &table, TQlFieldRow<R> row)
{
    QLineEdit *e = nullptr;
    if (row.format.IsNumber()) {
        e = valueEdit(page, row.control);
    } else {
        e = new QLineEdit(page);
        e->setObjectName(row.control);
    }
    // The row is moved last, since its format and control name are still read above. Appending it
    // here keeps box and row together: BindTables later finds the control by the name the row
    // carries, so a box made without its row would stay unbound.
    table.append(std::move(row));
    return e;
}

// A text box of several lines made from its row.
template <class R>
QPlainTextEdit *memo(QWidget *page, QList<TQlFieldRow<R>> &table, TQlFieldRow<R> row)
{
    auto *m = new QPlainTextEdit(page);
    m->setObjectName(row.control);
    // Moved only after the name was read, as in box().
    table.append(std::move(row));
    return m;
}

// The aluminium wedge's steps D4, D6, D7 as density rows.
template <class R, class Of>
QList<TQlFieldRow<R>> k10Rows(const char *pattern, Of of)
{
    // The pattern's %1 takes the step, and of picks the part of the record that holds the wedge,
    // such as Ref4() of the unit. One helper thus serves records that keep the steps in different
    // places.
    return QlStepFields<R>(QString::fromLatin1(pattern), ContrastStepCount, of);
}

} // namespace

// Builds the unit page in three column pairs: the unit's data, its equipment and choices, and the
// exposure correction. The boxes go into the unit table and are bound from it; the combo boxes are
// not in the table and write through UnitComboChange instead.
void TNorvValuePages::BuildMammo(QWidget *page)
{
    using M = TNorvMammo;
    QList<TQlFieldRow<M>> &table = m_tables->unit;
    TForm form(page);
    auto edit = [&](TQlFieldRow<M> row) { return box(page, table, std::move(row)); };
    auto combo = [this, page](const char *name, std::initializer_list<const char *> items) {
        auto *c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        for (const char *item : items)
            c->addItem(de(item));
        // Connected after the items are in. The first item added moves the current index from -1
        // to 0, and with the connection in place that would run the change handler before a unit
        // is shown.
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, c] { UnitComboChange(c); });
        return c;
    };
    // A choice the unit keeps as the index of its line.
    const QList<TQlMammoUnitChoice> choices = QlMammoUnitChoices();
    // The argument is the position in QlMammoUnitChoices, so the calls below must keep to that
    // order. The order of the items matters as well: the unit stores the line's index, and
    // swapping "Ja" and "Nein" would turn the meaning of stored units around.
    auto indexCombo = [&](int choice, std::initializer_list<const char *> items) {
        QComboBox *c = combo(choices[choice].control, items);
        m_indexCombos.append({c, choices[choice]});
        return c;
    };
    const TQlMammoUnitRows<M> u = QlMammoUnitRows<M>();
    // The navigator's list follows the unit's name.
    form.Add({"Name", 12430}, edit(QlThen(u.name, [this] {
                 // The list is looked up from the top-level window on each change and may be
                 // missing there. Its current line is taken to be the unit being edited, and the
                 // text is read from the record, so the list shows what was stored and not what
                 // was typed.
                 if (auto *list = m_root->window()->findChild<QComboBox *>(QStringLiteral("MammoList")))
                     list->setItemText(list->currentIndex(), m_nav->MammoRec()->Name());
             })));
    QPlainTextEdit *operatorNote = memo(page, table, u.operatorNote);
    operatorNote->setMaximumHeight(60);
    form.Add({"Betreiber", 12431}, operatorNote);
    form.Add({"Hersteller", 12432}, edit(u.maker));
    form.Add({"Modell", 12433}, edit(u.model));
    form.Add({"Seriennummer", 12434}, edit(u.serial));
    form.Add({"Röhrenspannung", 12435}, edit(u.voltage));
    form.Add({"Prüfkörper", 12436}, edit(u.phantom));
    form.Add({"Kassette", 12437}, edit(u.cassette));
    form.Add({"Folie", 12438}, edit(u.screen));
    form.Add({"Film", 12439}, edit(u.film));
    form.Add({"Anodentarget", 12440}, edit(QlFieldRow<M>(QStringLiteral("MkEdit15"), Text, &M::Anodentarget, &M::SetAnodentarget)), 1);
    form.Add({"Filter", 12441}, edit(QlFieldRow<M>(QStringLiteral("MkEdit16"), Text, &M::Filter, &M::SetFilter)), 1);
    form.Add({"Densitometer", 12442}, edit(QlFieldRow<M>(QStringLiteral("MkEdit17"), Text, &M::Densitometer, &M::SetDensitometer)), 1);
    form.Add({"Dosimeter", 12443}, edit(QlFieldRow<M>(QStringLiteral("MkEdit18"), Text, &M::Dosimeter, &M::SetDosimeter)), 1);
    form.Add({"Messfeldposition", 12444}, edit(QlFieldRow<M>(QStringLiteral("MkEdit19"), Text, &M::Messfeldpos, &M::SetMessfeldpos)), 1);
    form.Add({"Belichtungsautomatik", 12445}, indexCombo(0, {"Ja", "Nein"}), 1);
    form.Add({"Aufnahmesystem", 12446}, indexCombo(1, {"Kassette", "Folie"}), 1);
    form.Add({"Prüfintervall", 12447}, indexCombo(2, {"Täglich", "Wöchentlich"}), 1);
    // Starts without lines, as the processors are known only from the records. The connection is
    // already in place, so filling the list has to keep the handler from running.
    m_mkCombo1 = combo("MkCombo1", {});
    // As wide as the longest processor name: a name is never cut off.
    m_mkCombo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Gives the box a usable width while the list is still empty or holds short names only.
    m_mkCombo1->setMinimumContentsLength(12);
    form.Add({"Standard-Entwicklungsmaschine", 12448}, m_mkCombo1, 1);
    form.Add({"Korrektur von", 12449}, edit(u.corrFrom), 2);
    form.Add({"OD von", 12450}, edit(u.odFrom), 2);
    form.Add({"Korrektur bis", 12451}, edit(u.corrTo), 2);
    form.Add({"OD bis", 12452}, edit(u.odTo), 2);
    // The correction table: 16-bit hundredths; below -30000 no value, kept
    // as -32001, shown as an empty cell.
    const QList<TQlFieldRow<M>> korr = QlIndexedFields<M>(
        QStringLiteral("KorrEdit%1"), 0, 9,
        TQlFieldFormat::Units(TQlNumberRule::Decimal(2, -300.0, 327.67, true)).NoneAs(-32001, -30000).EmptyForNone(),
        [](auto &r) -> auto & { return r; }, [](const M &unit, int i) { return unit.GetKorrRelOD(i); },
        [](M &unit, int i, int v) { unit.SetKorrRelOD(i, v); });
    // Index i is switch position i - 4: 0 is captioned "-4", 4 is "0" and 8 is "+4". The plus sign
    // is added by hand for i above 4, while the minus comes from the number itself.
    for (int i = 0; i < korr.size(); ++i) {
        QLineEdit *e = edit(korr[i]);
        // Switch position 0 changes nothing: its offset is always 0.
        e->setReadOnly(i == 4);
        // Appended in index order, so the position in m_korrEdits is also the index for
        // GetKorrRelOD and SetKorrRelOD.
        m_korrEdits.append(e);
        auto *label = new QLabel(QStringLiteral("%1%2").arg(i > 4 ? QStringLiteral("+") : QString()).arg(i - 4), page);
        // The names count from 1, so KorrCaption5 belongs to switch position 0.
        label->setObjectName(QStringLiteral("KorrCaption%1").arg(i + 1));
        form.AddLabelled(label, e, 2);
    }
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    // The stretch below the form keeps the rows together at the top of a tall page.
    layout->addStretch(1);
}

// Builds the page of the unit's reference wedges. The step wedge stands in grid columns 0 and 1,
// and the reference point, the aluminium steps and the feature read-outs stand in columns 2 and 3.
// The boxes edit the unit record like those of the unit page but have a table of their own.
void TNorvValuePages::BuildRef(QWidget *page)
{
    using M = TNorvMammo;
    QList<TQlFieldRow<M>> &table = m_tables->ref;
    auto edit = [&](TQlFieldRow<M> row) { return box(page, table, std::move(row)); };
    auto *grid = new QGridLayout;
    // A changed step renews the feature read-outs as well as the step curve. The aluminium boxes
    // and the reference point below redraw just their own curve.
    const QList<TQlFieldRow<M>> steps = QlThen(QlMammoRefStepFields<TNorvMammo>(), [this] {
        SetRefLabels();
        ShowRefCurve();
    });
    for (int i = 0; i < steps.size(); ++i) {
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), page), i, 0);
        QLineEdit *e = edit(steps[i]);
        // Kept in step order: the entry at index 0 is Dmin, and the index of the others is the
        // number shown beside the box.
        m_refStepEdits.append(e);
        grid->addWidget(e, i, 1);
    }
    // Counts the rows of columns 2 and 3 apart from the step loop. In each pair below the
    // increment sits at the second widget, so that caption and value share a row.
    int row = 0;
    grid->addWidget(caption(page, {"OD Referenzpunkt", 12453}), row, 2);
    const auto showAluminium = [this] { ShowRefAlCurve(); };
    grid->addWidget(edit(QlThen(QlFieldRow<M>(QStringLiteral("ODRefEdit"), Dens, &M::ODRef, &M::SetODRef), showAluminium)),
                    row++, 3);
    const QList<TQlFieldRow<M>> k10 =
        QlThen(k10Rows<M>("MK10Edit%1", [](auto &r) -> auto & { return r.Ref4(); }), showAluminium);
    for (int i = 0; i < k10.size(); ++i) {
        QLineEdit *e = edit(k10[i]);
        m_refK10Edits.append(e);
        grid->addWidget(new QLabel(ContrastStepCaption(i), page), row, 2);
        grid->addWidget(e, row++, 3);
    }
    for (int i = 0; i < 4; ++i) {
        QLabel *name = i == 0 ? caption(page, "Dmin")
                              : (m_featureCaptions[2][size_t(i - 1)] =
                                     caption(page, "", QlFeatureCaptionName(TQlFeaturePage::Ref, i - 1)));
        m_refFeatures[size_t(i)] = caption(page, "", QlFeatureValueName(TQlFeaturePage::Ref, i));
        grid->addWidget(name, row, 2);
        grid->addWidget(m_refFeatures[size_t(i)], row++, 3);
    }
    m_refCurve = frame<TNorvStufenKurveFrame>(page, "MammoRef21Kurve");
    // The unit's own reference curve is blue, apart from the tests' red.
    m_refCurve->MainCurve()->SetColor(QColor(0, 0, 255));
    m_refAlCurve = frame<TNorvAlukeilKurveFrame>(page, "MammoRef10Kurve");
    pageLayout(page)->addLayout(valuesBesideCurves(grid, m_refCurve, m_refAlCurve), 1);
}

// Sets up the shared processor page on a source that works through the navigator. The page owns
// the source, and the source uses the navigator's pointer, which is one reason why the navigator
// must outlive these pages.
void TNorvValuePages::BuildProcessors(QWidget *page)
{
    TQlProcessorPage::Options options;
    options.nameDelayMs = 250;
    m_processorPage = new TQlProcessorPage(std::make_unique<TNorvProcessorSource>(m_nav), options, page);
    pageLayout(page)->addWidget(m_processorPage);
    // A renamed processor takes its new place in the unit's other lists,
    // and a new one joins them; a deleted one leaves them with the unit
    // read again.
    connect(m_processorPage, &TQlProcessorPage::ProcessorRenamed, this, [this] { FillProcessorCombos(); });
    connect(m_processorPage, &TQlProcessorPage::ProcessorAdded, this, [this] { FillProcessorCombos(); });
    connect(m_processorPage, &TQlProcessorPage::UnitReloaded, this, [this] { SetMammoValues(); });
    // The reference values page depends on the processor's link to film processing, so it is
    // filled again as soon as that link changes.
    connect(m_processorPage, &TQlProcessorPage::ConfigurationChanged, this, [this] { SetNomValues(); });
}

// Builds the daily test: the step wedge at the left, a form with the other inputs and the
// read-outs beside it, and the two curves at the right. The inputs are rows of the daily table,
// except for the processor box, which has its own handler. The read-outs are labels and are never
// written back.
void TNorvValuePages::BuildDaily(QWidget *page)
{
    using D = TNorvDaily;
    QList<TQlFieldRow<D>> &table = m_tables->daily;
    auto edit = [&](TQlFieldRow<D> row) { return box(page, table, std::move(row)); };
    auto *grid = new QGridLayout;
    const QList<TQlFieldRow<D>> steps = QlThen(QlMammoDailyStepFields<TNorvDaily>(), [this] {
        SetDailyLabels();
        ShowDailyCurve();
    });
    // The aluminium wedge and the OD at the reference point draw the
    // aluminium curve.
    const auto aluminium = [this] {
        ShowDailyAlCurve();
        SetDailyLabels();
    };
    for (int i = 0; i < steps.size(); ++i) {
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), page), i, 0);
        QLineEdit *e = edit(steps[i]);
        // In step order, as on the reference page, so the index is the step.
        m_stepEdits.append(e);
        grid->addWidget(e, i, 1);
    }
    TForm form(page);
    // The page variant of the shared row. The OD shares the follow-up of the aluminium steps,
    // since it is drawn in the same curve.
    form.Add("OD", edit(QlThen(QlMammoDailyODRow<D>(TQlDailyForm::Page), aluminium)));
    const QList<TQlFieldRow<D>> k10 =
        QlThen(QlMammoAlStepRows<D>(ContrastStepCount), aluminium);
    for (int i = 0; i < k10.size(); ++i) {
        QLineEdit *e = edit(k10[i]);
        m_k10Edits.append(e);
        form.AddLabelled(new QLabel(ContrastStepCaption(i), page), e);
    }
    form.Add("mAs", edit(QlMammoDailymAsRow<D>(TQlDailyForm::Page)));
    form.Add({"Bedingungen", 12454},
             edit(QlMammoDailyConditionsRow<D>(TQlDailyForm::Page)));
    form.Add({"Korrekturstufe", 12455},
             edit(QlMammoKorrStufeRow<D>()));
    form.Add({"Kassetten-Nr.", 12456},
             edit(QlFieldRow<D>(QStringLiteral("KassettenNrEdit"), Text, &D::KassettenNr, &D::SetKassettenNr)));
    m_emDaily = new QComboBox(page);
    m_emDaily->setObjectName(QStringLiteral("EMDailyCombo"));
    m_emDaily->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_emDaily->setMinimumContentsLength(12);
    // Connected while the list is still empty, so a later filling has to keep this handler quiet,
    // or showing a record would write to it.
    connect(m_emDaily, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { EMDailyComboChange(); });
    form.Add({"Entwicklungsmaschine", 12457}, m_emDaily);
    // The same offset as on the reference page: values have slots 0 to 3 with Dmin first, captions
    // 0 to 2. The first index 1 is the daily page.
    for (int i = 0; i < 4; ++i) {
        m_dailyFeatures[size_t(i)] = caption(page, "", QlFeatureValueName(TQlFeaturePage::Daily, i));
        if (i == 0) {
            form.Add("Dmin", m_dailyFeatures[0], 1);
        } else {
            m_featureCaptions[1][size_t(i - 1)] = caption(page, "", QlFeatureCaptionName(TQlFeaturePage::Daily, i - 1));
            form.AddLabelled(m_featureCaptions[1][size_t(i - 1)], m_dailyFeatures[size_t(i)], 1);
        }
    }
    m_imageContrast = caption(page, "", QlDailyImageContrastName());
    form.Add({"Bildkontrast", 12458}, m_imageContrast, 1);
    m_diff1 = caption(page, "", QStringLiteral("Diff1Label"));
    form.Add("D6 - D4", m_diff1, 1);
    m_diff2 = caption(page, "", QStringLiteral("Diff2Label"));
    form.Add("D7 - D4", m_diff2, 1);
    // Spans twelve grid rows so that the form's height is spread over twelve step rows. In a
    // single row it would push the first two steps far apart.
    grid->addLayout(form.Grid(), 0, 2, 12, 1, Qt::AlignTop);
    m_dailyCurve = frame<TNorvStufenKurveFrame>(page, "NorvStufenKurveFrame1");
    m_dailyAlCurve = frame<TNorvAlukeilKurveFrame>(page, "NorvAlukeilKurveFrame1");
    pageLayout(page)->addLayout(valuesBesideCurves(grid, m_dailyCurve, m_dailyAlCurve), 1);
}

// Builds the weekly test. Its rows carry no follow-up of their own, as the page has neither curves
// nor read-outs.
void TNorvValuePages::BuildWeekly(QWidget *page)
{
    using W = TNorvWeekly;
    QList<TQlFieldRow<W>> &table = m_tables->weekly;
    auto edit = [&](TQlFieldRow<W> row) { return box(page, table, std::move(row)); };
    TForm form(page);
    const QList<TQlFieldRow<W>> k10 = QlMammoWeeklyAlStepRows<W>(ContrastStepCount);
    for (int i = 0; i < k10.size(); ++i) {
        QLineEdit *e = edit(k10[i]);
        m_wk10Edits.append(e);
        form.AddLabelled(new QLabel(ContrastStepCaption(i), page), e);
    }
    // The order of the list is the order on the page within each column pair. Pair 0 continues
    // below the aluminium steps: after D4, D6 and D7 in rows 0 to 2, WODEdit takes row 3 and
    // WmAsEdit row 4, while WOD20Edit starts pair 1 at row 0.
    const struct
    {
        TQlFieldRow<W> row;
        TCaption german;
        int column;
    } edits[] = {
        {QlFieldRow<W>(QStringLiteral("WODEdit"), Dens, &W::OD, &W::SetOD), {"OD Referenzpunkt", 12453}, 0},
        {QlFieldRow<W>(QStringLiteral("WOD20Edit"), Dens, &W::Komp20OD, &W::SetKomp20OD), "OD 20 mm", 1},
        {QlFieldRow<W>(QStringLiteral("WOD40Edit"), Dens, &W::Komp40OD, &W::SetKomp40OD), "OD 40 mm", 1},
        {QlFieldRow<W>(QStringLiteral("WOD60Edit"), Dens, &W::Komp60OD, &W::SetKomp60OD), "OD 60 mm", 1},
        {QlFieldRow<W>(QStringLiteral("WOD260Edit"), Dens, &W::Komp260OD, &W::SetKomp260OD), "OD 60 mm (2)", 1},
        {QlFieldRow<W>(QStringLiteral("WmAsEdit"), Measure, &W::mAs, &W::SetmAs), "mAs", 0},
        {QlFieldRow<W>(QStringLiteral("WOSEdit"), Count, &W::OrtsAuflSenk, &W::SetOrtsAuflSenk),
         {"Ortsauflösung senkrecht", 12459}, 2},
        {QlFieldRow<W>(QStringLiteral("WOPEdit"), Count, &W::OrtsAuflPar, &W::SetOrtsAuflPar),
         {"Ortsauflösung parallel", 12460}, 2},
        {QlFieldRow<W>(QStringLiteral("WKontrAuflEdit"), Count, &W::KontrAufl, &W::SetKontrAufl),
         {"Kontrastauflösung", 12461}, 2},
    };
    // The list is const, so edit gets a copy of the row, and that copy is what moves into the
    // table.
    for (const auto &e : edits)
        form.Add(e.german, edit(e.row), e.column);
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

// Builds the monthly test. The result of the visual check is a choice and goes through
// SichtComboChange; the other values are rows of the monthly table.
void TNorvValuePages::BuildMonthly(QWidget *page)
{
    using Mo = TNorvMonthly;
    QList<TQlFieldRow<Mo>> &table = m_tables->monthly;
    auto edit = [&](TQlFieldRow<Mo> row) { return box(page, table, std::move(row)); };
    TForm form(page);
    form.Add("OD", edit(QlFieldRow<Mo>(QStringLiteral("MoODEdit"), Dens, &Mo::OD, &Mo::SetOD)));
    form.Add("mAs", edit(QlFieldRow<Mo>(QStringLiteral("MomAsEdit"), Measure, &Mo::mAs, &Mo::SetmAs)));
    form.Add({"Dosis", 12462}, edit(QlFieldRow<Mo>(QStringLiteral("MoDosisEdit"), Measure, &Mo::Dosis, &Mo::SetDosis)));
    auto *combo = m_sichtCombo = new QComboBox(page);
    combo->setObjectName(QStringLiteral("MoSichtCombo"));
    // "OK" and "not OK": their texts come with the language (Translate).
    combo->addItems({QString(), QString()});
    // Adding the two blank lines has already set the index to 0. Connecting afterwards keeps that
    // from being written as an "OK" nobody chose. The lines must exist now, since the index is
    // what counts and the texts only follow.
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, combo] { SichtComboChange(combo); });
    form.Add({"Sicht- und Funktionsprüfung", 12463}, combo);
    form.Add({"Bemerkung", 12464},
             memo(page, table, QlFieldRow<Mo>(QStringLiteral("MoBemerkMemo"), Text, &Mo::Bemerkung, &Mo::SetBemerkung)));
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

// Builds the reference values on three pages at once. They belong to one record, so the boxes of
// all three go into the same table, and edit takes the page as an argument. Each block has its own
// form, whose rows start at 0 again.
void TNorvValuePages::BuildNom(QWidget *daily, QWidget *weekly, QWidget *monthly)
{
    using N = TNorvNom;
    QList<TQlFieldRow<N>> &table = m_tables->nom;
    auto edit = [&](QWidget *page, TQlFieldRow<N> row) { return box(page, table, std::move(row)); };
    // The unit's feature pair (and third feature); a set the pages do not
    // know has none, and its boxes write nothing.
    auto feature = [this](const char *control, int slot) {
        // Finds the feature number behind a box. A negative slot names it directly: -1 is feature
        // 1, -2 is feature 2. Slots 0 to 2 look into the unit's set: slot 2 gives 12 for the set
        // 10, 11, 12 but -1 for the set 3, 4. It is worked out on every read and write, so the
        // same box follows when the unit's feature set changes.
        auto at = [this, slot] {
            const QList<int> pair = NorvFeaturePair(ActFeat());
            return slot < 0 ? -slot : slot < pair.size() ? pair[slot] : -1;
        };
        return QlFieldRow<N>(QString::fromLatin1(control), Dens,
                             [at](const N &n) { return at() > 0 ? n.Target().GetFeatures(at()) : -1; },
                             [at](N &n, int v) {
                                 // Without this check a box with no feature behind it would write
                                 // to number -1. Reading has the same check and gives -1.
                                 if (at() > 0)
                                     n.Target().SetFeatures(at(), v);
                             });
    };
    {
        TForm form(daily);
        form.Add("Optische Dichte", edit(daily, QlFieldRow<N>(QStringLiteral("NomEdit1"), Dens, &N::OD, &N::SetOD)));
        form.Add("mAs Aufnahmeeinheit",
                 edit(daily, QlFieldRow<N>(QStringLiteral("NomEdit2"), Measure, &N::mAs, &N::SetmAs)));
        form.Add("Korrekturschalterwert",
                 edit(daily, QlFieldRow<N>(QStringLiteral("NomEdit3"), Step, &N::KorrStufe, &N::SetKorrStufe)));
        form.Add("D6 - D4", edit(daily, QlFieldRow<N>(QStringLiteral("NomDiff1Edit"), Dens, &N::DiffD6D4, &N::SetDiffD6D4)));
        form.Add("D7 - D4", edit(daily, QlFieldRow<N>(QStringLiteral("NomDiff2Edit"), Dens, &N::DiffD7D4, &N::SetDiffD7D4)));
        form.Add("Dmin", edit(daily, feature("NomEdit7", -1)), 1);
        form.Add("Dichte Stufe 21", edit(daily, feature("NomEdit16", -2)), 1);
        // The names do not run on from one another, so they are listed. Their order is that of the
        // slots: the third box is the third feature, which two-feature sets do not have.
        const char *const features[3] = {"NomEdit8", "NomEdit9", "NomEdit18"};
        for (int i = 0; i < 3; ++i) {
            m_featureCaptions[0][size_t(i)] = caption(daily, "", QlFeatureCaptionName(TQlFeaturePage::Nom, i));
            QLineEdit *e = edit(daily, feature(features[i], i));
            form.AddLabelled(m_featureCaptions[0][size_t(i)], e, 1);
            if (i == 2)
                m_thirdFeatureEdit = e;
        }
        m_fvNomButton = new QPushButton(de("Werte aus FV übernehmen"), daily);
        m_fvNomButton->setObjectName(QStringLiteral("FVNomButton"));
        // Hidden explicitly, so showing the page does not bring the button up; it needs its own
        // call to show it.
        m_fvNomButton->hide();
        auto *layout = pageLayout(daily);
        layout->addLayout(form.Grid());
        // Aligned to the left so that the button keeps its own width and is not drawn across the
        // page.
        layout->addWidget(m_fvNomButton, 0, Qt::AlignLeft);
        layout->addStretch(1);
    }
    {
        TForm form(weekly);
        form.Add({"Ortsauflösung senkrecht", 12459},
                 edit(weekly, QlFieldRow<N>(QStringLiteral("NomEdit4"), Count, &N::OrtsAuflSenk, &N::SetOrtsAuflSenk)));
        form.Add({"Ortsauflösung parallel", 12460},
                 edit(weekly, QlFieldRow<N>(QStringLiteral("NomEdit5"), Count, &N::OrtsAuflPar, &N::SetOrtsAuflPar)));
        form.Add({"Kontrastauflösung", 12461},
                 edit(weekly, QlFieldRow<N>(QStringLiteral("NomEdit13"), Count, &N::KontrAufl, &N::SetKontrAufl)));
        // Exposure settings of the compensation shots: 20, 40, 60 mm and
        // 60 mm on the second table.
        const struct
        {
            const char *caption;
            // The control names are matched with case, so the mixed spelling (kV120Edit beside
            // kv140Edit) has to stay as it is wherever a box is looked up.
            TQlFieldRow<N> kv, anode, filter;
        } rows[4] = {
            {"20 mm", QlFieldRow<N>(QStringLiteral("kV120Edit"), Count, &N::AbkV20, &N::SetAbkV20),
             QlFieldRow<N>(QStringLiteral("Anode120Edit"), Text, &N::AbAnode20, &N::SetAbAnode20),
             QlFieldRow<N>(QStringLiteral("Filter120Edit"), Text, &N::AbFilter20, &N::SetAbFilter20)},
            {"40 mm", QlFieldRow<N>(QStringLiteral("kv140Edit"), Count, &N::AbkV40, &N::SetAbkV40),
             QlFieldRow<N>(QStringLiteral("Anode140Edit"), Text, &N::AbAnode40, &N::SetAbAnode40),
             QlFieldRow<N>(QStringLiteral("Filter140Edit"), Text, &N::AbFilter40, &N::SetAbFilter40)},
            {"60 mm", QlFieldRow<N>(QStringLiteral("kv160Edit"), Count, &N::AbkV60, &N::SetAbkV60),
             QlFieldRow<N>(QStringLiteral("Anode160Edit"), Text, &N::AbAnode60, &N::SetAbAnode60),
             QlFieldRow<N>(QStringLiteral("Filter160Edit"), Text, &N::AbFilter60, &N::SetAbFilter60)},
            {"60 mm (2)", QlFieldRow<N>(QStringLiteral("kv260Edit"), Count, &N::Ab2kV60, &N::SetAb2kV60),
             QlFieldRow<N>(QStringLiteral("Anode260Edit"), Text, &N::Ab2Anode60, &N::SetAb2Anode60),
             QlFieldRow<N>(QStringLiteral("Filter260Edit"), Text, &N::Ab2Filter60, &N::SetAb2Filter60)}};
        auto *grid = new QGridLayout;
        grid->addWidget(caption(weekly, "kV"), 0, 1);
        grid->addWidget(caption(weekly, {"Anode", 12471}), 0, 2);
        grid->addWidget(caption(weekly, {"Filter", 12441}), 0, 3);
        // Grid row 0 holds the headings, so shot i stands in row i + 1, with its thickness in
        // column 0.
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(caption(weekly, rows[i].caption), i + 1, 0);
            grid->addWidget(edit(weekly, rows[i].kv), i + 1, 1);
            grid->addWidget(edit(weekly, rows[i].anode), i + 1, 2);
            grid->addWidget(edit(weekly, rows[i].filter), i + 1, 3);
        }
        // Column 4 is empty and takes the spare width, which keeps the three columns of boxes
        // together at the left.
        grid->setColumnStretch(4, 1);
        auto *layout = pageLayout(weekly);
        layout->addLayout(form.Grid());
        layout->addLayout(grid);
        layout->addStretch(1);
    }
    {
        TForm form(monthly);
        form.Add("Optische Dichte", edit(monthly, QlFieldRow<N>(QStringLiteral("NomMoODEdit"), Dens, &N::MoOD, &N::SetMoOD)));
        form.Add("mAs", edit(monthly, QlFieldRow<N>(QStringLiteral("NomMomAsEdit"), Measure, &N::MomAs, &N::SetMomAs)));
        form.Add({"Dosis", 12462},
                 edit(monthly, QlFieldRow<N>(QStringLiteral("NomMoDosisEdit"), Measure, &N::MoDosis, &N::SetMoDosis)));
        // The form's one caption over the four steel-ball counts.
        form.AddLabelled(caption(monthly, "Stahlkugeln"), new QWidget(monthly), 1);
        // The heading above has used row 0 of this pair, with an empty widget as its control
        // because a form row needs one. The four counts follow in rows 1 to 4.
        form.Add({"außen links", 12467},
                 edit(monthly, QlFieldRow<N>(QStringLiteral("KugelEditAL"), Spheres, &N::KugelnAL, &N::SetKugelnAL)), 1);
        form.Add({"außen rechts", 12468},
                 edit(monthly, QlFieldRow<N>(QStringLiteral("KugelEditAR"), Spheres, &N::KugelnAR, &N::SetKugelnAR)), 1);
        form.Add({"innen links", 12469},
                 edit(monthly, QlFieldRow<N>(QStringLiteral("KugelEditIL"), Spheres, &N::KugelnIL, &N::SetKugelnIL)), 1);
        form.Add({"innen rechts", 12470},
                 edit(monthly, QlFieldRow<N>(QStringLiteral("KugelEditIR"), Spheres, &N::KugelnIR, &N::SetKugelnIR)), 1);
        auto *layout = pageLayout(monthly);
        layout->addLayout(form.Grid());
        layout->addStretch(1);
    }
}

} // namespace Norv
