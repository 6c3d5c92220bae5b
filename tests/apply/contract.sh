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

# Each clip: NAME.expected is the result of Copy Articulation from First Bar
# and NAME.marks that of --keep-rhythm; a clip with neither is refused by both.
for clip in "$data"/*.clip; do
  name=$(basename "$clip" .clip)
  for variant in expected marks; do
    if [ "$variant" = marks ]; then run --keep-rhythm <"$clip"; else run <"$clip"; fi
    if [ -f "$data/$name.$variant" ]; then
      check "$name.$variant" 0 "$data/$name.$variant" "$work/none"
    elif [ -f "$data/$name.expected" ] || [ -f "$data/$name.marks" ]; then
      echo "FAIL $name: no $name.$variant"; failed=$((failed + 1))
    else
      check "$name.$variant (refused)" 1 "$work/none" "$work/refused"
    fi
  done
done

# Arguments: --help prints the usage, which names the option; --keep-rhythm
# alone chooses the variant; anything else is an error.
run --help </dev/null
[ "$got" = 0 ] && grep -q '^Usage: BrevantApply \[--keep-rhythm\]' "$work/out" && grep -q '^  --keep-rhythm ' "$work/out" \
  && [ ! -s "$work/err" ] && passed=$((passed + 1)) || { echo "FAIL --help"; failed=$((failed + 1)); }
for arg in -x input.txt --help\ extra --keep-rhythm\ --keep-rhythm --keep-rhythm\ -x --keep --KEEP-RHYTHM --keep-rhythm=1; do
  run $arg <"$data/example-a.clip"
  [ "$got" = 2 ] && [ ! -s "$work/out" ] && grep -q '^Usage: BrevantApply' "$work/err" \
    && passed=$((passed + 1)) || { echo "FAIL argument '$arg': exit $got"; failed=$((failed + 1)); }
done

# Input/output failures: one line on standard error, exit code 1.
printf 'BrevantApply: File access denied.\r\n' >"$work/want"
for option in "" --keep-rhythm; do
  run $option <"$data"
  check "standard input is a folder $option" 1 "$work/none" "$work/want"
done
if [ -w /dev/full ]; then
  printf 'BrevantApply: I/O error 112.\r\n' >"$work/want"
  : >"$work/out"
  for option in "" --keep-rhythm; do
    "$bin" $option <"$data/example-a.clip" >/dev/full 2>"$work/err"; got=$?
    check "standard output is full $option" 1 "$work/none" "$work/want"
  done
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
