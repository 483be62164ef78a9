// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's export without its window: selecting the rows, the
// Paradox tables in "data.zip", the container and its mailed form, the
// temporary folders.
#include "exportcontainer.h"
#include "exportfixture_film.h"
#include "fvexport.h"
#include "fvimport.h"
#include "qlcipher.h"
#include "qlcp1252.h"
#include "qldatetext.h"
#include "qlrowview.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

using namespace Korv;
using namespace exportfixture;

// Runs the export functions one stage at a time against the fixture's database. A range is cut
// from the configuration list, its records go into Paradox tables in a temporary folder, and the
// tables are packed into "quilexp.ql3". That file is then checked, unpacked, enciphered and
// deciphered again. The tests share the fixture's record ids and the globals that collect messages
// and registered folders, which are emptied before each test. A test that changes a database
// record puts it back, because the others read the same rows.
class TestFVExport : public QObject, protected exportfixture::TExportFixture
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip all the test functions, so none of them runs on a
    // half-built database.
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void init();
    void cutCombRange_data();
    void cutCombRange();
    void formatSize_data();
    void formatSize();
    void greetingName_data();
    void greetingName();
    void exportTables();
    void emptyDateRange();
    void valuesThatDoNotFit_data();
    void valuesThatDoNotFit();
    void oldestTestDate();
    void containerAndMailForm();
    void tempDirThatStays();
};

// Qt Test calls this before each test function and again before each data row. Without it, entries
// from an earlier test would add to the counts, such as the single registered folder that
// tempDirThatStays() expects.
void TestFVExport::init()
{
    g_messages.clear();
    g_registered.clear();
}

void TestFVExport::cutCombRange_data()
{
    QTest::addColumn<int>("id1");
    QTest::addColumn<int>("id2");
    // QFETCH needs exactly the type named here, so a change to the column type must be made in
    // both functions.
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("in order") << 2 << 3 << QList<int>{2, 3};
    // The order of the two ids does not matter: 3 and 2 cut the same piece as 2 and 3, and the
    // result keeps the order of the list.
    QTest::newRow("last before first") << 3 << 2 << QList<int>{2, 3};
    QTest::newRow("one configuration") << 4 << 4 << QList<int>{4};
    QTest::newRow("whole list") << 4 << 1 << QList<int>{1, 2, 3, 4};
    // An id that is not in the list drops out and the known end stands alone, so 3 and 99 give
    // only 3. With both unknown the result is empty.
    QTest::newRow("one id unknown") << 3 << 99 << QList<int>{3};
    QTest::newRow("both unknown") << 98 << 99 << QList<int>{};
}

void TestFVExport::cutCombRange()
{
    QFETCH(int, id1);
    QFETCH(int, id2);
    QFETCH(QList<int>, expected);
    const QVector<TFVExportItem> list{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
    QList<int> ids;
    for (const TFVExportItem &item : FVCutCombRange(list, id1, id2))
        ids.append(item.ID);
    QCOMPARE(ids, expected);
}

// The unit changes only above its limit, not at it: 1024 is still bytes, and 1048576 is still
// 1,024.00 kB. One byte more gives 1025 / 1024 = 1.0009..., shown as "1.00 kB". Megabytes take a
// thousands separator as well: 1234567890 / 1048576 = 1177.3757..., shown as "1,177.38 MB".
void TestFVExport::formatSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 B";
    QTest::newRow("1024") << qint64(1024) << "1024 B";
    QTest::newRow("1025") << qint64(1025) << "1.00 kB";
    QTest::newRow("1048576") << qint64(1048576) << "1,024.00 kB";
    QTest::newRow("1048577") << qint64(1048577) << "1.00 MB";
    QTest::newRow("large") << qint64(1234567890) << "1,177.38 MB";
}

void TestFVExport::formatSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(FVFormatExportSize(bytes), text);
}

void TestFVExport::greetingName_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("name");
    QTest::newRow("address") << "lab@klinik.example" << "klinik.example";
    QTest::newRow("two at-signs") << "a@b@c.example" << "c.example";
    QTest::newRow("no at-sign") << "mailhost" << "mailhost";
}

