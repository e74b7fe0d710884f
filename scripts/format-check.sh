#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
failed=0
while IFS= read -r f; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        echo "not formatted as .clang-format says: $f (clang-format -i $f)" >&2
        failed=1
    fi
done < <(git ls-files '*.cpp' '*.h')
exit $failed
