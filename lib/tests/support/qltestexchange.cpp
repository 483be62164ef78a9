// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestexchange.h"

#include "qldatabase.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "qlworktable.h"
#include "qlzip.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QtEndian>

// Sets up and inspects the data of exchange tests. TQlTestDatabases switches the program's
// "QuilDB" database between files in one temporary home, and the row helpers then read whichever
// file is current as text that can be compared. The container helpers work on bytes read from an
// exported file and change only that copy in memory, so the file itself stays usable for further
// cases. Times are turned into day numbers, the time of day being the fraction: 18:00 is 1080 /
// 1440 = 0.75.
double QlDayNumber(int y, int m, int d, int h, int min)
{
    return QlTDateTime::fromDate(QDate(y, m, d)) + (h * 60 + min) / 1440.0;
}

QString QlSqlDayNumber(int y, int m, int d, int h, int min)
{
    // 17 significant digits are enough for a double to be read back as exactly the same value.
    return QString::number(QlDayNumber(y, m, d, h, min), 'g', 17);
}

QStringList QlRows(const QString &sql, const QStringList &skip)
{
    QStringList lines;
    QSqlQuery q(QlDatabase::connection(QStringLiteral("QuilDB")));
    if (!q.exec(sql))
        return {QStringLiteral("failed: ") + sql};
    while (q.next()) {
        QString line;
        for (int i = 0; i < q.record().count(); ++i) {
            if (skip.contains(q.record().fieldName(i), Qt::CaseInsensitive))
                continue;
            // Bytes go out as hex, so binary columns compare exactly and cannot bring a line break
            // or "|" into the line.
            const QVariant v = q.value(i);
            line += (v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString())
                    + QLatin1Char('|');
        }
        lines << line;
    }
    return lines;
}

QString QlTableSnapshot(const QStringList &tables)
{
    QString all;
    for (const QString &table : tables)
        all += QlRows(QStringLiteral("select * from %1 order by 1").arg(table)).join(QLatin1Char('\n'))
               + QLatin1Char('\n');
    return all;
}

void TQlTestDatabases::use(const QString &file)
{
    QlDatabase::setDatabaseFile(m_home.filePath(file));
}

void TQlTestDatabases::fresh(const QString &prefix, bool copyOfSource)
{
    // The counter runs on over all prefixes, so names never repeat within one object: "a" and then
    // "b" give a-1.sqlite and b-2.sqlite. QFile::copy needs this, since it refuses to overwrite an
    // existing file.
    const QString file = QStringLiteral("%1-%2.sqlite").arg(prefix).arg(++m_count);
    if (copyOfSource) {
        // The source's last writes may still be in its write-ahead log.
        useSource();
        // The connection is asked for after useSource(), so that the checkpoint runs on the source
        // and not on the database in use before. If a check here fails, the function returns early
        // and the source stays the current database.
        QSqlQuery checkpoint(QlDatabase::connection(QStringLiteral("QuilDB")));
        QVERIFY(checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        QVERIFY(QFile::copy(m_home.filePath(m_source), m_home.filePath(file)));
    }
    use(file);
}

QStringList QlExportColumn(const QString &file, const QString &column)
{
    auto table = TQlWorkTable::Load(file);
    QStringList values;
    for (int r = 0; r < table->recordCount(); ++r)
        values.append(table->ValueAt(r, column).toString());
    return values;
}

TQlExportHeader QlCheckContainerFile(const QString &path)
{
    TQlExportHeader header;
    const QByteArray data = QlReadFile(path);
    // The check macros leave with a plain return, which a function with a result cannot do; the
    // lambda takes that return. After a failed check the caller still gets a header, so the test
    // itself goes on.
    [&] {
        QCOMPARE(QlCheckExportContainer(data), TQlExportCheck::Valid);
        QVERIFY(QlParseExportHeader(data, header));
    }();
    return header;
}

QByteArray QlContainerOf(const QString &path, quint32 module, quint32 format)
{
    QByteArray data = QlReadFile(path);
    if (data.size() < QlExport::HeaderSize)
        return data;
    // Both numbers are overwritten in place, little-endian, at bytes 4 and 32 of the header; the
    // rest of the container is unchanged. A file shorter than a header comes back as it was.
    qToLittleEndian<quint32>(module, data.data() + 4);
    qToLittleEndian<quint32>(format, data.data() + 32);
    return data;
}

QByteArray QlDamagedContainer(const QString &path, const QString &damage)
{
    QByteArray data = QlReadFile(path);
    if (data.size() < QlExport::HeaderSize + QlExport::ChunkHeaderSize)
        return data;
    if (damage == QLatin1String("cut")) {
        data.chop(40);
    } else if (damage == QLatin1String("magic")) {
        // XOR with a value other than zero changes the byte whatever it held, so the damage cannot
        // miss.
        data[QlExport::HeaderSize] = char(data[QlExport::HeaderSize] ^ 0x55);
    } else if (damage == QLatin1String("ql2")) {
        data[0] = char(data[0] ^ 0x11);
    } else if (damage.startsWith(QLatin1String("format "))) {
        // "format " is seven characters long, so "format 12" writes 12 into the same field that
        // QlContainerOf sets.
        qToLittleEndian<quint32>(damage.mid(7).toUInt(), data.data() + 32);
    } else if (damage == QLatin1String("header")) {
        data = data.left(QlExport::HeaderSize);
    } else if (damage == QLatin1String("entries") || damage == QLatin1String("zeros")) {
        // The real header and info chunk, then an archive no export makes.
        TQlExportChunkHeader info;
        if (!QlParseChunkHeader(data, QlExport::HeaderSize, info))
            return data;
        // Cuts behind the first chunk: the file header, the chunk's own header and its info.Size
        // bytes of content stay.
        data = data.left(QlExport::HeaderSize + QlExport::ChunkHeaderSize + info.Size);
        QTemporaryDir work;
        QStringList files;
        for (int i = 0; i < (damage == QLatin1String("entries") ? 1001 : 1); ++i) {
            files << work.filePath(QStringLiteral("t%1.db").arg(i));
            // The file object ends with each pass, which flushes and closes the file before
            // QlPackZip reads it.
            QFile f(files.last());
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write(damage == QLatin1String("zeros") ? QByteArray(8 * 1024 * 1024, '\0') : QByteArray::number(i));
        }
        const QString zip = work.filePath(QStringLiteral("data.zip"));
        QlPackZip(zip, files);
        // The archive is read into data here, before the temporary directory goes out of scope and
        // deletes it.
        data += QlBuildFileChunk(QStringLiteral("data.zip"), QlReadFile(zip));
    } else {   // the archive's central directory at the end of the file
        // Overwrites 50 bytes and leaves the last 10 alone; the length of the file does not
        // change.
        for (qsizetype i = data.size() - 60; i < data.size() - 10; ++i)
            data[i] = char(0xA5);
    }
    return data;
}
