#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/, replays each target's seed corpus and the
# inputs of earlier findings, then fuzzes each target for a short fixed time. Exits non-zero on
# any crash or broken property and names each input that caused one.
#
#   TOBIRAKO_FUZZ_SECONDS  seconds of fuzzing per target (default 20; 0 replays only)
#   TOBIRAKO_FUZZ_TARGETS  the targets to run, e.g. "datafile settings" (default: all)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

build=build-fuzz
seconds="${TOBIRAKO_FUZZ_SECONDS:-20}"
jobs="${TOBIRAKO_JOBS:-2}"
read -r -a targets <<<"${TOBIRAKO_FUZZ_TARGETS:-datafile settings clipboard shiftjis conversions classlist}"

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

# Every target runs to the end even after another failed, so that one run shows every fault;
# the script fails at the end when any did.
failures=()

# The lines of a log that say what broke, on standard error.
show_fault() {
    grep -A 1 -E 'broken property|runtime error|ERROR: (Address|Leak)Sanitizer|SUMMARY: ' "$1" |
        head -n 8 >&2 || true
}

# Runs the fuzzer on each file once; names each file that fails.
replay() {
    local target=$1 what=$2
    shift 2
    local input log
    for input in "$@"; do
        log="$work/replay-$target.log"
        if ! "$build/fuzz/fuzz_$target" "$input" >"$log" 2>&1; then
            show_fault "$log"
            echo "fuzz_$target: the $what input $input fails (replay: $build/fuzz/fuzz_$target $input)" >&2
            failures+=("$target: $input")
        fi
    done
}

mkdir -p "$work"
for target in "${targets[@]}"; do
    seeds=(fuzz/corpus/"$target"/*)
    [ -e "${seeds[0]}" ] || { echo "fuzz_$target: no seed corpus in fuzz/corpus/$target" >&2; exit 1; }
    findings=()
    if [ -d "fuzz/findings/$target" ]; then
        findings=(fuzz/findings/"$target"/*)
        [ -e "${findings[0]}" ] || findings=()
    fi
    before=${#failures[@]}
    replay "$target" seed "${seeds[@]}"
    replay "$target" "earlier finding's" "${findings[@]}"
    if [ "${#failures[@]}" -eq "$before" ]; then
        echo "fuzz_$target: ${#seeds[@]} seeds and ${#findings[@]} earlier findings replayed cleanly"
    fi
done

for target in "${targets[@]}"; do
    [ "$seconds" -gt 0 ] || break
    mkdir -p "$work/$target"
    log="$work/fuzz-$target.log"
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$crashes/$target-" \
        "$work/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    if [ "$status" -ne 0 ]; then
        show_fault "$log"
        input=$(grep -o 'Test unit written to .*' "$log" | tail -n 1 | cut -d' ' -f5-)
        echo "fuzz_$target: failed after $runs executions (exit $status); the crashing input is ${input:-not saved, see $log}" >&2
        failures+=("$target: ${input:-$log}")
        continue
    fi
    echo "fuzz_$target: $runs executions in ${seconds}s, no crash"
done

if [ "${#failures[@]}" -gt 0 ]; then
    echo "fuzz: ${#failures[@]} failing inputs:" >&2
    printf '  %s\n' "${failures[@]}" >&2
    exit 1
fi
if [ "$seconds" -gt 0 ]; then
    echo "fuzz: every target replayed its inputs and fuzzed for ${seconds}s without a crash"
else
    echo "fuzz: replay only, every input passed"
fi
