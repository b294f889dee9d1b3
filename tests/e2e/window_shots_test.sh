#!/usr/bin/env bash
# Screenshots in every window mode: SIGUSR1 and F12 each save one, in the
# menu and in the demo (which the signal used to kill). Skipped (status
# 77) where Xvfb or xdotool is missing.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
source "$HERE/xvfb.bash"
start_xvfb 1280x720

for mode in menu demo; do
  if [[ $mode == demo ]]; then
    start_app "Fraymark demo" --demo --seed 3
  else
    start_app "Fraymark" --seed 3
  fi
  sleep 1
  rm -f "$WORK/shot.png"
  shoot "$mode-signal.png"
  rm -f "$WORK/shot.png"
  shoot_key "$mode-key.png"
  read -r w h <<<"$(png_size "$WORK/$mode-key.png")"
  [[ "$w $h" == "1280 720" ]] || fail "$mode: the F12 screenshot is ${w}x${h}"
  stop_app
  (($(shots_saved) == 2)) || { cat "$WORK/app.err" >&2; fail "$mode: expected two screenshots"; }
done
echo "window shots: ok"
