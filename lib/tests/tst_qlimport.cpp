// SPDX-License-Identifier: LicenseRef-Proprietary
// What the imports' base decides on its own: how a clash is settled, the
// target group it requires, and writing all or nothing.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlimport.h"
#include "qlnewid.h"
#include "qltestsupport.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The merger's frame as a module uses it.
class TestMerger : public TQlImportMerger
{
public:
    using TQlImportMerger::TQlImportMerger;
    using TQlImportMerger::RequireTargetGroup;
    using TQlImportMerger::SettleDate;
    using TQlImportMerger::SettleName;
    using TQlImportMerger::WriteAll;
};

// Name and date have defaults because a skip or an insert carries neither; a date rename passes an
// empty name to reach the third argument.
TQlClashAnswer answer(TQlClashAnswer::Action action, const QString &name = {}, double date = 0)
{
    TQlClashAnswer a;
    a.action = action;
    a.Name = name;
    a.Date = date;
    return a;
}

} // namespace

// Lets the enum travel through addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand outside the anonymous namespace above.
Q_DECLARE_METATYPE(TQlRefusedRename)

class TestQlImport : public QObject
{
    Q_OBJECT

private:
    // Holds the test database. As a member it outlives cleanupTestCase, which closes the databases
    // before the folder is removed.
    QTemporaryDir m_home;

private slots:
    void initTestCase() { QVERIFY(QlUseTemporaryHome(m_home)); }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Runs before each data row, not just once per test function, so a row that writes a group or
    // moves the counter leaves nothing to the next. The counter starts at 100, group 7 is live and
    // group 8 is marked as deleted.
    void init()
    {
        for (const char *sql : {"drop table if exists xgroup", "drop table if exists xnum",
                                "create table xgroup (GID integer, GName text, GDeleted integer)",
                                "insert into xgroup values (7, 'Labor', 0), (8, 'Alt', 1)",
                                "create table xnum (ntgid integer)", "insert into xnum values (100)"})
            QVERIFY2(QlExecSql(QLatin1String(sql)), sql);
    }

    // The handler answers in turn; past the list it repeats the last answer.
    void settleName_data()
    {
        QTest::addColumn<bool>("takeWithoutAsking");
        QTest::addColumn<bool>("withHandler");
        QTest::addColumn<QStringList>("answers");   // "" skip, "=" insert, else a rename
        QTest::addColumn<TQlRefusedRename>("refused");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("questions");
        const auto skip = TQlRefusedRename::Skip;
        const auto again = TQlRefusedRename::AskAgain;
        // A handler is given here, yet it must not be called: taking without asking comes first
        // and settles on Insert with 0 questions.
        QTest::newRow("merge without asking") << true << true << QStringList{""} << skip << int(TQlClashAnswer::Insert)
                                              << "" << 0;
        // Without a handler there is nobody to ask, so the clash ends as Skip even though the mode
        // is AskAgain.
        QTest::newRow("no handler") << false << false << QStringList{} << again << int(TQlClashAnswer::Skip) << "" << 0;
        QTest::newRow("insert") << false << true << QStringList{"="} << skip << int(TQlClashAnswer::Insert) << "" << 1;
        QTest::newRow("cancelled") << false << true << QStringList{""} << again << int(TQlClashAnswer::Skip) << "" << 1;
        QTest::newRow("rename trimmed") << false << true << QStringList{"  Neu "} << skip
                                        << int(TQlClashAnswer::Rename) << "Neu" << 1;
        // "Neu" would be free, but in Skip mode the first taken name ends the matter: one
        // question, and the second answer is never fetched.
        QTest::newRow("taken name skips") << false << true << QStringList{"Labor", "Neu"} << skip
                                          << int(TQlClashAnswer::Skip) << "" << 1;
        // "Labor" is taken and " " is blank once trimmed, so both are refused; the third answer,
        // "Neu", is accepted. That makes 3 questions.
        QTest::newRow("taken name asks again") << false << true << QStringList{"Labor", " ", "Neu"} << again
                                               << int(TQlClashAnswer::Rename) << "Neu" << 3;
        // The only answer is a taken name and is repeated for each question. The limit of
        // QL_MAX_CLASH_QUESTIONS ends the loop, and the clash is settled as Skip.
        QTest::newRow("endless refusals end") << false << true << QStringList{"Labor"} << again
                                              << int(TQlClashAnswer::Skip) << "" << QL_MAX_CLASH_QUESTIONS;
    }

