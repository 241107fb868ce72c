#!/usr/bin/env bash
# Side by side in one run: marquetel-print and the peer's batch renderer (Debian package glabels)
# on the same job: Avery 5160, per label a rectangle outline, an ellipse, a text line and a serial
# number "No. 1000", "No. 1001", ... Our design comes from bench/bench_mkjob; the peer's job files
# and its run script from PEER_DIR. Prints a table of medians with the ratio ours/peer.
#
# usage: bench/compare-peer.sh [RUNS]     (default 3 runs of every job)
#   SHEETS="1 100 1000"   sheet counts
#   MERGE_MAX=100         the peer's merge job runs up to this many sheets only (it grows with
#                         the cube of the sheet count: about an hour at 1000 sheets)
#   PEER_DIR=...          the peer's job folder (default ../shared/bench/peer beside the repository)
#   BUILD=...             our Release build folder (default build-rel)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-3}
sheets_list=${SHEETS:-"1 100 1000"}
merge_max=${MERGE_MAX:-100}
peer=${PEER_DIR:-$root/../shared/bench/peer}
build=${BUILD:-$root/build-rel}
[ -x "$peer/run.sh" ] || { echo "compare-peer: no peer job folder at $peer (set PEER_DIR)" >&2; exit 2; }

# What the benchmark needs besides our own build dependencies.
missing=()
command -v glabels-3-batch >/dev/null || missing+=(glabels)
[ -x /usr/bin/time ] || missing+=(time)
command -v pdfinfo >/dev/null || missing+=(poppler-utils)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null \
        || { "${sudo[@]}" apt-get update >/dev/null && "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
fi
"$root/scripts/deps.sh" >&2

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target marquetel-print bench_mkjob >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_mkjob" "$work/job.mq"

# One run of ours, one line in run.sh's format.
ours() {
    local sheets=$1 pdf=$work/ours.pdf
    rm -f "$pdf"
    (cd "$work" && QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/time.txt" \
        "$build/marquetel-print" "$work/job.mq" --pdf "$pdf" --labels $((sheets * 30)) \
        --nudge 0,0,0,0 --quiet 2>"$work/stderr.txt") \
        || { echo "marquetel-print failed:" >&2; cat "$work/stderr.txt" >&2; exit 1; }
    awk -v sheets="$sheets" -v bytes="$(stat -c %s "$pdf")" \
        -v pages="$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')" '
      /User time \(seconds\)/   { user = $NF }
      /System time \(seconds\)/ { sys = $NF }
      /Maximum resident set size/ { rss = $NF }
      /Elapsed \(wall clock\)/ {
          n = split($NF, t, ":"); wall = 0
          for (i = 1; i <= n; i++) wall = wall * 60 + t[i]
      }
      END { printf "sheets=%d wall_s=%.2f cpu_s=%.2f maxrss_kb=%d pdf_bytes=%d pages=%d\n",
                   sheets, wall, user + sys, rss, bytes, pages }' "$work/time.txt"
}

results=$work/results.txt
for rep in $(seq "$runs"); do
    for sheets in $sheets_list; do
        echo "run $rep/$runs, $sheets sheets" >&2
        echo "tool=ours mode=- rep=$rep $(ours "$sheets")" >>"$results"
        echo "tool=peer mode=static rep=$rep $("$peer/run.sh" "$sheets" static)" >>"$results"
        if [ "$sheets" -le "$merge_max" ]; then
            echo "tool=peer mode=merge rep=$rep $("$peer/run.sh" "$sheets" merge)" >>"$results"
        fi
    done
done

python3 - "$results" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    kv = dict(p.split("=", 1) for p in line.split() if "=" in p)
    runs.setdefault((kv["tool"], kv["mode"], int(kv["sheets"])), []).append(kv)
def med(key, field):
    return statistics.median(float(r[field]) for r in runs[key])
print("| sheets | peer job | runs | wall s ours / peer | ratio | max RSS MB ours / peer | ratio "
      "| PDF KB ours / peer | ratio | pages ours / peer |")
print("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|")
for sheets in sorted({k[2] for k in runs}):
    ours = ("ours", "-", sheets)
    for mode in ("static", "merge"):
        peer = ("peer", mode, sheets)
        if peer not in runs:
            continue
        w = (med(ours, "wall_s"), med(peer, "wall_s"))
        m = (med(ours, "maxrss_kb") / 1024, med(peer, "maxrss_kb") / 1024)
        b = (med(ours, "pdf_bytes") / 1024, med(peer, "pdf_bytes") / 1024)
        p = (med(ours, "pages"), med(peer, "pages"))
        ratio = lambda v: f"{v[0] / v[1]:.3f}" if v[1] else "-"
        print(f"| {sheets} | {mode} | {len(runs[ours])}/{len(runs[peer])} | {w[0]:.2f} / {w[1]:.2f} "
              f"| {ratio(w)} | {m[0]:.1f} / {m[1]:.1f} | {ratio(m)} | {b[0]:.0f} / {b[1]:.0f} "
              f"| {ratio(b)} | {p[0]:.0f} / {p[1]:.0f} |")
PY
