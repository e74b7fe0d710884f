#!/usr/bin/env bash
# Start to first paint of the main window against a bare Qt Widgets window, in pairs, under Xvfb.
# Usage: bench/startup.sh BUILD_DIR [RUNS]   (a Release build: -DCMAKE_BUILD_TYPE=Release)
# Prints, for each, the median wall time, processor time (user + system, steadier on a busy machine)
# and maximum resident size, and the ratios of the product to the bare window.
set -euo pipefail
build="${1:?build folder}"
runs="${2:-30}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
measure() {
    /usr/bin/time -f "%e %M %U %S" "$1" 2>&1 >/dev/null | tail -1 | awk '{print $1, $2, $3 + $4}'
}
declare -a product bare
for _ in $(seq "$runs"); do
    bare+=("$(measure "$build/bench/bench_startup_bare")")
    product+=("$(measure "$build/bench/bench_startup")")
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
col() { printf '%s\n' "$@" | cut -d' ' -f"$n" | median; }
n=1; bt=$(col "${bare[@]}"); pt=$(col "${product[@]}")
n=2; bm=$(col "${bare[@]}"); pm=$(col "${product[@]}")
n=3; bc=$(col "${bare[@]}"); pc=$(col "${product[@]}")
echo "bare window:  ${bt} s wall, ${bc} s processor, ${bm} KiB"
echo "main window:  ${pt} s wall, ${pc} s processor, ${pm} KiB"
awk -v p="$pt" -v b="$bt" -v pc="$pc" -v bc="$bc" -v pm="$pm" -v bm="$bm" \
    'BEGIN { printf "ratio:        %.2fx wall, %.2fx processor, %.2fx memory\n", p / b, pc / bc, pm / bm }'
