#!/usr/bin/env bash
# run_one.sh TARGET CORPUS SECONDS: fuzzes for that long from a copy of
# the corpus (new finds stay out of the repository), fails on any crash.
set -euo pipefail
target=$1 corpus=$2 seconds=${3:-5}
work=$(mktemp -d "${TMPDIR:-/tmp}/fraymark-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus"
cp -r "$corpus"/. "$work/corpus/" 2>/dev/null || true
cd "$work"
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
  "$work/corpus" 2>&1 | tail -n 25
