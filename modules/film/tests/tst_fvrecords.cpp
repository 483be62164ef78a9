// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "fvrecords.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "filmfixture_film.h"
#include "testutil_film.h"

using namespace Korv;
using namespace filmfixture;

// The record classes against the film tables of a fresh database: every
// column written and read back, the stored bytes of the binary columns,
// null memos and expiry dates, the split date of single measurements, and a
// row that cannot be read.
class TestFVRecords : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the directory stays for all the tests and is removed
    // with the object.
    QTemporaryDir m_home;

    // Reads the row with that primary key into record; false without one.
    static bool load(TFVDataRecord &record, const QString &table, int id)
    {
        QlTable t(QStringLiteral("Quil3"), table);
        t.open();
        // ReadFields takes its values from the row the cursor stands on, so the key has to be
        // found first.
        if (!t.findKey({id}))
            return false;
        record.ReadFields(t);
        return true;
    }

    // Returns the first column of the first row, past the record classes, so a test sees what the
    // column really holds. Null comes back as an invalid QVariant, which lets callers tell it from
    // an empty text or a zero by isValid().
    static QVariant raw(const QString &sql)
    {
        QlQuery q(QStringLiteral("Quil3"));
        q.setSql(sql);
        q.open();
        return q.field(0).isNull() ? QVariant() : q.field(0).value();
    }

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    // Closes the databases before m_home removes the directory that holds their files.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Runs before each test function and data row. Many statements below have no where clause and
    // count on the row just stored being the only one in its table. The repair flag has to be
    // lowered too, since unreadableRow() leaves it at 1 and other tests expect 0.
    void init()
    {
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"})
            QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from %1").arg(QLatin1String(table)));
        ClearRepairFlag();
    }

    void groupRoundTrip()
    {
        TFVGroup group;
        group.SetID(3);
        group.SetName(QStringLiteral("Röntgen Süd"));
        group.SetNoteText(QStringLiteral("erste Zeile\nzweite Zeile"));
        store(group, QStringLiteral("fvgroup"));
        // Once stored, the record counts neither as changed nor as new; reading it back below must
        // leave the same state.
        QVERIFY(!group.HasChanged());
        QVERIFY(!group.IsNew());
        // The test sets no deletion mark, yet the column must hold 0 and not null: the indexes
        // start with this column and ranges ask for 0.
        QCOMPARE(raw(QStringLiteral("select GrpDeleted from fvgroup")).toInt(), 0);

        TFVGroup back;
        QVERIFY(load(back, QStringLiteral("fvgroup"), 3));
        QCOMPARE(back.ID(), 3);
        QCOMPARE(back.DisplayName(), QStringLiteral("Röntgen Süd"));
        QCOMPARE(back.Note(), QStringList({QStringLiteral("erste Zeile"), QStringLiteral("zweite Zeile")}));
        QVERIFY(!back.HasChanged());
        QVERIFY(!back.IsNew());
    }

    void combRoundTrip()
    {
        TFVComb comb;
        comb.SetID(11);
        comb.SetParentID(3);
        comb.SetName(QStringLiteral("Entwickler 1"));
        // Steps 0 and 21 are the two ends of the 22 steps, and 310 does not fit into one byte.
        // Together they would show a column that is too short or stores single bytes.
        comb.Compar().SetSteps(0, 18);
        comb.Compar().SetSteps(21, 310);
        comb.SetTemp(34.5);
        comb.SetFilmKind(2);
        comb.SetActFeat(5);
        comb.SetFilmType(QStringLiteral("FT"));
        comb.SetDensitometer(QStringLiteral("DM"));
        comb.SetFixer(QStringLiteral("FX"));
        comb.SetManufacturer(QStringLiteral("MF"));
        comb.SetRegDev(QStringLiteral("RD"));
        comb.SetDevTime(QStringLiteral("90"));
        comb.SetMachine(QStringLiteral("MA"));
        comb.SetDeveloper(QStringLiteral("DV"));
        comb.SetSensitometer(QStringLiteral("SE"));
        comb.SetRegFix(QStringLiteral("RF"));
        comb.Setlocation(QStringLiteral("LO"));
        comb.SetDate(day(2023, 11, 2));
        store(comb, QStringLiteral("fvcomb"));
        QCOMPARE(raw(QStringLiteral("select CActFeat from fvcomb")).toInt(), 5);
        // 22 steps of 2 bytes each make 44 bytes.
        QCOMPARE(raw(QStringLiteral("select length(CCompar) from fvcomb")).toInt(), 44);

        TFVComb back;
        QVERIFY(load(back, QStringLiteral("fvcomb"), 11));
        QCOMPARE(back.ParentID(), 3);
        QCOMPARE(back.Name(), QStringLiteral("Entwickler 1"));
        QCOMPARE(back.Compar().Values(), comb.Compar().Values());
        QCOMPARE(back.Temp(), 34.5);
        QCOMPARE(back.FilmKind(), 2);
        // Each text column got a text of its own, so two columns mixed up in reading or writing
        // show as a difference in this list.
        const QStringList texts{back.FilmType(),  back.Densitometer(), back.Fixer(),     back.Manufacturer(),
                                back.RegDev(),    back.DevTime(),      back.Machine(),   back.Developer(),
                                back.Sensitometer(), back.RegFix(),    back.Location()};
        QCOMPARE(texts, QStringList({"FT", "DM", "FX", "MF", "RD", "90", "MA", "DV", "SE", "RF", "LO"}));
        QCOMPARE(back.Date(), day(2023, 11, 2));
        // The feature selection comes back as stored ...
        QCOMPARE(back.ActFeat(), 5);
        // 5 is binary 101, so the first and the third feature are selected and the count is 2.
        QCOMPARE(back.ActFeatCount(), 2);
        // The index counts the selected features from 0, the ids start at 1: index 1 is the second
        // selected feature, whose id is 3.
        QCOMPARE(back.GetFeatID(1), 3);
        QVERIFY(!back.HasNote());
        // ... and a row without one offers the nine features.
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvcomb set CActFeat=null"));
        TFVComb unset;
        QVERIFY(load(unset, QStringLiteral("fvcomb"), 11));
        // 511 has the lowest nine bits set, so index 8 leads to feature 9.
        QCOMPARE(unset.ActFeat(), 511);
        QCOMPARE(unset.GetFeatID(8), 9);
    }

    void nomRoundTrip_data()
    {
        QTest::addColumn<bool>("hasExpire");
        QTest::newRow("with expiry date") << true;
        QTest::newRow("without expiry date") << false;
    }

    // Runs once with and once without an expiry date. Both rows set the same date, so the
    // difference in NExpir comes from the flag alone.
    void nomRoundTrip()
    {
        QFETCH(bool, hasExpire);
        TFVNom nom;
        // A fresh record starts out as new, with -1 for a key or step that is not set.
        QVERIFY(nom.IsNew());
        QCOMPARE(nom.ConfID(), -1);
        QCOMPARE(nom.FixedSteps()[0], int16_t(-1));
        nom.SetID(21);
        nom.SetParentID(11);
        nom.SetDate(day(2024, 1, 15));
        nom.SetTemp(-1.0);
        nom.SetConfID(1);
        nom.SetActFeat(7);
        nom.SetEmulsion(QStringLiteral("E-4711"));
        nom.SetExpire(day(2025, 6, 30));
        nom.SetHasExpire(hasExpire);
        nom.Target().SetFeatures(0, 20);
        nom.Target().SetFeatures(8, 150);
        nom.Plus().SetFeatures(0, 5);
        nom.Minus().SetFeatures(0, 3);
        TFVFixedSteps fixed;
        // Fills the entries with -1, so just the three set below carry a value.
        FVClearFixedSteps(fixed);
        fixed[16] = 9;
        fixed[18] = 15;
        fixed[19] = 9;
        nom.SetFixedSteps(fixed);
        store(nom, QStringLiteral("fvnom"));
        // Without an expiry date the column must be null; a date left in the record must not reach
        // the table.
        QCOMPARE(raw(QStringLiteral("select NExpir from fvnom")).isValid(), hasExpire);
        // Checks the byte layout: 24 values of 16 bits, low byte first, with FFFF for -1. Sixteen
        // unset ones come first, then index 16 as 0900, 17 unset, 18 as 0F00, 19 as 0900, and four
        // more unset.
        QCOMPARE(raw(QStringLiteral("select hex(NFSteps) from fvnom")).toString(),
                 QString(QStringLiteral("FFFF").repeated(16) + "0900FFFF0F000900" + QStringLiteral("FFFF").repeated(4)));
        // Twelve features in the same layout: 20 is hex 14 and gives 1400 at index 0, 150 is hex
        // 96 and gives 9600 at index 8.
        QCOMPARE(raw(QStringLiteral("select hex(NTarget) from fvnom")).toString(),
                 QString("1400" + QStringLiteral("FFFF").repeated(7) + "9600" + QStringLiteral("FFFF").repeated(3)));

        TFVNom back;
        QVERIFY(load(back, QStringLiteral("fvnom"), 21));
        QCOMPARE(back.ParentID(), 11);
        QCOMPARE(back.Date(), day(2024, 1, 15));
        QCOMPARE(back.Temp(), -1.0);
        QCOMPARE(back.ConfID(), 1);
        QCOMPARE(back.ActFeat(), 7);
        QCOMPARE(back.ActFeatCount(), 3);
        QCOMPARE(back.Emulsion(), QStringLiteral("E-4711"));
        QCOMPARE(back.HasExpire(), hasExpire);
        // Without the flag the date has no defined value to compare, so it is checked just for the
        // row that has one.
        if (hasExpire)
            QCOMPARE(back.Expire(), day(2025, 6, 30));
        QCOMPARE(back.Target().Values(), nom.Target().Values());
        QCOMPARE(back.Plus().Values(), nom.Plus().Values());
        QCOMPARE(back.Minus().Values(), nom.Minus().Values());
        QCOMPARE(back.FixedSteps(), fixed);
        QVERIFY(!back.HasChanged());
    }

    void actRoundTrip()
    {
        TFVAct act;
        act.SetID(31);
        act.SetParentID(21);
        // The key of the configuration is set by hand next to that of the reference values; the
        // record stores both as given.
        act.SetParentCombID(11);
        act.SetDate(day(2024, 2, 1, 7, 45));
        act.SetNumber(2);
        act.Steps().SetSteps(0, 19);
        act.Steps().SetSteps(1, 21);
        act.SetTemp(33.8);
        // The marks are single bits, 1 and 8, which come back together as 9.
        act.SetMarks(1 | 8);
        store(act, QStringLiteral("fvact"));
        // 19 is hex 13 and 21 is hex 15, each written low byte first. The other 20 of the 22 steps
        // stay at FFFF.
        QCOMPARE(raw(QStringLiteral("select hex(ASteps) from fvact")).toString(),
                 QString("13001500" + QStringLiteral("FFFF").repeated(20)));

        TFVAct back;
        QVERIFY(load(back, QStringLiteral("fvact"), 31));
        QCOMPARE(back.ParentID(), 21);
        QCOMPARE(back.ParentCombID(), 11);
        QCOMPARE(QlTDateTime::toDateTime(back.Date()), QDateTime(QDate(2024, 2, 1), QTime(7, 45)));
        QCOMPARE(back.Number(), 2);
        QCOMPARE(back.Steps().Values(), act.Steps().Values());
        QCOMPARE(back.Temp(), 33.8);
        QCOMPARE(back.Marks(), 9);

        // Export tables of format 3 keep the day of a measurement only.
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvact"));
        // After opening, the cursor stands on the only row, so the read below needs no key search.
        // It overwrites the date in back, which still had 7:45.
        t.open();
        back.Read_expv3_Fields(t);
        QCOMPARE(back.Date(), day(2024, 2, 1));
    }

    void singleMeasurementTime()
    {
        // Date and time of a single measurement lie in two columns.
        TFVSingle single;
        // A single measurement has the nine features selected from the start, with no row read.
        QCOMPARE(single.ActFeat(), 511);
        single.SetID(41);
        single.SetName(QStringLiteral("Probe"));
        single.SetDate(day(2024, 3, 5, 14, 30));
        single.SetFilmKind(3);
        single.SetMarks(2);
        single.SetTemp(35.0);
        single.Steps().SetSteps(10, 120);
        store(single, QStringLiteral("fvezm"));
        // The date column holds the whole day without any fraction.
        QCOMPARE(raw(QStringLiteral("select EmDate from fvezm")).toDouble(), day(2024, 3, 5));
        // 14:30 is 14.5 of 24 hours, about 0.604 of a day. The tolerance allows for the digits
        // lost when the fraction is split off a much larger day number.
        QVERIFY(qAbs(raw(QStringLiteral("select EmTime from fvezm")).toDouble() - 14.5 / 24.0) < 1e-9);

        TFVSingle back;
        QVERIFY(load(back, QStringLiteral("fvezm"), 41));
        // Reading has to join both columns again, or the time would be missing here.
        QCOMPARE(QlTDateTime::toDateTime(back.Date()), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        QCOMPARE(back.Name(), QStringLiteral("Probe"));
        QCOMPARE(back.FilmKind(), 3);
        QCOMPARE(back.Marks(), 2);
        QCOMPARE(back.Temp(), 35.0);
        QCOMPARE(back.Steps().GetSteps(10), 120);
        // Single measurements have no parent record, which shows as -1.
        QCOMPARE(back.ParentID(), -1);
    }

    void notes_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariant>("stored");
        // An invalid QVariant stands for null, matching what raw() returns for such a column.
        QTest::newRow("empty note is null") << QStringList() << QVariant();
        // One blank line differs from no line at all: it is stored as a lone CR LF, so it survives
        // the round trip where an empty list becomes null.
        QTest::newRow("one blank line is kept") << QStringList{QString()} << QVariant(QStringLiteral("\r\n"));
        QTest::newRow("two lines") << QStringList{"a", "b"} << QVariant(QStringLiteral("a\r\nb\r\n"));
    }

    void notes()
    {
        QFETCH(QStringList, lines);
        QFETCH(QVariant, stored);
        TFVAct act;
        act.SetID(32);
        // Note() hands out the list itself, so the assignment changes the record.
        act.Note() = lines;
        // What counts is the number of lines, not their text: a single blank line is a note
        // already.
        QCOMPARE(act.HasNote(), !lines.isEmpty());
        store(act, QStringLiteral("fvact"));
        const QVariant memo = raw(QStringLiteral("select ANote from fvact"));
        QCOMPARE(memo.isValid(), stored.isValid());
        if (stored.isValid())
            QCOMPARE(memo.toString(), stored.toString());

        TFVAct back;
        // The old line must be gone after reading, also when the column is null; otherwise a
        // reused record would show the note of an earlier row.
        back.Note() = QStringList{QStringLiteral("old")};
        QVERIFY(load(back, QStringLiteral("fvact"), 32));
        QCOMPARE(back.Note(), lines);
    }

    void unreadableRow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("column missing") << "comb";
        QTest::newRow("steps of 2 bytes") << "act";
        QTest::newRow("features of 1 byte") << "nom";
    }

    // Reads a row that does not fit its class, in three ways: a column absent from the result, and
    // a binary column too short in two tables. The record must end up empty with the repair flag
    // raised, instead of holding half of a row.
    void unreadableRow()
    {
        QFETCH(QString, kind);
        // The base class pointer lets the three cases share the checks after the branches.
        std::unique_ptr<TFVDataRecord> record;
        QlQuery q(QStringLiteral("Quil3"));
        if (kind == u"comb") {
            TFVComb comb;
            comb.SetID(12);
            comb.SetName(QStringLiteral("x"));
            store(comb, QStringLiteral("fvcomb"));
            record = std::make_unique<TFVComb>();
            // The row itself is complete, but the statement returns three columns only, so reading
            // fails on a column it cannot find.
            q.setSql(QStringLiteral("select CID, CFkGroup, CName from fvcomb"));
        } else if (kind == u"act") {
            TFVAct act;
            act.SetID(33);
            store(act, QStringLiteral("fvact"));
            // Two bytes instead of the 44 that 22 steps take up.
            QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvact set ASteps = x'0102'"));
            record = std::make_unique<TFVAct>();
            q.setSql(QStringLiteral("select * from fvact"));
        } else {
            TFVNom nom;
            nom.SetID(22);
            store(nom, QStringLiteral("fvnom"));
            // One byte is not even a whole value, where twelve of 2 bytes are expected.
            QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvnom set NTarget = x'00'"));
            record = std::make_unique<TFVNom>();
            q.setSql(QStringLiteral("select * from fvnom"));
        }
        q.open();
        // The record is filled beforehand, so the checks after the read prove a reset and not just
        // untouched defaults.
        record->SetID(99);
        record->Note() = QStringList{QStringLiteral("old")};
        // The flag must be down before the read, or the 1 expected below would prove nothing.
        QCOMPARE(RepairFlag(), 0);
        record->ReadFields(q);   // no exception reaches the caller
        QCOMPARE(record->ID(), -1);
        QCOMPARE(record->ParentID(), -1);
        QVERIFY(!record->HasNote());
        QCOMPARE(RepairFlag(), 1);
        // The update lock of the read is lowered again: an edit marks the record.
        record->SetHasChanged(false);
        record->SetID(5);
        QVERIFY(record->HasChanged());
    }

    // Reading from a table without rows resets the record instead of leaving old values in it. The
    // outcome differs from ClearRecord(): the record is neither new nor changed, and the film kind
    // is -1 and not 0.
    void emptyDataSet()
    {
        TFVComb comb;
        comb.SetID(5);
        comb.SetFilmKind(4);
        comb.SetName(QStringLiteral("x"));
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvcomb"));
        t.open();
        comb.ReadFields(t);
        QCOMPARE(comb.ID(), -1);
        QCOMPARE(comb.FilmKind(), -1);
        QCOMPARE(comb.Temp(), -1.0);
        QVERIFY(comb.Name().isEmpty());
        QVERIFY(!comb.HasChanged());
        QVERIFY(!comb.IsNew());
        // An empty table is an ordinary case and no damage, so no repair is asked for.
        QCOMPARE(RepairFlag(), 0);
    }

    void writeNeedsEditState()
    {
        TFVGroup group;
        group.SetID(7);
        group.SetName(QStringLiteral("g"));
        QVERIFY(group.HasChanged());
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvgroup"));
        t.open();
        group.WriteFields(t);   // browse state: nothing written
        // WriteFields lowers both marks even when the table is in browse state and takes nothing.
        // A caller therefore has to put the table into an editing state first, since the record no
        // longer tells that it was not stored.
        QVERIFY(!group.HasChanged());
        QVERIFY(!group.IsNew());
        QCOMPARE(t.state(), QlDataSet::State::Browse);
        QCOMPARE(raw(QStringLiteral("select count(*) from fvgroup")).toInt(), 0);
    }

    void noIdReadHoldsForOneRead()
    {
        TFVAct first;
        first.SetID(34);
        first.SetParentID(21);
        first.SetParentCombID(11);
        first.SetNumber(1);
        store(first, QStringLiteral("fvact"));

        // Three keys that differ from those of the stored row show which side wins in each read.
        TFVAct act;
        act.SetID(500);
        act.SetParentID(600);
        act.SetParentCombID(700);
        // Makes the next read keep the record's own id and parent keys while the other columns
        // still come from the row, as the number below shows.
        act.NoIDRead();
        QVERIFY(load(act, QStringLiteral("fvact"), 34));
        QCOMPARE(act.ID(), 500);
        QCOMPARE(act.ParentID(), 600);
        QCOMPARE(act.ParentCombID(), 700);
        QCOMPARE(act.Number(), 1);
        // The next row read into the same record brings its own keys.
        QVERIFY(load(act, QStringLiteral("fvact"), 34));
        // The first read has used up the request, so the same row now replaces the three keys.
        QCOMPARE(act.ID(), 34);
        QCOMPARE(act.ParentID(), 21);
        QCOMPARE(act.ParentCombID(), 11);
    }

    void changeMarking()
    {
        TFVSingle single;
        int calls = 0;
        // A failed QCOMPARE in here leaves the lambda only, before the counter goes up; the test
        // function itself runs on.
        single.SetOnChange([&](TFVDataRecord *sender) {
            QCOMPARE(sender, static_cast<TFVDataRecord *>(&single));
            ++calls;
        });
        // Sets a known starting point, so that a mark seen later must come from the setters below.
        single.SetHasChanged(false);
        single.SetName(QStringLiteral("ohne Zeile"));   // no row yet: nothing to mark
        QCOMPARE(calls, 0);
        QVERIFY(!single.HasChanged());
        // With a valid id the record stands for a row, and from here on edits mark it and call the
        // handler.
        single.SetID(8);
        QVERIFY(single.IsNew());
        QVERIFY(single.HasChanged());
        // The number of calls for setting the id is left open, so the count is kept and the next
        // check measures from there.
        QVERIFY(calls > 0);
        const int before = calls;
        single.SetTemp(30.0);
        // One setter on a record with an id means exactly one call.
        QCOMPARE(calls, before + 1);
        // Clearing gives a new record that already counts as changed, although its id is -1 again
        // and setters on such a record would mark nothing.
        single.ClearRecord();
        QCOMPARE(single.ID(), -1);
        QVERIFY(single.IsNew());
        QVERIFY(single.HasChanged());
        QCOMPARE(single.Temp(), -1.0);
        QCOMPARE(single.FilmKind(), 0);
    }

    // The order of the columns matters as much as their names: setRange() takes its values by
    // position, and each index starts with the deletion mark, so a range can leave deleted rows
    // out.
    void namedIndexes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("groups") << "fvgroup" << "NavIdx" << QStringList{"GrpDeleted", "GrpName"};
        QTest::newRow("configurations") << "fvcomb" << "NavIdx" << QStringList{"CDeleted", "CFkGroup", "CName"};
        QTest::newRow("reference values") << "fvnom" << "NavIdx" << QStringList{"NDeleted", "NFkCID", "NDate"};
        QTest::newRow("measurements") << "fvact" << "NavIdx"
                                      << QStringList{"ADeleted", "AFkNID", "ADate", "ANumber"};
        QTest::newRow("measurements of a configuration")
            << "fvact" << "PrnIdx" << QStringList{"ADeleted", "AFkCID", "ADate", "AFkNID"};
        QTest::newRow("single measurements") << "fvezm" << "NavIdx"
                                             << QStringList{"EmDeleted", "EmName", "EmDate", "EmTime"};
    }

    void namedIndexes()
    {
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(QStringList, columns);
        // Opened as QuilDB with the .db ending here, while the other tests use Quil3 and the bare
        // name. The index has to be found by this route too.
        QlTable t(QStringLiteral("QuilDB"), table + QStringLiteral(".db"));
        // The index is chosen before the table is opened, as in measurementsOfAConfiguration().
        t.setIndexName(index);
        t.open();
        QCOMPARE(t.indexColumns(), columns);
    }

    void measurementsOfAConfiguration()
    {
        // PrnIdx walks the measurements of a configuration across its
        // reference values in date order; deleted rows stay out of the range.
        const struct
        {
            // The ids rise while the dates fall, so neither the order of insertion nor that of the
            // ids can pass for date order.
            int id, nom;
            double date;
        } rows[] = {{51, 21, day(2024, 1, 3)}, {52, 22, day(2024, 1, 2)}, {53, 21, day(2024, 1, 1)}};
        for (const auto &row : rows) {
            TFVAct act;
            act.SetID(row.id);
            act.SetParentID(row.nom);
            act.SetParentCombID(11);
            act.SetDate(row.date);
            store(act, QStringLiteral("fvact"));
        }
        // Marks the middle row by its date, so a range that ignored the mark would give 53, 52,
        // 51.
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvact set adeleted=1 where aid=52"));
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvact"));
        t.setIndexName(QStringLiteral("PrnIdx"));
        t.open();
        // The two values belong to the first two columns of PrnIdx, ADeleted = 0 and AFkCID = 11.
        // Equal bounds pin both columns, which leaves ADate to order the rows.
        t.setRange({0, 11}, {0, 11});
        QList<int> ids;
        for (t.first(); !t.eof(); t.next())
            ids.append(t.fieldByName(QStringLiteral("AID")).asInteger());
        // 53 is of 1 January and 51 of 3 January; 52 is out because of its mark.
        QCOMPARE(ids, QList<int>({53, 51}));
    }
};

QTEST_GUILESS_MAIN(TestFVRecords)
#include "tst_fvrecords.moc"
