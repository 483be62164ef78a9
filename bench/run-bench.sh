#!/usr/bin/env bash
# Runs the benchmark on a generated database and prints one table.
#   bench/run-bench.sh [BUILD_DIR]
# YEARS (10) sets the database's age, RUNS (5) the runs per step (median).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
years=${YEARS:-10}
runs=${RUNS:-5}
bin=$build/bin
export QL_DATA_DIR=$PWD/data
export QT_QPA_PLATFORM=offscreen
db=$build/bench-data/quil3-${years}y.sqlite
mkdir -p "$build/bench-data"

# Generated once; again only when a generator is newer than the database.
if [[ ! -f $db || $bin/ql_filmbench -nt $db || $bin/ql_phantombench -nt $db ]]; then
  echo "Generating a database of $years years ..." >&2
  rm -f "$db.tmp" "$db.tmp-wal" "$db.tmp-shm"
  "$bin/ql_filmbench" generate --out "$db.tmp" --years "$years" --groups 2 --configs 10 2> >(grep -v XDG_RUNTIME_DIR >&2)
  "$bin/ql_phantombench" generate --out "$db.tmp" --years "$years" --groups 2 --units 10 2> >(grep -v XDG_RUNTIME_DIR >&2)
  mv "$db.tmp" "$db"
fi

{
  "$bin/ql_filmbench" run --db "$db" --runs "$runs"
  "$bin/ql_phantombench" run --db "$db" --runs "$runs"
  "$bin/ql_checkbench" --db "$db" --runs "$runs"
} 2> >(grep -v XDG_RUNTIME_DIR >&2) | awk -F'\t' -v years="$years" -v runs="$runs" '
  BEGIN {
    printf "Benchmark on a generated database of %s years (median of %s runs; times in ms)\n\n", years, runs
    printf "| %-66s | %10s | %10s | %7s | %8s |\n", "step", "program", "SQLite", "ratio", "peak MB"
    printf "|%s|%s|%s|%s|%s|\n", "--------------------------------------------------------------------", "------------", "------------", "---------", "----------"
  }
  {
    ratio = ($3 > 0) ? sprintf("%.1fx", $2 / $3) : "-"
    rawms = ($3 > 0) ? sprintf("%.3f", $3) : "-"
    printf "| %-66s | %10.3f | %10s | %7s | %8.1f |\n", $1, $2, rawms, ratio, $4
  }'
