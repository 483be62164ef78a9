// SPDX-License-Identifier: LicenseRef-Proprietary
// The value pages' binding table: how a field and its box convert, and the
// binder that writes the changed box's field, and only that one.
#include "qlvaluebinder.h"

#include "qlexception.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(TQlFieldFormat)

namespace {

class TestRecord : public TQlDataRecord
{
public:
    TestRecord() { SetID(1); SetHasChanged(false); }
    void ReadFields(QlDataSet &) override {}
    QString DisplayName() const override { return {}; }

    int density = 123;
    double mAs = 12.345;   // more decimals than the box shows
    int tenths = 125;
    QString note = QStringLiteral("old");
    int steps[3] = {10, 20, 30};

    void SetDensity(int v) { density = v; InvalidateRecord(); }
    void SetmAs(double v) { mAs = v; InvalidateRecord(); }
    void SetTenths(int v) { tenths = v; InvalidateRecord(); }
    void SetNote(const QString &v) { note = v; InvalidateRecord(); }
    void SetStep(int i, int v) { steps[i] = v; InvalidateRecord(); }
    int Density() const { return density; }
    double MAs() const { return mAs; }
    int Tenths() const { return tenths; }
    QString Note() const { return note; }

protected:
    void ClearFields() override {}
};

TQlFieldFormat tenthsFormat()
{
    return TQlFieldFormat::Units(TQlNumberRule::Decimal(1, 0.0, 3276.7, true)).NoneAs(-10, 0);
}

// A box for each field of a record, bound to it; edited collects the boxes
// the binder reports as edited. It stays beside the record it holds, in this
// file's own namespace: the test class, seen from every file, cannot nest a
// type holding a type of this file alone.
struct TPage
{
    QWidget root;
    TestRecord record;
    TQlValueBinder binder;
    int group = 0;
    QStringList edited;
    TPage()
    {
        for (const char *name : {"DensEdit", "mAsEdit", "TenthsEdit", "Step1", "Step2", "Step3"})
            (new QLineEdit(&root))->setObjectName(QString::fromLatin1(name));
        (new QPlainTextEdit(&root))->setObjectName(QStringLiteral("NoteMemo"));
        using R = TestRecord;
        QList<TQlFieldRow<R>> rows = {
            QlFieldRow<R>(QStringLiteral("DensEdit"), TQlFieldFormat::Density(), &R::Density, &R::SetDensity),
            QlFieldRow<R>(QStringLiteral("mAsEdit"), TQlFieldFormat::Value(TQlNumberRule::Hundredths()), &R::MAs,
                       &R::SetmAs),
            QlFieldRow<R>(QStringLiteral("TenthsEdit"), tenthsFormat(), &R::Tenths, &R::SetTenths),
            QlFieldRow<R>(QStringLiteral("NoteMemo"), TQlFieldFormat::Text(), &R::Note, &R::SetNote),
        };
        rows += QlIndexedFields<R>(QStringLiteral("Step%1"), 0, 3, TQlFieldFormat::Density(),
                                   [](auto &r) -> auto & { return r; },
                                   [](const R &r, int i) { return r.steps[i]; },
                                   [](R &r, int i, int v) { r.SetStep(i, v); });
        group = binder.Bind<R>(&root, [this] { return &record; }, rows,
                               [this](const QString &control) { edited << control; });
        binder.Refresh(group);
    }
    QLineEdit *edit(const char *name) { return root.findChild<QLineEdit *>(QString::fromLatin1(name)); }
};

// One box bound to the record's mAs field by `format`, the record holding
// `stored`.
struct TOneBox
{
    QWidget root;
    TestRecord record;
    TQlValueBinder binder;
    QLineEdit *box;
    QStringList edited;
    TOneBox(const TQlFieldFormat &format, double stored) : box(new QLineEdit(&root))
    {
        box->setObjectName(QStringLiteral("Box"));
        record.mAs = stored;
        using R = TestRecord;
        const int group = binder.Bind<R>(&root, [this] { return &record; },
                                         {QlFieldRow<R>(QStringLiteral("Box"), format, &R::MAs, &R::SetmAs)},
                                         [this](const QString &control) { edited << control; });
        binder.Refresh(group);
    }
};

// The records that ended and the reads of one after its end. A read of a
// freed record shows without a sanitizer: the row looks at a record's
// address only, once it has ended.
struct TRecordEnds
{
    QSet<const void *> ended;
    int readsAfterEnd = 0;
};

class TEndingRecord : public TestRecord
{
public:
    explicit TEndingRecord(TRecordEnds &ends) : m_ends(ends) {}
    ~TEndingRecord() override { m_ends.ended.insert(static_cast<const void *>(this)); }

private:
    TRecordEnds &m_ends;
};

// A page that owns the record its number box writes into, as a test wizard
// owns its new test's values: the record goes with the page's own part,
// before the boxes, which go with the widget.
class TRecordPage : public QWidget
{
    Q_OBJECT
public:
    TRecordPage(TRecordEnds &ends, QWidget *parent)
        : QWidget(parent), box(new QLineEdit(this)), m_record(std::make_unique<TEndingRecord>(ends))
    {
        box->setObjectName(QStringLiteral("Box"));
        using R = TEndingRecord;
        const auto mAs = [&ends](const R &r) {
            if (ends.ended.contains(static_cast<const void *>(&r))) {
                ++ends.readsAfterEnd;
                return 0.0;
            }
            return r.mAs;
        };
        auto *binder = new TQlValueBinder(this);
        binder->Bind<R>(this, [record = m_record.get()] { return record; },
                        {QlFieldRow<R>(QStringLiteral("Box"), TQlFieldFormat::Value(TQlNumberRule::Hundredths()), mAs,
                                       &R::SetmAs)});
        binder->Refresh();
    }

