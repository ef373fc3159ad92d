#!/usr/bin/env bash
# Instructions per analysis frame over instructions per raw transform of the same size, counted
# by callgrind: a measure that a loaded machine does not disturb, to compare changes with. Not the
# goals' measure (instructions are not time: a copy by `rep movsb` counts one per byte, and cache
# misses count nothing), which analysis_bench gives.
# Runs only when valgrind is installed; usage: bench/instruction_ratios.sh [build folder, default build]
set -euo pipefail

build="${1:-build}"
bench="$build/bench/analysis_bench"

if ! command -v valgrind > /dev/null; then
    echo "valgrind is not installed: nothing to count"
    exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inclusive instructions of the function marked "*" in callgrind_annotate's caller tree, and the
# calls of it from the line above.
inclusive() { grep -E "^ *[0-9,]+ \([ 0-9.]+%\)  \*  .*$1" "$work/tree" | head -1 | awk '{ gsub (",", "", $1); print $1 }'; }
calls() { grep -B1 -E "^ *[0-9,]+ \([ 0-9.]+%\)  \*  .*$1" "$work/tree" | head -1 | sed -E 's/.*\(([0-9,]+)x\).*/\1/; s/,//g'; }

for mode in Classic Enhanced; do
    for size in 256 1024 2048 8192; do
        valgrind --tool=callgrind --callgrind-out-file="$work/out" "$bench" --benchmark_filter="$mode frame/$size/" > /dev/null 2>&1
        callgrind_annotate --inclusive=yes --tree=caller "$work/out" > "$work/tree" 2> /dev/null
        raw=$(inclusive 'FFTWImpl::performRealOnlyForwardTransform')
        transforms=$(calls 'FFTWImpl::performRealOnlyForwardTransform')
        frames=$(calls 'FFTProcessor::makeFrame')
        ana=$(inclusive 'FFTProcessor::run\(\)')
        awk -v m="$mode" -v s="$size" -v a="$ana" -v f="$frames" -v r="$raw" -v t="$transforms" \
            'BEGIN { printf "  %-8s %5d: %9.0f instructions per frame, %9.0f per raw transform, ratio %.3f\n", m, s, a / f, r / t, (a / f) / (r / t) }'
    done
done
