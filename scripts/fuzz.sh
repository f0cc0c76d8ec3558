#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/, replays each target's seed corpus and the
# inputs of earlier findings, then fuzzes each target for a short fixed time. Exits non-zero on
# the first crash or broken property and names the input that caused it.
#
#   TOBIRAKO_FUZZ_SECONDS  seconds of fuzzing per target (default 20; 0 replays only)
#   TOBIRAKO_FUZZ_TARGETS  the targets to run, e.g. "datafile settings" (default: all)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

build=build-fuzz
seconds="${TOBIRAKO_FUZZ_SECONDS:-20}"
jobs="${TOBIRAKO_JOBS:-2}"
read -r -a targets <<<"${TOBIRAKO_FUZZ_TARGETS:-datafile settings clipboard shiftjis conversions}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DTOBIRAKO_FUZZ=ON >/dev/null
fi
cmake --build "$build" --parallel "$jobs" --target fuzzers -- --no-print-directory >/dev/null

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if command -v llvm-symbolizer >/dev/null 2>&1; then
    export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi

# The corpus that fuzzing grows lives in the build folder; the repository keeps only the seeds.
work="$build/work"
crashes="$build/crashes"
mkdir -p "$crashes"

# Runs the fuzzer on files once each; on a failure says which one and stops the script.
replay() {
    local target=$1 what=$2
    shift 2
    [ $# -gt 0 ] || return 0
    local log="$build/work/replay-$target.log"
    mkdir -p "$build/work"
    if ! "$build/fuzz/fuzz_$target" "$@" >"$log" 2>&1; then
        cat "$log" >&2
        local failed
        failed=$(grep -o '^Running: .*' "$log" | tail -n 1 | cut -d' ' -f2-)
        echo "fuzz_$target: the $what input $failed fails (log above)" >&2
        exit 1
    fi
}

for target in "${targets[@]}"; do
    seeds=(fuzz/corpus/"$target"/*)
    [ -e "${seeds[0]}" ] || { echo "fuzz_$target: no seed corpus in fuzz/corpus/$target" >&2; exit 1; }
    replay "$target" seed "${seeds[@]}"
    findings=()
    if [ -d "fuzz/findings/$target" ]; then
        findings=(fuzz/findings/"$target"/*)
        [ -e "${findings[0]}" ] || findings=()
    fi
    replay "$target" "earlier finding's" "${findings[@]}"
    echo "fuzz_$target: ${#seeds[@]} seeds and ${#findings[@]} earlier findings replayed cleanly"
done

[ "$seconds" -gt 0 ] || { echo "fuzz: replay only, every input passed"; exit 0; }

for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    log="$work/fuzz-$target.log"
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$crashes/$target-" \
        "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log" >&2
        input=$(grep -o 'Test unit written to .*' "$log" | tail -n 1 | cut -d' ' -f5-)
        echo "fuzz_$target: failed (exit $status); the crashing input is ${input:-not saved, see $log}" >&2
        exit 1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz_$target: $runs executions in ${seconds}s, no crash"
done
echo "fuzz: every target replayed its corpus and fuzzed for ${seconds}s without a crash"