    QLineEdit *box;

private:
    std::unique_ptr<TEndingRecord> m_record;
};

} // namespace

class TestQlValueBinding : public QObject
{
    Q_OBJECT
private slots:
    void init() { QlSetProgramLanguage(QStringLiteral("de")); }

    void fieldText_data();
    void fieldText();
    void fieldFromText_data();
    void fieldFromText();
    void typedBoxWritesOnlyItsField_data();
    void typedBoxWritesOnlyItsField();
    void pastedBadValueRefused();
    void programTextFollowsTheRule_data();
    void programTextFollowsTheRule();
    void fillingIsNoEdit();
    void enteredValueGoesToRecord();
    void takenValueIsKeptAsShown_data();
    void takenValueIsKeptAsShown();
    void boxValueIsWhatAnEditWrites_data();
    void boxValueIsWhatAnEditWrites();
    void missingBoxFails();
    void rowFollowUpRuns();
    void refusedInputKeepsTheRecord_data();
    void refusedInputKeepsTheRecord();
    void numberBoxesFollowTheLanguage_data();
    void numberBoxesFollowTheLanguage();
    void goingPageReadsNoRecord_data();
    void goingPageReadsNoRecord();
};

void TestQlValueBinding::fieldText_data()
{
    QTest::addColumn<TQlFieldFormat>("format");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text");
    const TQlFieldFormat dens = TQlFieldFormat::Density();
    QTest::newRow("density") << dens << 29.0 << "0,29";
    QTest::newRow("density none masked") << dens << -1.0 << "*,**";
    QTest::newRow("density none empty") << dens.EmptyForNone() << -1.0 << "";
    QTest::newRow("count none") << TQlFieldFormat::Whole(0, 32767) << -1.0 << "*";
    QTest::newRow("signed whole") << TQlFieldFormat::Whole(-4, 4, false) << -3.0 << "-3";
    QTest::newRow("value rounded to its decimals")
        << TQlFieldFormat::Value(TQlNumberRule::Hundredths()) << 12.345 << "12,35";
    QTest::newRow("tenths kept as units") << tenthsFormat() << 125.0 << "12,5";
    QTest::newRow("tenths substitute") << tenthsFormat() << -10.0 << "*,*";
    // Readings (mAs, dose): one decimal and the thousands separators, in
    // the program language; no value "*,*" or, where the box wants it, "*".
    QTest::newRow("measure grouped") << TQlFieldFormat::Measure() << 2500.0 << "2.500,0";
    QTest::newRow("measure rounded to one decimal") << TQlFieldFormat::Measure() << 71.55 << "71,6";
    QTest::newRow("measure none") << TQlFieldFormat::Measure() << -1.0 << "*,*";
    QTest::newRow("measure none as star") << TQlFieldFormat::Measure().StarForNone() << -1.0 << "*";
    QTest::newRow("measure without no value") << TQlFieldFormat::Measure(1, false) << 1234567.0 << "1.234.567,0";
    QTest::newRow("tenths grouped") << tenthsFormat().Grouped() << 12345.0 << "1.234,5";
    QTest::newRow("offset below its threshold")
        << TQlFieldFormat::Units(TQlNumberRule::Decimal(2, -300.0, 327.67, true)).NoneAs(-32000, -30000).EmptyForNone()
        << -32000.0 << "";
    QTest::newRow("negative offset")
        << TQlFieldFormat::Units(TQlNumberRule::Decimal(2, -300.0, 327.67, true)).NoneAs(-32000, -30000).EmptyForNone()
        << -57.0 << "-0,57";
}

