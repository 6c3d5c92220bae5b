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

for clip in "$data"/*.clip; do
  name=$(basename "$clip" .clip)
  run <"$clip"
  if [ -f "$data/$name.expected" ]; then
    check "$name" 0 "$data/$name.expected" "$work/none"
  else
    check "$name (refused)" 1 "$work/none" "$work/refused"
  fi
done

# Arguments: --help prints the usage; anything else is an error.
run --help </dev/null
[ "$got" = 0 ] && grep -q '^Usage: BrevantApply' "$work/out" && [ ! -s "$work/err" ] \
  && passed=$((passed + 1)) || { echo "FAIL --help"; failed=$((failed + 1)); }
for arg in -x input.txt --help\ extra; do
  run $arg <"$data/example-a.clip"
  [ "$got" = 2 ] && [ ! -s "$work/out" ] && grep -q '^Usage: BrevantApply' "$work/err" \
    && passed=$((passed + 1)) || { echo "FAIL argument '$arg': exit $got"; failed=$((failed + 1)); }
done

# Input/output failures: one line on standard error, exit code 1.
run <"$data"
printf 'BrevantApply: File access denied.\r\n' >"$work/want"
check "standard input is a folder" 1 "$work/none" "$work/want"
if [ -w /dev/full ]; then
  "$bin" <"$data/example-a.clip" >/dev/full 2>"$work/err"; got=$?
  printf 'BrevantApply: I/O error 112.\r\n' >"$work/want"
  : >"$work/out"
  check "standard output is full" 1 "$work/none" "$work/want"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
