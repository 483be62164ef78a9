// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "qldatabase.h"
#include "qldatarecord.h"
#include "qldataset.h"
#include "qlprocessor.h"
#include "qltestsupport.h"

namespace {

// A record that is nothing but a key and the processor set-up.
class SetUpRecord : public TQlDataRecord, public TQlProcessorSetUp
{
public:
    // TQlDataRecord stands first in the base list, so it is already constructed when the set-up
    // receives this as its owner. The default prefix P fits the columns of the psetup table.
    explicit SetUpRecord(TQlProcessorSetUp::Columns columns = TQlProcessorSetUp::Columns::Prefixed("P"))
        : TQlProcessorSetUp(this, 1.0), m_columns(std::move(columns))
    {
    }
    // Keys and processor fields are read in a callback that ReadWith runs. The columns come from
    // the same m_columns that WriteFields uses; reading and writing must agree on them, or the
    // round trip would miss fields.
    void ReadFields(QlDataSet &dataSet) override
    {
        ReadWith(dataSet, [&] {
            ReadKeys(dataSet, QStringLiteral("PID"), QString());
            ReadProcessor(dataSet, m_columns);
        });
    }
    void WriteFields(QlDataSet &dataSet) override
    {
        TQlDataRecord::WriteFields(dataSet);
        // The key is written by hand next to the base class fields; roundTrip later finds its row
        // by this number.
        dataSet.fieldByName(QStringLiteral("PID")).setAsInteger(m_id);
        WriteProcessor(dataSet, m_columns);
    }
    QString DisplayName() const override { return Name(); }

protected:
    // Hands the whole job to ClearProcessor, so the feature selection outlives clearing here too.
    void ClearFields() override { ClearProcessor(); }

private:
    TQlProcessorSetUp::Columns m_columns;
};

// Every field set to a value of its own.
void fill(TQlProcessorSetUp &p)
{
    p.SetName(QStringLiteral("Entwickler 1"));
    p.SetFilmKind(2);
    // Bits 0, 1 and 3 are set, which is why clearKeepsSelection expects a feature count of 3.
    p.SetActFeat(0b1011);
    p.SetFilmType(QStringLiteral("FT"));
    p.SetDensitometer(QStringLiteral("DM"));
    p.SetFixer(QStringLiteral("FX"));
    p.SetManufacturer(QStringLiteral("MF"));
    p.SetRegDev(QStringLiteral("RD"));
    p.SetDevTime(QStringLiteral("90 s"));
    p.SetMachine(QStringLiteral("MA"));
    p.SetDeveloper(QStringLiteral("DV"));
    p.SetSensitometer(QStringLiteral("SE"));
    p.SetRegFix(QStringLiteral("RF"));
    p.Setlocation(QStringLiteral("Raum 2"));
    // A quarter is exact in binary, so the value can come back from a double column without
    // rounding.
    p.SetDate(45000.25);
}

// Gathers the 12 text fields in a fixed order so that two set-ups compare in one step. Film kind,
// date and feature selection are not text and have to be checked separately.
QStringList texts(const TQlProcessorSetUp &p)
{
    return {p.Name(),   p.FilmType(),  p.Densitometer(), p.Fixer(),        p.Manufacturer(), p.RegDev(),
            p.DevTime(), p.Machine(), p.Developer(),    p.Sensitometer(), p.RegFix(),       p.Location()};
}

using Change = std::function<void(TQlProcessorSetUp &)>;

} // namespace

// Lets QTest keep the functions in its data table and QFETCH take them out again. The macro
// specialises a Qt template and therefore has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Change)