void TestQlValueBinding::fieldText()
{
    QFETCH(TQlFieldFormat, format);
    QFETCH(double, stored);
    QFETCH(QString, text);
    QCOMPARE(QlFieldText(format, stored), text);
    // English: the same text with the separators swapped.
    QlSetProgramLanguage(QStringLiteral("en"));
    QString english = text;
    for (QChar &c : english)
        c = c == u'.' ? u',' : c == u',' ? u'.' : c;
    QCOMPARE(QlFieldText(format, stored), english);
}

void TestQlValueBinding::fieldFromText_data()
{
    QTest::addColumn<TQlFieldFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<double>("stored");
    const TQlFieldFormat dens = TQlFieldFormat::Density();
    QTest::newRow("density") << dens << "0,29" << true << 29.0;
    QTest::newRow("density other separator") << dens << "1.5" << true << 150.0;
    QTest::newRow("density star") << dens << "*" << true << -1.0;
    QTest::newRow("density too big") << dens << "400" << false << 0.0;
    QTest::newRow("density too many decimals") << dens << "0,291" << false << 0.0;
    QTest::newRow("sign alone is not yet a number") << TQlFieldFormat::Whole(-4, 4, false) << "-" << false << 0.0;
    QTest::newRow("tenths no value is the substitute") << tenthsFormat() << "" << true << -10.0;
    QTest::newRow("tenths as units") << tenthsFormat() << "12,5" << true << 125.0;
    QTest::newRow("value") << TQlFieldFormat::Value(TQlNumberRule::Hundredths()) << "12,34" << true << 12.34;
    // What a reading's box shows reads back as the same number.
    QTest::newRow("measure as shown") << TQlFieldFormat::Measure() << "2.500,0" << true << 2500.0;
    QTest::newRow("measure star") << TQlFieldFormat::Measure().StarForNone() << "*" << true << -1.0;
    QTest::newRow("measure two decimals") << TQlFieldFormat::Measure() << "71,55" << false << 0.0;
    QTest::newRow("letters") << TQlFieldFormat::Value(TQlNumberRule::Hundredths()) << "12a" << false << 0.0;
}

void TestQlValueBinding::fieldFromText()
{
    QFETCH(TQlFieldFormat, format);
    QFETCH(QString, text);
    QFETCH(bool, writes);
    QFETCH(double, stored);
    const std::optional<TQlFieldValue> v = QlFieldFromText(format, text);
    QCOMPARE(v.has_value(), writes);
    if (writes)
        QCOMPARE(std::get<double>(*v), stored);
}

void TestQlValueBinding::typedBoxWritesOnlyItsField_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::newRow("density") << "DensEdit" << "0,5";
    QTest::newRow("tenths") << "TenthsEdit" << "3";
    QTest::newRow("step") << "Step2" << "1,11";
}

