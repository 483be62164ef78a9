// SPDX-License-Identifier: LicenseRef-Proprietary
// The database check dialog, driven through its public methods: the value
// its table bar shows for each kind of engine report, a run of the real
// engine over a clean and over a damaged database, and what it does when the
// database is in use or the engine fails or is aborted.
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "dbrebuilddialog.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "tablecheckfixture.h"
#include "tableprogressrows.h"

namespace {

// A box the dialog wanted to show. It is recorded instead of opened, so no test waits for a click.
struct Message
{
    QString text;
    TMsgDlgType type;
};

// Returns the first column of the first row. When the statement fails or finds nothing, the result
// is the driver's error text in angle brackets, so a failed comparison shows the cause; read with
// toInt it gives 0.
QVariant scalar(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<%1>").arg(query.lastError().text());
    return query.value(0);
}

void sql(const QString &statement)
{
    QSqlQuery query(QlDatabase::connection());
    if (!query.exec(statement))
        QFAIL(qPrintable(query.lastError().text() + u'\n' + statement));
}

// A dialog whose boxes are recorded and answered by the test.
struct Checked
{
    TDBRebuildDialog dialog;
    QVector<Message> messages;
    // Returned for each box, questions and plain messages alike. A test that needs another answer
    // sets it before starting the check.
    int answer = mrOk;
    // Values the table bar took.
    QVector<int> tableValues;

    Checked()
    {
        // The function keeps a pointer to this object, so a Checked has to stay where it was
        // created; the tests use it as a local variable.
        dialog.setMessageFunction([this](const QString &text, TMsgDlgType type, uint16_t) {
            messages.append({text, type});
            return answer;
        });
        // QProgressBar sends valueChanged only when the value really changes, so equal reports in
        // a row add one entry.
        QObject::connect(bar("ProgressTable"), &QProgressBar::valueChanged, [this](int v) { tableValues.append(v); });
    }

    QProgressBar *bar(const char *name) { return dialog.findChild<QProgressBar *>(QLatin1String(name)); }
    QPushButton *button(const char *name) { return dialog.findChild<QPushButton *>(QLatin1String(name)); }

    // Joins boxes and report lines into one text for the failure messages, where the engine's own
    // words explain what went wrong.
    QString texts() const
    {
        QStringList all;
        for (const Message &m : messages)
            all += m.text;
        return all.join(QStringLiteral("\n----\n")) + QStringLiteral("\nreports:\n")
               + dialog.reportLines().join(u'\n');
    }
};

} // namespace

