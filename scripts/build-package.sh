#!/usr/bin/env bash
# Builds the Debian package of the build tree (cpack -G DEB) and shows its
# control data and contents; installs nothing. Fails when dpkg-shlibdeps
# gave no dependency on the Qt and ICU libraries the programs link, or when
# the desktop entry does not start /usr/bin/Tessellarium.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
rm -f "$build"/tessellarium_*.deb
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
    echo "$log" >&2
    exit 1
fi
package=$(ls "$build"/tessellarium_*.deb)
dpkg-deb --info "$package"
depends=$(dpkg-deb --field "$package" Depends)
for library in libqt6widgets6 libqt6network6 libicu72 libmagic1; do
    grep -q "\b$library\b" <<<"$depends" || { echo "build-package.sh: Depends lacks $library: $depends" >&2; exit 1; }
done
entry=$(dpkg-deb --fsys-tarfile "$package" | tar -xO ./usr/share/applications/app.tessellarium.v4.desktop)
grep -qxF 'Exec="/usr/bin/Tessellarium" %U' <<<"$entry" || { echo "build-package.sh: the desktop entry starts no /usr/bin/Tessellarium" >&2; exit 1; }
# The highlight.js language files are many; they are counted, not listed.
contents=$(dpkg-deb --contents "$package")
grep -v '/highlight.js/lib/languages/' <<<"$contents"
echo "... and $(grep -c '/highlight.js/lib/languages/' <<<"$contents") highlight.js language files"
