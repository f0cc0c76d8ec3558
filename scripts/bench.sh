#!/usr/bin/env bash
# Builds the benchmarks in release mode in build-release/ (apart from the tests' build/), runs
# every one of bench/ and prints one table of their figures against their goals.
#
#   bash scripts/bench.sh [runs]
#
# With runs above 1 every benchmark runs that many times and the table gives the range of each
# ratio: figures on a shared machine move with its load.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
runs=${1:-1}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: bash scripts/bench.sh [runs]" >&2
    exit 2
fi

source scripts/packages.sh

build=build-release
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
benchmarks=()
for source in bench/bench_*.cpp; do
    benchmarks+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --parallel "$(nproc)" --target "${benchmarks[@]}" -- --no-print-directory \
    >/dev/null

# The roulette and the board's opening need a real window that is shown and painted, on a screen
# of a real size; the others run offscreen.
run_one() {
    local name=$1
    if [ "$name" = bench_roulette ] || [ "$name" = bench_board ]; then
        if ! command -v xvfb-run >/dev/null; then
            return 1
        fi
        xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/$name"
    else
        QT_QPA_PLATFORM=offscreen "$build/bench/$name"
    fi
}

figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
for ((run = 1; run <= runs; run++)); do
    for name in "${benchmarks[@]}"; do
        echo "== $name (run $run of $runs)" >&2
        if ! output=$(run_one "$name" 2>/dev/null); then
            echo "   $name did not finish" >&2
        fi
        if grep -q -P '^figure\t' <<<"$output"; then
            grep -P '^figure\t' <<<"$output" | sed "s/^figure\t/$name\t/" >>"$figures"
        else
            printf '%s\t(no figure)\t-\t-\t\t-1\t-\n' "$name" >>"$figures"
        fi
        grep -v -P '^figure\t' <<<"$output" | sed 's/^/   /' >&2 || true
    done
done

# One row per figure: the times or sizes of the last run, the range of the ratio over all runs.
echo
awk -F'\t' -v runs="$runs" '
    {
        key = $1 "\t" $2
        if (!(key in seen)) { order[++count] = key; seen[key] = 1; low[key] = ""; high[key] = "" }
        measured[key] = $3; baseline[key] = $4; unit[key] = $5; goal[key] = $7
        if ($6 >= 0) {
            if (low[key] == "" || $6 < low[key]) low[key] = $6
            if (high[key] == "" || $6 > high[key]) high[key] = $6
            if ($6 <= $7) met[key]++
        }
    }
    END {
        format = "%-16s %-36s %12s %12s %-13s %-8s %s\n"
        printf format, "benchmark", "figure", "measured", "baseline", "ratio", "goal", "met"
        for (i = 1; i <= count; i++) {
            key = order[i]
            split(key, part, "\t")
            if (low[key] == "") {
                ratio = "not measured"
            } else if (low[key] == high[key]) {
                ratio = sprintf("%.2fx", low[key])
            } else {
                ratio = sprintf("%.2f-%.2fx", low[key], high[key])
            }
            printf format, part[1], part[2], measured[key] " " unit[key],
                baseline[key] " " unit[key], ratio, "<= " goal[key] "x",
                (met[key] + 0) "/" runs
        }
    }' "$figures"
