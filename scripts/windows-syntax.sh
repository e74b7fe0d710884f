#!/usr/bin/env bash
# Compiles, for syntax only, every source file that has a Windows branch with the mingw-w64 cross
# compiler for the Windows target and Qt's headers, so that a typo or a missing include in code that
# only Windows builds fails here too. (Debian has no Qt built for Windows; Qt's headers are the same.)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
cxx="$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++)"
qt=/usr/include/x86_64-linux-gnu/qt6
mapfile -t files < <(grep -rlE 'Q_OS_WIN|_WIN32' --include='*.cpp' src app cli updater device | sort)
[ ${#files[@]} -gt 0 ] || { echo "no file with a Windows branch found" >&2; exit 1; }
failed=0
for f in "${files[@]}"; do
    if ! "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DQT_NO_CAST_FROM_ASCII -I src -I . \
        -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtNetwork" \
        -isystem "$qt/QtGui" -isystem "$qt/QtWidgets" "$f"; then
        echo "Windows syntax check failed: $f" >&2
        failed=1
    fi
done
echo "Windows syntax check: ${#files[@]} files"
exit $failed
