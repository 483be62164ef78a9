#!/usr/bin/env bash
# Runs the benchmark on a generated database and prints one table.
#   bench/run-bench.sh [BUILD_DIR]
# YEARS (10) sets the database's age, RUNS (5) the runs per step (median).
# Several ages (YEARS="5 10 20") run one after the other and print one table
# with the ratios of every age side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
years_list=${YEARS:-10}
runs=${RUNS:-5}
bin=$build/bin
export QL_DATA_DIR=$PWD/data
export QT_QPA_PLATFORM=offscreen
mkdir -p "$build/bench-data"

# A database of `years` years, generated once; again only when a generator is
# newer than the database.
database() {
  local years=$1 db=$build/bench-data/quil3-$1y.sqlite
  if [[ ! -f $db || $bin/ql_filmbench -nt $db || $bin/ql_phantombench -nt $db || $bin/ql_dinbench -nt $db ]]; then
    echo "Generating a database of $years years ..." >&2
    rm -f "$db.tmp" "$db.tmp-wal" "$db.tmp-shm"
    "$bin/ql_filmbench" generate --out "$db.tmp" --years "$years" --groups 2 --configs 10 2> >(grep -v XDG_RUNTIME_DIR >&2)
    "$bin/ql_phantombench" generate --out "$db.tmp" --years "$years" --groups 2 --units 10 2> >(grep -v XDG_RUNTIME_DIR >&2)
    "$bin/ql_dinbench" generate --out "$db.tmp" --years "$years" --groups 2 --units 10 2> >(grep -v XDG_RUNTIME_DIR >&2)
    mv "$db.tmp" "$db"
  fi
  echo "$db"
}

# The program itself on a copy of the database, offscreen, from its start
# until its main window is up (--quit-when-started closes it then): the CPU
# time (user and system) and the peak memory, median of the runs.
startup() {
  local db=$1 tmp i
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
      printf "program start-up until the main window is up (CPU time)\t%.4f\t0\t%.1f\tnone (exempt)\n", med, mem / 1024
    }'
  rm -rf "$tmp"
}

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for years in $years_list; do
  db=$(database "$years")
  {
    "$bin/ql_filmbench" run --db "$db" --runs "$runs"
    "$bin/ql_phantombench" run --db "$db" --runs "$runs"
    "$bin/ql_dinbench" run --db "$db" --runs "$runs"
    "$bin/ql_checkbench" --db "$db" --runs "$runs"
    startup "$db"
  } 2> >(grep -v XDG_RUNTIME_DIR >&2) > "$results/$years.tsv"
done

set -- $years_list
if (($# == 1)); then
  awk -F'\t' -v years="$1" -v runs="$runs" '
    BEGIN {
      printf "Benchmark on a generated database of %s years (median of %s runs; CPU times in ms)\n\n", years, runs
      printf "| %-66s | %10s | %10s | %7s | %8s | %s\n", "step", "program", "SQLite", "ratio", "peak MB", "what SQLite does"
      printf "|%s|%s|%s|%s|%s|%s\n", "--------------------------------------------------------------------", "------------", "------------", "---------", "----------", "------------------"
    }
    {
      ratio = ($3 > 0) ? sprintf("%.1fx", $2 / $3) : "-"
      rawms = ($3 > 0) ? sprintf("%.3f", $3) : "-"
      printf "| %-66s | %10.3f | %10s | %7s | %8.1f | %s\n", $1, $2, rawms, ratio, $4, $5
    }' "$results/$1.tsv"
else
  # The steps in the order of the first age; a step's name loses the row
  # count that differs from age to age.
  files=()
  for years in "$@"; do files+=("$results/$years.tsv"); done
  awk -F'\t' -v ages="$*" -v runs="$runs" '
    BEGIN { n = split(ages, age, " ") }
    FNR == 1 { f++ }
    {
      name = $1
      gsub(/, [0-9]+ rows\)/, ")", name)
      gsub(/ [0-9]+ pages\)/, " pages)", name)
      gsub(/PDF of [0-9]+ pages/, "PDF", name)
      if (f == 1) { order[FNR] = name; lines = FNR; what[name] = $5 }
      prog[name, f] = $2; raw[name, f] = $3; mem[name, f] = $4
    }
    END {
      printf "Benchmark on generated databases of %s years (median of %s runs; CPU times in ms, ratio program/SQLite)\n\n", ages, runs
      printf "| %-60s |", "step"
      for (i = 1; i <= n; i++) printf " %6s y ms | ratio | MB    |", age[i]
      printf " what SQLite does\n"
      for (l = 1; l <= lines; l++) {
        name = order[l]
        printf "| %-60s |", name
        for (i = 1; i <= n; i++) {
          ratio = (raw[name, i] > 0) ? sprintf("%.1fx", prog[name, i] / raw[name, i]) : "-"
          printf " %11.3f | %5s | %5.1f |", prog[name, i], ratio, mem[name, i]
        }
        printf " %s\n", what[name]
      }
    }' "${files[@]}"
fi
