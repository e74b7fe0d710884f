#!/usr/bin/env bash
# Fails when the product's code (src/ and the programs' folders) looks a text up by a bare number:
# every text the code shows has a name in src/core/text/TextNames.h (the numbers stay the language
# files' keys, written there and in the built-in table only).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
# A lookup with a number in the index (t[961], m_app.texts[2100], texts(t, 1039, 1051)), a text
# number compared or returned with a number (textNo == 2180, return 865 + i), or a failure, refusal
# or verdict made with one.
patterns=(
    '\b(t|[A-Za-z_.>-]*[tT]exts)\[ *[0-9]'
    '\b(t|[A-Za-z_.>-]*[tT]exts)\.text\( *[0-9]'
    '\btexts\( *t, *[0-9]'
    '[tT]extNo *(==|!=|<=|>=|<|>|-|\+) *[0-9]{2,}'
    '\breturn [0-9]{2,4} *\+'
    '(Refusal|Failure|Verdict)\{[^}]*\b[0-9]{2,4}\b'
)
status=0
for p in "${patterns[@]}"; do
    if hits=$(grep -rnE --include='*.cpp' --include='*.h' "$p" src app cli updater device \
        | grep -v -e '^src/core/text/TextNames.h:' -e '^src/core/text/BuiltinTexts.cpp:'); then
        echo "Texts looked up by number (name them in src/core/text/TextNames.h):"
        echo "$hits"
        status=1
    fi
done
exit $status
