// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "mammoprocessor.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qltestsupport.h"

namespace {

// Exercises a processor record against a real table in a temporary home: saving, reading back,
// exporting and undoing, with the outcome checked by separate SQL. Each test builds a binding,
// which names the table and columns and sets the rules for links and missing rows, and hands it to
// a record. The table is created once and emptied before each test and data row. This flag is
// shared by all bindings and read when their callback runs, so a test that changes it must put it
// back before anything can fail.
bool filmModuleLoaded = true;

// The name is made from the id, so expected texts can be written down directly: 12 gives
// "Konfiguration 12". It never answers "-", so a "-" in a result comes from the record itself.
QString confName(int32_t id)
{
    return QStringLiteral("Konfiguration %1").arg(id);
}

// The two bool parameters stand side by side and would compile if swapped: the first governs
// saving a row that is gone, the second undoing without one.
TQlMammoProcessorBinding binding(TQlExportLink exportLink, bool storeGoneRowAgain, bool clearWithoutRow)
{
    return {QStringLiteral("xem"), QStringLiteral("Xe"), QStringLiteral("XeFkUnit"), exportLink,
            storeGoneRowAgain,     clearWithoutRow,      &confName,
            [] { return filmModuleLoaded; }};
}

// Gives the tests public calls for saving and undoing, both fixed to the database in which the
// table is created.
class Processor : public TQlMammoProcessor<TQlDataRecord>
{
public:
    explicit Processor(const TQlMammoProcessorBinding &b) : TQlMammoProcessor(b) {}
    bool Save() { return SaveRow(QStringLiteral("Quil3")); }
    void Undo() { UndoRow(QStringLiteral("Quil3")); }
};

} // namespace

// Lets the enum be used as a test data column, which exportRow_data fills and exportRow fetches.
Q_DECLARE_METATYPE(TQlExportLink)

