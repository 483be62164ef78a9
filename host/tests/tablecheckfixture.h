// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLECHECKFIXTURE_H
#define QL_TABLECHECKFIXTURE_H

#include "tablecheck.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QTest>
#include <QStringList>
#include <QVector>

// Everything a table check run reports and asks, and what it is answered:
// for the tests of the check on SQLite and on Paradox tables.
struct TRbldRecorder
{
    QVector<TRbldProgress> reports;
    QVector<TRbldTableProgress> tableReports;
    QStringList questions;
    QStringList boxes;
    QStringList directoryRequests;
    QVector<QStringList> passwordKeys;
    bool answer = false;            // to every question
    int abortAfter = -1;            // answer RbldAbort to the n-th database report
    QString backupDir;              // empty: no backup copy given
    TRbldPasswordAnswer password;   // skipped unless a test sets it
    // How messages() compares table names (Paradox file names know no case).
    Qt::CaseSensitivity tableNameCase = Qt::CaseSensitive;

    TRbldCallbacks callbacks()
    {
        TRbldCallbacks cb;
        cb.databaseProgress = [this](const TRbldProgress &p) {
            reports << p;
            return abortAfter >= 0 && reports.size() > abortAfter ? RbldAbort : RbldContinue;
        };
        cb.tableProgress = [this](const TRbldTableProgress &p) {
            tableReports << p;
            return RbldContinue;
        };
        cb.confirm = [this](const QString &question) {
            questions << question;
            return answer;
        };
        cb.askBackupDirectory = [this](const QString &table) {
            directoryRequests << table;
            return backupDir;
        };
        cb.showMessage = [this](const QString &text) { boxes << text; };
        cb.askPassword = [this](const QString &, const QStringList &keys, quint32) {
            passwordKeys << keys;
            return password;
        };
        return cb;
    }

    // The messages reported of table, of every table when it is empty.
    QVector<TRbldProgress> messages(const QString &table = QString()) const
    {
        QVector<TRbldProgress> out;
        for (const TRbldProgress &p : reports) {
            if (p.state == rsMessage && (table.isEmpty() || p.tableName.compare(table, tableNameCase) == 0))
                out << p;
        }
        return out;
    }

    QList<int> codes(const QString &table) const
    {
        QList<int> out;
        for (const TRbldProgress &p : messages(table))
            out << p.errorCode;
        return out;
    }

    // Every message, one a line, for a failing check to show.
    QString dump() const
    {
        QStringList lines;
        for (const TRbldProgress &p : messages())
            lines << QStringLiteral("%1 [%2] %3: %4").arg(p.tableName).arg(p.phase).arg(p.errorCode).arg(p.message);
        return lines.join(u'\n');
    }
};

// Writes 2000 bytes of garbage (the same every time) into page `page`
// (counted from 1) of a closed SQLite file, 100 bytes into the page.
inline void WriteGarbageOverPage(const QString &file, int page, int pageSize)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray garbage(2000, '\0');
    QRandomGenerator random(4711);
    for (char &c : garbage)
        c = char(random.bounded(256));
    QVERIFY(f.seek(qint64(page - 1) * pageSize + 100));
    QCOMPARE(f.write(garbage), qint64(garbage.size()));
}

#endif
