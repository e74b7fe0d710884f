#!/usr/bin/env bash
# Builds the readers' fuzzing targets with clang and libFuzzer (AddressSanitizer and UBSan on) and
# runs each for a while on its corpus. FUZZ_SECONDS sets the time per target (default 20). New inputs
# go to a scratch folder; `--keep` adds them to the corpus in the repository instead.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-20}"
build="$here/build-fuzz"
CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_FUZZ=ON \
    -DTESSARO_SANITIZE=ON -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_pargen fuzz_snmptrap fuzz_settings fuzz_scanner fuzz_image fuzz_modbus
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for name in pargen snmptrap settings scanner image modbus; do
    corpus="$here/fuzz/corpus/$name"
    first="$scratch/$name"
    mkdir -p "$first"
    [ "${1:-}" = "--keep" ] && first="$corpus"
    echo "fuzz_$name: $seconds s"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -dict="$here/fuzz/xml.dict" -print_final_stats=1 -artifact_prefix="$scratch/" "$first" "$corpus" \
        2>&1 | grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Done)" || true
    if ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* >/dev/null 2>&1; then
        echo "fuzz_$name found a failing input:" >&2
        ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* 2>/dev/null >&2
        cp "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-* "$here/" 2>/dev/null || true
        exit 1
    fi
done
