#!/usr/bin/env bash
# Builds the Debian package from a Release build without sanitizers (build-package/), then, with
# --check, validates it (desktop-file-validate, appstreamcli, lintian), unpacks it into a scratch root
# and runs the programs from there.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSARO_PACKAGE_BUILD:-$here/build-package}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF \
    -DTESSARO_SYSTEM_INSTALL=ON >/dev/null
cmake --build "$build" -j2
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls -t "$build"/tessaro-cx9137_*.deb | head -n 1)"
echo "package: $deb"
[ "${1:-}" = "--check" ] || exit 0

id=example.velmora.TessaroCX9137
desktop-file-validate "$here/packaging/$id.desktop"
appstreamcli validate --no-net --pedantic "$here/packaging/$id.metainfo.xml"
# Errors fail the check; the warnings that remain are listed and explained in the README.
lintian --fail-on error --suppress-tags-from-file "$here/packaging/lintian-accepted" "$deb"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for f in usr/bin/tessaro usr/lib/tessaro/modules/libtessaro_net.so usr/lib/tessaro/modules/libtessaro_archive.so usr/bin/tessaro-cli usr/bin/Ethernet_Update usr/bin/tessaro-device \
    usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/256x256/apps/$id.png \
    usr/share/tessaro/LANGUAGE/English.lng usr/share/tessaro/LANGUAGE/Deutsch.lng \
    usr/share/man/man1/tessaro-cli.1.gz usr/share/doc/tessaro-cx9137/copyright; do
    [ -e "$root/$f" ] || { echo "missing from the package: /$f" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libqt6core6 || { echo "no Qt dependency declared" >&2; exit 1; }
version="$("$root/usr/bin/tessaro-cli" --version)"
[ "$version" = "$("$root/usr/bin/tessaro" --version | sed 's/^tessaro/tessaro-cli/')" ] ||
    { echo "the programs disagree on the version" >&2; exit 1; }
echo "$version"
# The libraries the configurator opens on first use, found where the installed program looks.
"$root/usr/bin/tessaro" --check-libraries
# Installed where the user cannot write (/usr/bin): the workspace is the user's data folder.
ws="$root/home/.local/share"
mkdir -p "$ws/TessaroCX9137/PROJECTS/From package/bin"
XDG_DATA_HOME="$ws" "$root/usr/bin/tessaro-cli" config list --workspace "$ws/TessaroCX9137" | grep -qx "From package"
XDG_DATA_HOME="$ws" "$root/usr/bin/tessaro-cli" config export "From package" -o "$root/handover.cx9137" \
    --workspace "$ws/TessaroCX9137"
XDG_DATA_HOME="$ws" "$root/usr/bin/tessaro-cli" config import "$root/handover.cx9137" --name Copy \
    --workspace "$ws/TessaroCX9137"
[ -d "$ws/TessaroCX9137/PROJECTS/Copy/bin" ]
echo "package check passed"
