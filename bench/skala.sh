#!/bin/bash
# One test case of the wide shape at growing sizes, from about 10^6 keys to
# 10^8 (10^9 as well with --duze, where memory allows): keys, seconds, ns and
# peak bytes per key for a; its peak bytes per key where N overstates the
# records 3 times (the same records, then twice as many drawn again from
# them); and the baseline's while it takes under a minute or so. Writes the table to bench/skala.txt and, where gnuplot is
# installed, draws it in bench/skala.png. Usage: bench/skala.sh [RUNS] [--duze]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target a baseline gen mierz >/dev/null
RUNS=${1:-3}
REKORDY=(1000 3000 10000 30000 100000)
[ "${2:-}" = --duze ] && REKORDY+=(1000000)
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

{
  echo "# keys  a_s  a_ns_per_key  a_bytes_per_key  baseline_s  baseline_ns_per_key  baseline_bytes_per_key  a_bytes_per_key_N_overstated_3x"
  for n in "${REKORDY[@]}"; do
    build/bench/gen wide 1 "$n" > "$DIR/in"
    : > "$DIR/a.t"
    for ((i = 0; i < RUNS; i++)); do build/bench/mierz build/a < "$DIR/in" > "$DIR/a.out" 3>> "$DIR/a.t"; done
    k=$(cat "$DIR/a.out")
    at=$(cut -d' ' -f2 "$DIR/a.t" | mediana); am=$(cut -d' ' -f1 "$DIR/a.t" | mediana)
    build/bench/gen wide 1 "$n:3" > "$DIR/in3"
    : > "$DIR/a3.t"
    for ((i = 0; i < RUNS; i++)); do build/bench/mierz build/a < "$DIR/in3" > "$DIR/a3.out" 3>> "$DIR/a3.t"; done
    cmp -s "$DIR/a.out" "$DIR/a3.out" || { echo "N overstated changes the count at $n records" >&2; exit 1; }
    am3=$(cut -d' ' -f1 "$DIR/a3.t" | mediana)
    bt=NaN; bm=NaN
    if ((n <= 10000)); then  # the baseline needs about 1.3 s and 130 bytes per million keys
      build/bench/mierz build/bench/baseline < "$DIR/in" > "$DIR/b.out" 3> "$DIR/b.t"
      cmp -s "$DIR/a.out" "$DIR/b.out" || { echo "outputs differ at $n records" >&2; exit 1; }
      read -r bm bt < "$DIR/b.t"
    fi
    awk -v k="$k" -v at="$at" -v am="$am" -v bt="$bt" -v bm="$bm" -v am3="$am3" 'BEGIN {
      printf "%d %.3f %.1f %.1f %s %s %s %.1f\n", k, at, at * 1e9 / k, am * 1024 / k,
        bt, bt == "NaN" ? "NaN" : sprintf("%.1f", bt * 1e9 / k), bm == "NaN" ? "NaN" : sprintf("%.1f", bm * 1024 / k),
        am3 * 1024 / k }'
  done
} | tee bench/skala.txt

command -v gnuplot >/dev/null || { echo "gnuplot is not installed: no picture" >&2; exit 0; }
gnuplot <<'GNUPLOT'
set terminal pngcairo size 900,420 font "sans,10"
set output "bench/skala.png"
set multiplot layout 1,2 title "One test case of the wide shape (K = 10), by its number of keys"
set logscale x
set xlabel "keys"
set grid
set key center right
set ylabel "ns per key"
set yrange [0:*]
plot "bench/skala.txt" using 1:3 with linespoints title "a", "" using 1:6 with linespoints title "baseline"
set key top right
set ylabel "peak bytes per key"
set logscale y
set yrange [*:*]
plot "bench/skala.txt" using 1:4 with linespoints title "a", "" using 1:8 with linespoints title "a, N overstated 3 times", \
  "" using 1:7 with linespoints title "baseline", 8 with lines dashtype 2 title "8"
unset multiplot
GNUPLOT
echo "drawn: bench/skala.png"
