#!/usr/bin/env bash
# Installs what building and testing Tarvik needs, where it is missing.
# Debian and Ubuntu: apt-get, through sudo when not root. Elsewhere it names
# the packages to install and stops.
#
# usage: tools/install-deps.sh [windows] [wine] [package]
#   windows  also the cross build for Windows: the posix-thread mingw-w64
#            compilers, zlib built for them, dpkg-source (for the source
#            package of SDL2), icotool (the icon), pandoc (the manual as HTML)
#   wine     also wine, to run the Windows programs, and unzip
#   package  also what CPack's .deb needs to find the libraries' packages:
#            file and dpkg-shlibdeps
set -euo pipefail

packages=(
  build-essential cmake pkg-config zlib1g-dev
  python3
  libsdl2-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xdotool x11-apps x11-xkb-utils
)
for extra in "$@"; do
  case $extra in
    windows) packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
                        libz-mingw-w64-dev dpkg-dev icoutils pandoc) ;;
    wine) packages+=(wine wine64 unzip) ;;
    package) packages+=(file dpkg-dev) ;;
    *) echo "install-deps: unknown set $extra (windows, wine, package)" >&2; exit 2 ;;
  esac
done

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
else
  echo "This is not a Debian or Ubuntu system. Install these (or your system's equivalents):" >&2
  echo "  ${packages[*]}" >&2
  exit 1
fi

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
