#!/bin/bash
# One test case of K = 1, every word distinct, from 2^16 words to 2^24, and
# at each growth of the word table from 2^20 words up, the word just past
# it, where the slots' share of a word is highest: seconds, ns and peak bytes
# per word for a, medians of RUNS, and the step in ns per word from the size
# before, which should stay small; the baseline too, while it takes a few
# seconds. LENGTHS gives the words MIN to MAX bytes (say 17-17, or 6-40);
# by default they are 6 to 14. Prints a Markdown table.
# Usage: bench/slowa.sh [RUNS] [LENGTHS]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target a baseline gen mierz >/dev/null
RUNS=${1:-3}
DLUGOSCI=${2:+:$2}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# The word table's homes start at 8 and double each time its words pass
# 3/4 of them (slownik.h): the word that makes it grow is the one past that.
rozmiary=$(awk 'BEGIN {
  for (k = 16; k <= 24; ++k) print 2 ^ k
  for (d = 8; d * 3 / 4 < 2 ^ 24; d *= 2) if (d * 3 / 4 >= 2 ^ 20) print d * 3 / 4 + 1
}' | sort -n)

printf '| words | a s | a ns/word | step | a bytes/word | baseline s | baseline ns/word | a × faster |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|\n'
poprzedni=
for n in $rozmiary; do
  build/bench/gen distinct 1 "$n$DLUGOSCI" > "$DIR/in"
  : > "$DIR/a.t"
  for ((i = 0; i < RUNS; i++)); do build/bench/mierz build/a < "$DIR/in" > "$DIR/a.out" 3>> "$DIR/a.t"; done
  [ "$(cat "$DIR/a.out")" = "$n" ] || { echo "a counted $(cat "$DIR/a.out") of $n words" >&2; exit 1; }
  at=$(cut -d' ' -f2 "$DIR/a.t" | mediana); am=$(cut -d' ' -f1 "$DIR/a.t" | mediana)
  bt=
  if ((n <= 2097152)); then  # the baseline takes about 1.5 µs a word here
    build/bench/mierz build/bench/baseline < "$DIR/in" > "$DIR/b.out" 3> "$DIR/b.t"
    cmp -s "$DIR/a.out" "$DIR/b.out" || { echo "outputs differ at $n words" >&2; exit 1; }
    bt=$(cut -d' ' -f2 "$DIR/b.t")
  fi
  ns=$(awk -v t="$at" -v n="$n" 'BEGIN { printf "%.1f", t * 1e9 / n }')
  awk -v n="$n" -v at="$at" -v ns="$ns" -v p="$poprzedni" -v am="$am" -v bt="$bt" 'BEGIN {
    printf "| %d | %.3f | %.1f | %s | %.1f | %s | %s | %s |\n", n, at, ns, p == "" ? "–" : sprintf("%.2f×", ns / p),
      am * 1024 / n, bt == "" ? "–" : sprintf("%.3f", bt), bt == "" ? "–" : sprintf("%.1f", bt * 1e9 / n),
      bt == "" ? "–" : sprintf("%.1f×", bt / at) }'
  poprzedni=$ns
done