void TestQlValueBinding::typedBoxWritesOnlyItsField()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    TPage page;
    // The mAs box shows 12,35; typing elsewhere must not write that back.
    QCOMPARE(page.edit("mAsEdit")->text(), QStringLiteral("12,35"));
    auto *box = page.root.findChild<QLineEdit *>(control);
    box->clear();
    QTest::keyClicks(box, typed);
    QCOMPARE(page.record.mAs, 12.345);
    QCOMPARE(page.record.note, QStringLiteral("old"));
    QVERIFY(page.record.HasChanged());
    QCOMPARE(page.edited.last(), control);
    QVERIFY(!page.edited.contains(QStringLiteral("mAsEdit")));
    const int density = control == QLatin1String("DensEdit") ? 50 : 123;
    const int tenths = control == QLatin1String("TenthsEdit") ? 30 : 125;
    const int step2 = control == QLatin1String("Step2") ? 111 : 20;
    QCOMPARE(page.record.density, density);
    QCOMPARE(page.record.tenths, tenths);
    QCOMPARE(page.record.steps[0], 10);
    QCOMPARE(page.record.steps[1], step2);
    QCOMPARE(page.record.steps[2], 30);
}

void TestQlValueBinding::pastedBadValueRefused()
{
    TPage page;
    QLineEdit *box = page.edit("DensEdit");
    box->setFocus();
    box->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("12abc"));
    box->paste();
    QCOMPARE(box->text(), QStringLiteral("12abc"));
    QVERIFY(box->property("qlRefused").toBool());
    QCOMPARE(page.record.density, 123);
    QVERIFY(!page.record.HasChanged());
    QVERIFY(page.edited.isEmpty());
    // Leaving the box shows the stored density again.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QStringLiteral("1,23"));
    QVERIFY(page.edited.isEmpty());
}

void TestQlValueBinding::programTextFollowsTheRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("stored");   // the record's mAs after it; it held 7,5
    QTest::addColumn<bool>("marked");
    QTest::newRow("a value") << "12,5" << 12.5 << false;
    QTest::newRow("point in German") << "1234.5" << 1234.5 << false;
    QTest::newRow("letters") << "12abc" << 7.5 << true;
    QTest::newRow("three decimals") << "1,255" << 7.5 << true;
    QTest::newRow("out of range") << "99999999999" << 7.5 << true;
}

// A text the program itself sets into a box outside a fill is taken as if
// typed: stored when it is a value, marked with its reason when not.
void TestQlValueBinding::programTextFollowsTheRule()
{
    QFETCH(QString, text);
    QFETCH(double, stored);
    QFETCH(bool, marked);
    TPage page;
    page.record.mAs = 7.5;
    page.binder.Refresh(page.group);
    QLineEdit *box = page.edit("mAsEdit");
    QCOMPARE(box->text(), QStringLiteral("7,50"));
    box->setText(text);
    QCOMPARE(page.record.mAs, stored);
    QCOMPARE(box->property("qlRefused").toBool(), marked);
    QCOMPARE(box->toolTip().isEmpty(), !marked);
    QCOMPARE(page.edited.isEmpty(), marked);
    // Under the record's update lock (a fill) the box shows and stores nothing.
    page.record.SetNoUpdate(true);
    box->setText(QStringLiteral("3,25"));
    page.record.SetNoUpdate(false);
    QCOMPARE(box->text(), QStringLiteral("3,25"));
    QCOMPARE(page.record.mAs, stored);
}

void TestQlValueBinding::fillingIsNoEdit()
{
    TPage page;
    page.record.density = -1;
    page.record.note = QStringLiteral("new");
    page.binder.Refresh(page.group);
    QCOMPARE(page.edit("DensEdit")->text(), QStringLiteral("*,**"));
    QCOMPARE(page.root.findChild<QPlainTextEdit *>(QStringLiteral("NoteMemo"))->toPlainText(), QStringLiteral("new"));
    QVERIFY(!page.record.HasChanged());
    QVERIFY(page.edited.isEmpty());
    // A record under its update lock takes nothing typed.
    page.record.SetNoUpdate(true);
    QTest::keyClicks(page.edit("Step1"), QStringLiteral("5"));
    QCOMPARE(page.record.steps[0], 10);
    page.record.SetNoUpdate(false);
}

