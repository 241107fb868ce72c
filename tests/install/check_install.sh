#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the layout, the desktop entry, the MIME
# type and the Debian package.  usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/usr" >/dev/null
for f in bin/marquetel share/marquetel/help/index.html share/marquetel/MQ2TPL.dat \
         share/applications/marquetel.desktop share/icons/hicolor/scalable/apps/marquetel.svg \
         share/mime/packages/marquetel.xml; do
    [ -e "$tmp/usr/$f" ] || fail "missing after install: $f"
done
[ -x "$tmp/usr/bin/marquetel" ] || fail "bin/marquetel is not executable"
if [ -e "$build/marquetel-print" ]; then
    [ -x "$tmp/usr/bin/marquetel-print" ] || fail "bin/marquetel-print not installed"
    # The installed printer runs on the installed libraries and keeps its settings in the user's
    # configuration folder (here one of the check's own), then prints a sheet to PDF.
    libs=$(ldd "$tmp/usr/bin/marquetel-print")
    grep -Eq "libcore.so => $tmp/usr/(bin/../)?lib/marquetel/libcore.so" <<<"$libs" \
        || fail "installed marquetel-print does not use the installed libraries: $libs"
    design="$(cd "$(dirname "$0")/.." && pwd)/data/serials.mq"
    mkdir -p "$tmp/config"
    XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=offscreen \
        "$tmp/usr/bin/marquetel-print" "$design" --pdf "$tmp/serials.pdf" --labels 31 --quiet \
        || fail "installed marquetel-print failed on $design"
    [ -d "$tmp/config/marquetel" ] || fail "installed marquetel-print did not use its settings folder"
    [ "$(pdfinfo "$tmp/serials.pdf" | awk '/^Pages:/ {print $2}')" = 2 ] || fail "PDF is not 2 pages"
    text=$(pdftotext "$tmp/serials.pdf" -)
    [ "$(grep -c 'Sample Label Text' <<<"$text")" = 31 ] || fail "PDF lacks the 31 texts"
    grep -q 'No. 1030' <<<"$text" || fail "PDF lacks the last counter value"
fi

desktop-file-validate "$tmp/usr/share/applications/marquetel.desktop" || fail "desktop entry"
xmllint --noout "$tmp/usr/share/mime/packages/marquetel.xml" || fail "MIME file is not XML"

# The MIME database built from our file knows the type by name, in any letter case.
mkdir -p "$tmp/mime/packages"
cp "$tmp/usr/share/mime/packages/marquetel.xml" "$tmp/mime/packages/"
update-mime-database "$tmp/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -qi '\*\.mq' "$tmp/mime/globs2" || fail "no *.mq glob in the MIME database"

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >/dev/null) \
    || fail "cpack -G DEB"
deb=$(ls "$tmp"/pkg/*.deb | head -n 1)
[ -n "$deb" ] || fail "no .deb written"
listing=$(dpkg-deb -c "$deb")
for f in ./usr/bin/marquetel ./usr/bin/marquetel-print ./usr/share/marquetel/MQ2TPL.dat ./usr/share/marquetel/help/index.html \
         ./usr/share/applications/marquetel.desktop \
         ./usr/share/icons/hicolor/scalable/apps/marquetel.svg \
         ./usr/share/mime/packages/marquetel.xml; do
    grep -qF "$f" <<<"$listing" || fail "package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "package Depends lacks Qt: $depends"
grep -q 'fonts-liberation2' <<<"$depends" || fail "package Depends lacks the fonts: $depends"
echo "install layout, desktop entry, MIME type and package: ok"
