#!/usr/bin/env bash
# Brevant installed where Windows users put programs, in a folder they may
# read but not write: runs fallback_tests.exe under Wine as an ordinary user
# made for this test (root ignores permissions), with its own prefix, home and
# wineserver, on the display of the session (tests/wine/session). Removes the
# user and all its files afterwards, also when a case fails.
# Usage: as-user.sh DRIVER BREVANT STANDIN EDITOR DATA_DIR
# Exit code 77 (skipped) when not run as root.
set -u
if [ "$(id -u)" != 0 ]; then
  echo "as-user: only root can make the test's user; skipped"
  exit 77
fi
[ -n "${DISPLAY:-}" ] || { echo "as-user: no DISPLAY; run it inside tests/wine/session" >&2; exit 1; }
driver=$1 launcher=$2 standin=$3 editor=$4 data=$5
started=$SECONDS

user=bvfallback$$
base=$(mktemp -d /tmp/brevant-as-user.XXXXXX)
chmod 755 "$base"
home=$base/home
uid=

# A command as the test's user, with an environment of its own only.
as_user() {
  (cd "$base" && runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" USER="$user" LOGNAME="$user" \
    LANG="${LANG:-C.UTF-8}" DISPLAY="$DISPLAY" WINEPREFIX="$home/wineprefix" WINEARCH=win64 WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" "$@")
}

cleanup() {
  if [ -n "$uid" ]; then
    as_user wineserver -k >/dev/null 2>&1 </dev/null
    as_user wineserver -w >/dev/null 2>&1 </dev/null
    userdel "$user" || { ps -u "$uid" -o pid,comm; userdel -f "$user"; }
    # What it left outside its home: its wineserver's socket folder.
    find /tmp /var/tmp /dev/shm -mindepth 1 -maxdepth 1 -uid "$uid" -exec rm -rf {} +
  fi
  getent group "$user" >/dev/null && groupdel "$user"
  rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

useradd --no-create-home --home-dir "$home" --shell /bin/sh --user-group "$user" || exit 1
uid=$(id -u "$user")
install -d -o "$user" -g "$user" -m 700 "$home" "$home/wineprefix"

# The programs: two folders the user can only read, one it owns.
install -d -m 755 "$base/standin" "$base/editor" "$base/driver" "$base/data"
install -d -o "$user" -g "$user" -m 755 "$base/writable"
install -m 755 "$launcher" "$base/standin/Brevant.exe"
install -m 755 "$standin" "$base/standin/BrevantApp.exe"
install -m 755 "$launcher" "$base/editor/Brevant.exe"
install -m 755 "$editor" "$base/editor/BrevantApp.exe"
install -o "$user" -g "$user" -m 755 "$launcher" "$base/writable/Brevant.exe"
install -o "$user" -g "$user" -m 755 "$standin" "$base/writable/BrevantApp.exe"
install -m 755 "$driver" "$base/driver/"
install -m 644 "$data/example-a.clip" "$data/example-a.expected" "$base/data/"
snapshot() { (cd "$base" && find standin editor -printf '%p %s %m %u %T@\n' | sort); }
before=$(snapshot)

# A fresh prefix, and the first programs of the user's wineserver, which
# start Wine's background services, with their standard handles away from
# any pipe.
as_user wineserver -p >/dev/null 2>&1 </dev/null
as_user wine wineboot -u >/dev/null 2>&1 </dev/null
as_user wineserver -p >/dev/null 2>&1 </dev/null
as_user wine cmd /c exit >/dev/null 2>&1 </dev/null
prefix_ready=$((SECONDS - started))

as_user wine "$base/driver/$(basename "$driver")" "$base/standin" "$base/editor" "$base/writable" "$base/data" \
  </dev/null
status=$?

# The read-only folders are as they were, to the byte and the second.
after=$(snapshot)
if [ "$before" != "$after" ]; then
  echo "as-user: a read-only folder changed:"
  diff <(echo "$before") <(echo "$after")
  status=1
fi
echo "as-user: $((SECONDS - started)) s, of which $prefix_ready s for the user's new Wine prefix"
exit "$status"