// The processor set-up the film, phantom and DIN records share: its columns,
// its round trip through a table, copying and comparing, clearing, and the
// owner's change tracking.
class TestQlProcessor : public QObject
{
    Q_OBJECT

private:
    // A member rather than a local, so the directory lasts until the test object is destroyed,
    // after cleanupTestCase.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Comes before the first SQL statement, so that the table is created under the temporary
        // home.
        QVERIFY(QlUseTemporaryHome(m_home));
        // PID plus the 14 names that Prefixed("P") builds. A field added to the set-up needs its
        // column here as well.
        QVERIFY(QlExecSql(QStringLiteral(
            "create table psetup (PID integer primary key, PName text, PDate double, PFilmkind integer, "
            "PFilmType text, PManufacturer text, PDeveloper text, PFixer text, PMachine text, PLocation text, "
            "PDevTime text, PRegDev text, PRegFix text, PDensitometer text, PSensitometer text)")));
    }
    // Closes the databases while their directory still exists; m_home removes it only afterwards.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void prefixedColumns()
    {
        // A prefix other than the P of the table shows that the names are really built from the
        // argument.
        const auto c = TQlProcessorSetUp::Columns::Prefixed(QStringLiteral("Me"));
        const QStringList names{c.name,    c.date,     c.filmKind, c.filmType, c.manufacturer,
                                c.developer, c.fixer,  c.machine,  c.location, c.devTime,
                                c.regDev,  c.regFix,   c.densitometer, c.sensitometer};
        // Compared by position, so this list must keep the order of the one above. Note the small
        // k in Filmkind.
        QCOMPARE(names, QStringList({"MeName", "MeDate", "MeFilmkind", "MeFilmType", "MeManufacturer",
                                     "MeDeveloper", "MeFixer", "MeMachine", "MeLocation", "MeDevTime", "MeRegDev",
                                     "MeRegFix", "MeDensitometer", "MeSensitometer"}));
    }

    void roundTrip()
    {
        SetUpRecord written;
        written.SetID(7);
        fill(written);
        QlTable table(QStringLiteral("Quil3"), QStringLiteral("psetup"));
        table.open();
        // The fields are written between insert and post: the first opens a new row, the second
        // stores it.
        table.insert();
        written.WriteFields(table);
        table.post();
        // Looks at the stored row through SQL, without ReadFields. Otherwise two columns swapped
        // in both reading and writing would go unnoticed.
        QCOMPARE(QlScalar(QStringLiteral("select PManufacturer||'|'||PLocation||'|'||PFilmkind from psetup "
                                         "where PID=7"))
                     .toString(),
                 QStringLiteral("MF|Raum 2|2"));

        SetUpRecord read;
        // Moves the table to row 7; ReadFields takes its values from the current row.
        QVERIFY(table.findKey({7}));
        read.ReadFields(table);
        QCOMPARE(read.ID(), 7);
        QCOMPARE(texts(read), texts(written));
        QCOMPARE(read.FilmKind(), 2);
        QCOMPARE(read.Date(), 45000.25);
        // The selection has no column: a read leaves it as it was.
        QCOMPARE(read.ActFeat(), 0);
        // The selection is 0 here against 0b1011 in the written record. Once it is copied over,
        // the difference is gone, so it was the only one.
        QVERIFY(read.ProcessorDiffers(written));
        read.SetActFeat(written.ActFeat());
        QVERIFY(!read.ProcessorDiffers(written));
        table.close();
    }

    // One field that differs is a difference; copying takes it over without
    // telling the owner.
    void assignAndDiffer_data()
    {
        // One row for each of the 15 setters that fill calls, each with a value unlike the one set
        // there, such as film kind 3 instead of 2. A new field needs a line in fill and a row
        // here.
        QTest::addColumn<Change>("change");
        QTest::newRow("name") << Change([](TQlProcessorSetUp &p) { p.SetName("anders"); });
        QTest::newRow("film kind") << Change([](TQlProcessorSetUp &p) { p.SetFilmKind(3); });
        QTest::newRow("feature selection") << Change([](TQlProcessorSetUp &p) { p.SetActFeat(1); });
        QTest::newRow("film type") << Change([](TQlProcessorSetUp &p) { p.SetFilmType("x"); });
        QTest::newRow("densitometer") << Change([](TQlProcessorSetUp &p) { p.SetDensitometer("x"); });
        QTest::newRow("fixer") << Change([](TQlProcessorSetUp &p) { p.SetFixer("x"); });
        QTest::newRow("manufacturer") << Change([](TQlProcessorSetUp &p) { p.SetManufacturer("x"); });
        QTest::newRow("regeneration device") << Change([](TQlProcessorSetUp &p) { p.SetRegDev("x"); });
        QTest::newRow("development time") << Change([](TQlProcessorSetUp &p) { p.SetDevTime("x"); });
        QTest::newRow("machine") << Change([](TQlProcessorSetUp &p) { p.SetMachine("x"); });
        QTest::newRow("developer") << Change([](TQlProcessorSetUp &p) { p.SetDeveloper("x"); });
        QTest::newRow("sensitometer") << Change([](TQlProcessorSetUp &p) { p.SetSensitometer("x"); });
        QTest::newRow("fixer regeneration") << Change([](TQlProcessorSetUp &p) { p.SetRegFix("x"); });
        QTest::newRow("location") << Change([](TQlProcessorSetUp &p) { p.Setlocation("x"); });
        QTest::newRow("date") << Change([](TQlProcessorSetUp &p) { p.SetDate(1.5); });
    }

    void assignAndDiffer()
    {
        QFETCH(Change, change);
        SetUpRecord a;
        SetUpRecord b;
        fill(a);
        fill(b);
        QVERIFY(!a.ProcessorDiffers(b));
        change(b);
        QVERIFY(a.ProcessorDiffers(b));
        // Asked from both sides, because a comparison that looks at one record only could pass in
        // one direction.
        QVERIFY(b.ProcessorDiffers(a));

        // A record without a row reports no changes, as settersTellTheOwner shows. Without an id
        // the count of 0 below would prove nothing.
        a.SetID(3);
        // Comes after SetID, so the flag is known to be false just before the copy.
        a.SetHasChanged(false);
        int told = 0;
        a.SetOnChange([&](TQlDataRecord *) { ++told; });
        a.AssignProcessor(b);
        QVERIFY(!a.ProcessorDiffers(b));
        QCOMPARE(told, 0);
        QVERIFY(!a.HasChanged());
    }

    // Each setter tells the owner, which keeps its own lock.
    void settersTellTheOwner()
    {
        SetUpRecord r;
        int told = 0;
        r.SetOnChange([&](TQlDataRecord *) { ++told; });
        r.SetName(QStringLiteral("ohne Zeile"));   // no row yet: not reported
        QCOMPARE(told, 0);
        r.SetID(4);
        // Starts the count afresh after SetID, so that only the setters in fill are counted.
        told = 0;
        r.SetHasChanged(false);
        fill(r);
        // One report for each of the 15 setters; none is merged with another or left out.
        QCOMPARE(told, 15);
        QVERIFY(r.HasChanged());
        r.SetNoUpdate(true);
        r.SetMachine(QStringLiteral("gesperrt"));
        // Still 15: while NoUpdate is set, a setter does not reach the owner's callback.
        QCOMPARE(told, 15);
    }

    void clearKeepsSelection()
    {
        SetUpRecord r;
        fill(r);
        r.ClearProcessor();
        QCOMPARE(texts(r), QStringList(12, QString()));
        // Cleared means -1 here, not 0, so a cleared film kind stays distinct from a kind numbered
        // 0.
        QCOMPARE(r.FilmKind(), -1);
        QCOMPARE(r.Date(), 1.0);
        QCOMPARE(r.ActFeat(), 0b1011);
        QCOMPARE(r.ActFeatCount(), 3);
    }
};

// Sets up a QCoreApplication without a GUI, which is enough because no widgets are used.
QTEST_GUILESS_MAIN(TestQlProcessor)
#include "tst_qlprocessor.moc"
