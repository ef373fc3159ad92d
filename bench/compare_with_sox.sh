#!/usr/bin/env bash
# Times the offline pipeline (bench/OfflineSpectrogram.cpp) against sox's spectrogram effect at
# the same settings: 60 s of 48 kHz mono, FFT 2048 (1025 rows), hop 512 (5625 columns), Hann.
# Runs only when sox is installed; usage: bench/compare_with_sox.sh [build folder, default build]
set -euo pipefail

build="${1:-build}"
renderer="$build/bench/offline_spectrogram"

if ! command -v sox > /dev/null; then
    echo "sox is not installed: nothing to compare"
    exit 0
fi

if [ ! -x "$renderer" ]; then
    echo "$renderer is missing: build the benchmarks first" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A sweep, a steady tone and a little noise, so that neither program meets silence.
sox -q -n -r 48000 -b 16 -c 1 "$work/input.wav" synth 60 sine 200-8000 sine 1000 whitenoise remix - gain -6

best_of_three() {
    local best=""
    for _ in 1 2 3; do
        local start end elapsed
        start=$(date +%s.%N)
        "$@" > /dev/null
        end=$(date +%s.%N)
        elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        if [ -z "$best" ] || awk -v e="$elapsed" -v b="$best" 'BEGIN { exit !(e < b) }'; then best=$elapsed; fi
    done
    echo "$best"
}

sox_time=$(best_of_three sox "$work/input.wav" -n spectrogram -x 5625 -y 1025 -w Hann -r -o "$work/sox.png")
ours_png=$(best_of_three "$renderer" "$work/input.wav" "$work/ours.png" 2048 512 0)
ours_one=$(best_of_three "$renderer" "$work/input.wav" - 2048 512 0 1)
ours=$(best_of_three "$renderer" "$work/input.wav" - 2048 512 0)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf 'sox spectrogram (PNG included):          %.3f s\n' "$sox_time"
printf 'offline pipeline, one segment:           %.3f s  (%sx faster than sox)\n' "$ours_one" "$(ratio "$sox_time" "$ours_one")"
printf 'offline pipeline, parallel segments:     %.3f s  (%sx faster than sox, goal >= 5)\n' "$ours" "$(ratio "$sox_time" "$ours")"
printf 'offline pipeline with JUCE PNG encoding: %.3f s  (%sx)\n' "$ours_png" "$(ratio "$sox_time" "$ours_png")"