void TestQlValueBinding::enteredValueGoesToRecord()
{
    TPage page;
    QVERIFY(page.binder.Enter(QStringLiteral("Step3"), 245.0));
    QCOMPARE(page.record.steps[2], 245);
    QCOMPARE(page.edit("Step3")->text(), QStringLiteral("2,45"));
    QCOMPARE(page.edited, QStringList{QStringLiteral("Step3")});
    // Outside the box's range, or no bound box: nothing is written.
    QVERIFY(!page.binder.Enter(QStringLiteral("Step3"), 40000.0));
    QVERIFY(!page.binder.Enter(QStringLiteral("NoSuchEdit"), 1.0));
    QCOMPARE(page.record.steps[2], 245);
}

void TestQlValueBinding::takenValueIsKeptAsShown_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("kept");   // the record's field after it
    QTest::newRow("mAs to the hundredth") << "mAsEdit" << 3.456 << true << "3,46" << 3.46;
    QTest::newRow("mAs no value") << "mAsEdit" << -1.0 << true << "*,**" << -1.0;
    QTest::newRow("tenths") << "TenthsEdit" << 33.0 << true << "3,3" << 33.0;
    QTest::newRow("density no value") << "DensEdit" << -1.0 << true << "*,**" << -1.0;
    QTest::newRow("density out of range") << "DensEdit" << 40000.0 << false << "1,23" << 123.0;
    QTest::newRow("no such box") << "NoSuchEdit" << 1.0 << false << "" << 0.0;
}

// A value of another record goes into a box as the box shows it: the field
// keeps what the box shows, never more decimals than it shows.
void TestQlValueBinding::takenValueIsKeptAsShown()
{
    QFETCH(QString, control);
    QFETCH(double, value);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    QFETCH(double, kept);
    TPage page;
    QCOMPARE(page.binder.Take(control, value), taken);
    auto *box = page.root.findChild<QLineEdit *>(control);
    if (!box)
        return;
    QCOMPARE(box->text(), shown);
    QCOMPARE(std::get<double>(*page.binder.FieldValue(control)), kept);
    QCOMPARE(page.edited.contains(control), taken);
}

void TestQlValueBinding::boxValueIsWhatAnEditWrites_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    QTest::newRow("a value") << "3,5" << 3.5;
    QTest::newRow("emptied") << "" << -1.0;
    QTest::newRow("refused: the value it held") << "12abc" << 12.345;
}

// What a box's text stands for by its row, also while its record takes no
// edit (a page that shows no row): what an edit would write.
void TestQlValueBinding::boxValueIsWhatAnEditWrites()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    TPage page;
    page.record.SetNoUpdate(true);
    QLineEdit *box = page.edit("mAsEdit");
    box->setText(typed);
    const std::optional<TQlFieldValue> boxValue = page.binder.BoxValue(QStringLiteral("mAsEdit"));
    QVERIFY(boxValue);
    QCOMPARE(std::get<double>(*boxValue), value);
    QCOMPARE(page.record.mAs, 12.345);
    QVERIFY(!page.binder.BoxValue(QStringLiteral("NoSuchEdit")));
}

void TestQlValueBinding::missingBoxFails()
{
    // A row whose box the page lacks would leave its field unbound and the
    // page showing nothing of it: binding stops, naming the box.
    QWidget root;
    root.setObjectName(QStringLiteral("Page"));
    (new QLineEdit(&root))->setObjectName(QStringLiteral("DensEdit"));
    TestRecord record;
    TQlValueBinder binder;
    using R = TestRecord;
    const QList<TQlFieldRow<R>> rows = {
        QlFieldRow<R>(QStringLiteral("DensEdit"), TQlFieldFormat::Density(), &R::Density, &R::SetDensity),
        QlFieldRow<R>(QStringLiteral("GoneEdit"), TQlFieldFormat::Density(), &R::Density, &R::SetDensity)};
    try {
        binder.Bind<R>(&root, [&record] { return &record; }, rows);
        QFAIL("a row without its box was bound");
    } catch (const QlException &e) {
        QVERIFY2(e.message().contains(QStringLiteral("GoneEdit")), qPrintable(e.message()));
    }
}

