#!/usr/bin/env bash
# Runs the monkey test of the main window for SEEDS consecutive seeds (from FIRST, default 1)
# with ACTIONS actions each, one process per seed, and lists the seeds that failed.
# usage: scripts/monkey.sh [SEEDS] [ACTIONS] [FIRST]   (MQ_TEST_BUILD picks the build folder)
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MQ_TEST_BUILD:-$root/build-test}"
seeds="${1:-20}"
actions="${2:-2000}"
first="${3:-1}"
exe="$build/tests/test_monkey"
[ -x "$exe" ] || { echo "build $exe first (scripts/test.sh)" >&2; exit 2; }
logs="$(mktemp -d /tmp/monkey.XXXXXX)"
failed=()
for ((seed = first; seed < first + seeds; ++seed)); do
    if QT_QPA_PLATFORM=offscreen MQ_MONKEY_SEED=$seed MQ_MONKEY_ACTIONS=$actions "$exe" \
        >"$logs/seed-$seed.log" 2>&1; then
        echo "seed $seed: passed ($(grep -o '[0-9]* actions, [0-9]* dialogs, [0-9]* message boxes' "$logs/seed-$seed.log"))"
    else
        echo "seed $seed: FAILED, see $logs/seed-$seed.log"
        failed+=("$seed")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed seeds: ${failed[*]}"
    exit 1
fi
echo "all $seeds seeds passed ($actions actions each)"
rm -rf "$logs"