void TestFVExport::greetingName()
{
    QFETCH(QString, from);
    QFETCH(QString, name);
    QCOMPARE(FVSmtpGreetingName(from), name);
}

void TestFVExport::exportTables()
{
    QTemporaryDir dir;
    // The ends are passed last before first on purpose; the rows checked below must still come out
    // with B ahead of C.
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combC, m_combB);
    QCOMPARE(combs.size(), 2);
    const double from = QlTDateTime::fromDateTime(at(5, 17));   // time of day does not narrow the range
    const double to = QlTDateTime::fromDateTime(at(20, 6));
    const TFVExportStats stats = FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, from, to);

    const QString combFile = dir.filePath(QStringLiteral("expcomb.db"));
    const QString nomFile = dir.filePath(QStringLiteral("expnom.db"));
    const QString actFile = dir.filePath(QStringLiteral("expact.db"));
    const QString docFile = dir.filePath(QStringLiteral("expnomdo.db"));
    // Checked by name before any table is opened, so that a missing file is reported as such and
    // not as a failed read further down.
    for (const QString &name : FVExportFileNames())
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));

    // Configurations B and C, with every column of "fvcomb".
    QlPxTable combTable(combFile);
    const QVector<QlPxRecord> combRows = combTable.readAll();
    // QCOMPARE leaves the function when it fails, so the at(0) and at(1) calls below are reached
    // only with two rows present.
    QCOMPARE(combRows.size(), 2);
    QCOMPARE(stats.Combs, 2);
    const int name = combTable.fieldIndex(QStringLiteral("CName"));
    const int note = combTable.fieldIndex(QStringLiteral("CNote"));
    const int maker = combTable.fieldIndex(QStringLiteral("CManufacturer"));
    const int machine = combTable.fieldIndex(QStringLiteral("CMachine"));
    // A column that is not found has a negative index, which must not reach the at() calls that
    // follow.
    QVERIFY(name >= 0 && note >= 0 && maker >= 0 && machine >= 0);
    QCOMPARE(combTable.fields().size(), 21);
    QCOMPARE(combRows.at(0).at(name).toString(), QStringLiteral("B Thorax Ü"));
    QCOMPARE(combRows.at(1).at(name).toString(), QStringLiteral("C Hand"));
    // The line breaks have to survive as CR LF, the last one included, along with the letters
    // outside ASCII.
    QCOMPARE(combRows.at(0).at(note).toString(), QStringLiteral("Erste Zeile\r\nZweite Zeile mit ß\r\n"));
    QCOMPARE(combRows.at(0).at(combTable.fieldIndex(QStringLiteral("CCompar"))).toByteArray().size(), 44);

    // Widths: every text column an alpha column of 255, whatever its values
    // (one without any value included); notes are memos.
    QCOMPARE(combTable.fields().at(name).type, QlPxFieldType::Alpha);
    QCOMPARE(combTable.fields().at(name).size, 255);
    QCOMPARE(combTable.fields().at(maker).size, 255);
    QCOMPARE(combTable.fields().at(machine).size, 255);
    QCOMPARE(combTable.fields().at(note).type, QlPxFieldType::Memo);
    QCOMPARE(combTable.fields().at(combTable.fieldIndex(QStringLiteral("CDate"))).type, QlPxFieldType::Timestamp);

    // Reference values: B's of the range, C's, then B's older one that a
    // measurement of the range points to - once. The deleted one stays out.
    QlPxTable nomTable(nomFile);
    const QVector<QlPxRecord> nomRows = nomTable.readAll();
    const int nid = nomTable.fieldIndex(QStringLiteral("NID"));
    QList<int> nids;
    for (const QlPxRecord &r : nomRows)
        nids.append(r.at(nid).toInt());
    // Compared as a whole list, so the order of writing counts too, and a reference value written
    // twice or a deleted one would fail here.
    QCOMPARE(nids, (QList<int>{m_nomB, m_nomC, m_oldNom}));
    const int ndate = nomTable.fieldIndex(QStringLiteral("NDate"));
    QCOMPARE(nomRows.at(0).at(ndate).toDateTime(), at(10));
    QCOMPARE(nomRows.at(0).at(nomTable.fieldIndex(QStringLiteral("NNote"))).toString(),
             QStringLiteral("Packung neu, Emulsion geprüft\r\n"));

    // Measurements joined with their reference value's columns; the deleted
    // one, the one of the deleted reference value and the late one stay out.
    QlPxTable actTable(actFile);
    const QVector<QlPxRecord> actRows = actTable.readAll();
    QCOMPARE(actRows.size(), 4);
    QCOMPARE(stats.Acts, 4);
    QVERIFY(actTable.fieldIndex(QStringLiteral("AID")) == 0);
    // The joined table starts with the measurement's own columns, AID first, and the reference
    // value's columns follow them. An index comparison is enough to show that, without fixing each
    // position.
    QVERIFY(actTable.fieldIndex(QStringLiteral("NEmulsion")) > actTable.fieldIndex(QStringLiteral("Amarks")));
    const int afknid = actTable.fieldIndex(QStringLiteral("AFkNID"));
    const int joinedNid = actTable.fieldIndex(QStringLiteral("NID"));
    // Both sides of the join are in the row, so a measurement paired with the wrong reference
    // value shows up as two different ids.
    for (const QlPxRecord &r : actRows)
        QCOMPARE(r.at(afknid).toInt(), r.at(joinedNid).toInt());
    // The comparison includes the hour: the time of day is ignored when the range is applied, but
    // it is kept in the exported value.
    QCOMPARE(actRows.at(0).at(actTable.fieldIndex(QStringLiteral("ADate"))).toDateTime(), at(10, 8));

    // Documentation of the exported reference values.
    QCOMPARE(readTable(docFile).size(), 2);
    QCOMPARE(stats.Docs, 2);
}

