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

# The program itself on a copy of the database, offscreen, from its start
# until its main window is up (--quit-when-started closes it then): the CPU
# time (user and system) and the peak memory, median of the runs.
startup() {
  local tmp i
  tmp=$(mktemp -d)
  mkdir -p "$tmp/data/quillane3" "$tmp/config"
  cp "$db" "$tmp/data/quillane3/quil3.sqlite"
  for ((i = 0; i < runs; i++)); do
    XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config XDG_RUNTIME_DIR=$tmp \
      /usr/bin/time -o "$tmp/time" -f '%U %S %M' "$bin/Quillane3" --quit-when-started >/dev/null 2>&1
    cat "$tmp/time"
  done | awk '{ printf "%.4f %d\n", ($1 + $2) * 1000, $3 }' | sort -n | awk -v n="$runs" '
    { cpu[NR] = $1; if ($2 > mem) mem = $2 }
    END {
      med = (n % 2) ? cpu[(n + 1) / 2] : (cpu[n / 2] + cpu[n / 2 + 1]) / 2
      printf "program start-up until the main window is up (CPU time)\t%.4f\t0\t%.1f\n", med, mem / 1024
    }'
  rm -rf "$tmp"
}

{
  "$bin/ql_filmbench" run --db "$db" --runs "$runs"
  "$bin/ql_phantombench" run --db "$db" --runs "$runs"
  "$bin/ql_checkbench" --db "$db" --runs "$runs"
  startup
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
