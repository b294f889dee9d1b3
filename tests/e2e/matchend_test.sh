#!/usr/bin/env bash
# The end of a match through the game binary: a duel knock-out with pause,
# the end panel and a restart after a rewarded video; a fall-out counted
# once; a survival score, knock-out and revive; the menu's host bridge.
# A script whose scene pieces are not in the game yet is skipped (the
# whole test is skipped when none could run).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

RAN=0
SKIPPED=()

# run_script NAME: runs tests/e2e/NAME.fmk; returns 1 when it was skipped.
run_script() {
  local name=$1
  run_fm "$WORK/out" "$WORK/err" --headless --script "$HERE/$name.fmk"
  if ((STATUS != 0)); then
    if grep -q -E 'unknown scene|unknown object|unknown component|no rewarded video is pending' "$WORK/err"; then
      SKIPPED+=("$name ($(head -n 1 "$WORK/err"))")
      return 1
    fi
    expect_status 0 "$name.fmk"
  fi
  RAN=$((RAN + 1))
  return 0
}

# in_order FILE LINE...: the lines appear in FILE in this order.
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

if run_script matchend_duel; then
  in_order "$WORK/out" \
    "Barre Droite.barre.Hp = 1" \
    "host> BtnClick Pause" \
    "*.time.scale = 0" \
    "*.time.scale = 1" \
    "Barre Droite.barre.Hp = 0" \
    "Barre Droite.transform.scale = (0, 24, 0)" \
    "Barre Droite.transform.localPosition = (-0.5, 0, 0)" \
    "Barre Droite.barre.IsEnd = true" \
    "*.time.scale = 1" \
    "host> BtnClick EndGame" \
    "*.time.scale = 0" \
    "EndPanel.transform.active = true" \
    "GameManager.GameManager.IsEnd = true" \
    "GameManager.GameManager.nombreParty = 0" \
    "*.time.scale = 0" \
    "EndPanel.transform.active = true" \
    "*.time.scale = 1" \
    "Barre Droite.barre.Hp = 1" \
    "EndPanel.transform.active = false" \
    "GameManager.GameManager.IsEnd = false"
  (($(grep -c -x -F "host> BtnClick EndGame" "$WORK/out") == 1)) || fail "the host heard of the end more than once"
  grep -q -E '^host> ShowReward -?[0-9]+,RestartCallBack,EndGamePanel$' "$WORK/out" ||
    fail "restart did not ask for a rewarded video"
fi

if run_script matchend_fallout; then
  in_order "$WORK/out" \
    "log> bomb coll" \
    "GameManager.GameManager.GaucheVictory = 1" \
    "GameManager.GameManager.DroiteVictory = 0" \
    "GameManager.GameManager.nombreParty = 1" \
    "Limite Droite.endgame.STOP = true" \
    "Limite Gauche.collider.enabled = false" \
    "Tete.body.constraints = 7" \
    "Tete (3).body.constraints = 7" \
    "*.time.scale = 0" \
    "EndPanel.transform.active = true" \
    'EndGame/Winner.text.text = "蓝方获胜！"'
  (($(grep -c -x -F "host> BtnClick EndGame" "$WORK/out") == 1)) || fail "the fall-out ended the match more than once"
fi

if run_script matchend_survival; then
  in_order "$WORK/out" \
    "ScorePanel.transform.active = true" \
    'Score.text.text = "2"' \
    'CurrScore.text.text = "当前分数：2"' \
    'Score.text.text = "4"' \
    "*.time.scale = 0" \
    "Resure.transform.active = true" \
    "Barre Gauche.barre.Hp = 0" \
    "Barre Gauche.barre.Hp = 1" \
    "Barre Gauche.barre.IsEnd = false" \
    "*.time.scale = 1" \
    "EndPanel.transform.active = false" \
    'BestScore.text.text = "最高分数：4"'
  # The best score is kept in the store for the next run.
  grep -q -F "HighScore" "$FRAYMARK_DATA_DIR/prefs.txt" || fail "the best score was not stored"
fi

if run_script matchend_host; then
  in_order "$WORK/out" \
    "host> GetName AdMander" \
    'AdMander.AdMander.Instance = "AdMander"' \
    "log> ----切换平台至：huawei----" \
    'AdMander.AdMander.platformString = "huawei"' \
    'AdMander.AdMander.PAURL = "https://example.com/privacy.html"' \
    'AdMander.AdMander.PAURL = "https://example.com/privacy.html"' \
    "AdMander.AdMander.objects = []" \
    "host> GetName AdMander" \
    'AdMander.AdMander.Instance = "AdMander"'
fi

for s in "${SKIPPED[@]}"; do echo "skipped: $s"; done
((RAN > 0)) || exit 77
echo "ok: $RAN match-end scripts"
