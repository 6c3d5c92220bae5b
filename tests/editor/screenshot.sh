#!/usr/bin/env bash
# Screenshot of the editor's window on the virtual display, checked for its
# client size (400 x 320 at 96 pixels per inch) and its layout: button face
# around the controls, the text area where it belongs.
# Usage: screenshot.sh BrevantApp.exe window_probe.exe CLIP OUT_DIR [DOCS_PNG [OPTION]]
# DOCS_PNG, when given, is the picture of the window in docs/: the fresh
# picture must match it pixel for pixel (the window opens with the focus on
# its button, so no blinking caret is drawn). With BREVANT_UPDATE_SCREENSHOT=1
# the fresh picture is copied to DOCS_PNG instead. OPTION goes to the editor
# after its two file names, as the launcher passes it.
set -u
editor=$1 probe=$2 clip=$3 out=$4 docs=${5:-} option=${6:-}
here=$(cd "$(dirname "$0")/../wine" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Wine draws the frame itself (there is no window manager on the display).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

cp "$editor" "$work/BrevantApp.exe"
cp "$clip" "$work/BV_INPUT.\$\$\$"
(cd "$work" && exec "$here/wine-run" BrevantApp.exe 'BV_INPUT.$$$' 'BV_OUTPUT.$$$' $option >/dev/null 2>&1) &
pid=$!
info=$(timeout 60 "$here/wine-run" "$probe" wait | tr -d '\r') || fail "no editor window"
echo "$info"
read -r _ wx wy ww wh <<<"$(grep '^window' <<<"$info")"
read -r _ cx cy cw ch <<<"$(grep '^client' <<<"$info")"
dpi=$(awk '/^dpi/ {print $2}' <<<"$info")
face=$(awk '/^btnface/ {print $2}' <<<"$info")
paper=$(awk '/^windowcolour/ {print $2}' <<<"$info")

[ "$dpi" = 96 ] || fail "the display has $dpi pixels per inch, not 96"
[ "$cw" = 400 ] && [ "$ch" = 320 ] || fail "client area ${cw}x${ch}, not 400x320"

mkdir -p "$out"
import -window root "$work/root.png" || fail "no screenshot"
convert "$work/root.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out/window.png"
convert "$work/root.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/client.png"
size=$(identify -format '%wx%h' "$work/client.png")
[ "$size" = 400x320 ] || fail "client picture $size"

# Pixels of the client area: x y expected-colour what.
pixel() { convert "$work/client.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
while read -r x y want what; do
  got=$(pixel "$x" "$y")
  [ "$got" = "$want" ] || fail "$what at $x,$y is $got, not $want"
done <<EOF2
2 2 $face background, top left
397 317 $face background, bottom right
50 270 $face background between text area and buttons
300 240 $paper text area, lower right
EOF2

wsize=$(identify -format '%wx%h' "$out/window.png")
if [ "${BREVANT_UPDATE_SCREENSHOT:-}" = 1 ] && [ -n "$docs" ]; then
  cp "$out/window.png" "$docs"
  echo "updated $docs"
elif [ -n "$docs" ]; then
  redraw="to redraw it on purpose, run the test with BREVANT_UPDATE_SCREENSHOT=1, e.g.
  BREVANT_UPDATE_SCREENSHOT=1 tests/wine/session build/wine ctest --test-dir build/win64 -R editor_screenshot"
  [ -f "$docs" ] || fail "$docs is missing; $redraw"
  dsize=$(identify -format '%wx%h' "$docs")
  [ "$dsize" = "$wsize" ] || fail "$docs is $dsize, the window $wsize; $redraw"
  # The number of pixels that differ ("AE"), on standard error.
  differ=$(compare -metric AE "$docs" "$out/window.png" "$out/difference.png" 2>&1 >/dev/null)
  [ "$differ" = 0 ] || fail "the window differs from $docs in $differ pixels (see $out/window.png, the differences marked in $out/difference.png); $redraw"
fi

timeout 60 "$here/wine-run" "$probe" close || fail "the window did not close"
wait "$pid"; pid=
[ ! -e "$work/BV_INPUT.\$\$\$" ] || fail "closing the window left the input file"
echo "screenshot ok: window $wsize, client 400x320"