void TestQlValueBinding::rowFollowUpRuns()
{
    // A row's own follow-up runs after each change of its field through the
    // box, typed or entered, and not when the box is filled.
    QWidget root;
    for (const char *name : {"DensEdit", "TenthsEdit"})
        (new QLineEdit(&root))->setObjectName(QString::fromLatin1(name));
    TestRecord record;
    TQlValueBinder binder;
    QStringList log;
    using R = TestRecord;
    const QList<TQlFieldRow<R>> rows = {
        QlThen(QlFieldRow<R>(QStringLiteral("DensEdit"), TQlFieldFormat::Density(), &R::Density, &R::SetDensity),
               [&log] { log << QStringLiteral("density"); }),
        QlFieldRow<R>(QStringLiteral("TenthsEdit"), tenthsFormat(), &R::Tenths, &R::SetTenths)};
    const int group = binder.Bind<R>(&root, [&record] { return &record; }, rows,
                                     [&log](const QString &control) { log << control; });
    binder.Refresh(group);
    QVERIFY(log.isEmpty());
    auto *dens = root.findChild<QLineEdit *>(QStringLiteral("DensEdit"));
    dens->clear();
    log.clear();
    QTest::keyClicks(dens, QStringLiteral("1"));
    QCOMPARE(record.density, 100);
    QCOMPARE(log, (QStringList{QStringLiteral("DensEdit"), QStringLiteral("density")}));
    auto *tenths = root.findChild<QLineEdit *>(QStringLiteral("TenthsEdit"));
    tenths->clear();
    log.clear();
    QTest::keyClicks(tenths, QStringLiteral("5"));
    QCOMPARE(record.tenths, 50);
    QCOMPARE(log, QStringList{QStringLiteral("TenthsEdit")});
    log.clear();
    QVERIFY(binder.Enter(QStringLiteral("DensEdit"), 77.0));
    QCOMPARE(log, (QStringList{QStringLiteral("DensEdit"), QStringLiteral("density")}));
    // A value written through the row elsewhere: the box shows it, and the
    // follow-ups run as after an edit.
    log.clear();
    rows[0].set(record, 88.0);
    binder.Entered(QStringLiteral("DensEdit"));
    QCOMPARE(dens->text(), QStringLiteral("0,88"));
    QCOMPARE(log, (QStringList{QStringLiteral("DensEdit"), QStringLiteral("density")}));
}


void TestQlValueBinding::refusedInputKeepsTheRecord_data()
{
    QTest::addColumn<TQlFieldFormat>("format");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("input");   // "+keys": typed at the end; "=keys": typed over all; "paste"
    const TQlFieldFormat measure = TQlFieldFormat::Measure();
    const TQlFieldFormat temperature =
        TQlFieldFormat::Value(TQlNumberRule::Decimal(2, 0.0, 100.0, true)).EmptyForNone().ShownWith(1);
    const struct
    {
        const char *name;
        TQlFieldFormat format;
        double stored;
        const char *shown;
    } boxes[] = {
        {"mAs", measure, 12.34, "12,3"},
        {"mAs grouped", measure, 1234.56, "1.234,6"},
        {"temperature", temperature, 20.26, "20,3"},
        {"no value as the record keeps it", measure.StarForNone(), -100.0, "*"},
    };
    for (const auto &b : boxes)
        for (const char *input : {"+x", "+9", "=12abc", "paste", "=5a", "+x\b"}) {
            // A ninth digit where the box takes two decimals is a value.
            if (QLatin1String(input) == QLatin1String("+9") && b.format.rule.decimals > 1)
                continue;
            QTest::addRow("%s, %s", b.name, input) << b.format << b.stored << b.shown << input;
        }
}

