#!/bin/bash
# Builds the fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for SECONDS (default 60) from the
# seed corpus with a fixed seed; then for half as long the same target built
# with the hash under which texts of as many bytes collide, so that every
# key is told apart by comparing texts. A crash or mismatch leaves its input
# in fuzz/wyniki/ and is shown here as well.
set -euo pipefail
cd "$(dirname "$0")"
SEKUNDY=${1:-60}
mkdir -p ../build-fuzz wyniki
FLAGI=(-std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
clang++ "${FLAGI[@]}" cel.cpp -o ../build-fuzz/cel
clang++ "${FLAGI[@]}" -DSLABY_SKROT cel.cpp -o ../build-fuzz/cel_slaby
for cel in cel:"$SEKUNDY" cel_slaby:$((SEKUNDY / 2 > 0 ? SEKUNDY / 2 : 1)); do
  KORPUS=$(mktemp -d)
  trap 'rm -rf "$KORPUS"' EXIT
  echo "== ${cel%%:*}"
  if ! ../build-fuzz/"${cel%%:*}" -seed=1 -max_total_time="${cel##*:}" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
      -dict=slownik -artifact_prefix=wyniki/ -print_final_stats=1 "$KORPUS" korpus 2>&1 | tail -40; then
    for f in wyniki/*; do echo "== $f"; od -c "$f" | head -20; done
    exit 1
  fi
  rm -rf "$KORPUS"
done
