#!/usr/bin/env bash
# Runs the counting benchmarks in interleaved rounds (5 unless
# BUFFON_BENCH_ROUNDS says otherwise) and prints each fast loop's median
# speed in ns a needle and as a ratio to the plain loop of the same run, then
# the fast drop's speed-up on all cores beside that of a loop that shares
# nothing between its threads, which is as far as this machine goes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
rounds=${BUFFON_BENCH_ROUNDS:-5}
echo "cores: $(nproc); load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
build/bench/buffon_bench --benchmark_filter='Loop|Kernel|TenMillion' --benchmark_repetitions="$rounds" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, -v cores="$(nproc)" 'NR > 1 && $1 ~ /_median"$/ {
    gsub(/"/, "", $1); sub(/_median$/, "", $1); sub(/\/real_time$/, "", $1)
    rate[$1] = $7; order[++n] = $1
  }
  END {
    for (i = 1; i <= n; i++) {
      name = order[i]
      if (name ~ /^(ParallelReferenceLoop|FastDropOfTenMillion)/) continue
      base = name ~ /^FastDrop/ ? rate["FastDropReferenceLoop"] : \
             name ~ /^Counting[A-Za-z]*\/20/ ? rate["CountingLoop/20"] : rate["CountingLoop/40"]
      printf "%-34s %7.3f ns/needle  %6.1fx the plain loop\n", name, 1e9 / rate[name], rate[name] / base | "sort -V"
    }
    close("sort -V")
    printf "\nall %d threads against one, 100,000,000 needles:\n", cores
    printf "  fast drop, AVX2 path      %5.2fx\n", rate["FastDropKernel/" cores "/1"] / rate["FastDropKernel/1/1"]
    printf "  fast drop, portable path  %5.2fx\n", rate["FastDropKernel/" cores "/0"] / rate["FastDropKernel/1/0"]
    printf "  loop sharing nothing      %5.2fx (the machine'"'"'s limit)\n", \
      rate["ParallelReferenceLoop/" cores] / rate["ParallelReferenceLoop/1"]
    printf "\nfast drop of 10,000,000 needles (0: the threads the drop chooses):\n"
    for (t = 0; t <= cores; t++) {
      name = "FastDropOfTenMillion/" t
      if (name in rate) printf "  %2d threads  %6.2f ms\n", t, 1e10 / rate[name] | "sort -n"
    }
    close("sort -n")
  }'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
