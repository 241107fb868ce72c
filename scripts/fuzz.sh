#!/usr/bin/env bash
# Fuzzes one reader, or all of them side by side: scripts/fuzz.sh TARGET|all SECONDS.
# Builds the libFuzzer targets with clang, ASan and UBSan in build-fuzz/ (MQ_FUZZ_BUILD), writes
# the seeds (fuzz/mkseeds), then runs each target for SECONDS on its corpus, its seeds and its
# regression inputs with a 2 s limit per input and 512 MB of memory. Fails on any crash,
# sanitizer report, leak, timeout or memory limit; the input that failed is left in
# build-fuzz/fuzz-artifacts/. With "all", MQ_FUZZ_PARALLEL targets run at a time (default: the
# number of cores, at most all targets). Extra arguments go to libFuzzer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
    echo "usage: scripts/fuzz.sh TARGET|all SECONDS [libFuzzer options]" >&2
    exit 2
fi
target="$1"
seconds="$2"
shift 2
targets=(design paste stream profile bmp templates metafile picture barcode labelsize)
if [ "$target" = all ]; then
    run=("${targets[@]}")
else
    found=""
    for t in "${targets[@]}"; do [ "$t" = "$target" ] && found=1; done
    if [ -z "$found" ]; then
        echo "unknown target $target; targets: ${targets[*]}" >&2
        exit 2
    fi
    run=("$target")
fi

"$root/scripts/deps.sh"
cxx="$(command -v clang++-14 || command -v clang++)"
build="${MQ_FUZZ_BUILD:-$root/build-fuzz}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="$cxx" -DMQ_FUZZ=ON >/dev/null
cmake --build "$build" --target mkseeds "${run[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# A smaller quarantine than ASan's 256 MB keeps the 512 MB limit about the readers' own memory.
export ASAN_OPTIONS="quarantine_size_mb=64:detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
# Seeds of this run only, so runs of other targets side by side keep theirs.
seeds="$(mktemp -d "$build/fuzz-seeds.XXXXXX")"
trap 'rm -rf "$seeds"' EXIT
"$build/fuzz/mkseeds" "$build" "$root" "$seeds" >/dev/null
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"

# One target: corpus (grows between runs), seeds, regressions; the final stats end its log.
fuzz_one() {
    local t="$1"
    shift
    local log="$build/fuzz-logs/$t.log"
    local dirs=("$build/fuzz-corpus/$t" "$seeds/$t")
    mkdir -p "$build/fuzz-corpus/$t"
    [ -d "$root/fuzz/regressions/$t" ] && dirs+=("$root/fuzz/regressions/$t")
    local rc=0
    timeout $((seconds + 120)) nice "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=2 \
        -rss_limit_mb=512 -malloc_limit_mb=512 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$t-" "$@" "${dirs[@]}" >"$log" 2>&1 || rc=$?
    local done_line runs
    done_line="$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)"
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    if [ "$rc" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|==[a-z]+== (defect|exception|unknown)' "$log"; then
        echo "FAIL $t (exit $rc): see $log"
        grep -E 'ERROR:|runtime error:|==[a-z]+== |SUMMARY:|Test unit written' "$log" | head -8
        return 1
    fi
    echo "ok   $t: ${runs:-?} executions in ${seconds} s, ${done_line#*DONE   }"
}

parallel="${MQ_FUZZ_PARALLEL:-$(nproc)}"
[ "$parallel" -gt ${#run[@]} ] && parallel=${#run[@]}
failed=0
pids=()
for t in "${run[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
    fuzz_one "$t" "$@" &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
done
exit $failed
