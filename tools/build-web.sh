#!/usr/bin/env bash
# Builds Tarvik for the browser with Debian's emscripten: the page in
# BUILD/site (index.html and its .js, .wasm and .data files, for any static
# web server) and, for the tests, tarvik-headless, tarvik-lp and the unit
# tests as node programs with real file access.
#
# usage: [JOBS=n] tools/build-web.sh [BUILD]     (BUILD defaults to build-web)
#
# SDL2, zlib and GoogleTest are built from Debian's sources with emcc once,
# into BUILD/deps, and reused; emscripten's own ports would download them.
# Every quirk of this toolchain that the build works around is set here.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-web}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps="$build/deps"
prefix="$deps/prefix"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

packages=(emscripten nodejs cmake make dpkg-dev googletest)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# emcc's JavaScript passes load acorn, which Debian keeps in its own node path.
export NODE_PATH=/usr/share/nodejs

# The versions the other builds use: a different one would change the PNGs.
want_version() { # DIR VERSION: the unpacked Debian source is of VERSION
    local got
    got=$(dpkg-parsechangelog -l "$1/debian/changelog" -S Version)
    case "$got" in
        "$2"*) ;;
        *) echo "build-web: $1 is version $got, not $2" >&2; exit 1 ;;
    esac
}

# -fexceptions everywhere: the program ends by throwing its exit out of the
# depths of a session, and the unit tests throw too.
flags="-fexceptions"

if [ ! -f "$prefix/lib/libz.a" ]; then
    "$root/tools/fetch-debian-source.sh" zlib "$deps/zlib"
    want_version "$deps/zlib" 1:1.2.13
    rm -rf "$deps/zlib-build"
    cp -r "$deps/zlib" "$deps/zlib-build"
    (cd "$deps/zlib-build" &&
        CFLAGS="-O2 $flags" emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" install) >"$deps/zlib.log" 2>&1 || { tail -n 30 "$deps/zlib.log" >&2; exit 1; }
fi

if [ ! -f "$prefix/lib/libSDL2.a" ]; then
    "$root/tools/fetch-debian-source.sh" libsdl2 "$deps/libsdl2"
    want_version "$deps/libsdl2" 2.26.5
    # Its configure tries hundreds of compiles through emcc: minutes, once.
    echo "build-web: configuring SDL2 for emscripten (a few minutes, once)"
    (emcmake cmake -S "$deps/libsdl2" -B "$deps/sdl2-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF &&
        cmake --build "$deps/sdl2-build" -j "$jobs" &&
        cmake --install "$deps/sdl2-build") >"$deps/sdl2.log" 2>&1 || { tail -n 30 "$deps/sdl2.log" >&2; exit 1; }
fi

if [ ! -f "$prefix/lib/libgtest.a" ]; then
    (emcmake cmake -S /usr/src/googletest -B "$deps/gtest-build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON &&
        cmake --build "$deps/gtest-build" -j "$jobs" &&
        cmake --install "$deps/gtest-build") >"$deps/gtest.log" 2>&1 || { tail -n 30 "$deps/gtest.log" >&2; exit 1; }
fi

# The node programs: real files through node (NODERAWFS), and the wasm
# compiled synchronously: node 20's fetch cannot load the file:// URL the
# asynchronous path asks it for.
node_link="-sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0"

# The page: the program waits in getch and delay, and ASYNCIFY turns those
# waits into returns to the browser; the default room for the stack it
# saves is too small for a session's. SDL's audio start calls two library
# functions that nothing else pulls in. Debian's HTML minifier crashes on
# the page, which is small enough as it is. (A response file: CMake's
# escaping of '$' for make would reach emcc doubled.)
page_link="$build/page-link.rsp"
printf '%s\n' -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576 -sMINIFY_HTML=0 \
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['\$autoResumeAudioContext','\$dynCall']" >"$page_link.new"
if cmp -s "$page_link.new" "$page_link"; then rm "$page_link.new"; else mv "$page_link.new" "$page_link"; fi

# emcmake runs node programs with --experimental-wasm-threads, a flag node 20
# no longer has; nothing here uses threads.
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DTARVIK_WEB_NODE_LINK="$node_link" -DTARVIK_WEB_PAGE_LINK="$page_link" >"$build/configure.log" ||
    { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$jobs"
echo "build-web: the page is in $build/site"
