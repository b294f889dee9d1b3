#!/usr/bin/env bash
# Survival through the game binary (tests/e2e/survival_run.fmk): the
# generated track, the first wave, the end of the run at zero health with
# the best score stored, and the revive that goes on with the same track
# and score. Skipped while the game's fight scene holds no survival
# content yet.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

run_fm "$WORK/out" "$WORK/err" --headless --script "$HERE/survival_run.fmk"
if ((STATUS != 0)); then
  if grep -q -E 'unknown scene|unknown object|unknown component|no rewarded video is pending' "$WORK/err"; then
    echo "skipped: $(head -n 1 "$WORK/err")"
    exit 77
  fi
  expect_status 0 "survival_run.fmk"
fi

track=$(grep -F "Generateur.SurvivorMapGeneration.separationEntreElement = " "$WORK/out" | head -n 1)
track=${track#*= }
float_between "$track" 240 400 "the ground ends beyond x = 240"
(($(grep -c -x -F "Generateur.SurvivorMapGeneration.separationEntreElement = $track" "$WORK/out") == 2)) ||
  fail "the revive changed the track"

in_order() {
  local file=$1
  shift
  awk -v n="$#" 'BEGIN { for (i = 1; i < ARGC; i++) want[i] = ARGV[i]; ARGC = 1; k = 1 }
    k <= n && $0 == want[k] { k++ }
    END { if (k <= n) { print "missing, or out of order: " want[k] > "/dev/stderr"; exit 1 } }' \
    "$@" <"$file" || {
    cat "$file" >&2
    fail "unexpected output"
  }
}

in_order "$WORK/out" \
  "Vague 1.Createrrain.pooledAmount = 2" \
  "IA.transform.active = false" \
  "IA.transform.active = true" \
  "IA/Tete IA.transform.layer = 11" \
  "*.time.scale = 0" \
  "Barre Gauche.barre.IsEnd = true" \
  "Barre Gauche.barre.Hp = 1" \
  "Barre Gauche.barre.IsEnd = false" \
  "Barre Gauche.barre.TimeRecord = 3" \
  "*.time.scale = 1"
grep -q -F "HighScore" "$FRAYMARK_DATA_DIR/prefs.txt" || fail "the best score was not stored"
echo "ok: survival run"
