#!/usr/bin/env bash
# BrevantApply.exe under Wine gives the same bytes and exit code as the
# native BrevantApply, for every clip. Usage: apply_matches_native.sh NATIVE EXE DATA_DIR
set -u
native=$1 exe=$2 data=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
# A larger clip too: many bars of the first bar's length, so the output
# crosses the write buffer in both variants.
python3 - "$work/large.clip" <<'PY'
import sys
lines = ["!NoteWorthyComposerClip(2.75,Single)", "|Dynamic|Style:p", "|SustainPedal|Pos:-9", "|Note|Dur:4th,Staccato,Slur|Pos:0",
         "|Chord|Dur:4th,Accent|Pos:1,3", "|Bar"]
for bar in range(20000):
    lines += ["|Note|Dur:4th|Pos:%d" % (bar % 7), "|Chord|Dur:4th|Pos:1,3", "|Bar"]
lines.append("!NoteWorthyComposerClip-End")
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
for clip in "$data"/*.clip "$work/large.clip"; do
  for option in "" --keep-rhythm --slurs; do
    "$native" $option <"$clip" >"$work/native.out" 2>"$work/native.err"; want=$?
    "$here/wine-run" "$exe" $option <"$clip" >"$work/wine.out" 2>"$work/wine.err"; got=$?
    if [ "$got" = "$want" ] && cmp -s "$work/native.out" "$work/wine.out" && cmp -s "$work/native.err" "$work/wine.err"; then
      passed=$((passed + 1))
    else
      echo "FAIL $(basename "$clip") $option: exit $got (native $want)"; failed=$((failed + 1))
    fi
  done
done
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
