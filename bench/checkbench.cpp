// SPDX-License-Identifier: LicenseRef-Proprietary
// The database check on a copy of a generated database, against SQLite's own
// integrity check of the same file.
//
//   ql_checkbench --db FILE [--runs 3]

#include "benchcommon.h"

#include "qldatabase.h"
#include "tablecheck.h"

using namespace QlBench;

namespace {

int run(const QStringList &args)
{
    const RunCopy copy(args, QStringLiteral("check.sqlite"));
    TTableCheck engine;
    // The check as the user starts it, without packing: verification,
    // counters and the orphan rules of every table.
    const Measure check = measure(copy.runs(), {}, [&] {
        engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, TRbldCallbacks{});
    });
    // SQLite's side runs the statements of the check (the integrity check
    // of each table, the reading of every row, the orphan rules), recorded
    // from one more run of it.
    const QStringList statements = recordStatements([&] {
        engine.Run(QStringLiteral("Quil3"), true, rmRebuildErrors, false, TRbldCallbacks{});
    });
    QlDatabase::closeAll();
    RawDb raw(copy.dbFile());
    const Measure replay = measure(copy.runs(), {}, [&] { replayStatements(raw, statements); });
    report(QStringLiteral("database check"), check, replay,
           QStringLiteral("the check's own %1 statements, prepared and run through the C API")
               .arg(statements.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return benchMain(argc, argv, {"ql_checkbench --db FILE [--runs N]", {}, run});
}
