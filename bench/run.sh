#!/bin/bash
# Times a, the baseline and the floor (a reader that counts nothing) on every
# workload in one run, alternating, and prints a Markdown table of medians,
# ratios and peak memory. Every ratio reads "a is so many times better", so
# bigger is better for a; against the floor it is a's time over the floor's.
# With --vs REV it builds a of revision REV as well and times the two side
# by side instead, alternating, in the same kind of table; --vs given again
# adds a column pair for each further revision. With --markdown
# it first says where the table came from: the commit, the machine, the
# compiler and the date, as the README shows it.
# Usage: bench/run.sh [--markdown] [--vs REV]... [RUNS] [WORKLOAD[:RECORDS]...]
# RECORDS sets the size of wide, as in bench/skala.sh, and what gen takes
# for the others (lengths:17-17: words of 17 bytes).
set -euo pipefail
cd "$(dirname "$0")/.."
VS=() OPIS=
while [ $# -gt 0 ]; do
  case $1 in
  --vs) VS+=("$2"); shift 2 ;;
  --markdown) OPIS=1; shift ;;
  *) break ;;
  esac
done
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target a baseline podloga gen mierz >/dev/null
RUNS=${1:-3}
shift || true
WORKLOADS=("${@:-wide repeats many long commas skewed csv run pieces few tokens lengths pairs}")
WORKLOADS=(${WORKLOADS[*]})
MNOGO=100000  # keys from which bytes per key says something of the key set
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT

mediana() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

if [ -n "$OPIS" ]; then
  rev=$(git rev-parse --short HEAD)
  [ -z "$(git status --porcelain --untracked-files=no)" ] || rev="$rev plus uncommitted changes"
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
  gib=$(awk '/^MemTotal:/ { printf "%.0f", $2 / 1048576 }' /proc/meminfo)
  system=$(. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}")
  kompilator=$(cat build/CMakeFiles/*/CMakeCXXCompiler.cmake | awk -F'"' '
    /set\(CMAKE_CXX_COMPILER_ID / { id = $2 } /set\(CMAKE_CXX_COMPILER_VERSION / { v = $2 }
    END { print (id == "GNU" ? "g++" : id == "Clang" ? "clang++" : id) " " v }')
  flagi=$(sed -n 's/^CMAKE_CXX_FLAGS_RELEASE:[A-Z]*=//p' build/CMakeCache.txt)
  ((RUNS == 1)) && ile="one run" || ile="medians of $RUNS runs"
  printf 'Measured at `%s` on %s: %s, %d cores, %s GiB, %s; %s, Release build (`%s`); %s.\n\n' \
    "$rev" "$(date -u +%F)" "${cpu:-an unnamed CPU}" "$(nproc)" "$gib" "${system:-Linux}" \
    "$kompilator" "$flagi" "$ile"
fi

if ((${#VS[@]})); then
  glowka='| workload | keys | a s' kreski='|---|---:|---:'
  for i in "${!VS[@]}"; do
    mkdir -p "$DIR/vs-src$i"
    git archive "${VS[$i]}" | tar -x -C "$DIR/vs-src$i"
    cmake -S "$DIR/vs-src$i" -B "$DIR/vs-build$i" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$DIR/vs-build$i" -j2 --target a >/dev/null
    glowka+=" | ${VS[$i]} s | a × faster" kreski+='|---:|---:'
  done
  glowka+=' | a MiB' kreski+='|---:'
  for v in "${VS[@]}"; do glowka+=" | $v MiB | a × less memory" kreski+='|---:|---:'; done
  printf '%s |\n%s|\n' "$glowka" "$kreski"
else
  printf '| workload | input MB | keys | a s | baseline s | a × faster | floor s | a, × the floor'"'"'s time | a MiB | baseline MiB | a × less memory | a bytes/key |\n'
  printf '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
fi
for w in "${WORKLOADS[@]}"; do
  rekordy=()
  [ "${w%%:*}" = "$w" ] || rekordy=("${w#*:}")
  build/bench/gen "${w%%:*}" 1 "${rekordy[@]}" > "$DIR/in"
  : > "$DIR/a.t"; : > "$DIR/b.t"; : > "$DIR/p.t"
  for i in "${!VS[@]}"; do : > "$DIR/v$i.t"; done
  for ((i = 0; i < RUNS; i++)); do
    build/bench/mierz build/a < "$DIR/in" > "$DIR/a.out" 3>> "$DIR/a.t"
    if ((${#VS[@]})); then
      for j in "${!VS[@]}"; do
        build/bench/mierz "$DIR/vs-build$j/a" < "$DIR/in" > "$DIR/b.out" 3>> "$DIR/v$j.t"
        cmp -s "$DIR/a.out" "$DIR/b.out" || { echo "outputs differ on $w against ${VS[$j]}" >&2; exit 1; }
      done
    else
      build/bench/mierz build/bench/baseline < "$DIR/in" > "$DIR/b.out" 3>> "$DIR/b.t"
    fi
    cmp -s "$DIR/a.out" "$DIR/b.out" || { echo "outputs differ on $w" >&2; exit 1; }
    ((${#VS[@]})) || build/bench/mierz build/bench/podloga < "$DIR/in" > /dev/null 3>> "$DIR/p.t"
  done
  am=$(cut -d' ' -f1 "$DIR/a.t" | mediana); at=$(cut -d' ' -f2 "$DIR/a.t" | mediana)
  klucze=$(sort -n "$DIR/a.out" | tail -1)  # the most keys held at once
  if ((${#VS[@]})); then
    czasy= pamieci=
    for j in "${!VS[@]}"; do
      czasy+=" $(cut -d' ' -f2 "$DIR/v$j.t" | mediana)" pamieci+=" $(cut -d' ' -f1 "$DIR/v$j.t" | mediana)"
    done
    awk -v w="$w" -v k="$klucze" -v at="$at" -v am="$am" -v c="$czasy" -v p="$pamieci" 'BEGIN {
      n = split(c, t, " "); split(p, m, " ")
      printf "| %s | %d | %.3f", w, k, at
      for (i = 1; i <= n; i++) printf " | %.3f | %.2f×", t[i], t[i] / at
      printf " | %.1f", am / 1024
      for (i = 1; i <= n; i++) printf " | %.1f | %.2f×", m[i] / 1024, m[i] / am
      print " |" }'
    continue
  fi
  bm=$(cut -d' ' -f1 "$DIR/b.t" | mediana); bt=$(cut -d' ' -f2 "$DIR/b.t" | mediana)
  pt=$(cut -d' ' -f2 "$DIR/p.t" | mediana)
  mb=$(( $(stat -c %s "$DIR/in") / 1000000 ))
  awk -v w="$w" -v mb="$mb" -v k="$klucze" -v at="$at" -v bt="$bt" -v pt="$pt" -v am="$am" -v bm="$bm" -v mnogo="$MNOGO" 'BEGIN {
    bk = k >= mnogo ? sprintf("%.1f", am * 1024 / k) : "–"
    printf "| %s | %d | %d | %.3f | %.3f | %.1f× | %.3f | %.1f× | %.1f | %.1f | %.1f× | %s |\n",
      w, mb, k, at, bt, bt / at, pt, at / pt, am / 1024, bm / 1024, bm / am, bk }'
done
