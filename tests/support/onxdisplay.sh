#!/usr/bin/env bash
# Runs a test program on a virtual X display of its own (Xvfb), 1280x1024 unless --screen WxH names
# its size, with a window manager (openbox) when --wm is given, so that the focus and activation of
# real windows and their frames are tested as a user meets them. The options come before the
# program. Exits 77, which ctest reports as skipped, when the display or the window manager cannot
# be started (their packages come from scripts/install-deps).
set -u
wm=0
screen=1280x1024
while :; do
  case "${1:-}" in
    --wm) wm=1; shift ;;
    --screen) screen=$2; shift 2 ;;
    *) break ;;
  esac
done
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
if [ $wm = 1 ] && ! command -v openbox >/dev/null 2>&1; then
  echo "openbox is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the number of the display it found free once it accepts connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
read -r number <"$work/display" || true
if [ -z "${number:-}" ]; then
  echo "Xvfb did not start: skipped"
  cat "$work/xvfb.log"
  exit 77
fi
export DISPLAY=":$number"

if [ $wm = 1 ]; then
  # openbox runs its start-up command once it manages the screen.
  mkfifo "$work/wm"
  openbox --sm-disable --startup "sh -c 'echo up >$work/wm'" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  read -r up <"$work/wm" || true
  if [ "${up:-}" != up ]; then
    echo "openbox did not start: skipped"
    cat "$work/openbox.log"
    exit 77
  fi
fi

export QT_QPA_PLATFORM=xcb
"$@"
