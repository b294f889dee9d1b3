#!/usr/bin/env bash
# A locked costume through the game binary, across two runs: "Go" with a
# locked blue costume stays in the menu and opens the lock panel; the
# panel's unlock button asks the host for a rewarded video; once it is
# watched the costume is unlocked and stored, and the next run of the
# program (same preferences) finds it unlocked and starts the fight.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

PREFS="$FRAYMARK_DATA_DIR/prefs.txt"

# The blue costume 4 is the first one that is not free.
choose_costume_4='step 1
tap Player1
step 2
tap accessB+
step 2
tap accessB+
step 2
tap accessB+
step 2
tap accessB+
step 2
# the lock icons follow the selection every 0.2 s
step 30
print GameManager GameManager AccesorieB
print "Texte Serveur Bleu" text text
print VerrouBleu transform active'

printf '%s\n' "$choose_costume_4" 'tap Go
step 10
print * time scene
print LockSkinPanel transform active
tap LockNewSkin
step 2
print LockSkinPanel transform active
grant
step 2
print LockSkinPanel transform active
step 30
print VerrouBleu transform active' >"$WORK/first.fmk"

printf '%s\n' "$choose_costume_4" 'tap Go
step 1
print * time scene' >"$WORK/second.fmk"

# in_order OUT LINE...: the lines appear in OUT in this order.
in_order() {
  local out=$1
  shift
  awk 'BEGIN { n = ARGC - 1; for (i = 1; i < ARGC; i++) want[i] = ARGV[i]; ARGC = 1; k = 1 }
    k <= n && $0 == want[k] { k++ }
    END { if (k <= n) { print "missing, or out of order: " want[k] > "/dev/stderr"; exit 1 } }' \
    "$@" <"$out" || {
    cat "$out" >&2
    fail "unexpected output"
  }
}

# --- First run: fresh preferences, the costume is locked.
run_fm "$WORK/out" "$WORK/err" --headless --script "$WORK/first.fmk" --seed 3
expect_status 0 "first run"
in_order "$WORK/out" \
  "GameManager.GameManager.AccesorieB = 4" \
  'Texte Serveur Bleu.text.text = "服装 4"' \
  "VerrouBleu.transform.active = true" \
  "host> BtnClick Go" \
  '*.time.scene = "Menu"' \
  "LockSkinPanel.transform.active = true" \
  "LockSkinPanel.transform.active = true" \
  "LockSkinPanel.transform.active = false" \
  "VerrouBleu.transform.active = false"
# Refused: the fight scene was never asked for.
! grep -q -x -F "log> 跳转场景" "$WORK/out" || fail "first run: a locked costume started the fight"
# The unlock asked for exactly one rewarded video, for the lock panel.
(($(grep -c '^host> ShowReward ' "$WORK/out") == 1)) || fail "first run: not one rewarded video asked for"
grep -q -E '^host> ShowReward [^ ]*,LockNewSkinCallBack,LockSkinPanel$' "$WORK/out" ||
  fail "first run: the video request does not call the lock panel back"
[[ -f "$PREFS" ]] || fail "first run: no preferences file"
grep -q -x -F "i Player1Skin4=1" "$PREFS" || {
  cat "$PREFS" >&2
  fail "first run: the unlocked costume is not stored"
}

# --- A video asked for but never watched unlocks nothing.
UNWATCHED="$WORK/unwatched"
mkdir -p "$UNWATCHED"
sed '/^grant$/d' "$WORK/first.fmk" >"$WORK/unwatched.fmk"
FRAYMARK_DATA_DIR="$UNWATCHED" run_fm "$WORK/out3" "$WORK/err3" --headless --script "$WORK/unwatched.fmk" --seed 3
expect_status 0 "unwatched video"
in_order "$WORK/out3" "LockSkinPanel.transform.active = true" "LockSkinPanel.transform.active = true" \
  "LockSkinPanel.transform.active = true" "VerrouBleu.transform.active = true"
! grep -q -s -F "Player1Skin4=" "$UNWATCHED/prefs.txt" || fail "an unwatched video unlocked the costume"

# --- Second run, same preferences: unlocked, and "Go" starts the fight.
run_fm "$WORK/out2" "$WORK/err2" --headless --script "$WORK/second.fmk" --seed 3
expect_status 0 "second run"
in_order "$WORK/out2" \
  "GameManager.GameManager.AccesorieB = 4" \
  "VerrouBleu.transform.active = false" \
  "host> BtnClick Go" \
  '*.time.scene = "duel"'
! grep -q '^host> ShowReward ' "$WORK/out2" || fail "second run: a video was asked for again"
echo "path skins: ok"