class TestDbRebuild : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Numbers the database folders, so each test and each data row gets a new one and never meets
    // a file damaged earlier.
    int m_count = 0;
    // Kept because damageTablePage writes to the file directly, past the database engine.
    QString m_file;

    // Garbage over a leaf page of a table in the middle of the file, with
    // every connection closed and the log written into the file.
    void damageTablePage(const QString &table)
    {
        // Read while the database is still open; the page's place in the file depends on it.
        const int pageSize = scalar(QStringLiteral("PRAGMA page_size")).toInt();
        QList<int> leaves;
        {
            // dbstat lists the pages of each table, and the leaf pages are those that hold the
            // rows. The block ends the query before the connections are closed.
            QSqlQuery pages(QlDatabase::connection());
            QVERIFY(pages.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = '%1' AND pagetype = 'leaf' "
                                              "ORDER BY pageno").arg(table)));
            while (pages.next())
                leaves << pages.value(0).toInt();
        }
        // With more than ten leaves, losing one costs only a small part of the rows, which
        // damagedDatabase relies on.
        QVERIFY(leaves.size() > 10);
        const int page = leaves.at(leaves.size() / 2);
        // Moves the pages from the write-ahead log into the main file and empties the log. A newer
        // copy of the page left there could otherwise hide the garbage.
        sql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Closed before the write, so no connection keeps a good copy of the page in its cache.
        QlDatabase::closeAll();
        WriteGarbageOverPage(m_file, page, pageSize);
    }

    void addGroups(int count)
    {
        QSqlDatabase db = QlDatabase::connection();
        // One transaction for all rows; thousands of single commits would make the test slow.
        QVERIFY(db.transaction());
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO fvgroup (GrpID, GrpName, GrpNote, GrpDeleted) VALUES (?, ?, ?, 0)"));
        for (int id = 1; id <= count; ++id) {
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("Gruppe %1").arg(id));
            // Repeating the note makes the rows longer, so that the table spreads over more leaf
            // pages.
            insert.addBindValue(QStringLiteral("Notiz der Gruppe %1 ").arg(id).repeated(3));
            QVERIFY(insert.exec());
        }
        QVERIFY(db.commit());
        // Keeps the counter one above the highest GrpID: 3000 groups give 3001.
        sql(QStringLiteral("UPDATE fvnum SET ntgid = %1").arg(count + 1));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    }

    // A new database in a folder of its own, created with the shipped schema.
    void init()
    {
        const QString dir = m_home.filePath(QStringLiteral("db%1").arg(++m_count));
        QVERIFY(QDir().mkpath(dir));
        m_file = dir + QStringLiteral("/quil3.sqlite");
        QlDatabase::setDatabaseFile(m_file);
        // Called for its effect: opening the first connection creates the file and its tables.
        QlDatabase::connection();
    }

    void cleanup() { QlDatabase::closeAll(); }

    // The bar never goes below 0.
    void tableBarValue_data() { addTableProgressRows(); }

    void tableBarValue()
    {
        QFETCH(TRbldTableProgress, report);
        QFETCH(int, expected);
        Checked checked;
        QCOMPARE(checked.dialog.TableProgress(report), RbldContinue);
        // The shared rows may expect a value below 0, which the bar shows as 0.
        QCOMPARE(checked.bar("ProgressTable")->value(), std::max(expected, 0));
    }

    void cleanDatabase()
    {
        sql(QStringLiteral("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (1, 'Gruppe', 0)"));
        // One above the only GrpID, the same relation that addGroups keeps.
        sql(QStringLiteral("UPDATE fvnum SET ntgid = 2"));
        Checked checked;
        // A new dialog counts as not completed until a run has gone through to its end.
        QVERIFY(checked.dialog.checkNotCompleted());
        checked.dialog.Button1Click();

        QVERIFY2(!checked.dialog.checkNotCompleted(), qPrintable(checked.texts()));
        QCOMPARE(checked.messages.size(), 1);
        QCOMPARE(checked.messages[0].type, mtInformation);
        // The box carries the German text first and the English text after it, so start and end
        // are checked separately.
        QVERIFY(checked.messages[0].text.startsWith(QStringLiteral("Die Überprüfung der Datenbank ist abgeschlossen.")));
        QVERIFY(checked.messages[0].text.endsWith(
            QStringLiteral("The checking process has finished. Close the dialog to start the main application.")));
        QCOMPARE(checked.dialog.reportLines(), QStringList());
        QCOMPARE(checked.bar("ProgressDatabase")->value(), 100);
        // Shows that the engine's table reports reached the bar; which values it passed is left
        // open.
        QVERIFY(!checked.tableValues.isEmpty());
        QVERIFY(!checked.button("Button1")->isEnabled());   // a dialog checks once
        QVERIFY(checked.button("Button2")->isEnabled());
        QCOMPARE(scalar(QStringLiteral("SELECT GrpName FROM fvgroup WHERE GrpID = 1")).toString(), QStringLiteral("Gruppe"));
    }

    // A damaged table is reported in the list and rebuilt from its readable
    // rows; the check then counts as done.
    void damagedDatabase()
    {
        // Enough rows for the page count that damageTablePage asks for.
        addGroups(3000);
        damageTablePage(QStringLiteral("fvgroup"));

        Checked checked;
        checked.dialog.Button1Click();
        QVERIFY2(!checked.dialog.checkNotCompleted(), qPrintable(checked.texts()));
        const QStringList reports = checked.dialog.reportLines();
        // Report lines have the form "table: message", and the damaged table has to come first.
        QVERIFY2(!reports.isEmpty() && reports.constFirst().startsWith(QStringLiteral("fvgroup: ")),
                 qPrintable(checked.texts()));
        QVERIFY2(reports.contains(QStringLiteral("fvgroup: Errors fixed")), qPrintable(checked.texts()));
        QCOMPARE(checked.messages.constLast().type, mtInformation);
        QCOMPARE(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const int kept = scalar(QStringLiteral("SELECT count(*) FROM fvgroup")).toInt();
        // One spoiled page must cost some rows but fewer than 200 of the 3000. Exactly 3000 would
        // mean that the damage hit no row.
        QVERIFY2(kept > 2800 && kept < 3000, qPrintable(QString::number(kept)));
    }

    void databaseInUse()
    {
        QSqlDatabase other = QlDatabase::newConnection();
        const QString name = other.connectionName();
        // Takes the write lock on a second connection and holds it, which is how another user at
        // work looks to the dialog.
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        Checked checked;
        bool ran = false;
        // Replaces the engine, so the test can show that no run starts while the database is in
        // use.
        checked.dialog.setRunFunction([&ran](const TRbldCallbacks &) { ran = true; });
        checked.dialog.Button1Click();
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        // Drops this copy of the connection before closeConnection, because a connection should
        // not be removed while an object still refers to it.
        other = QSqlDatabase();
        QlDatabase::closeConnection(name);

        QVERIFY(!ran);
        // A refused start leaves the check undone, just like a failed one.
        QVERIFY(checked.dialog.checkNotCompleted());
        QCOMPARE(checked.messages.size(), 1);
        QCOMPARE(checked.messages[0].type, mtError);
        QCOMPARE(checked.messages[0].text,
                 QStringLiteral("Die Datenbank wird gerade benutzt und kann deswegen nicht geprüft werden.\n\n"
                                "The database is currently in use by another User. Unable to check the database now."));
        QVERIFY(checked.button("Button2")->isEnabled());
    }

    // A run that ends early leaves the check undone: an error is shown, an
    // abort by the user is not.
    void runEndsEarly_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("engine fails") << false;
        QTest::newRow("aborted") << true;
    }

    void runEndsEarly()
    {
        QFETCH(bool, abort);
        Checked checked;
        // Plays the engine: one database report, one table report, then an exception, so both bars
        // and the report list are filled before the run breaks off.
        checked.dialog.setRunFunction([abort](const TRbldCallbacks &callbacks) {
            TRbldProgress report;
            report.percent = 50;
            report.state = rsMessage;
            report.tableName = QStringLiteral("fvnom");
            report.message = QStringLiteral("VAL file out of date");
            callbacks.databaseProgress(report);
            // Five records copied out of 10 put the table bar at the 50 checked below.
            callbacks.tableProgress(tableReport(tkPack, 0, rsgNone, QStringLiteral("Copying records 5"), 10));
            // The type of the exception alone decides what is shown: ERbldAbort ends the run
            // silently, while the text of a QlException appears in an error box.
            if (abort)
                throw ERbldAbort();
            throw QlException(QStringLiteral("There are no Paradox tables in the selected database"));
        });
        // Neither exception may leave Button1Click, or the checks after it would not be reached.
        checked.dialog.Button1Click();

        QVERIFY(checked.dialog.checkNotCompleted());
        QCOMPARE(checked.bar("ProgressDatabase")->value(), 50);
        QCOMPARE(checked.bar("ProgressTable")->value(), 50);
        // value(0) gives an empty text when nothing was reported, so the comparison fails cleanly
        // instead of reading past the end of the list.
        QCOMPARE(checked.dialog.reportLines().value(0), QStringLiteral("fvnom: VAL file out of date"));
        if (abort) {
            QCOMPARE(checked.messages.size(), 0);
        } else {
            QCOMPARE(checked.messages.size(), 1);
            QCOMPARE(checked.messages[0].type, mtError);
            QCOMPARE(checked.messages[0].text, QStringLiteral("There are no Paradox tables in the selected database"));
        }
        // Closing is possible either way; a second start is not.
        QVERIFY(checked.button("Button2")->isEnabled());
        QVERIFY(!checked.button("Button1")->isEnabled());
    }

    // The engine's questions go to the dialog's boxes.
    void questions_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << int(mrYes) << true;
        QTest::newRow("no") << int(mrNo) << false;
    }

    void questions()
    {
        QFETCH(int, answer);
        QFETCH(bool, expected);
        Checked checked;
        checked.answer = answer;
        // Starts as the opposite of the expected answer, so a confirm callback that is never
        // called or answered cannot pass.
        bool confirmed = !expected;
        checked.dialog.setRunFunction([&confirmed](const TRbldCallbacks &callbacks) {
            confirmed = callbacks.confirm(QStringLiteral("Orphaned records found in table fvact. Delete all orphaned records?"));
        });
        checked.dialog.Button1Click();
        QCOMPARE(confirmed, expected);
        // The question and, after it, the closing message of the run.
        QCOMPARE(checked.messages.size(), 2);
        QCOMPARE(checked.messages[0].type, mtConfirmation);
        QVERIFY(checked.messages[0].text.startsWith(QStringLiteral("Orphaned records found")));
        // Answering no does not stop the run; the check counts as done either way.
        QVERIFY(!checked.dialog.checkNotCompleted());
    }
};

QTEST_MAIN(TestDbRebuild)
#include "tst_dbrebuild.moc"
