#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with CTest.
# MQ_SANITIZE=1 builds and runs the tests with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ -n "${MQ_SANITIZE:-}" ]; then
    build="${MQ_TEST_BUILD:-$root/build-asan}"
    extra=(-DMQ_SANITIZE=ON)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build="${MQ_TEST_BUILD:-$root/build-test}"
    extra=()
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMQ_WERROR=$werror "${extra[@]}" >/dev/null
cmake --build "$build"
cd "$build"
# The printing tests print through a private CUPS server with a cups-pdf queue when this runs as
# root with CUPS installed; otherwise that test reports itself skipped.
if [ "$(id -u)" -eq 0 ] && command -v cupsd >/dev/null && [ -x /usr/lib/cups/backend/cups-pdf ]; then
    cups_dir="$(mktemp -d /tmp/mqcups.XXXXXX)"
    trap '"$root/scripts/cups-test.sh" stop "$cups_dir"' EXIT
    "$root/scripts/cups-test.sh" start "$cups_dir" >"$cups_dir/env"
    while IFS= read -r line; do export "$line"; done <"$cups_dir/env"
else
    echo "CUPS end-to-end test skipped: needs root, cups and printer-driver-cups-pdf"
fi
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 300
