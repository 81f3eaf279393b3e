#!/bin/bash
# Builds the fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for SECONDS (default 60) from the
# seed corpus with a fixed seed. A crash or mismatch leaves its input in
# fuzz/wyniki/ and is shown here as well.
set -euo pipefail
cd "$(dirname "$0")"
SEKUNDY=${1:-60}
mkdir -p ../build-fuzz wyniki
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  cel.cpp -o ../build-fuzz/cel
KORPUS=$(mktemp -d)
trap 'rm -rf "$KORPUS"' EXIT
if ! ../build-fuzz/cel -seed=1 -max_total_time="$SEKUNDY" -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
    -dict=slownik -artifact_prefix=wyniki/ -print_final_stats=1 "$KORPUS" korpus 2>&1 | tail -40; then
  for f in wyniki/*; do echo "== $f"; od -c "$f" | head -20; done
  exit 1
fi
