#!/usr/bin/env bash
# Consent and store platform through the game binary. A European device
# language with fresh preferences shows the consent panel once; the answer
# is stored, the next run does not ask again, and the privacy button shows
# on the title screen. English never asks. Each store platform the host
# reports shows its own buttons, and huawei and vivo open the age panel
# once per run.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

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

# fm_run NAME DATA_DIR SCRIPT [VAR=VALUE...]: runs SCRIPT with those
# preferences and environment; output in $WORK/NAME.out.
fm_run() {
  local name=$1 data=$2 script=$3
  shift 3
  mkdir -p "$data"
  env FRAYMARK_DATA_DIR="$data" "$@" "$BIN" --headless --script "$script" >"$WORK/$name.out" \
    2>"$WORK/$name.err" && STATUS=0 || STATUS=$?
  if ((STATUS != 0)) || grep -q -E 'AddressSanitizer|runtime error:' "$WORK/$name.err"; then
    cat "$WORK/$name.out" "$WORK/$name.err" >&2
    fail "$name: fraymark exited with status $STATUS"
  fi
}

# ------------------------------------------------------------------ consent

cat >"$WORK/answer.fmk" <<'FMK'
step 1
print Gdp transform active
print GameManager GameManager IsEuropean
# the title screen shows no privacy button before the answer
step 30
print PrivacyButton transform active
tap AcceptGDPR
step 2
print Gdp transform active
step 2
print PrivacyButton transform active
FMK
cat >"$WORK/look.fmk" <<'FMK'
step 30
print Gdp transform active
print PrivacyButton transform active
print GameManager GameManager IsEuropean
FMK

FRENCH="$WORK/french"
fm_run french1 "$FRENCH" "$WORK/answer.fmk" FRAYMARK_LANGUAGE=French
in_order "$WORK/french1.out" \
  "Gdp.transform.active = true" \
  "GameManager.GameManager.IsEuropean = true" \
  "PrivacyButton.transform.active = false" \
  "host> BtnClick AcceptGDPR" \
  "Gdp.transform.active = false" \
  "PrivacyButton.transform.active = true"
grep -q -x -F "i Eu=1" "$FRENCH/prefs.txt" || fail "the answer did not store Eu = 1"
grep -q -x -F "i PersoAd=1" "$FRENCH/prefs.txt" || fail "accepting did not store PersoAd = 1"

# The next run: answered already, so no panel; the privacy button shows.
fm_run french2 "$FRENCH" "$WORK/look.fmk" FRAYMARK_LANGUAGE=French
in_order "$WORK/french2.out" \
  "Gdp.transform.active = false" \
  "PrivacyButton.transform.active = true" \
  "GameManager.GameManager.IsEuropean = true"

# The privacy button asks the question again.
printf 'step 30\ntap PrivacyButton\nstep 2\nprint Gdp transform active\n' >"$WORK/reopen.fmk"
fm_run french3 "$FRENCH" "$WORK/reopen.fmk" FRAYMARK_LANGUAGE=French
in_order "$WORK/french3.out" "host> BtnClick PrivacyButton" "Gdp.transform.active = true"

# English, fresh preferences: never asked, no privacy button, nothing stored.
fm_run english "$WORK/english" "$WORK/look.fmk" FRAYMARK_LANGUAGE=English
in_order "$WORK/english.out" \
  "Gdp.transform.active = false" \
  "PrivacyButton.transform.active = false" \
  "GameManager.GameManager.IsEuropean = false"
! grep -q -s -F "Eu=" "$WORK/english/prefs.txt" || fail "English: a consent answer was stored"

# ---------------------------------------------------------------- platforms

cat >"$WORK/platform.fmk" <<'FMK'
step 2
print More transform active
print CCTS transform active
print PA transform active
print CC transform active
print AgeImage_vivo transform active
print AgeImage_hw transform active
print "AD Button" transform active
print "AD Button hw" transform active
print AgePanel transform active
FMK

# platform NAME "More CCTS PA CC vivo-age hw-age AD AD-hw agepanel" (1 shown)
platform() {
  local name=$1 want
  read -r -a want <<<"$2"
  fm_run "platform-$name" "$WORK/platform-$name" "$WORK/platform.fmk" FRAYMARK_PLATFORM="$name"
  local objects=(More CCTS PA CC AgeImage_vivo AgeImage_hw "AD Button" "AD Button hw" AgePanel)
  local args=() i
  for i in "${!objects[@]}"; do
    local shown=false
    [[ "${want[$i]}" == 1 ]] && shown=true
    args+=("${objects[$i]}.transform.active = $shown")
  done
  in_order "$WORK/platform-$name.out" "host> ChangePlatform" "${args[@]}"
}
#                More CCTS PA CC vivo hw AD AD-hw age panel
platform oppo   "1    1    1  0  0    0  1  0     0"
platform vivo   "0    1    1  0  1    0  1  0     1"
platform huawei "0    0    0  1  0    1  0  1     1"
platform xiaomi "0    0    0  0  0    0  1  0     0"

# Once per run: closed, it stays closed through a second platform report
# and a reload of the menu; the next run opens it again.
cat >"$WORK/age_once.fmk" <<'FMK'
step 2
print AgePanel transform active
tap "AgePanel fermer"
step 2
print AgePanel transform active
host PlatformChangeCallBack vivo
step 2
print AgePanel transform active
print AgeImage_vivo transform active
# the buttons follow a new report
host PlatformChangeCallBack oppo
step 2
print More transform active
print AgeImage_vivo transform active
print AgePanel transform active
tap Player1
step 2
tap #home
step 5
print * time scene
print "Bouton Selection" transform active
print AgePanel transform active
FMK
for name in vivo huawei; do
  fm_run "age-$name" "$WORK/age-$name" "$WORK/age_once.fmk" FRAYMARK_PLATFORM="$name"
  in_order "$WORK/age-$name.out" \
    "AgePanel.transform.active = true" \
    "AgePanel.transform.active = false" \
    "AgePanel.transform.active = false" \
    "AgeImage_vivo.transform.active = true" \
    "More.transform.active = true" \
    "AgeImage_vivo.transform.active = false" \
    "AgePanel.transform.active = false" \
    "host> BtnClick Home" \
    '*.time.scene = "Menu"' \
    "Bouton Selection.transform.active = true" \
    "AgePanel.transform.active = false"
  (($(grep -c -x -F "host> ChangePlatform" "$WORK/age-$name.out") == 2)) ||
    fail "$name: the reloaded menu did not ask for the platform again"
done
echo "path consent: ok"
