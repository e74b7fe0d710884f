#!/usr/bin/env bash
# Installs what building and running the configurator needs on Debian 12 (Qt's own translations
# among them, for the Yes/No of message boxes); with --test also what the tests need
# (net-snmp's tools, clang with libFuzzer for the readers' fuzzing targets, curl and tftp-hpa (the
# independent TFTP clients that the simulated device is tested with) and, through npm, the base SMI
# modules that the MIB loading test reads), and tftpd-hpa, the independent TFTP server that the
# updater's client is tested against (the tests start it themselves on loopback; its own service is
# stopped so that nothing listens on other networks).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
packages=(cmake ninja-build g++ qt6-base-dev libexpat1-dev libcsv-dev libgl-dev fonts-dejavu-core qt6-translations-l10n
          libzip-dev pkg-config libmodbus-dev libsnmp-dev)
if [ "${1:-}" = "--test" ]; then
    packages+=(snmp clang libclang-rt-14-dev curl tftp-hpa tftpd-hpa)
    # The cross compiler that checks the Windows branches of the code for syntax.
    packages+=(g++-mingw-w64-x86-64)
    # The formatter the test command holds the code to (.clang-format).
    packages+=(clang-format)
    # The package and its checks: CPack's dpkg tools, the desktop entry, AppStream and Debian policy
    # validators, and the SVG renderer that draws the icon's PNG sizes.
    packages+=(dpkg-dev file desktop-file-utils appstream lintian librsvg2-bin)
    # The simulated device's application is tried with tools no one here wrote.
    packages+=(socat mbpoll snmptrapd smitools)
    command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    if [[ " ${missing[*]} " == *" tftpd-hpa "* ]]; then
        $sudo invoke-rc.d tftpd-hpa stop >/dev/null 2>&1 || true
    fi
    if [[ " ${missing[*]} " == *" snmptrapd "* ]]; then
        $sudo invoke-rc.d snmptrapd stop >/dev/null 2>&1 || true
    fi
fi
if [ "${1:-}" = "--test" ] && [ ! -f "$here/tests/mibs/node_modules/net-snmp/lib/mibs/SNMPv2-SMI.mib" ]; then
    (cd "$here/tests/mibs" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
fi
