#!/usr/bin/env bash
# Checks a release zip: exactly the files a user needs, executables of the
# right machine that import only DLLs every Windows has, the project's
# version in each executable's version resource, and the manifests of the
# programs that write files.
# Usage: check-package.sh ZIP VERSION win64|win32
set -u
zip=$1 version=$2 arch=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0
ok() { passed=$((passed + 1)); }
fail() { echo "FAIL $(basename "$zip"): $*"; failed=$((failed + 1)); }

case $arch in
  win64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 ;;
  win32) objdump=i686-w64-mingw32-objdump format=pei-i386 ;;
  *) echo "unknown arch $arch"; exit 2 ;;
esac
# DLLs that come with every supported Windows.
allowed=" kernel32.dll user32.dll gdi32.dll shell32.dll comctl32.dll comdlg32.dll advapi32.dll ole32.dll msvcrt.dll "

want=$(printf '%s\n' Brevant/ Brevant/Brevant.exe Brevant/BrevantApp.exe Brevant/BrevantApply.exe \
  Brevant/LICENSE.txt Brevant/README.txt | sort)
got=$(unzip -Z1 "$zip" | sort)
[ "$got" = "$want" ] && ok || fail "contents differ: $(echo $got)"

unzip -q "$zip" -d "$work"
for exe in Brevant BrevantApp BrevantApply; do
  file=$work/Brevant/$exe.exe
  [ -f "$file" ] || { fail "$exe.exe missing"; continue; }
  $objdump -f "$file" | grep -q "file format $format" && ok || fail "$exe.exe is not $format"
  for dll in $($objdump -p "$file" | awk '/DLL Name:/ {print tolower($3)}'); do
    case $allowed in *" $dll "*) ;; *) fail "$exe.exe imports $dll" ;; esac
  done
  ok
  strings -el "$file" | grep -qx "$version" && ok || fail "$exe.exe has no version $version"
done
# The two programs that write files run with the user's own rights and
# without file virtualization: in a folder the user cannot write, Windows
# would otherwise send their files to a hidden per-user copy of the folder.
for exe in Brevant BrevantApp; do
  strings "$work/Brevant/$exe.exe" | grep -q '<requestedExecutionLevel level="asInvoker"' && ok ||
    fail "$exe.exe has no manifest that runs it as invoker"
done
grep -q "Brevant $version" "$work/Brevant/README.txt" && ok || fail "README.txt does not name version $version"
[ "$(head -c 2000 "$work/Brevant/README.txt" | grep -c $'\r$')" -gt 0 ] && ok || fail "README.txt lacks CR LF"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
