// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTEXCHANGE_H
#define QL_QLTESTEXCHANGE_H

#include "exportcontainer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the exchange tests of every module set up and read alike: the
// databases of a test (its source and fresh ones beside it), the rows of
// tables as text, the columns of an export table, and containers made
// damaged or of another module or format on purpose.

// The day number (TDateTime) of a date and time, and as an SQL literal that
// keeps every digit.
double QlDayNumber(int y, int m, int d, int h = 0, int min = 0);
QString QlSqlDayNumber(int y, int m, int d, int h = 0, int min = 0);

// The rows of sql on the program's database as text, one line per row, the
// values separated by "|" (bytes in hex), without the columns named in skip
// (the keys, which an import gives anew); one line "failed: <sql>" when it
// does not run.
QStringList QlRows(const QString &sql, const QStringList &skip = {});
// Every row of the tables, ordered by their first column, as text: to see
// that nothing changed.
QString QlTableSnapshot(const QStringList &tables);

// The database files of a test in its temporary home: the source the test
// fills first and fresh ones beside it, each a file of its own (the
// database layer keeps its connection while the file name stays the same).
class TQlTestDatabases
{
public:
    explicit TQlTestDatabases(const QTemporaryDir &home, const QString &source = QStringLiteral("source.sqlite"))
        : m_home(home), m_source(source)
    {
    }
    // The program's database from now on: the file of that name in the home.
    void use(const QString &file);
    void useSource() { use(m_source); }
    // A new empty database, or a copy of the source as it is now; a failed
    // check when the copy cannot be made.
    void fresh(const QString &prefix, bool copyOfSource = false);

private:
    const QTemporaryDir &m_home;
    QString m_source;
    int m_count = 0;
};

// The values of one column of an export table, row by row, as text.
QStringList QlExportColumn(const QString &file, const QString &column);
// Reads the container file, checks that it is whole (a failed check when
// not) and answers its header.
TQlExportHeader QlCheckContainerFile(const QString &path);

// The container file's bytes with the header naming another module and
// format number.
QByteArray QlContainerOf(const QString &path, quint32 module, quint32 format);
// The container file's bytes damaged on purpose: "cut" (the end cut off),
// "magic" (the first chunk's magic), "ql2" (the older generation's
// signature), "format N" (format number N), "header" (the header alone),
// "entries" or "zeros" (the real header and info chunk, then an archive of
// 1,001 entries, or of zeros packed a thousand to one), anything else: the
// archive's central directory at the end of the file overwritten.
QByteArray QlDamagedContainer(const QString &path, const QString &damage);

#endif