// A refused input, whatever came before it, leaves the field as it was,
// with every place the box does not show: the box's display is never
// written back over the value it rounded. Leaving the box shows it again.
void TestQlValueBinding::refusedInputKeepsTheRecord()
{
    QFETCH(TQlFieldFormat, format);
    QFETCH(double, stored);
    QFETCH(QString, shown);
    QFETCH(QString, input);
    TOneBox page(format, stored);
    QLineEdit *box = page.box;
    QCOMPARE(box->text(), shown);
    box->setFocus();
    if (input == QLatin1String("paste")) {
        box->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("12abc"));
        box->paste();
    } else {
        if (input.startsWith(u'='))
            box->selectAll();
        else
            box->end(false);
        for (const QChar c : input.mid(1)) {
            if (c == u'\b')
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                QTest::keyClicks(box, QString(c));
        }
    }
    QCOMPARE(page.record.mAs, stored);
    // Only refused keys: nothing was written at all.
    if (!input.startsWith(u'='))
        QVERIFY(page.edited.isEmpty());
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), shown);
    QCOMPARE(page.record.mAs, stored);
    QVERIFY(!box->property("qlRefused").toBool());
}

void TestQlValueBinding::numberBoxesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("to English") << "de" << "en";
    QTest::newRow("to German") << "en" << "de";
}

// A switch of the program language: every number box shows its field at
// once in the new notation, without that counting as an edit, and what is
// typed then is stored as it shows.
void TestQlValueBinding::numberBoxesFollowTheLanguage()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QlSetProgramLanguage(from);
    TPage page;
    page.record.mAs = 1234.5;
    page.binder.Refresh(page.group);
    QlSetProgramLanguage(to);
    const bool german = to == QLatin1String("de");
    const QStringList expected = german ? QStringList{"1,23", "1234,50", "12,5", "0,10", "0,20", "0,30"}
                                        : QStringList{"1.23", "1234.50", "12.5", "0.10", "0.20", "0.30"};
    QStringList shown;
    for (const char *name : {"DensEdit", "mAsEdit", "TenthsEdit", "Step1", "Step2", "Step3"})
        shown << page.edit(name)->text();
    QCOMPARE(shown, expected);
    QVERIFY(!page.record.HasChanged());
    QVERIFY(page.edited.isEmpty());
    // A refused key leaves the record, and leaving shows the new notation.
    QLineEdit *tenths = page.edit("TenthsEdit");
    tenths->setFocus();
    tenths->end(false);
    QTest::keyClicks(tenths, QStringLiteral("x"));
    QTest::keyClick(tenths, Qt::Key_Return);
    QCOMPARE(tenths->text(), expected[2]);
    QCOMPARE(page.record.tenths, 125);
    // Typed in the new notation, stored as shown.
    tenths->selectAll();
    QTest::keyClicks(tenths, german ? QStringLiteral("3,7") : QStringLiteral("3.7"));
    QTest::keyClick(tenths, Qt::Key_Return);
    QCOMPARE(tenths->text(), german ? QStringLiteral("3,7") : QStringLiteral("3.7"));
    QCOMPARE(page.record.tenths, 37);
}

void TestQlValueBinding::goingPageReadsNoRecord_data()
{
    QTest::addColumn<bool>("ownWindow");
    QTest::newRow("page closed as its window") << true;
    QTest::newRow("page going from a window that stays") << false;
}

// A page goes while its number box has the focus and holds a refused text,
// its record before its boxes: the box loses the focus on the way (the
// window hides, or the box itself goes), and nothing of the freed record is
// read.
void TestQlValueBinding::goingPageReadsNoRecord()
{
    QFETCH(bool, ownWindow);
    TRecordEnds ends;
    QWidget window;
    auto *page = new TRecordPage(ends, ownWindow ? nullptr : &window);
    QWidget *shown = ownWindow ? static_cast<QWidget *>(page) : &window;
    shown->show();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    page->box->setFocus();
    QVERIFY(page->box->hasFocus());
    page->box->end(false);
    QTest::keyClicks(page->box, QStringLiteral("x"));
    QVERIFY(page->box->property("qlRefused").toBool());
    delete page;
    QCOMPARE(ends.ended.size(), 1);
    QCOMPARE(ends.readsAfterEnd, 0);
}

QTEST_MAIN(TestQlValueBinding)
#include "tst_qlvaluebinding.moc"
