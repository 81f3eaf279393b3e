#!/bin/bash
# Times a, the baseline and the floor (a reader that counts nothing) on every
# workload in one run, alternating, and prints a table of medians, ratios and
# peak memory. Usage: bench/run.sh [RUNS] [WORKLOAD...]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target a baseline podloga gen mierz >/dev/null
RUNS=${1:-3}
shift || true
WORKLOADS=("${@:-wide repeats many long commas skewed csv run pieces few}")
WORKLOADS=(${WORKLOADS[*]})
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

printf '| workload | input MB | keys | a s | baseline s | time ratio | floor s | a / floor | a MiB | baseline MiB | memory ratio | a bytes/key |\n'
printf '|---|---|---|---|---|---|---|---|---|---|---|---|\n'
for w in "${WORKLOADS[@]}"; do
  build/bench/gen "$w" 1 > "$DIR/in"
  : > "$DIR/a.t"; : > "$DIR/b.t"; : > "$DIR/p.t"
  for ((i = 0; i < RUNS; i++)); do
    build/bench/mierz build/a < "$DIR/in" > "$DIR/a.out" 3>> "$DIR/a.t"
    build/bench/mierz build/bench/baseline < "$DIR/in" > "$DIR/b.out" 3>> "$DIR/b.t"
    cmp -s "$DIR/a.out" "$DIR/b.out" || { echo "outputs differ on $w" >&2; exit 1; }
    build/bench/mierz build/bench/podloga < "$DIR/in" > /dev/null 3>> "$DIR/p.t"
  done
  am=$(cut -d' ' -f1 "$DIR/a.t" | mediana); bm=$(cut -d' ' -f1 "$DIR/b.t" | mediana)
  at=$(cut -d' ' -f2 "$DIR/a.t" | mediana); bt=$(cut -d' ' -f2 "$DIR/b.t" | mediana)
  pt=$(cut -d' ' -f2 "$DIR/p.t" | mediana)
  klucze=$(sort -n "$DIR/a.out" | tail -1)  # the most keys held at once
  mb=$(( $(stat -c %s "$DIR/in") / 1000000 ))
  awk -v w="$w" -v mb="$mb" -v k="$klucze" -v at="$at" -v bt="$bt" -v pt="$pt" -v am="$am" -v bm="$bm" 'BEGIN {
    printf "| %s | %d | %d | %.3f | %.3f | %.1f× | %.3f | %.1f× | %.1f | %.1f | %.3f | %.1f |\n",
      w, mb, k, at, bt, bt / at, pt, at / pt, am / 1024, bm / 1024, am / bm, am * 1024 / k }'
done
