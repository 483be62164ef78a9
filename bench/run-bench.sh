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

# How instructions are counted: the processor's counter where the kernel
# offers it (perf_event_open), else one run of every step under callgrind.
if perf stat -x, -e instructions:u true 2>&1 >/dev/null | grep -q '^[0-9]'; then
  counter=perf
elif command -v valgrind >/dev/null; then
  counter=callgrind
else
  counter=none
fi

# The program itself on a copy of the database, offscreen, from its start
# until its main window is up (--quit-when-started closes it then): the CPU
# time (user and system) and the peak memory, median of the runs; the
# instructions of one more start, counted as the steps' are.
startup_goal=100000000
startup() {
  local db=$1 tmp i instr=-1
  tmp=$(mktemp -d)
  # The folders as the program makes its own: its user's alone. One that
  # others may read is named in the error log at every start, which is not
  # the start measured here.
  (umask 077 && mkdir -p "$tmp/data/quillane3" "$tmp/config")
  cp "$db" "$tmp/data/quillane3/quil3.sqlite"
  local -a env=(XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp")
  case $counter in
    perf)
      instr=$(env "${env[@]}" perf stat -x, -e instructions:u -o "$tmp/perf" \
                "$bin/Quillane3" --quit-when-started >/dev/null 2>&1; awk -F, '/instructions/ { print $1 }' "$tmp/perf")
      ;;
    callgrind)
      env "${env[@]}" valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.out" \
        "$bin/Quillane3" --quit-when-started >/dev/null 2>&1
      instr=$(awk '/^totals:/ { t = $2 } /^summary:/ { s = $2 } END { print (t != "") ? t : s }' "$tmp/cg.out")
      ;;
  esac
  for ((i = 0; i < runs; i++)); do
    env "${env[@]}" /usr/bin/time -o "$tmp/time" -f '%U %S %M' "$bin/Quillane3" --quit-when-started >/dev/null 2>&1
    cat "$tmp/time"
  done | awk '{ printf "%.4f %d\n", ($1 + $2) * 1000, $3 }' | sort -n | awk -v n="$runs" -v instr="${instr:--1}" -v goal="$startup_goal" '
    { cpu[NR] = $1; if ($2 > mem) mem = $2 }
    END {
      med = (n % 2) ? cpu[(n + 1) / 2] : (cpu[n / 2] + cpu[n / 2 + 1]) / 2
      verdict = (instr < 0) ? "instructions not counted" : sprintf("%s (%.1f M)", (instr < goal) ? "met" : "NOT met", instr / 1e6)
      printf "program start-up until the main window is up\t%.4f\t0\t%.1f\tno SQLite side; goal under %d M instructions: %s\t%s\t-1\t0\t0\t0\t0\n",
             med, mem / 1024, goal / 1000000, verdict, instr
    }'
  rm -rf "$tmp"
}

# The timing programs on one database: every step `runs` times for CPU time,
# memory and rows; under callgrind (when the processor's counter is not
# there) once more, one run per step, for the instructions.
steps() {
  local db=$1 cg=${2:-}
  local -a prefix=() opts=(--runs "$runs")
  if [[ -n $cg ]]; then
    prefix=(env QL_BENCH_CALLGRIND_OUT="$cg/cg" valgrind --tool=callgrind --instr-atstart=no
            --callgrind-out-file="$cg/cg.%p" --dump-line=no)
    opts=(--runs 1)
  fi
  "${prefix[@]}" "$bin/ql_filmbench" run --db "$db" "${opts[@]}"
  "${prefix[@]}" "$bin/ql_phantombench" run --db "$db" "${opts[@]}"
  "${prefix[@]}" "$bin/ql_dinbench" run --db "$db" "${opts[@]}"
  "${prefix[@]}" "$bin/ql_checkbench" --db "$db" "${opts[@]}"
}

# The DIN round trip of one group of 20 units over 20 years, a daily table
# of more than 65,535 rows: exported and imported as a user moves it, on a
# database of its own generated once, whatever YEARS says. Timed once, its
# lines are shown with every age.
large_din() {
  local db=$build/bench-data/quil3-din-20units-20y.sqlite
  if [[ ! -f $results/large-din.tsv ]]; then
    if [[ ! -f $db || $bin/ql_dinbench -nt $db ]]; then
      echo "Generating the DIN database of one group of 20 units over 20 years ..." >&2
      rm -f "$db.tmp" "$db.tmp-wal" "$db.tmp-shm"
      "$bin/ql_dinbench" generate --out "$db.tmp" --years 20 --groups 1 --units 20 2> >(grep -v XDG_RUNTIME_DIR >&2)
      mv "$db.tmp" "$db"
    fi
    "$bin/ql_dinbench" run --db "$db" --runs "$runs" --steps exchange --label "DIN 20 units, 20 y" \
      > "$results/large-din.tsv"
  fi
  cat "$results/large-din.tsv"
}

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for years in $years_list; do
  db=$(database "$years")
  {
    steps "$db"
    large_din
    startup "$db"
  } 2> >(grep -v XDG_RUNTIME_DIR >&2) > "$results/$years.tsv"
  if [[ $counter == callgrind ]]; then
    echo "Counting instructions under callgrind ($years years) ..." >&2
    mkdir -p "$results/cg"
    steps "$db" "$results/cg" 2> >(grep -v -e XDG_RUNTIME_DIR -e '^==[0-9]*==' >&2) > "$results/$years.cg.tsv"
    rm -rf "$results/cg"
    # The instructions of the callgrind run into the lines of the timed one,
    # line by line: both ran the same steps in the same order.
    awk -F'\t' -v OFS='\t' '
      FNR == NR { name[FNR] = $1; pi[FNR] = $6; ri[FNR] = $7; n = FNR; next }
      {
        if (FNR <= n && $6 < 0) {
          a = name[FNR]; b = $1
          gsub(/[0-9]+/, "", a); gsub(/[0-9]+/, "", b)
          if (a != b) { print "bench: the callgrind run has other steps: " name[FNR] " / " $1 > "/dev/stderr"; exit 1 }
          $6 = pi[FNR]; $7 = ri[FNR]
        }
        print
      }' "$results/$years.cg.tsv" "$results/$years.tsv" > "$results/$years.merged"
    mv "$results/$years.merged" "$results/$years.tsv"
  fi
