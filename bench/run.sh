#!/bin/bash
# Times a, the baseline and the floor (a reader that counts nothing) on every
# workload in one run, alternating, and prints a table of medians, ratios and
# peak memory. With --vs REV it builds a of revision REV as well and times the
# two side by side instead, alternating, in the same table.
# Usage: bench/run.sh [--vs REV] [RUNS] [WORKLOAD[:RECORDS]...]
# RECORDS sets the size of wide, as in bench/skala.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
VS=
if [ "${1:-}" = --vs ]; then VS=$2; shift 2; fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target a baseline podloga gen mierz >/dev/null
RUNS=${1:-3}
shift || true
WORKLOADS=("${@:-wide repeats many long commas skewed csv run pieces few}")
WORKLOADS=(${WORKLOADS[*]})
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

if [ -n "$VS" ]; then
  mkdir -p "$DIR/vs-src"
  git archive "$VS" | tar -x -C "$DIR/vs-src"
  cmake -S "$DIR/vs-src" -B "$DIR/vs-build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$DIR/vs-build" -j2 --target a >/dev/null
  INNY=$DIR/vs-build/a
  printf '| workload | keys | a s | %s s | time a / %s | a MiB | %s MiB | memory a / %s |\n' "$VS" "$VS" "$VS" "$VS"
  printf '|---|---|---|---|---|---|---|---|\n'
else
  printf '| workload | input MB | keys | a s | baseline s | time ratio | floor s | a / floor | a MiB | baseline MiB | memory ratio | a bytes/key |\n'
  printf '|---|---|---|---|---|---|---|---|---|---|---|---|\n'
fi
for w in "${WORKLOADS[@]}"; do
  rekordy=()
  [ "${w%%:*}" = "$w" ] || rekordy=("${w#*:}")
  build/bench/gen "${w%%:*}" 1 "${rekordy[@]}" > "$DIR/in"
  : > "$DIR/a.t"; : > "$DIR/b.t"; : > "$DIR/p.t"
  for ((i = 0; i < RUNS; i++)); do
    build/bench/mierz build/a < "$DIR/in" > "$DIR/a.out" 3>> "$DIR/a.t"
    if [ -n "$VS" ]; then
      build/bench/mierz "$INNY" < "$DIR/in" > "$DIR/b.out" 3>> "$DIR/b.t"
    else
      build/bench/mierz build/bench/baseline < "$DIR/in" > "$DIR/b.out" 3>> "$DIR/b.t"
    fi
    cmp -s "$DIR/a.out" "$DIR/b.out" || { echo "outputs differ on $w" >&2; exit 1; }
    [ -n "$VS" ] || build/bench/mierz build/bench/podloga < "$DIR/in" > /dev/null 3>> "$DIR/p.t"
  done
  am=$(cut -d' ' -f1 "$DIR/a.t" | mediana); bm=$(cut -d' ' -f1 "$DIR/b.t" | mediana)
  at=$(cut -d' ' -f2 "$DIR/a.t" | mediana); bt=$(cut -d' ' -f2 "$DIR/b.t" | mediana)
  klucze=$(sort -n "$DIR/a.out" | tail -1)  # the most keys held at once
  if [ -n "$VS" ]; then
    awk -v w="$w" -v k="$klucze" -v at="$at" -v bt="$bt" -v am="$am" -v bm="$bm" 'BEGIN {
      printf "| %s | %d | %.3f | %.3f | %.2f | %.1f | %.1f | %.2f |\n", w, k, at, bt, at / bt, am / 1024, bm / 1024, am / bm }'
    continue
  fi
  pt=$(cut -d' ' -f2 "$DIR/p.t" | mediana)
  mb=$(( $(stat -c %s "$DIR/in") / 1000000 ))
  awk -v w="$w" -v mb="$mb" -v k="$klucze" -v at="$at" -v bt="$bt" -v pt="$pt" -v am="$am" -v bm="$bm" 'BEGIN {
    printf "| %s | %d | %d | %.3f | %.3f | %.1f× | %.3f | %.1f× | %.1f | %.1f | %.3f | %.1f |\n",
      w, mb, k, at, bt, bt / at, pt, at / pt, am / 1024, bm / 1024, am / bm, am * 1024 / k }'
done
