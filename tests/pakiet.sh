#!/bin/bash
# The Debian package, made by cpack from a built tree and read with
# dpkg-deb, never installed: it holds the program and its manual page and
# nothing else, names the version CMakeLists.txt sets, and what it holds
# works.
#
#   pakiet.sh BUILD SRC VERSION
set -uo pipefail

build=$1 src=$2 wersja=$3
bledy=0
zle() { echo "FAIL: $*" >&2; bledy=$((bledy + 1)); }
for p in cpack dpkg-deb; do
  command -v "$p" >/dev/null || { zle "$p is missing"; exit 1; }
done
katalog=$(mktemp -d)
trap 'rm -rf "$katalog"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$katalog/wynik" >"$katalog/cpack.log" 2>&1 ||
  { cat "$katalog/cpack.log" >&2; zle "cpack -G DEB failed"; exit 1; }
pakiety=("$katalog"/wynik/*.deb)
[ "${#pakiety[@]}" -eq 1 ] && [ -f "${pakiety[0]}" ] || { zle "not one .deb: ${pakiety[*]}"; exit 1; }
deb=${pakiety[0]}

# Its files, directories aside: exactly these two.
pliki=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
oczekiwane=$'./usr/bin/a\n./usr/share/man/man1/a.1.gz'
[ "$pliki" = "$oczekiwane" ] || zle "the package holds:
$pliki
where it should hold:
$oczekiwane"

# Its control fields.
pole() { dpkg-deb -f "$deb" "$1"; }
[ "$(pole Version)" = "$wersja" ] || zle "Version is '$(pole Version)', not $wersja"
[ "$(pole Architecture)" = "$(dpkg --print-architecture)" ] || zle "Architecture is '$(pole Architecture)'"
for p in Package Maintainer Section Description; do
  [ -n "$(pole $p)" ] || zle "no $p field"
done
grep -qE '^[^<>]+ <[^ @<>]+@[^ @<>]+>$' <<<"$(pole Maintainer)" || zle "Maintainer is not 'name <address>': $(pole Maintainer)"
grep -q 'libstdc++6' <<<"$(pole Depends)" || zle "Depends does not name the C++ library: '$(pole Depends)'"

# What it holds: the program counts the example, and the page is a.1 with
# the version in its header and nothing else changed.
dpkg-deb -x "$deb" "$katalog/korzen"
[ "$(printf '%s\n' $("$katalog/korzen/usr/bin/a" <"$src/przyklad.txt"))" = $'4\n7' ] ||
  zle "the packaged a does not print 4 and 7 for przyklad.txt"
strona=$(gzip -dc "$katalog/korzen/usr/share/man/man1/a.1.gz") || zle "the manual page is not gzipped"
th=$(grep '^\.TH ' <<<"$strona")
grep -qF "\"a $wersja\"" <<<"$th" || zle "the page's header does not name version $wersja: $th"
roznica=$(diff <(grep -v '^\.TH ' "$src/a.1") <(grep -v '^\.TH ' <<<"$strona"))
[ -z "$roznica" ] || zle "the packaged page differs from a.1 beyond its header:
$roznica"

if ((bledy)); then
  echo "$bledy failed" >&2
  exit 1
fi
echo "$(basename "$deb"): contents passed"
