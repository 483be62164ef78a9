// SPDX-License-Identifier: LicenseRef-Proprietary
// The database check on a copy of a generated database, against SQLite's own
// integrity check of the same file.
//
//   ql_checkbench --db FILE [--runs 3]

#include "benchcommon.h"

#include "qldatabase.h"
#include "tablecheck.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace QlBench;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = argValue(args, QStringLiteral("--db"), QString());
    const int runs = argValue(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt();
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", work.filePath(QStringLiteral("data")).toUtf8());
    const QString file = work.filePath(QStringLiteral("check.sqlite"));
    if (!QFile::copy(source, file)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 2;
    }
    try {
        QlDatabase::setDatabaseFile(file);
        QlDatabase::connection(QStringLiteral("Quil3"));
        TTableCheck engine;
        // The check as the user starts it, without packing: verification,
        // counters and the orphan rules of every table.
        const Measure check = measure(runs, {}, [&] {
            engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, TRbldCallbacks{});
        });
        QlDatabase::closeAll();
        RawDb raw(file);
        const Measure integrity = measure(runs, {}, [&] { raw.readAll(QStringLiteral("PRAGMA integrity_check")); });
        report(QStringLiteral("database check"), check, integrity);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
