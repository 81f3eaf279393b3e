#!/bin/bash
# Builds the fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for SECONDS (default 60) from the
# seed corpus with a fixed seed; then for half as long the same target built
# with the hash under which texts of as many bytes collide, so that every
# key is told apart by comparing texts; then for SECONDS the build of small
# structural constants, whose short inputs reach growth, splits, widening and
# the move of packed keys to the full set. That last run also counts lines
# executed, and fails unless it reached each of those paths. A crash or
# mismatch leaves its input in fuzz/wyniki/ and is shown here as well.
set -euo pipefail
cd "$(dirname "$0")"
SEKUNDY=${1:-60}
mkdir -p ../build-fuzz wyniki
FLAGI=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
clang++ "${FLAGI[@]}" cel.cpp -o ../build-fuzz/cel
clang++ "${FLAGI[@]}" -DSLABY_SKROT cel.cpp -o ../build-fuzz/cel_slaby
clang++ "${FLAGI[@]}" -DMALE_STALE -fprofile-instr-generate -fcoverage-mapping cel.cpp -o ../build-fuzz/cel_maly
POLOWA=$((SEKUNDY / 2 > 0 ? SEKUNDY / 2 : 1))
rm -f ../build-fuzz/*.profraw
for cel in cel:"$SEKUNDY" cel_slaby:"$POLOWA" cel_maly:"$SEKUNDY"; do
  KORPUS=$(mktemp -d)
  trap 'rm -rf "$KORPUS"' EXIT
  echo "== ${cel%%:*}"
  if ! LLVM_PROFILE_FILE=../build-fuzz/%p.profraw ../build-fuzz/"${cel%%:*}" -seed=1 -max_total_time="${cel##*:}" \
      -max_len=4096 -timeout=20 -rss_limit_mb=4096 -dict=slownik -artifact_prefix=wyniki/ -print_final_stats=1 \
      "$KORPUS" korpus 2>&1 | tail -40; then
    for f in wyniki/*; do echo "== $f"; od -c "$f" | head -20; done
    exit 1
  fi
  rm -rf "$KORPUS"
done

# Lines of the deep paths, and how often the small build's fuzzing ran each.
echo "== lines reached by cel_maly"
wersja=$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
"$(command -v llvm-profdata-"$wersja" || command -v llvm-profdata)" merge -o ../build-fuzz/maly.profdata ../build-fuzz/*.profraw
"$(command -v llvm-cov-"$wersja" || command -v llvm-cov)" show ../build-fuzz/cel_maly \
  -instr-profile=../build-fuzz/maly.profdata > ../build-fuzz/maly.txt
# file | text of the line | what reaching it means
brak=0
while IFS='|' read -r plik tekst co; do
  n=$(awk -v p="/$plik:" -v t="$tekst" '
    /^\/.*:$/ { w = index($0, p) > 0; next }
    w && index($0, t) { split($0, k, "|"); gsub(/ /, "", k[2]); print k[2]; exit }' ../build-fuzz/maly.txt)
  printf '%-12s %8s  %s\n' "$plik" "${n:-?}" "$co"
  case "${n:-0}" in 0 | "") brak=1 ;; esac
done <<'LINIE'
indeks.h|przebuduj(n);|the index grows, its names widening as they need
indeks.h|++n.s;  // every segment splits|its segments split
indeks.h|o *= 2;|a run fills a segment's tail
indeks.h|do dluzsze_ogony(n_, (seg + 1)|a split's run outgrows the new tails mid-growth
indeks.h|return szerokosc;|a name outgrows its field
zapis.h|pisz(c.t + i * B_, w, bs, B_, true);|kept records widen in place
zapis.h|dopelnij(c.t, c.pojemnosc, bajty)|a record part's room grows
zbior.h|return x == spakowane[v];|a key is confirmed by its packed words
zbior.h|if (r[K - 1 - int(ja)] != s[K - 1 - int(jb)]) return false;|a key is confirmed word by word
zbior.h|return ten_sam_tekst(a, na, b, nb);|a key is confirmed by its text
zbior.h|while (r[p] != s[i]) ++p;|a packed key is named by a selection past its record's first word
zbior.h|return;  // a break after a poor sample|records that share few words with the one before skip matching it
zwarte.h|z.wstaw(e.s, e.m, e.nr, e.x);|packed keys move to the full set, fetched ahead
zwarte.h|rosnij();|the packed table grows
zwarte.h|if (++n > (maska + 1) / 2) rosnij();|the packed table grows for a record's full key
zwarte.h|cel = size_t(koniec);|past 2^16 keys the packed table jumps toward the keys forecast
zwarte.h|return double(n) * N <= double(NAJWIECEJ) * czytane|a test case forecast past the packed limit is weighed for an early hand-over
zwarte.h|rozszerz();|a word outgrows its packed field: the keys widen
zwarte.h|podany[j] = true;|wide keys are named by records that hold them, for the move
przebieg.h|p.policz_skroty(b, zbior, K);|the move falls inside a batch
czytnik.h|memmove(buf, buf + pocz, kon - pocz);|a token spans two reads
powtorki.h|if (jest) memcpy(slowa, e.slowa|a record is found by its bytes
rekordy.h|lista = static_cast<uint32_t*>(lista ? dopelnij|the list of records seen to repeat grows in place
rekordy.h|const uint32_t e[2] = {znak(h), uint32_t(i)};|the slots of listed records double, found anew from the list
slownik.h|if (ile_ > prog) rosnij();|the word table grows
slownik.h|memcpy(bieg, z, m * sizeof *t);|a run near the word table's start moves through the buffer
slownik.h|return przenies_dlugi(t, od, m, domy);|a run longer than the buffer moves from its last slot
slownik.h|const size_t nowa = dlugosc + ogon(domow);|a run reaches the word table's last slot: the tail grows
slownik.h|oddaj(nowe_sloty(domy)|the word table shrinks for a smaller test case
slownik.h|for (size_t i = 0; i < n; i += 16) memcpy(dlugie|a long word is put off with its batch
slownik.h|if (m == c.n + 1) pobierz(t);|a long word's bytes are fetched for its batch
slownik.h|*nr = wpisz(p, n, h, miejsce(h));|a word too long to put off is looked up after those before it
przebieg.h|spotkane[numery[b]] = true;|K = 1 meets a word kept from a test case before
przebieg.h|ile = b;  // the records before it are counted first|a fault in a batch is reported after the records before it
przebieg.h|ile = b;  // the words before it are counted first|the same for K = 1
LINIE
((brak == 0)) || { echo "fuzzing did not reach every path above" >&2; exit 1; }
