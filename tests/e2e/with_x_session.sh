#!/bin/sh
# Runs one end-to-end driver (a python3 script) on a private Xvfb display, inside its own D-Bus session,
# with temporary HOME and XDG folders, and removes every process and file it started on the way out.
#   with_x_session.sh driver.py args...
# The driver gets DISPLAY, E2E_TMP (a scratch folder) and E2E_FBDIR (where Xvfb keeps an XWD image of the
# screen). E2E_SCREEN sets the screen (1024x768x24 unless given). Exit 77 (skipped) when Xvfb is not
# installed; otherwise the driver's exit status.
set -eu
driver=${1:?usage: with_x_session.sh driver.py args...}
shift

command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed"; exit 77; }
for tool in xdotool dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed (scripts/install-deps)"; exit 1; }
done
# pyatspi is packaged for the system interpreter, which a PATH python3 (pyenv, venv) may not be.
py=/usr/bin/python3
[ -x "$py" ] || py=python3

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillora-e2e.XXXXXX")
xpid=""
dpid=""
# Stops a process, or a whole process group when given "-pgid", with TERM and then, after 5 s, KILL.
stop() {
  kill -TERM "$1" 2>/dev/null || return 0
  i=0
  while kill -0 "$1" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  status=$?
  trap - EXIT INT TERM HUP
  # The driver ends the editor and the accessibility bus it started when it gets TERM.
  [ -n "$dpid" ] && stop "-$dpid"
  [ -n "$xpid" ] && stop "$xpid"
  rm -rf "$tmp"
  exit $status
}
trap cleanup EXIT
trap 'exit 143' INT TERM HUP

mkdir -p "$tmp/fb" "$tmp/home" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/run" "$tmp/work"
chmod 700 "$tmp/run"

# -displayfd picks a free display and reports it once the server accepts clients.
Xvfb -displayfd 5 -screen 0 "${E2E_SCREEN:-1024x768x24}" -fbdir "$tmp/fb" -nolisten tcp -noreset \
  5>"$tmp/display" >"$tmp/xvfb.log" 2>&1 &
xpid=$!
i=0
while [ ! -s "$tmp/display" ]; do
  if ! kill -0 "$xpid" 2>/dev/null || [ $i -ge 100 ]; then
    echo "FAIL: Xvfb did not start"; cat "$tmp/xvfb.log"; exit 1
  fi
  sleep 0.1; i=$((i + 1))
done
display=":$(head -n 1 "$tmp/display")"

cd "$tmp/work"
# The driver runs in a session of its own, so that a signal to this script can end all of it at once.
env DISPLAY="$display" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
  XDG_CACHE_HOME="$tmp/cache" XDG_RUNTIME_DIR="$tmp/run" E2E_TMP="$tmp" E2E_FBDIR="$tmp/fb" \
  PYTHONDONTWRITEBYTECODE=1 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
  setsid timeout -k 10 240 dbus-run-session -- "$py" "$driver" "$@" &
dpid=$!
set +e
wait "$dpid"
status=$?
set -e
dpid=""
[ $status -eq 124 ] && echo "FAIL: the driver did not finish within 240 s"
exit $status
