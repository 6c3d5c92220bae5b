#!/usr/bin/env bash
# At another screen setting (120 pixels per inch) the window grows with its
# font: the client area is 400 x 320 times the font's text height there over
# its text height at 96 pixels per inch. The setting is put back afterwards.
# Usage: dpi.sh BrevantApp.exe window_probe.exe CLIP
set -u
editor=$1 probe=$2 clip=$3
here=$(cd "$(dirname "$0")/../wine" && pwd)
work=$(mktemp -d)
key='HKCU\Control Panel\Desktop'
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  wait 2>/dev/null
  wine reg add "$key" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

wine reg add "$key" /v LogPixels /t REG_DWORD /d 120 /f >/dev/null 2>&1 || fail "cannot set the screen setting"
cp "$editor" "$work/BrevantApp.exe"
cp "$clip" "$work/BV_INPUT.\$\$\$"
(cd "$work" && exec "$here/wine-run" BrevantApp.exe 'BV_INPUT.$$$' 'BV_OUTPUT.$$$' >/dev/null 2>&1) &
pid=$!
info=$(timeout 60 "$here/wine-run" "$probe" wait | tr -d '\r') || fail "no editor window"
echo "$info"
read -r _ _ _ cw ch <<<"$(grep '^client' <<<"$info")"
read -r _ h96 h <<<"$(grep '^textheight' <<<"$info")"
dpi=$(awk '/^dpi/ {print $2}' <<<"$info")
[ "$dpi" = 120 ] || fail "the screen setting is $dpi, not 120"
want_w=$(( (400 * h + h96 / 2) / h96 )) want_h=$(( (320 * h + h96 / 2) / h96 ))
[ "$h" -gt "$h96" ] || fail "the font did not grow ($h96 -> $h)"
[ "$cw" = "$want_w" ] && [ "$ch" = "$want_h" ] || fail "client area ${cw}x${ch}, not ${want_w}x${want_h}"
timeout 60 "$here/wine-run" "$probe" close || fail "the window did not close"
wait "$pid"; pid=
echo "dpi ok: client ${cw}x${ch} at 120 pixels per inch"