void TestFVExport::oldestTestDate()
{
    // Where a first export starts: the oldest live reference value or
    // measurement of the configurations chosen; deleted ones do not count.
    const auto oldest = [this](int32_t first, int32_t last) {
        return FVOldestTestDate(QlDatabase::AliasName,
                                FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), first, last));
    };
    QCOMPARE(oldest(m_combB, m_combC), QlTDateTime::fromDateTime(at(1)));
    QCOMPARE(oldest(m_combC, m_combC), QlTDateTime::fromDateTime(at(20)));
    // With no live record to take a date from, the result is -1.0, which a caller has to tell
    // apart from a real date.
    QCOMPARE(oldest(m_combA, m_combA), -1.0);
    QCOMPARE(oldest(m_combD, m_combD), -1.0);
}

void TestFVExport::emptyDateRange()
{
    QTemporaryDir dir;
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combA, m_combA);
    // The same value serves as first and last day. No record of this configuration lies on it, yet
    // the configuration itself is exported, since the date range does not apply to "fvcomb".
    const double day = QlTDateTime::fromDate(QDate(2020, 1, 1));
    const TFVExportStats stats = FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, day, day);
    QCOMPARE(stats.Combs, 1);
    QCOMPARE(stats.Noms + stats.Acts + stats.Docs, 0);
    // Empty tables, still with their columns - of the widths their values
    // have in any other export.
    QCOMPARE(readTable(dir.filePath(QStringLiteral("expact.db"))).size(), 0);
    // Opens the table afresh for each question. value() returns a default field for an index out
    // of range, so a missing column fails the comparison and does not stop the program.
    auto field = [&](const char *table, const QString &name) {
        QlPxTable px(dir.filePath(QLatin1String(table)));
        const QlPxField f = px.fields().value(px.fieldIndex(name));
        return QPair<QlPxFieldType, int>(f.type, f.size);
    };
    // There are no rows to measure here, so these widths cannot come from the data; they have to
    // be fixed for each column.
    QCOMPARE(field("expact.db", QStringLiteral("ASteps")), qMakePair(QlPxFieldType::Bytes, 44));
    QCOMPARE(field("expact.db", QStringLiteral("NEmulsion")), qMakePair(QlPxFieldType::Alpha, 255));
    QCOMPARE(field("expnom.db", QStringLiteral("NTarget")), qMakePair(QlPxFieldType::Bytes, 24));
    QCOMPARE(field("expnom.db", QStringLiteral("NFSteps")), qMakePair(QlPxFieldType::Bytes, 48));
    QVERIFY(fieldIndex(dir.filePath(QStringLiteral("expnomdo.db")), QStringLiteral("NdFkAID")) >= 0);

    // An export without records still has to make a valid container. It is written into the same
    // folder as the tables, and the returned size must be the length of the finished file.
    const qint64 size = FVBuildContainer(dir.path(), {QStringLiteral("A Mammo")}, day, day);
    QFile file(dir.filePath(QStringLiteral("quilexp.ql3")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(qint64(bytes.size()), size);
    QCOMPARE(QlCheckExportContainer(bytes), TQlExportCheck::Valid);
}

void TestFVExport::valuesThatDoNotFit_data()
{
    QTest::addColumn<QString>("combName");   // the configuration exported
    QTest::addColumn<QString>("table");      // where the value is changed, for that configuration
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("written");
    // 11 characters and 290 more make 301, which is 46 over the column's 255. The message quotes
    // the first 60 followed by an ellipsis, while the table receives the first 255.
    const QString maker = QStringLiteral("Hersteller ") + QString(290, QLatin1Char('m'));
    // Each named with its record: the configuration, and the date of a
    // reference value or the date and number of a measurement.
    QTest::newRow("text longer than its column")
        << QStringLiteral("D Knie") << QStringLiteral("fvcomb") << QStringLiteral("CManufacturer") << maker
        << QStringLiteral("D Knie \u2013 CManufacturer: \"%1\u2026\"").arg(maker.left(60))
        << QStringLiteral("expcomb.db") << maker.left(255);
    // Ł and ź have no place in Windows-1252 but ó does, so only the first and last letters turn
    // into "?". The message still shows the text as it was entered.
    QTest::newRow("characters outside Windows-1252")
        << QStringLiteral("D Knie") << QStringLiteral("fvcomb") << QStringLiteral("CFilmType")
        << QStringLiteral("Łódź") << QStringLiteral("D Knie \u2013 CFilmType: \"Łódź\"") << QStringLiteral("expcomb.db")
        << QStringLiteral("?ód?");
    QTest::newRow("reference value")
        << QStringLiteral("C Hand") << QStringLiteral("fvnom") << QStringLiteral("NEmulsion") << QStringLiteral("Łódź")
        << QStringLiteral("C Hand, %1 \u2013 NEmulsion: \"Łódź\"").arg(QlDayText(QlTDateTime::fromDateTime(at(20))))
        << QStringLiteral("expnom.db") << QStringLiteral("?ód?");
    QTest::newRow("measurement")
        << QStringLiteral("C Hand") << QStringLiteral("fvact") << QStringLiteral("ANote") << QStringLiteral("Łódź")
        << QStringLiteral("C Hand, %1 #1 \u2013 ANote: \"Łódź\"").arg(QlDayText(QlTDateTime::fromDateTime(at(20))))
        << QStringLiteral("expact.db") << QStringLiteral("?ód?");
}

// A value that does not fit is named before anything is written; declined,
// nothing is; written all the same, it is cut to its column, its other
// characters as "?".
void TestFVExport::valuesThatDoNotFit()
{
    QFETCH(QString, combName);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, named);
    QFETCH(QString, file);
    QFETCH(QString, written);
    // The data rows use only these two configurations, so a row for another one would need a
    // further case here.
    const int32_t comb = combName == QLatin1String("C Hand") ? m_combC : m_combD;
    // Each of the three tables refers to the configuration through a column of its own. A further
    // table in the data needs its key added here, since any other name falls through to AFkCID.
    const QString key = table == QLatin1String("fvcomb") ? QStringLiteral("CID")
                        : table == QLatin1String("fvnom") ? QStringLiteral("NFkCID")
                                                          : QStringLiteral("AFkCID");
    // The configuration's one row of the table, changed and put back after.
    QlQuery read(QlDatabase::AliasName);
    // Column and table names cannot be bound as parameters, so they are put into the text; the id
    // is bound.
    read.setSql(QStringLiteral("select %1 from %2 where %3=:comb:").arg(column, table, key));
    read.setParam(QStringLiteral("comb"), comb);
    QVariant old;
    // The count of rows read must be exactly 1. The update below uses the same condition, so with
    // more rows it would change them all and a single old value could not restore them.
    QCOMPARE(read.forEachRow([&](const QlRowView &row) { old = row.value(0); }), 1);
    QlQuery change(QlDatabase::AliasName);
    change.setSql(QStringLiteral("update %1 set %2=:value: where %3=:comb:").arg(table, column, key));
    change.setParam(QStringLiteral("comb"), comb);
    change.setParam(QStringLiteral("value"), value);
    QCOMPARE(change.execSql(), 1);
    // Runs on every way out, including the early return of a failed check, so the next data row
    // finds the old value. It uses "change" and "old" by reference, and both are declared earlier
    // and so outlive it.
    const auto restore = qScopeGuard([&] {
        change.setParam(QStringLiteral("value"), old);
        change.execSql();
    });

    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), comb, comb);
    // Each answer gets an empty folder of its own, so files left by one pass cannot influence the
    // other.
    for (const bool goOn : {false, true}) {
        QTemporaryDir dir;
        QString asked;
        bool declined = false;
        try {
            // The range from 0 to 2030 takes in the changed record whatever its date. The function
            // at the end is asked about the misfits: false ends the export with TQlExportDeclined,
            // true lets it go on.
            FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, 0, QlTDateTime::fromDate(QDate(2030, 1, 1)),
                                {}, [&](const TQlExportMisfits &misfits) {
                                    asked = misfits.Describe();
                                    return goOn;
                                });
        } catch (const TQlExportDeclined &) {
            declined = true;
        }
        // An exact comparison, so a second value reported alongside the changed one would fail as
        // well.
        QCOMPARE(asked, named);
        QCOMPARE(declined, !goOn);
        if (!goOn) {
            QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
            continue;
        }
        QlPxTable *px = nullptr;
        const QVector<QlPxRecord> rows = readTable(dir.filePath(file), &px);
        // readTable() hands over the opened table together with its rows, and the caller has to
        // delete it. It is taken into ownership before the next check, which may leave the
        // function.
        std::unique_ptr<QlPxTable> owned(px);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().at(px->fieldIndex(column)).toString(), written);
    }
}

