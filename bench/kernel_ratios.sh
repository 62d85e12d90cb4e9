#!/usr/bin/env bash
# Runs the counting benchmarks once and prints each fast loop's speed as a
# ratio to the plain loop measured in the same run, with ns per needle.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
echo "cores: $(nproc)"
build/bench/buffon_bench --benchmark_filter='Loop|Kernel' --benchmark_format=csv 2>/dev/null |
  awk -F, 'NR > 1 {
    gsub(/"/, "", $1); rate[$1] = $7; order[++n] = $1
  }
  END {
    for (i = 1; i <= n; i++) {
      name = order[i]
      base = name ~ /^FastDrop/ ? rate["FastDropReferenceLoop"] : \
             name ~ /^Counting[A-Za-z]*\/20/ ? rate["CountingLoop/20"] : rate["CountingLoop/40"]
      printf "%-34s %7.3f ns/needle  %6.1fx the plain loop\n", name, 1e9 / rate[name], rate[name] / base
    }
  }'