done

case $counter in
  perf) counted="instructions retired in user space, from the processor's counter (perf_event_open), median of the runs" ;;
  callgrind) counted="the kernel offers no hardware counter here (perf_event_open: not supported); instructions are counted under callgrind, one run per step" ;;
  *) counted="instructions NOT counted: no hardware counter and no valgrind" ;;
esac

set -- $years_list
# A ratio is the program's figure over SQLite's; the 3x goal is judged on
# instructions, which the load of a shared machine does not move. Rows: what
# SQLite handed out to each side and what each side wrote, per step.
common='
  function ratio(p, r) { return (r > 0 && p >= 0) ? sprintf("%.1fx", p / r) : "-" }
  function mi(x) { return (x < 0) ? "-" : sprintf("%.2f", x / 1e6) }
  function num(x) { return (x == int(x)) ? sprintf("%d", x) : sprintf("%.1f", x) }
  function rows(p, r, side) { return (p == r || !side) ? num(p) : num(p) "/" num(r) }
  function sqlite(ms, instr) { return ms > 0 || instr >= 0 }
  function over(p, r) { return r > 0 && p >= 0 && p / r > 3.0 }
'
if (($# == 1)); then
  awk -F'\t' -v years="$1" -v runs="$runs" -v counted="$counted" -v counter="$counter" "$common"'
    BEGIN {
      printf "Benchmark on a generated database of %s years (median of %s runs; CPU times in ms, instructions in millions)\n", years, runs
      printf "Instructions: %s.\n\n", counted
      printf "| %-66s | %10s | %10s | %6s | %9s | %9s | %6s | %15s | %15s | %7s | %s\n", "step", "program ms", "SQLite ms", "CPU", "prog Mi", "SQLite Mi", "instr", "rows read", "rows written", "peak MB", "what SQLite does"
    }
    {
      sq = ($3 > 0) ? sprintf("%.3f", $3) : "-"
      side = sqlite($3, $7)
      printf "| %-66s | %10.3f | %10s | %6s | %9s | %9s | %6s | %15s | %15s | %7.1f | %s\n", $1, $2, sq, ratio($2, $3), mi($6), mi($7), ratio($6, $7), rows($8, $9, side), rows($10, $11, side), $4, (side || $5 != "") ? $5 : "no SQLite side: the drawing of what the line above read"
      if (over($6, $7)) bad = bad "\n  " $1 " (" ratio($6, $7) ")"
    }
    END { printf "\nInstruction ratios over 3x: %s\n", (counter == "none") ? "not judged: instructions not counted" : (bad == "") ? "none" : bad }' "$results/$1.tsv"
else
  # The steps in the order of the first age; a step's name loses the row
  # count that differs from age to age.
  files=()
  for years in "$@"; do files+=("$results/$years.tsv"); done
  awk -F'\t' -v ages="$*" -v runs="$runs" -v counted="$counted" -v counter="$counter" "$common"'
    BEGIN { n = split(ages, age, " ") }
    FNR == 1 { f++ }
    {
      name = $1
      gsub(/, [0-9]+ rows\)/, ")", name)
      gsub(/ \([0-9]+ tests\)/, "", name)
      gsub(/ [0-9]+ pages\)/, " pages)", name)
      gsub(/PDF of [0-9]+ pages/, "PDF", name)
      side = sqlite($3, $7)
      if (f == 1) { order[FNR] = name; lines = FNR; what[name] = (side || $5 != "") ? $5 : "no SQLite side: the drawing of what the line above read" }
      prog[name, f] = $2; raw[name, f] = $3; mem[name, f] = $4
      pi[name, f] = $6; ri[name, f] = $7
      same[name, f] = !side ? "-" : ($8 == $9 && $10 == $11) ? "=" : "differ"
      if (over($6, $7)) bad = bad "\n  " name " at " age[f] " years (" ratio($6, $7) ")"
    }
    END {
      printf "Benchmark on generated databases of %s years (median of %s runs; CPU times in ms; ratios program/SQLite of CPU time and of instructions; rows: both sides read and wrote the same rows)\n", ages, runs
      printf "Instructions: %s.\n\n", counted
      printf "| %-60s |", "step"
      for (i = 1; i <= n; i++) printf " %6s y ms | CPU   | instr | rows   | MB    |", age[i]
      printf " what SQLite does\n"
      for (l = 1; l <= lines; l++) {
        name = order[l]
        printf "| %-60s |", name
        for (i = 1; i <= n; i++)
          printf " %11.3f | %5s | %5s | %-6s | %5.1f |", prog[name, i], ratio(prog[name, i], raw[name, i]), (ri[name, i] >= 0 || pi[name, i] < 0) ? ratio(pi[name, i], ri[name, i]) : sprintf("%.0fM", pi[name, i] / 1e6), same[name, i], mem[name, i]
        printf " %s\n", what[name]
      }
      printf "\nInstruction ratios over 3x: %s\n", (counter == "none") ? "not judged: instructions not counted" : (bad == "") ? "none" : bad
    }' "${files[@]}"
fi
