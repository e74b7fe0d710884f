#!/usr/bin/env bash
# Installs the dependencies, builds everything with warnings as errors and the address and
# undefined-behaviour sanitizers, and runs every test, then checks the Debian package and makes a short
# fuzzing run of each reader.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/install-deps.sh" --test
# The code as .clang-format writes it, and the code that only Windows builds, compiled for syntax
# with the Windows cross compiler.
bash "$here/scripts/format-check.sh"
bash "$here/scripts/windows-syntax.sh"
build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_WERROR=ON -DTESSARO_SANITIZE=ON >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j2
# The Debian package from a Release build without sanitizers: validated, unpacked and run.
bash "$here/scripts/package.sh" --check
# Ten seconds a target keeps the whole command well inside 20 minutes on a fresh 2-core machine
# (six targets now); scripts/fuzz.sh alone runs longer by default.
FUZZ_SECONDS="${FUZZ_SECONDS:-10}" bash "$here/scripts/fuzz.sh"
