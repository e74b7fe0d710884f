#!/usr/bin/env bash
# Installs the dependencies, builds the configurator, installs it into its application folder and starts it.
# The workspace (PROJECTS, LANGUAGE, MASTER, Tessaro.xml) lives beside the installed executable, so
# rebuilding never touches it. TESSARO_HOME chooses the folder (default ~/TessaroCX9137).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
home="${TESSARO_HOME:-$HOME/TessaroCX9137}"
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build-release"
cmake --install "$here/build-release" --prefix "$home" >/dev/null
echo "Tessaro CX9137 installed in $home"
if [ "${TESSARO_NO_START:-0}" != 1 ]; then
    exec "$home/tessaro"
fi
