// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QtTest>

#include "qldatarecord.h"
#include "qlvaluerow.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlvaluebytes.h"

namespace {

// The least record: a key and one value row; its reading protocol is the
// shared one.
class TestRecord : public TQlDataRecord
{
public:
    TestRecord() : values(4, 3, this) {}
    void ReadFields(QlDataSet &) override {}
    QString DisplayName() const override { return {}; }
    TQlValueRow values;

protected:
    void ClearFields() override { values.Clear(); }
};

} // namespace

// The record base's change tracking and the value rows' reach and byte
// images.
class TestQlDataRecord : public QObject
{
    Q_OBJECT

private slots:
    void changeTracking()
    {
        TestRecord r;
        int fired = 0;
        r.SetOnChange([&](TQlDataRecord *) { ++fired; });
        r.values.Set(0, 5);   // no row yet: not reported
        QCOMPARE(fired, 0);
        QVERIFY(!r.HasChanged());
        r.SetID(1);
        QVERIFY(r.IsNew());
        QCOMPARE(fired, 1);
        r.SetNoUpdate(true);
        r.values.Set(1, 6);
        QCOMPARE(fired, 1);
        r.SetNoUpdate(false);
        r.values.Set(1, 7);
        QCOMPARE(fired, 2);
        r.SetDisplayOnly(true);
        r.values.Set(1, 8);
        QCOMPARE(fired, 2);
        r.SetDisplayOnly(false);
        r.SetNoUpdate(false);
        QCOMPARE(r.NoUpdateCount(), 0);
        r.ClearRecord();
        QCOMPARE(r.ID(), -1);
        QCOMPARE(r.values.Get(1), -1);
    }

    // A copy of a record's row is a row of its own: it carries every stored
    // value, those beyond the reach too, and a change to it never marks the
    // record the original belongs to.
    void copyLeavesOwner()
    {
        TestRecord r;
        r.SetID(1);
        int fired = 0;
        r.SetOnChange([&](TQlDataRecord *) { ++fired; });
        using Row = TQlValues<TQlRowKind::Features, 4, 3>;
        Row bound(&r);
        bound.FromBytes(QByteArray::fromHex("0100020003000900"));
        Row copy(bound);
        Row assigned;
        assigned = bound;
        QCOMPARE(copy.ToBytes(), bound.ToBytes());
        QCOMPARE(assigned.ToBytes(), bound.ToBytes());
        QVERIFY(!copy.IsDifferent(bound));
        copy.SetFeatures(0, 7);
        assigned.SetFeatures(1, 8);
        QCOMPARE(fired, 0);
        QVERIFY(!copy.Owner());
        QVERIFY(!assigned.Owner());
        bound.SetFeatures(2, 5);
        QCOMPARE(fired, 1);
    }

    void reach()
    {
        TQlValueRow row(4, 3);
        row.Set(3, 9);   // beyond the reach: nothing
        QCOMPARE(row.Get(3), 0);
        QCOMPARE(row.ToBytes(), QByteArray::fromHex("ffffffffffff0000"));
        QVERIFY_THROWS_EXCEPTION(QlException, row.Set(0, 32768));
        row.SetF(0, 0.125);
        QCOMPARE(row.Get(0), 12);
    }

    void fromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QList<int>>("values");
        const QByteArray four = QByteArray::fromHex("0100020003000400");
        QTest::newRow("exact image") << four << true << false << QList<int>{1, 2, 3};
        QTest::newRow("exact, too short") << four.left(6) << true << true << QList<int>{};
        QTest::newRow("null") << QByteArray() << true << false << QList<int>{-1, -1, -1};
        QTest::newRow("lenient, short") << four.left(3) << false << false << QList<int>{1, -1, -1};
        QTest::newRow("lenient, long") << four + four << false << false << QList<int>{1, 2, 3};
    }

    void fromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exact);
        QFETCH(bool, throws);
        QFETCH(QList<int>, values);
        TQlValueRow row(4, 3);
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(QlException, row.FromBytes(bytes, exact));
            return;
        }
        row.FromBytes(bytes, exact);
        QCOMPARE((QList<int>{row.Get(0), row.Get(1), row.Get(2)}), values);
    }
};

QTEST_GUILESS_MAIN(TestQlDataRecord)
#include "tst_qldatarecord.moc"
