#!/usr/bin/env bash
# Start to first paint of the main window against bare Qt Widgets windows, in turns, under Xvfb.
# Usage: bench/startup.sh BUILD_DIR [RUNS]   (a Release build: -DCMAKE_BUILD_TYPE=Release)
# Each program reports at its first paint (see bench_startup.cpp): wall time since its launch,
# processor time (user + system, steadier on a busy machine) and peak resident size. Prints the
# medians and the ratios of the product to an empty window and to a window showing one line of text
# (the floor of any window with text: the font database and the first glyphs).
set -euo pipefail
build="${1:?build folder}"
runs="${2:-21}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
measure() {
    TESSARO_BENCH_LAUNCH=$EPOCHREALTIME "$build/bench/$1" 2>/dev/null
}
names=(bench_startup_bare bench_startup_text bench_startup)
declare -A results
for n in "${names[@]}"; do measure "$n" >/dev/null; done # warm the caches once
for _ in $(seq "$runs"); do
    for n in "${names[@]}"; do results[$n]+="$(measure "$n")"$'\n'; done
done
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
col() { printf '%s' "${results[$1]}" | grep . | cut -d' ' -f"$2" | median; }
declare -A wall cpu mem
for n in "${names[@]}"; do
    wall[$n]=$(col "$n" 1); cpu[$n]=$(col "$n" 2); mem[$n]=$(col "$n" 3)
done
show() { printf '%-14s %.4f s wall, %.4f s processor, %d KiB\n' "$1" "${wall[$2]}" "${cpu[$2]}" "${mem[$2]}"; }
show "empty window:" bench_startup_bare
show "text window:" bench_startup_text
show "main window:" bench_startup
for base in bench_startup_bare bench_startup_text; do
    label=$([ "$base" = bench_startup_bare ] && echo "empty" || echo "text")
    awk -v p="${wall[bench_startup]}" -v b="${wall[$base]}" -v pc="${cpu[bench_startup]}" \
        -v bc="${cpu[$base]}" -v pm="${mem[bench_startup]}" -v bm="${mem[$base]}" -v l="$label" \
        'BEGIN { printf "ratio to %-5s %.2fx wall, %.2fx processor, %.2fx memory\n", l ":", p / b, pc / bc, pm / bm }'
done
