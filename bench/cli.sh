#!/usr/bin/env bash
# tessaro-cli against a bare QCoreApplication program, in pairs, with /usr/bin/time.
# Usage: bench/cli.sh BUILD_DIR [ROUNDS] [LOOP]   (a Release build: -DCMAKE_BUILD_TYPE=Release)
# Each round times, one after the other, a loop of LOOP runs (default 100: /usr/bin/time counts
# processor time in 10 ms steps, so a loop of 100 reads to 0.1 ms a run) of: the bare program;
# `tessaro-cli image` and `mib` on a full configuration (256 enabled rows in each SNMP table); `image`
# on the same configuration with 100,000 surplus rows in SNMP_Trap.xml (about 22 MB). Prints the
# median over ROUNDS (default 15) of the wall time and processor time (user + system, steadier on a
# busy machine) per run, the largest resident size, and the ratios.
set -euo pipefail
build="${1:?build folder}"
rounds="${2:-15}"
loop="${3:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_fixture" "$work/full"
"$build/bench/bench_fixture" "$work/surplus" 100000
cli="$build/cli/tessaro-cli"
# One loop of runs under /usr/bin/time: seconds per run (wall, processor) and KiB.
measure() {
    /usr/bin/time -f "%e %M %U %S" bash -c 'for _ in $(seq "$0"); do "$@" >/dev/null || exit 1; done' \
        "$loop" "$@" 2>&1 | tail -1 | awk -v n="$loop" '{print $1 / n, $2, ($3 + $4) / n}'
}
declare -a bare image mib surplus
for _ in $(seq "$rounds"); do
    bare+=("$(measure "$build/bench/bench_bare")")
    image+=("$(measure "$cli" image "$work/full")")
    mib+=("$(measure "$cli" mib "$work/full" -o "$work/GATEWAY.mib")")
    surplus+=("$(measure "$cli" image "$work/surplus")")
done
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
col() { printf '%s\n' "$@" | cut -d' ' -f"$n" | median; }
report() { # name, then the runs
    local name="$1"
    shift
    n=1; local t; t=$(col "$@")
    n=2; local m; m=$(col "$@")
    n=3; local c; c=$(col "$@")
    echo "$name $t $c $m"
}
{
    report bare "${bare[@]}"
    report image "${image[@]}"
    report mib "${mib[@]}"
    report surplus "${surplus[@]}"
} | awk '
    { name[NR] = $1; t[NR] = $2; c[NR] = $3; m[NR] = $4 }
    END {
        for (i = 1; i <= NR; ++i)
            printf "%-8s %.2f ms wall, %.2f ms processor, %d KiB\n", name[i], t[i] * 1000, c[i] * 1000, m[i]
        printf "image / bare:   %.2fx wall, %.2fx processor, %.2fx memory\n", t[2] / t[1], c[2] / c[1], m[2] / m[1]
        printf "mib / bare:     %.2fx wall, %.2fx processor, %.2fx memory\n", t[3] / t[1], c[3] / c[1], m[3] / m[1]
        printf "surplus / full: %.2fx wall, %.2fx processor, %.2fx memory\n", t[4] / t[2], c[4] / c[2], m[4] / m[2]
    }'
