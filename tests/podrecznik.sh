#!/bin/bash
# The manual page, a.1, against groff, the README and the program.
#
#   podrecznik.sh render   SRC          renders without a warning, every section there
#   podrecznik.sh zgodnosc SRC A CIASNY  its error lines and input format are the
#                                       README's, and the program prints those lines;
#                                       the README's links into DESIGN.md land
#   podrecznik.sh przyklady SRC A       its examples print what it shows
#
# SRC is the source tree, A the built program, CIASNY its build limited to
# 1000 keys. A missing groff is a failure, not a skip.
set -uo pipefail

tryb=$1 src=$2
strona=$src/a.1
bledy=0
zle() { echo "FAIL: $*" >&2; bledy=$((bledy + 1)); }

# The text of a roff line as it reads: fonts dropped, escapes resolved.
tekst() {
  sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\(dq/"/g' \
    -e 's/\\&//g' -e 's/\\e/\\/g'
}

# The lines of each .EX block of section $1 of the page, blocks ended by a
# line "--".
przyklady_sekcji() {
  awk -v s="$1" '
    /^\.SH / { w = ($0 == ".SH " s) }
    w && /^\.EE/ { ex = 0; print "--" }
    w && ex { print }
    w && /^\.EX/ { ex = 1 }' "$strona" | tekst
}

case $tryb in
render)
  command -v groff >/dev/null || { zle "groff is missing (apt-get install groff-base)"; exit 1; }
  for urz in utf8 ascii; do
    ostrz=$(groff -man -ww -T"$urz" "$strona" 2>&1 >/dev/null)
    kod=$?
    [ "$kod" -eq 0 ] || zle "groff -T$urz exited $kod"
    [ -z "$ostrz" ] || zle "groff -T$urz warned: $ostrz"
  done
  # The sections a reader of a Unix manual looks for, as they come out.
  wynik=$(groff -man -Tascii -P-c -P-b -P-u "$strona" 2>/dev/null)
  for sekcja in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" DIAGNOSTICS EXAMPLES LIMITS; do
    grep -qx "$sekcja" <<<"$wynik" || zle "no section $sekcja in the rendered page"
  done
  grep -q '^       a - ' <<<"$wynik" || zle "NAME does not name a"
  ;;

zgodnosc)
  a=$3 ciasny=$4
  # The error lines: the README's code block under "## Errors", placeholders
  # in <>, and the tags of the page's DIAGNOSTICS, placeholders in italics.
  readme=$(awk '/^## /{w = ($0 == "## Errors")} w && /^```/{b++; next} w && b == 1' "$src/README.md")
  strony=$(awk '/^\.SH /{w = ($0 == ".SH DIAGNOSTICS")} w && t {print; t = 0} w && /^\.TP/{t = 1}' "$strona" | tekst)
  [ -n "$readme" ] || zle "no error lines under ## Errors in README.md"
  roznica=$(diff <(sed 's/<\([a-z]*\)>/\1/g' <<<"$readme" | sort) <(sort <<<"$strony"))
  [ -z "$roznica" ] || zle "the error lines of README.md (<) and a.1 (>) differ:
$roznica"

  # Every error the program prints is one of those lines.
  wzorce=$(mktemp)
  trap 'rm -f "$wzorce"' EXIT
  sed -e 's/[][\.*^$(){}?+|]/\\&/g' -e 's/<case>/[0-9]+/g; s/<record>/[0-9]+/g; s/<word>/[0-9]+/g' \
    -e 's/<token>/"[^"]*"(\\.\\.\\. \\([0-9]+ bytes\\))?/g' -e 's/<reason>/[^ ].*/g' <<<"$readme" >"$wzorce"
  ! grep -n '<' "$wzorce" || zle "a placeholder in README.md's error lines that this test does not know"
  sprawdz() {  # runs its arguments, which end in an error; opis says what they are
    local bl kod
    bl=$("$@" 2>&1 >/dev/null)
    kod=$?
    [ "$kod" -eq 1 ] || zle "$opis: exit status $kod, not 1"
    [ "$(wc -l <<<"$bl")" -eq 1 ] || zle "$opis: not one error line: $bl"
    grep -qxE -f "$wzorce" <<<"$bl" || zle "$opis: '$bl' is not among the documented error lines"
  }
  uruchom() { printf '%s' "$1" | "$a"; }
  dlugie=$(printf 'z%.0s' {1..100})
  for we in "" "x" "1 x" "2 1 1 a" "1 1 11" "1 1" "2 1 1 a 2 2 b c d" "1 $dlugie" $'1 1 x\001\377"\\' "-"; do
    opis="input '$we'"
    sprawdz uruchom "$we"
  done
  opis="a full standard output"
  sprawdz bash -c 'echo "1 1 1 a" | "$0" >/dev/full' "$a"
  opis="a directory as standard input"
  sprawdz bash -c '"$0" </' "$a"
  # The key limit, as the build limited to 1000 keys says it.
  bl=$( { echo "1 1001 1"; seq -f w%g 1001; } | "$ciasny" 2>&1 >/dev/null)
  kod=$?
  [ "$kod" -eq 1 ] || zle "keys past the limit: exit status $kod, not 1"
  grep -qxE -f "$wzorce" <<<"${bl/ 1000 / 4294967295 }" ||
    zle "keys past the limit: '$bl' is not among the documented error lines, 1000 read as 4294967295"

  # The input format: the README's first block under "## Input and output"
  # and the page's first example block, alike but for spacing.
  uklad() { sed -e 's/[[:space:]]\+/ /g' -e 's/^ //' -e 's/ $//'; }
  r=$(awk '/^## /{w = ($0 == "## Input and output")} w && /^```/{b++; next} w && b == 1' "$src/README.md" | uklad)
  s=$(awk '/^\.EE/{exit} e; /^\.EX/{e = 1}' "$strona" | tekst | uklad)
  [ -n "$r" ] && [ "$r" = "$s" ] || zle "the input format differs:
