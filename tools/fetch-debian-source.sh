#!/usr/bin/env bash
# Fetches a Debian source package, with Debian's patches applied, into DEST.
#
# usage: tools/fetch-debian-source.sh PACKAGE DEST
#
# The version is the one of this machine's release (its codename suite), so
# every build of a release gets the same source. apt works on lists, state
# and a cache of its own (TARVIK_APT_DIR, by default beside DEST), made from
# the machine's own package sources with deb-src in place of deb: the
# machine's package lists are never touched, and no root is needed. A DEST
# that is already there is kept as it is.
set -euo pipefail

package=${1:?usage: tools/fetch-debian-source.sh PACKAGE DEST}
dest=${2:?usage: tools/fetch-debian-source.sh PACKAGE DEST}
[ -d "$dest" ] && exit 0

for tool in apt-get dpkg-source; do
    command -v "$tool" >/dev/null || { echo "fetch-debian-source: needs $tool (Debian: apt-get install dpkg-dev)" >&2; exit 1; }
done
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "fetch-debian-source: this system names no release codename" >&2; exit 1; }

mkdir -p "$(dirname "$dest")"
apt_dir=${TARVIK_APT_DIR:-$(cd "$(dirname "$dest")" && pwd)/apt}
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc"

# The machine's sources as source sources: one-line entries and deb822
# files alike, their keys and options kept.
sources="$apt_dir/etc/sources.list"
: >"$sources"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$sources"
done
parts="$apt_dir/etc/sources.list.d"
rm -rf "$parts"
mkdir -p "$parts"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^\(Types:[[:space:]]*\)deb\([[:space:]]*\)$/\1deb-src\2/' "$f" >"$parts/$(basename "$f")"
done

apt=(apt-get -q
    -o "Dir::Etc::SourceList=$sources"
    -o "Dir::Etc::SourceParts=$parts"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)")

# The lists are fetched once a day at most.
stamp="$apt_dir/lists/.updated"
if [ -z "$(find "$stamp" -mmin -1440 2>/dev/null)" ]; then
    "${apt[@]}" update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; exit 1; }
    touch "$stamp"
fi

work=$(mktemp -d "$apt_dir/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && "${apt[@]}" source --only-source "$package/$codename") >"$work.log" 2>&1 ||
    { cat "$work.log" >&2; rm -f "$work.log"; exit 1; }
rm -f "$work.log"
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
[ -n "$unpacked" ] || { echo "fetch-debian-source: apt-get source unpacked no $package" >&2; exit 1; }
mv "$unpacked" "$dest"
echo "fetch-debian-source: $package into $dest"
