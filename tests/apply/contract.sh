#!/usr/bin/env bash
# The outside contract of BrevantApply: standard output, standard error and
# exit code, byte for byte. Usage: contract.sh BrevantApply DATA_DIR
set -u
bin=$1 data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

check() {  # name, expected exit, expected stdout file, expected stderr file
  local name=$1 code=$2 out=$3 err=$4
  if [ "$got" != "$code" ] || ! cmp -s "$out" "$work/out" || ! cmp -s "$err" "$work/err"; then
    echo "FAIL $name: exit $got (want $code)"
    echo "  stdout: $(od -c "$work/out" | head -5)"
    echo "  stderr: $(od -c "$work/err" | head -5)"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
run() { "$bin" "$@" >"$work/out" 2>"$work/err"; got=$?; }

: >"$work/none"
printf 'Not enough bars.\r\n' >"$work/refused"

# Each clip: NAME.expected is the result of Copy Articulation from First Bar,
# NAME.marks that of --keep-rhythm and NAME.slurs that of --slurs, each with
# exit code 0 and nothing on standard error. Where a variant changes nothing,
# NAME.marks.why or NAME.slurs.why holds the one line it writes instead, with
# exit code 99. A clip with none of them is refused by all three.
for clip in "$data"/*.clip; do
  name=$(basename "$clip" .clip)
  for variant in expected marks slurs; do
    case $variant in
      marks) run --keep-rhythm <"$clip" ;;
      slurs) run --slurs <"$clip" ;;
      *) run <"$clip" ;;
    esac
    if [ -f "$data/$name.$variant" ]; then
      check "$name.$variant" 0 "$data/$name.$variant" "$work/none"
    elif [ -f "$data/$name.$variant.why" ]; then
      check "$name.$variant.why" 99 "$data/$name.$variant.why" "$work/none"
    elif ls "$data/$name".* 2>/dev/null | grep -qv '\.clip$'; then
      echo "FAIL $name: no $name.$variant"; failed=$((failed + 1))
    else
      check "$name.$variant (refused)" 1 "$work/none" "$work/refused"
    fi
  done
done

# Copy Marks holds its result until the first changed line, but no more than
# a fixed size of it: a clip past that size that changes nothing, or changes
# only at its end, goes through whole with exit code 0.
python3 - "$work" <<'PY'
import sys
head = "!NoteWorthyComposerClip(2.75,Single)\r\n|Note|Dur:4th,Staccato|Pos:0\r\n|Bar\r\n"
bars = "|Note|Dur:4th,Tenuto|Pos:1\r\n|Text|Text:\"%s\"\r\n|Bar\r\n" % ("x" * 60) * 60000
open(sys.argv[1] + "/large.clip", "w", newline="").write(head + bars)
open(sys.argv[1] + "/large-last.clip", "w", newline="").write(head + bars + "|Note|Dur:4th|Pos:2\r\n")
open(sys.argv[1] + "/large-last.want", "w", newline="").write(head + bars + "|Note|Dur:4th,Staccato|Pos:2\r\n")
PY
for option in --keep-rhythm --slurs; do
  run $option <"$work/large.clip"
  check "a large clip that changes nothing $option" 0 "$work/large.clip" "$work/none"
  run $option <"$work/large-last.clip"
  check "a large clip that changes at its end $option" 0 "$work/large-last.want" "$work/none"
done

# Options: each spelling of each choice gives that variant's result; --help
# alone prints the usage, which names every option.
clip=$data/violin.clip
while read -r variant options; do
  run $options <"$clip"
  check "options '$options'" 0 "$data/violin.$variant" "$work/none"
done <<'EOF2'
expected --copy=Articulation
expected --copy=ARTICULATION
marks --copy=marks
marks --keep-rhythm --keep-rhythm
marks --copy=Marks --keep-rhythm
slurs --slurs --keep-rhythm
slurs --keep-rhythm --slurs
slurs --copy=MarksAndSlurs
slurs --copy=marksandslurs --slurs
EOF2
run --help </dev/null
[ "$got" = 0 ] && grep -q '^Usage: BrevantApply \[--keep-rhythm | --slurs | --copy=NAME\]' "$work/out" \
  && grep -q '^  --keep-rhythm ' "$work/out" && grep -q '^  --slurs ' "$work/out" && grep -q '^  --copy=NAME ' "$work/out" \
  && [ ! -s "$work/err" ] && passed=$((passed + 1)) || { echo "FAIL --help"; failed=$((failed + 1)); }

# A refused option: exit code 1, nothing read or written, one line on
# standard error that names the option at fault and the options there are.
while read -r named options; do
  run $options <"$clip"
  if [ "$got" = 1 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" = 1 ] \
    && grep -q '^BrevantApply: .*the options are --keep-rhythm, --slurs and --copy=Articulation' "$work/err" \
    && grep -qF -- "\"$named\"" "$work/err"; then
    passed=$((passed + 1))
  else
    echo "FAIL refused '$options': exit $got, $(cat "$work/err")"; failed=$((failed + 1))
  fi
done <<'EOF2'
-x -x
input.txt input.txt
--help --help extra
-x --keep-rhythm -x
--keep --keep
--KEEP-RHYTHM --KEEP-RHYTHM
--keep-rhythm=1 --keep-rhythm=1
--copy= --copy=
--copy=Slurs --copy=Slurs
--keep-rhythm --copy=Articulation --keep-rhythm
--copy=Marks --slurs --copy=Marks
--copy=MarksAndSlurs --copy=Marks --copy=MarksAndSlurs
EOF2

# Input/output failures: one line on standard error, exit code 1.
printf 'BrevantApply: File access denied.\r\n' >"$work/want"
for option in "" --keep-rhythm --slurs; do
  run $option <"$data"
  check "standard input is a folder $option" 1 "$work/none" "$work/want"
done
if [ -w /dev/full ]; then
  printf 'BrevantApply: I/O error 112.\r\n' >"$work/want"
  : >"$work/out"
  for option in "" --keep-rhythm --slurs; do
    "$bin" $option <"$data/example-a.clip" >/dev/full 2>"$work/err"; got=$?
    check "standard output is full $option" 1 "$work/none" "$work/want"
  done
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
