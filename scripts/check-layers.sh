#!/usr/bin/env bash
# Fails when model code or the platform's core includes a header of QtWidgets (or of the
# modules built on it). Which unit is which comes from cmake/Layers.cmake, as in the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
qt="$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtWidgets -print -quit)")"
[ -d "$qt/QtWidgets" ] || { echo "check-layers: QtWidgets headers not found" >&2; exit 2; }

# The unit names of one set(...) list in cmake/Layers.cmake.
units() {
    sed -n "/set($1/,/)/p" "$root/cmake/Layers.cmake" | sed 's/#.*//; s/set([A-Z_]*//; s/)//' | tr -s ' \n' '\n' | sed '/^$/d'
}
dialogs=" $(units MQ_DIALOG_UNITS | tr '\n' ' ') "
platform_core=" $(units MQ_PLATFORM_CORE_UNITS | tr '\n' ' ') "

widget_header() {
    local name="${1#*/}"
    for module in QtWidgets QtPrintSupport QtSvgWidgets QtOpenGLWidgets; do
        [ -e "$qt/$module/$name" ] && return 0
    done
    return 1
}

status=0
check() {
    local file="$1" header
    while IFS= read -r header; do
        if widget_header "$header"; then
            echo "${file#"$root"/}: includes <$header>, a QtWidgets header, in a layer without widgets"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
}

shopt -s nullglob
for dir in src/surface src/stock src/printing src/objects src/objects/text src/objects/shapes; do
    for file in "$root/$dir"/*.cpp "$root/$dir"/*.h; do
        unit="$(basename "${file%.*}")"
        [[ "$dialogs" == *" $unit "* ]] || check "$file"
    done
done
for file in "$root"/src/platform/*.cpp "$root"/src/platform/*.h; do
    unit="$(basename "${file%.*}")"
    [[ "$platform_core" == *" $unit "* ]] && check "$file"
done
[ "$status" -eq 0 ] && echo "check-layers: no QtWidgets include in model code or the platform core"
exit "$status"
