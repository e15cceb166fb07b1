#!/usr/bin/env bash
# Installs the build tree into a temporary prefix (with a space in its name)
# and checks what a user gets there: bin/tsdiff finds bin/Tessellarium, the
# helper bin/TessellariumLantern is beside them, the programs load the project's libraries from the prefix and never from the
# build tree, the syntax-colouring helper runs from the prefix, the
# acknowledgements name the packages the programs load, the icon is
# there in every size, and the desktop entry and metadata validate.
set -euo pipefail
build=$(cd "${1:?usage: check-installed-tree.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/installed prefix"
fail() { echo "check-installed-tree.sh: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# A home and runtime folder of its own, so that no running application is found first.
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
report=$(HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/runtime" \
    "$prefix/bin/tsdiff" --debug-version 2>&1)
grep -qxF "Tessellarium at: '$prefix/bin/Tessellarium'" <<<"$report" \
    || fail "tsdiff did not find the installed application:"$'\n'"$report"

for binary in "$prefix/bin/Tessellarium" "$prefix/bin/tsdiff" "$prefix/bin/TessellariumLantern" "$prefix"/lib/tessellarium/*.so; do
    libraries=$(ldd "$binary")
    if grep -q "not found" <<<"$libraries"; then fail "$binary misses libraries:"$'\n'"$libraries"; fi
    if grep -qF "$build/" <<<"$libraries"; then fail "$binary loads libraries from the build tree:"$'\n'"$libraries"; fi
done
# Git runs tsdiff once a file: it starts as a plain program, without Qt's libraries and ICU's data.
if ldd "$prefix/bin/tsdiff" | grep -qE 'libQt6|libicu'; then
    fail "tsdiff loads Qt or ICU:"$'\n'"$(ldd "$prefix/bin/tsdiff")"
fi
libraries=$(ldd "$prefix/bin/Tessellarium")
grep -qF "libTSCore.so => $prefix/bin/../lib/tessellarium/libTSCore.so" <<<"$libraries" \
    || fail "the application does not load the prefix's libTSCore.so"

helper="$prefix/share/tessellarium/highlighter/highlighter-helper.js"
answer=$(printf '%s\n' '{"text": "int x = 1;", "language": "cpp"}' | node "$helper")
grep -qF '"language":"cpp"' <<<"$answer" || fail "the installed highlighter helper answered: $answer"

# The About window's acknowledgements: the notices of the packages whose libraries the programs load.
acknowledgements="$prefix/share/tessellarium/Acknowledgments.pdf"
[ -s "$acknowledgements" ] || fail "no acknowledgements"
notices=$(pdftotext "$acknowledgements" -)
for package in libqt6core6 libmagic1 libgit2-1.5 libicu72 libqpdf29 libcmark0.30.2 zlib1g; do
    grep -qxF "$package" <<<"$notices" || fail "the acknowledgements do not name $package"
done

icons="$prefix/share/icons/hicolor"
[ -s "$icons/scalable/apps/app.tessellarium.v4.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256 512; do
    png="$icons/${size}x${size}/apps/app.tessellarium.v4.png"
    dimensions=$(python3 -c 'import struct, sys; d = open(sys.argv[1], "rb").read(24); print(*struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "")' "$png")
    [ "$dimensions" = "$size $size" ] || fail "$png is not a ${size}x${size} PNG image"
done

entry="$prefix/share/applications/app.tessellarium.v4.desktop"
validation=$(desktop-file-validate "$entry" 2>&1) || fail "the desktop entry does not validate:"$'\n'"$validation"
grep -qxF "Exec=\"$prefix/bin/Tessellarium\" %U" "$entry" || fail "the desktop entry does not start the installed program"
service="$prefix/share/dbus-1/services/app.tessellarium.v4.service"
grep -qxF "Exec=\"$prefix/bin/Tessellarium\" --gapplication-service" "$service" \
    || fail "the bus does not start the installed program for the application's name"
validation=$(appstreamcli validate --no-net "$prefix/share/metainfo/app.tessellarium.v4.metainfo.xml" 2>&1) \
    || fail "the metadata does not validate:"$'\n'"$validation"
echo "installed tree in a temporary prefix: checked"
