#!/usr/bin/env bash
# A portrait window keeps the game usable: it draws the landscape game
# letterboxed in a 16:9 band, and a click in the band lands on the
# control drawn there. Skipped (status 77) where Xvfb or xdotool is
# missing.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"
source "$HERE/xvfb.bash"
start_xvfb 720x1280

start_app Fraymark --seed 3 --screen 720 1280 --record "$WORK/rec.fmk"
sleep 2
shoot title.png
read -r w h <<<"$(png_size "$WORK/title.png")"
[[ "$w $h" == "720 405" ]] || fail "the portrait window's game is ${w}x${h}, expected the 720x405 band"
# The one-player button sits at (-320, -236) of the 1280x720 design:
# (160, 438 + 320) in the 720-wide band's window pixels.
xdotool mousemove --window "$WID" 160 758 click 1
sleep 1
stop_app
grep -q -x 'screen 720 405' "$WORK/rec.fmk" || { cat "$WORK/rec.fmk" >&2; fail "the game did not see the band's size"; }
grep -q -E '^touch 1[56][0-9](\.[0-9]+)? 3[12][0-9](\.[0-9]+)?$' "$WORK/rec.fmk" ||
  { cat "$WORK/rec.fmk" >&2; fail "the click did not land in the band's pixels"; }
echo "window portrait: ok"