README.md:
$r
a.1:
$s"
  # The worked example: przyklad.txt, shown whole in both.
  przyklad_w() {  # prints each fenced block of README.md, or .EX block of the page, on one line
    if [ "$1" = readme ]; then
      awk '/^```/{if (b) print s; b = !b; s = ""; next} b{s = s $0 "|"}' "$src/README.md"
    else
      awk '/^\.EE/{print s; e = 0; s = ""} e{s = s $0 "|"} /^\.EX/{e = 1}' "$strona" | tekst
    fi
  }
  jeden=$(tr '\n' '|' <"$src/przyklad.txt")
  przyklad_w readme | grep -qxF -- "$jeden" || zle "README.md does not show przyklad.txt whole"
  przyklad_w strona | grep -qxF -- "$jeden" || zle "a.1 does not show przyklad.txt whole"

  # Links to headings, from the README and within DESIGN.md, land on one.
  kotwice() {  # the anchors of a Markdown file's headings
    sed -n 's/^#\{1,6\} //p' "$1" | tr 'A-Z' 'a-z' | sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
  }
  for plik in README.md DESIGN.md; do
    grep -o '](\([A-Z]*\.md\)\?#[^)]*)' "$src/$plik" | sed 's/^](//; s/)$//' | while IFS='#' read -r cel kotwica; do
      [ -n "$cel" ] || cel=$plik
      kotwice "$src/$cel" | grep -qxF -- "$kotwica" || echo "$plik links to $cel#$kotwica, which is no heading"
    done
  done >"$wzorce.linki"
  [ ! -s "$wzorce.linki" ] || zle "$(cat "$wzorce.linki")"
  rm -f "$wzorce.linki"
  grep -q '(DESIGN.md#' "$src/README.md" || zle "README.md links nowhere into DESIGN.md"
  ;;

przyklady)
  a=$3
  # Each block: lines after "$ " are commands, run in order in one shell in
  # an empty folder with a on the PATH; the other lines are what they print,
  # standard error included.
  katalog=$(mktemp -d)
  trap 'rm -rf "$katalog"' EXIT
  bloki=0
  while IFS= read -r linia; do
    if [ "$linia" = "--" ]; then
      if [ -s "$katalog/polecenia" ]; then
        bloki=$((bloki + 1))
        jest=$(cd "$katalog/praca" && PATH="$(dirname "$a"):$PATH" bash "$katalog/polecenia" 2>&1)
        [ "$jest" = "$(cat "$katalog/oczekiwane")" ] || zle "example $bloki:
$(cat "$katalog/polecenia")
printed:
$jest
where the page shows:
$(cat "$katalog/oczekiwane")"
      fi
      rm -rf "$katalog/praca"
      : >"$katalog/polecenia"
      : >"$katalog/oczekiwane"
      mkdir "$katalog/praca"
    elif [[ $linia == '$ '* ]]; then
      printf '%s\n' "${linia#\$ }" >>"$katalog/polecenia"
    else
      printf '%s\n' "$linia" >>"$katalog/oczekiwane"
    fi
  done < <(echo "--"; przyklady_sekcji EXAMPLES)
  [ "$bloki" -gt 0 ] || zle "no examples in the page's EXAMPLES"
  # The program must really be the one on the PATH the examples run.
  [ "$(basename "$a")" = a ] || zle "the program is not named a: $a"
  ;;

*)
  echo "usage: $0 render|zgodnosc|przyklady SRC [A [CIASNY]]" >&2
  exit 2
  ;;
esac

if ((bledy)); then
  echo "$bledy failed" >&2
  exit 1
fi
echo "a.1: $tryb passed"