    void settleName()
    {
        QFETCH(bool, takeWithoutAsking);
        QFETCH(bool, withHandler);
        QFETCH(QStringList, answers);
        QFETCH(TQlRefusedRename, refused);
        QFETCH(int, action);
        QFETCH(QString, name);
        QFETCH(int, questions);
        int asked = 0;
        // Stands in for the user. A wrong clash name, or a predicate that does not know "Labor" as
        // taken, returns Skip before asked is raised, so the count compared at the end gives the
        // error away.
        const TQlNameClash ask = [&](const QString &clash, const std::function<bool(const QString &)> &taken) {
            // The handler learns the clashing name and can test its own.
            if (clash != QLatin1String("Labor") || !taken(QStringLiteral("Labor")))
                return answer(TQlClashAnswer::Skip);
            // The index stops at the last answer: with three answers the calls read 0, 1, 2 and
            // then 2 again. asked rises on each call all the same, so it counts questions and not
            // answers.
            const QString text = answers.value(std::min<int>(asked++, answers.size() - 1));
            // Only a really empty text means skip. The blank " " is not empty and goes on as a
            // rename, which leaves its refusal to the merger.
            if (text.isEmpty())
                return answer(TQlClashAnswer::Skip);
            if (text == QLatin1String("="))
                return answer(TQlClashAnswer::Insert);
            return answer(TQlClashAnswer::Rename, text);
        };
        const auto taken = [](const QString &n) { return n == QLatin1String("Labor"); };
        const TestMerger merger(QStringLiteral("QuilDB"), refused);
        // A default-constructed TQlNameClash is what "no handler" looks like to the merger.
        const TQlClashAnswer settled =
            merger.SettleName(takeWithoutAsking, withHandler ? ask : TQlNameClash(), QStringLiteral("Labor"), taken);
        QCOMPARE(int(settled.action), action);
        // The name counts only for a rename; the other rows leave their name column empty.
        if (settled.action == TQlClashAnswer::Rename)
            QCOMPARE(settled.Name, name);
        QCOMPARE(asked, questions);
    }

    void settleDate_data()
    {
        QTest::addColumn<TQlRefusedRename>("refused");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("questions");
        // Both rows get the same answers, first the taken date and then a free one. Skip stops
        // after the first question, while AskAgain asks a second time and gets its rename.
        QTest::newRow("taken date skips") << TQlRefusedRename::Skip << int(TQlClashAnswer::Skip) << 1;
        QTest::newRow("taken date asks again") << TQlRefusedRename::AskAgain << int(TQlClashAnswer::Rename) << 2;
    }

    void settleDate()
    {
        QFETCH(TQlRefusedRename, refused);
        QFETCH(int, action);
        QFETCH(int, questions);
        // The first answer names the clashing date again, the second a free one.
        const double clash = 45000.5;
        const double free = 45001.25;
        int asked = 0;
        const TQlDateClash ask = [&](const QString &owner, double date, const std::function<bool(double)> &) {
            // asked++ is evaluated only if owner and date arrive unchanged. The first such call
            // answers with the clashing date, later ones with the free date; a wrong owner or date
            // skips uncounted.
            return owner == QLatin1String("Anlage") && date == clash
                       ? answer(TQlClashAnswer::Rename, {}, asked++ == 0 ? clash : free)
                       : answer(TQlClashAnswer::Skip);
        };
        // Dates are compared by their QlMsKey and not as raw doubles, so two values with the same
        // key count as the same date.
        const auto taken = [&](double d) { return QlMsKey(d) == QlMsKey(clash); };
        const TestMerger merger(QStringLiteral("QuilDB"), refused);
        const TQlClashAnswer settled = merger.SettleDate(false, ask, QStringLiteral("Anlage"), clash, taken);
        QCOMPARE(int(settled.action), action);
        if (settled.action == TQlClashAnswer::Rename)
            QCOMPARE(settled.Date, free);
        QCOMPARE(asked, questions);
        // Taking reference values without asking asks nothing.
        QCOMPARE(int(merger.SettleDate(true, ask, QStringLiteral("Anlage"), clash, taken).action),
                 int(TQlClashAnswer::Insert));
        // Still the count from the first call: had the second one asked, it would be one higher.
        QCOMPARE(asked, questions);
    }

