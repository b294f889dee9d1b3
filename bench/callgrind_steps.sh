#!/bin/bash
# Instructions per measured frame of the match benches and per bare Box2D
# step, from callgrind. Usage: bench/callgrind_steps.sh BUILD_DIR [STEPS]
# (a Release build with -DFRAYMARK_BENCH=ON). Each bench runs STEPS
# iterations (default 2000); the measured frames go through
# measuredMatchFrame / measuredFrameAfterTheEnd, so their inclusive cost
# over STEPS is the cost of one frame.
set -euo pipefail
bin="$1/fraymark_bench"
steps="${2:-2000}"
out="$(mktemp -d)"
for bench in BM_DuelStepFrame BM_SurvivalStepFrame BM_DuelFrameAfterTheEnd; do
  FRAYMARK_BENCH_STEPS="$steps" valgrind --tool=callgrind --callgrind-out-file="$out/$bench" \
    "$bin" --benchmark_filter="^$bench/" >"$out/$bench.log" 2>&1
  callgrind_annotate --inclusive=yes "$out/$bench" |
    grep -E "measuredMatchFrame|measuredFrameAfterTheEnd|BareMirror::step\(float\)" |
    awk -v b="$bench" -v s="$steps" '{
      gsub(",", "", $1)
      what = ($0 ~ /BareMirror/) ? "bare Box2D step" : "engine frame"
      printf "%-24s %-16s %8.0f instructions\n", b, what, $1 / s
    }'
done
rm -rf "$out"
