#!/usr/bin/env bash
# The serial Code 128 job next to the text-only one: 1000 sheets of the default stock to PDF
# through marquetel-print, median wall and CPU time of RUNS runs, peak memory and PDF size.
# usage: bench/bench-barcode.sh [SHEETS] [RUNS]     (default 1000 sheets, 3 runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MQ_BENCH_BUILD:-$root/build-rel}"
sheets=${1:-1000}
runs=${2:-3}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target marquetel-print bench_mkjob >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_mkjob" "$work/text.mq"
"$build/bench/bench_mkjob" --barcode "$work/barcode.mq"

one() {
    local job=$1 pdf=$work/$1.pdf
    rm -f "$pdf"
    (cd "$work" && QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/time.txt" \
        "$build/marquetel-print" "$work/$job.mq" --pdf "$pdf" --labels $((sheets * 30)) \
        --nudge 0,0,0,0 --quiet 2>"$work/stderr.txt") \
        || { echo "marquetel-print failed:" >&2; cat "$work/stderr.txt" >&2; exit 1; }
    awk -v bytes="$(stat -c %s "$pdf")" -v pages="$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" '
      /User time \(seconds\)/   { user = $NF }
      /System time \(seconds\)/ { sys = $NF }
      /Maximum resident set size/ { rss = $NF }
      /Elapsed \(wall clock\)/ {
          n = split($NF, t, ":"); wall = 0
          for (i = 1; i <= n; i++) wall = wall * 60 + t[i]
      }
      END { printf "%.2f %.2f %d %d %d\n", wall, user + sys, rss, bytes, pages }' "$work/time.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf "%-8s %6s %8s %7s %9s %9s %6s\n" job sheets wall_s cpu_s maxrss_MB pdf_KB pages
for job in text barcode; do
    : >"$work/$job.runs"
    for _ in $(seq "$runs"); do one "$job" >>"$work/$job.runs"; done
    wall=$(cut -d' ' -f1 "$work/$job.runs" | median)
    cpu=$(cut -d' ' -f2 "$work/$job.runs" | median)
    read -r _ _ rss bytes pages <"$work/$job.runs"
    printf "%-8s %6d %8s %7s %9.1f %9d %6d\n" "$job" "$sheets" "$wall" "$cpu" \
        "$(echo "$rss / 1024" | bc -l)" $((bytes / 1024)) "$pages"
done