    void targetGroupMustBeLive_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("name");   // empty: refused
        QTest::newRow("live") << 7 << "Labor";
        QTest::newRow("deleted") << 8 << "";
        QTest::newRow("missing") << 9 << "";
    }

    void targetGroupMustBeLive()
    {
        QFETCH(int, group);
        QFETCH(QString, name);
        const TestMerger merger(QStringLiteral("QuilDB"), TQlRefusedRename::Skip);
        // The condition on GDeleted makes the deleted group 8 look just like the missing group 9:
        // neither returns a row, and RequireTargetGroup has to throw for both.
        const QString sql = QStringLiteral("select GName from xgroup where GID=:g: and GDeleted=0");
        if (name.isEmpty())
            QVERIFY_THROWS_EXCEPTION(QlException, merger.RequireTargetGroup(sql, group));
        else
            QCOMPARE(merger.RequireTargetGroup(sql, group).toString(), name);
    }

    void writeAllOrNothing_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("written") << false;
        QTest::newRow("failed") << true;
    }

    void writeAllOrNothing()
    {
        QFETCH(bool, fail);
        const TestMerger merger(QStringLiteral("QuilDB"), TQlRefusedRename::Skip);
        TQlNewIDBlocks keys(QStringLiteral("QuilDB"), QStringLiteral("xnum"));
        // Five keys are reserved although the write takes one, so that there is something to give
        // back: from 100 the counter has to end at 101, not at 105.
        keys.Reserve(QStringLiteral("ntgid"), 5);
        // The row is inserted before the exception is thrown. The failing case therefore shows
        // that a statement already carried out is undone, not merely that nothing was written.
        auto write = [&] {
            const int32_t id = keys.Next(QStringLiteral("ntgid"));
            QlDatabase::execSql(QStringLiteral("QuilDB"), QStringLiteral("insert into xgroup values (%1, 'Neu', 0)").arg(id));
            if (fail)
                throw QlException(QStringLiteral("disk full"));
        };
        if (fail)
            QVERIFY_THROWS_EXCEPTION(QlException, merger.WriteAll(keys, write));
        else
            merger.WriteAll(keys, write);
        // One key was handed out: the counter ends after it, and the unused
        // ones go back; a failure leaves counter and rows as they were.
        QCOMPARE(QlScalar(QStringLiteral("select ntgid from xnum")).toInt(), fail ? 100 : 101);
        // init creates the table without a group named "Neu", so this counts the row of this write
        // alone.
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from xgroup where GName='Neu'")).toInt(), fail ? 0 : 1);
    }

    void fileInfoFromContainer_data()
    {
        QTest::addColumn<bool>("hasInfo");
        QTest::newRow("with info chunk") << true;
        QTest::newRow("without info chunk") << false;
    }

    void fileInfoFromContainer()
    {
        QFETCH(bool, hasInfo);
        TQlContainerHead head;
        head.status = TQlContainerHead::Ok;
        head.header.FormatNumber = 5;
        // The dates and names below are filled in even when this is false. The row without an info
        // chunk thus shows that the flag decides, and not whether the fields happen to hold
        // something.
        head.hasInfo = hasInfo;
        head.info.FromDate = 45000;
        head.info.ToDate = 45030;
        head.info.Names = {QStringLiteral("A"), QStringLiteral("B")};
        TQlImportFileInfo info;
        // The file kind comes from the caller and the format number from the header, so both are
        // expected in either row; dates and names stay at 0 and empty without the info chunk.
        info.TakeContainer(head, 3);
        QCOMPARE(info.FileKind, 3);
        QCOMPARE(info.FormatNumber, 5);
        QCOMPARE(info.FromDate, hasInfo ? 45000.0 : 0.0);
        QCOMPARE(info.ToDate, hasInfo ? 45030.0 : 0.0);
        QCOMPARE(info.Names, hasInfo ? head.info.Names : QStringList());
    }
};

// Nothing here opens a window, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestQlImport)
#include "tst_qlimport.moc"