void TestFVExport::containerAndMailForm()
{
    QTemporaryDir dir;
    const QVector<TFVExportItem> combs = FVCutCombRange(FVCombList(QlDatabase::AliasName, m_group), m_combB, m_combC);
    const double from = QlTDateTime::fromDateTime(at(5, 17));
    const double to = QlTDateTime::fromDateTime(at(20, 6));
    FVWriteExportTables(QlDatabase::AliasName, dir.path(), combs, from, to);
    // Starts below zero so that a first report at position 0 is accepted.
    qint64 last = -1;
    qint64 total = 0;
    const qint64 size = FVBuildContainer(dir.path(), {QStringLiteral("B Thorax Ü"), QStringLiteral("C Hand")}, from, to,
                                         [&](qint64 position, qint64 maximum) {
                                             // Progress may stand still but not go back. A failure
                                             // here returns only from the lambda: the test is
                                             // marked as failed while the container is still built
                                             // to its end.
                                             QVERIFY(position >= last);
                                             last = position;
                                             total = maximum;
                                         });
    // Stays 0 if no progress was ever reported. The next check requires the last report to reach
    // the maximum.
    QVERIFY(total > 0);
    QCOMPARE(last, total);

    QFile file(dir.filePath(QStringLiteral("quilexp.ql3")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray container = file.readAll();
    QCOMPARE(qint64(container.size()), size);
    QCOMPARE(QlCheckExportContainer(container), TQlExportCheck::Valid);
    TQlExportHeader header;
    QVERIFY(QlParseExportHeader(container, header));
    QCOMPARE(header.ModuleID, quint32(1));
    QCOMPARE(header.FormatNumber, quint32(4));
    // The info chunk first: names and the pickers' values as they stand.
    TQlExportChunkHeader chunk;
    // The first chunk starts directly behind the file header. Its content follows after one chunk
    // header and is chunk.Size bytes long.
    QVERIFY(QlParseChunkHeader(container, QlExport::HeaderSize, chunk));
    QCOMPARE(chunk.Type, quint32(QlExport::ChunkInfo));
    TQlExportInfo info;
    QVERIFY(QlParseInfoChunk(QByteArrayView(container).sliced(QlExport::HeaderSize + QlExport::ChunkHeaderSize, chunk.Size),
                           info));
    QCOMPARE(info.Names, (QStringList{QStringLiteral("B Thorax Ü"), QStringLiteral("C Hand")}));
    // The container keeps 17:00 and 06:00 as they were passed, although the tables were selected
    // by whole days.
    QCOMPARE(info.FromDate, from);
    QCOMPARE(info.ToDate, to);

    // The one file chunk carries "data.zip" with the seven files.
    QTemporaryDir unpacked;
    FVExtractContainer(file.fileName(), unpacked.path());
    QStringList files = QDir(unpacked.path()).entryList(QDir::Files);
    // Both lists are sorted because the order of the names plays no part, only that none is
    // missing or extra.
    files.sort();
    QStringList expected = FVExportFileNames();
    expected.sort();
    QCOMPARE(files, expected);

    // The mailed form: as long, bytes at offsets 0, 32, 64 ... unchanged,
    // and deciphered the same bytes again.
    const QString mailed = dir.filePath(QStringLiteral("quilexp.qc3"));
    QlCryptExportFile(file.fileName(), mailed);
    QFile mailFile(mailed);
    QVERIFY(mailFile.open(QIODevice::ReadOnly));
    const QByteArray cipher = mailFile.readAll();
    QCOMPARE(cipher.size(), container.size());
    QVERIFY(cipher != container);
    // Steps through the first byte of each block of 32, the last block included even when it is
    // shorter.
    for (qsizetype k = 0; k < cipher.size(); k += 32)
        QCOMPARE(cipher.at(k), container.at(k));
    QCOMPARE(QlMailCipher(cipher), container);
}

void TestFVExport::tempDirThatStays()
{
    const QString dir = FVMakeTempDir();
    QVERIFY(QFileInfo(dir).fileName().startsWith(QStringLiteral("QL3")));
    const QString file = QDir(dir).filePath(QStringLiteral("locked"));
    QFile f(file);
    // Opened only to create an empty file, and closed before its flags are changed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // An immutable file keeps its folder, even for the superuser.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    int flags = 0;
    // The present flags are read first so that the others are kept. The bit is added only if that
    // read succeeded, and the same variable serves later to take it off.
    const bool locked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0
                        && (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    // Setting the flag needs support from the file system and a privilege the test may not have.
    // QSKIP leaves the function, so the descriptor and the folder are dealt with before it.
    if (!locked) {
        ::close(fd);
        FVRemoveTempDir(dir);
        QSKIP("The file system does not allow immutable files here.");
    }
    // The result is only stored here. A failing QVERIFY would return at once and leave behind a
    // file that cannot be deleted until its flag is cleared.
    const bool removed = FVRemoveTempDir(dir);
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    QVERIFY(!removed);
    // The folder that could not be removed is registered once, under its full path. The second
    // attempt succeeds and must not add another entry.
    QCOMPARE(g_registered, QStringList{dir});
    QVERIFY(FVRemoveTempDir(dir));
    QVERIFY(!QFileInfo::exists(dir));
    QCOMPARE(g_registered.size(), 1);
}
// Starts with a QCoreApplication, so no display is needed. The .moc file is included below because
// the class with Q_OBJECT stands in a .cpp file.
QTEST_GUILESS_MAIN(TestFVExport)
#include "tst_fvexport.moc"
