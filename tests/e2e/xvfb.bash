# Shared by the window tests: sourced after common.bash. Starts a virtual
# display (or skips the test with status 77 when Xvfb or xdotool is
# missing) and gives helpers to drive the app in it.

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (apt-get install xvfb xdotool); the window test needs it"
    exit 77
  fi
done

XPID=""
APID=""
xvfb_cleanup() {
  [[ -n "$APID" ]] && kill "$APID" 2>/dev/null || true
  [[ -n "$XPID" ]] && kill "$XPID" 2>/dev/null || true
  wait 2>/dev/null || true
  cleanup_work
}
trap xvfb_cleanup EXIT

# start_xvfb WxH: a display of that size; exports DISPLAY.
start_xvfb() {
  # Xvfb picks a free display itself and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XPID=$!
  for _ in $(seq 100); do
    [[ -s "$WORK/display" ]] && break
    kill -0 "$XPID" 2>/dev/null || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [[ -s "$WORK/display" ]] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n 1 "$WORK/display")"
  unset WAYLAND_DISPLAY
}

# start_app TITLE ARGS...: runs the binary in the display with its log on
# $WORK/app.err and sets APID and WID (the window titled TITLE).
start_app() {
  local title=$1
  shift
  FRAYMARK_LOG=1 FRAYMARK_SCREENSHOT="$WORK/shot.png" SDL_AUDIODRIVER=dummy \
    "$BIN" "$@" >"$WORK/app.out" 2>"$WORK/app.err" &
  APID=$!
  WID=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) || true
  if [[ -z "$WID" ]]; then
    cat "$WORK/app.err" >&2
    fail "the $title window did not appear"
  fi
}

shots_saved() { grep -c '^screenshot saved: ' "$WORK/app.err" || true; }

# wait_for_shot BEFORE NAME: waits until more than BEFORE shots were
# saved, and keeps the last one as NAME.
wait_for_shot() {
  local before=$1
  for _ in $(seq 100); do
    (($(shots_saved) > before)) && break
    kill -0 "$APID" 2>/dev/null || { cat "$WORK/app.err" >&2; fail "fraymark died"; }
    sleep 0.1
  done
  (($(shots_saved) > before)) || { cat "$WORK/app.err" >&2; fail "no screenshot came"; }
  cp "$WORK/shot.png" "$WORK/$2"
}

# shoot NAME: asks the running app for a screenshot through SIGUSR1.
shoot() {
  local before
  before=$(shots_saved)
  kill -USR1 "$APID"
  wait_for_shot "$before" "$1"
}

# shoot_key NAME: the same through the F12 key.
shoot_key() {
  local before
  before=$(shots_saved)
  xdotool key --window "$WID" F12
  wait_for_shot "$before" "$1"
}

# stop_app: SIGTERM is a quit request for SDL; the app must end cleanly.
stop_app() {
  kill -TERM "$APID"
  set +e
  wait "$APID"
  local status=$?
  set -e
  APID=""
  ((status == 0)) || { cat "$WORK/app.err" >&2; fail "fraymark exited with $status after SIGTERM"; }
  if grep -q -E 'AddressSanitizer|runtime error:' "$WORK/app.err"; then
    cat "$WORK/app.err" >&2
    fail "sanitizer report"
  fi
}
