#!/usr/bin/env bash
# Cross-builds the static libraries the Windows programs link, from Debian's
# own source packages: SDL2 (libsdl2) and, for the test programs, GoogleTest
# (googletest). Each is built once into PREFIX and kept: a library whose
# stamp is there is not built again. WORK_DIR/licenses gets the licence texts
# of all that the programs link in: SDL2, zlib (Debian's libz-mingw-w64-dev)
# and the mingw-w64 runtime with its threads library.
#
# usage: tools/build-windows-libs.sh WORK_DIR [sdl2] [googletest]
#
# WORK_DIR holds the sources, the build trees and the prefix (WORK_DIR/prefix)
# that CMake's find_package is pointed at. Without names, both are built.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:?usage: tools/build-windows-libs.sh WORK_DIR [sdl2] [googletest]}
shift
libs=("$@")
[ ${#libs[@]} -gt 0 ] || libs=(sdl2 googletest)
mkdir -p "$work"
work=$(cd "$work" && pwd)
prefix="$work/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# build NAME SOURCE_PACKAGE CMAKE_OPTIONS...
build() {
    local name=$1 package=$2
    shift 2
    local stamp="$prefix/.built-$name"
    [ -f "$stamp" ] && return 0
    "$root/tools/fetch-debian-source.sh" "$package" "$work/sources/$package"
    local started=$SECONDS
    rm -rf "$work/build-$name"
    cmake -S "$work/sources/$package" -B "$work/build-$name" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/build-$name.log" 2>&1 &&
        cmake --build "$work/build-$name" -j "$jobs" >>"$work/build-$name.log" 2>&1 &&
        cmake --install "$work/build-$name" >>"$work/build-$name.log" 2>&1 ||
        { tail -n 40 "$work/build-$name.log" >&2; echo "build-windows-libs: $name failed, see $work/build-$name.log" >&2; exit 1; }
    touch "$stamp"
    echo "build-windows-libs: $name $(version_of "$name") built in $((SECONDS - started)) s into $prefix"
}

version_of() {
    case $1 in
        sdl2) awk '/^#define SDL_(MAJOR_VERSION|MINOR_VERSION|PATCHLEVEL) / {print $3}' \
            "$prefix/include/SDL2/SDL_version.h" | paste -sd. ;;
        googletest) sed -n 's/^Version: //p' "$prefix/lib/pkgconfig/gtest.pc" ;;
    esac
}

for lib in "${libs[@]}"; do
    case $lib in
        # Static only, without its test programs.
        sdl2) build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON ;;
        googletest) build googletest googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF ;;
        *) echo "build-windows-libs: no library $lib" >&2; exit 2 ;;
    esac
done

licenses="$work/licenses"
mkdir -p "$licenses"
if [ -f "$work/sources/libsdl2/LICENSE.txt" ]; then cp "$work/sources/libsdl2/LICENSE.txt" "$licenses/SDL2.txt"; fi
for doc in libz-mingw-w64-dev:zlib mingw-w64-x86-64-dev:mingw-w64; do
    copyright="/usr/share/doc/${doc%%:*}/copyright"
    [ -f "$copyright" ] || { echo "build-windows-libs: no $copyright (apt-get install ${doc%%:*})" >&2; exit 1; }
    cp "$copyright" "$licenses/${doc#*:}.txt"
done