// The mammography modules' processor record: its columns and link, and the
// rules of saving and undoing that the modules choose.
class TestMammoProcessor : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // The home has to be switched before the first SQL statement, or the table would be
        // created elsewhere.
        QVERIFY(QlUseTemporaryHome(m_home));
        // The check on XeName gives the tests a post that fails on demand: a row named 'verboten'
        // is refused by the database itself.
        QVERIFY(QlExecSql(QStringLiteral(
            "create table xem (XeID integer primary key, XeFkUnit integer, XeDeleted integer, XeNote text, "
            "XeName text check (XeName <> 'verboten'), XeDate double, XeFilmkind integer, XeFilmType text, "
            "XeManufacturer text, XeDeveloper text, XeFixer text, XeMachine text, XeLocation text, "
            "XeDevTime text, XeRegDev text, XeRegFix text, XeDensitometer text, XeSensitometer text, "
            "XeFVConfID integer)")));
    }
    // Tests insert fixed ids, and a test with several data rows inserts the same id each time,
    // which the primary key would refuse if old rows were left.
    void init() { QVERIFY(QlExecSql(QStringLiteral("delete from xem"))); }
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void rowAndLink()
    {
        const auto b = binding(TQlExportLink::Keep, true, true);
        Processor p(b);
        p.SetID(5);
        p.SetParentID(9);
        p.SetName(QStringLiteral("Entwickler"));
        p.Setlocation(QStringLiteral("Keller"));
        p.SetFVConfID(12);
        p.SetNoteText(QStringLiteral("Notiz"));
        QCOMPARE(p.FVConfName(), QStringLiteral("Konfiguration 12"));
        QVERIFY(p.Save());
        // In SQL, joining text with a null gives null, so one unwritten column would empty the
        // whole result. The final 0 was never set by the test; saving writes it.
        QCOMPARE(QlScalar(QStringLiteral("select XeName||'|'||XeFkUnit||'|'||XeFVConfID||'|'||XeDeleted "
                                       "from xem where XeID=5"))
                     .toString(),
                 QStringLiteral("Entwickler|9|12|0"));
        QVERIFY(!p.IsNew());
        QVERIFY(!p.HasChanged());

        QlTable table(QStringLiteral("Quil3"), QStringLiteral("xem"));
        table.open();
        QVERIFY(table.findKey({5}));
        // A second record is filled from the table, so the values compared below cannot be
        // leftovers of the first.
        Processor back(b);
        back.ReadFields(table);
        QCOMPARE(back.ParentID(), 9);
        QCOMPARE(back.location(), QStringLiteral("Keller"));
        QCOMPARE(back.FVConfID(), 12);
        QCOMPARE(back.FVConfName(), QStringLiteral("Konfiguration 12"));
        QCOMPARE(back.Note(), QStringList{QStringLiteral("Notiz")});
        QCOMPARE(back.DisplayName(), QStringLiteral("Entwickler"));

        // Without the film-processing module the link stays.
        filmModuleLoaded = false;
        back.SetFVConfID(3);
        // The flag is restored before the comparison, because a failing comparison leaves the
        // function and later tests would run without the module.
        filmModuleLoaded = true;
        QCOMPARE(back.FVConfID(), 12);
    }

    void exportRow_data()
    {
        QTest::addColumn<TQlExportLink>("rule");
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("linkName");
        QTest::newRow("link kept") << TQlExportLink::Keep << 4 << "Konfiguration 4";
        QTest::newRow("link emptied") << TQlExportLink::Empty << -1 << "-";
    }

    // The record holds link 4 and the table row holds 8. Keeping the link must leave 4 and
    // emptying it must give -1, so 8 is wrong under both rules, although the name is taken from
    // the row.
    void exportRow()
    {
        QFETCH(TQlExportLink, rule);
        QFETCH(int, link);
        QFETCH(QString, linkName);
        QVERIFY(QlExecSql(QStringLiteral("insert into xem (XeID, XeFkUnit, XeName, XeFVConfID) values (6, 1, 'e', 8)")));
        const auto b = binding(rule, true, true);
        Processor p(b);
        p.SetFVConfID(4);
        QlTable table(QStringLiteral("Quil3"), QStringLiteral("xem"));
        table.open();
        QVERIFY(table.findKey({6}));
        p.ReadExpFields(table);
        QCOMPARE(p.Name(), QStringLiteral("e"));
        QCOMPARE(p.FVConfID(), link);
        QCOMPARE(p.FVConfName(), linkName);
    }

    // A changed processor whose row is gone, saved and undone.
    void goneRow_data()
    {
        QTest::addColumn<bool>("storeAgain");
        QTest::addColumn<bool>("clear");
        QTest::newRow("stored again, cleared on undo") << true << true;
        QTest::newRow("refused, kept on undo") << false << false;
    }

    void goneRow()
    {
        QFETCH(bool, storeAgain);
        QFETCH(bool, clear);
        // An unrelated row stands in the table, so that a save which misses id 50 and writes to
        // another row is noticed.
        QVERIFY(QlExecSql(QStringLiteral("insert into xem (XeID, XeFkUnit, XeName) values (1, 1, 'other')")));
        const auto b = binding(TQlExportLink::Keep, storeAgain, clear);
        Processor p(b);
        p.SetID(50);
        // Marking the record as not new makes saving look for an existing row 50, which was never
        // inserted.
        p.SetIsNew(false);
        p.SetName(QStringLiteral("mine"));
        QVERIFY(p.HasChanged());
        QCOMPARE(p.Save(), storeAgain);
        QCOMPARE(QlScalar(QStringLiteral("select XeName from xem where XeID=1")).toString(), QStringLiteral("other"));
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from xem where XeID=50")).toInt(), storeAgain ? 1 : 0);

        // Where the save stored the row again, it is removed here, so that undo finds no row in
        // both cases.
        QVERIFY(QlExecSql(QStringLiteral("delete from xem where XeID=50")));
        p.SetName(QStringLiteral("wieder"));
        p.Undo();
        QCOMPARE(p.ID(), clear ? -1 : 50);
        QCOMPARE(p.Name(), clear ? QString() : QStringLiteral("wieder"));
    }

    // A post that fails leaves the change pending, so that the next save
    // stores it.
    void failedPostKeepsChange_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::newRow("new processor") << true;
        QTest::newRow("changed processor") << false;
    }

    void failedPostKeepsChange()
    {
        QFETCH(bool, isNew);
        QVERIFY(QlExecSql(QStringLiteral("insert into xem (XeID, XeFkUnit, XeName) values (2, 1, 'alt')")));
        // Storing a missing row again is switched off on purpose. If the failed post made the new
        // record count as already stored, the second save would be refused for want of a row.
        const auto b = binding(TQlExportLink::Keep, false, false);
        Processor p(b);
        // Id 3 has no row and id 2 has the one just inserted, so the two cases cover a failing
        // insert and a failing update.
        p.SetID(isNew ? 3 : 2);
        p.SetIsNew(isNew);
        p.SetName(QStringLiteral("verboten"));
        QVERIFY_THROWS_EXCEPTION(QlException, p.Save());
        QCOMPARE(p.IsNew(), isNew);
        QVERIFY(p.HasChanged());
        p.SetName(QStringLiteral("erlaubt"));
        QVERIFY(p.Save());
        QCOMPARE(QlScalar(QStringLiteral("select XeName from xem where XeID=%1").arg(p.ID())).toString(),
                 QStringLiteral("erlaubt"));
    }
};

QTEST_GUILESS_MAIN(TestMammoProcessor)
#include "tst_mammoprocessor.moc"
