// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "mammounit.h"
#include "qldatabase.h"
#include "qldatarecord.h"
#include "qldataset.h"
#include "qltestsupport.h"

namespace {

// A unit that is nothing but a key and the shared set-up.
class Unit : public TQlDataRecord, public TQlMammoUnitSetUp
{
public:
    // The record base is built before the set-up part, so it can already be handed over as the
    // owner. The prefix is what the set-up's column names start with, as in XaName and XaKorrVon.
    Unit() : TQlMammoUnitSetUp(this, QStringLiteral("Xa")) {}
    void ReadFields(QlDataSet &dataSet) override
    {
        ReadWith(dataSet, [&] {
            ReadKeys(dataSet, QStringLiteral("XaID"), QString());
            ReadUnitName(dataSet);
            // A record for display only stops after key and name; the other fields keep their
            // empty values.
            if (!m_displayOnly)
                ReadUnitSetUp(dataSet);
        });
    }
    // Fills the current row only. The caller opens the row with insert() before and stores it with
    // post() afterwards.
    void WriteFields(QlDataSet &dataSet) override
    {
        TQlDataRecord::WriteFields(dataSet);
        dataSet.fieldByName(QStringLiteral("XaID")).setAsInteger(m_id);
        WriteUnitSetUp(dataSet);
    }
    QString DisplayName() const override { return Name(); }
    using TQlMammoUnitSetUp::AssignUnitSetUp;

protected:
    // Reached through ClearRecord(), which has to leave the set-up like that of a new unit.
    void ClearFields() override { ClearUnitSetUp(); }
};

// Gives each set-up field a value that differs from its empty one, so a field lost on the way
// shows up. The two fractions, -0.5 and 1.25, are exact in binary and come back from the table
// unchanged.
void fill(Unit &u)
{
    u.SetName(QStringLiteral("Anlage 1"));
    u.SetStdEntw(7);
    u.SetAufnahmeSys(1);
    u.SetTaeglich(1);
    u.SetAEC(2);
    u.SetBetreiber(QStringLiteral("Praxis"));
    u.SetBelKorr(QStringLiteral("+1"));
    u.SetHersteller(QStringLiteral("HS"));
    u.SetSN(QStringLiteral("4711"));
    u.SetKV(QStringLiteral("28"));
    u.SetModell(QStringLiteral("M"));
    u.SetPruefkoerper(QStringLiteral("PK"));
    u.SetASysFolie(QStringLiteral("F"));
    u.SetASysKassette(QStringLiteral("K"));
    u.SetASysFilm(QStringLiteral("Film"));
    u.SetKorrVon(-0.5);
    u.SetKorrBis(1.25);
    u.SetKorrODVon(20);
    u.SetKorrODBis(30);
}

// Joins the fields into one string, so a single comparison covers them and a failure shows which
// one differs. A field added to the set-up has to be added here and in fill(), or the tests do not
// notice it.
QString summary(const Unit &u)
{
    return QStringList{u.Name(), QString::number(u.StdEntw()), QString::number(u.AufnahmeSys()),
                       QString::number(u.Taeglich()), QString::number(u.AEC()), u.Betreiber(), u.BelKorr(),
                       u.Hersteller(), u.SN(), u.KV(), u.Modell(), u.Pruefkoerper(), u.ASysFolie(),
                       u.ASysKassette(), u.ASysFilm(), QString::number(u.KorrVon()), QString::number(u.KorrBis()),
                       QString::number(u.KorrODVon()), QString::number(u.KorrODBis())}
        .join(QLatin1Char('|'));
}

} // namespace

// The unit set-up both mammography modules share: its round trip through a
// table, copying, clearing and the owner's change tracking.
class TestMammoUnit : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the directory is removed only after cleanupTestCase()
    // has closed the databases in it.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Has to come before the first SQL statement, so that the table is created under the
        // temporary home.
        QVERIFY(QlUseTemporaryHome(m_home));
        QVERIFY(QlExecSql(QStringLiteral(
            "create table xunit (XaID integer primary key, XaName text, XaStdEntw integer, XaAufnahmeSys integer, "
            "XaTaeglich integer, XaAEC integer, XaBetreiber text, XaBelKorr text, XaHersteller text, XaSN text, "
            "XaKV text, XaModell text, XaPruefkoerper text, XaASysFolie text, XaASysKassette text, "
            "XaASysFilm text, XaKorrVon double, XaKorrBis double, XaKorrODVon integer, XaKorrODBis integer)")));
    }
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("displayOnly");
        QTest::newRow("whole unit") << false;
        QTest::newRow("display only: the name") << true;
    }

    void roundTrip()
    {
        QFETCH(bool, displayOnly);
        Unit written;
        // Both data rows write into the one table made in initTestCase(), and XaID is its primary
        // key, so each needs an id of its own.
        written.SetID(displayOnly ? 2 : 1);
        fill(written);
        QlTable table(QStringLiteral("Quil3"), QStringLiteral("xunit"));
        table.open();
        table.insert();
        written.WriteFields(table);
        table.post();
        // Reads two columns by SQL, past the record's own reading code, so a mistake made alike in
        // writing and reading cannot hide.
        QCOMPARE(QlScalar(QStringLiteral("select XaKorrODBis||'|'||XaASysFilm from xunit where XaID=%1")
                              .arg(written.ID()))
                     .toString(),
                 QStringLiteral("30|Film"));

        Unit read;
        Unit empty;
        // Must be set before ReadFields(), which decides by it how much to read.
        read.SetDisplayOnly(displayOnly);
        QVERIFY(table.findKey({written.ID()}));
        read.ReadFields(table);
        QCOMPARE(read.Name(), QStringLiteral("Anlage 1"));
        if (displayOnly) {
            // What is expected is an empty unit with the name alone: any other field that was read
            // would show in the summary.
            empty.SetName(QStringLiteral("Anlage 1"));
            QCOMPARE(summary(read), summary(empty));
        } else {
            QCOMPARE(summary(read), summary(written));
        }
    }

    void assignAndClear()
    {
        Unit source;
        fill(source);
        Unit copy;
        copy.SetID(3);
        // Lowered here, so that the HasChanged() further down is not left over from setting the
        // id.
        copy.SetHasChanged(false);
        int told = 0;
        copy.SetOnChange([&](TQlDataRecord *) { ++told; });
        copy.AssignUnitSetUp(source);
        QCOMPARE(summary(copy), summary(source));
        // Copying a whole set-up tells the owner's listener nothing, while a single setter
        // afterwards tells it once.
        QCOMPARE(told, 0);
        copy.SetKV(QStringLiteral("30"));
        QCOMPARE(told, 1);
        QVERIFY(copy.HasChanged());

        copy.ClearRecord();
        QCOMPARE(summary(copy), summary(Unit()));
        // Empty is -1 for these numbers and not 0. The correction range has a constant of its own
        // for "none".
        QCOMPARE(copy.StdEntw(), -1);
        QCOMPARE(copy.KorrVon(), TQlMammoUnitSetUp::NoRange);
        QCOMPARE(copy.KorrODBis(), -1);
    }
};

QTEST_GUILESS_MAIN(TestMammoUnit)
#include "tst_mammounit.moc"
