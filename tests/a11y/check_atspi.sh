#!/usr/bin/env bash
# Starts the window on a private X server with a private session bus and accessibility bus, and
# reads it as a screen reader does, over AT-SPI (check_atspi.py). Exit 77 (skipped) when the
# X server, the buses or pyatspi are not installed.
set -euo pipefail
DUVO="$(realpath "$1")"
HERE="$(cd "$(dirname "$0")" && pwd)"
LIBEXEC=/usr/libexec
for need in Xvfb dbus-run-session dbus-send "$LIBEXEC/at-spi-bus-launcher" "$LIBEXEC/at-spi2-registryd"; do
  command -v "$need" >/dev/null || { echo "needs $need"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "needs python3-pyatspi"; exit 77; }

# Everything runs in a private session bus, and the buses' sockets live in a private runtime
# directory, so that two runs at once never meet.
if [ -z "${DUVO_ATSPI_INSIDE:-}" ]; then
  exec env DUVO_ATSPI_INSIDE=1 XDG_RUNTIME_DIR="$(mktemp -d)" dbus-run-session -- "$0" "$DUVO"
fi

SCRATCH="$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$SCRATCH/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$SCRATCH/display" ] && break; sleep 0.1; done
[ -s "$SCRATCH/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$SCRATCH/display")"

# One accessibility bus and one registry, each started by D-Bus activation: the first request
# for the bus's address starts its launcher, and a request for the registry's name on that bus
# starts the registry. Started by hand beside activation, a second launcher can publish a second
# bus, and the registry and the window then meet on different buses.
a11y_address() {
  local address
  address="$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress)" &&
    echo "${address// /}"
}
registry_up() {
  local address
  address="$(a11y_address)" &&
    dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.StartServiceByName string:org.a11y.atspi.Registry uint32:0 >/dev/null &&
    dbus-send --bus="$address" --print-reply=literal --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.atspi.Registry | grep -q true
}
# The window joins the screen readers' desktop once, at start: the registry must be there first.
for _ in $(seq 100); do registry_up 2>/dev/null && break; sleep 0.1; done
registry_up || { echo "the AT-SPI registry did not start"; exit 1; }

cd "$SCRATCH"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$DUVO" &
pids+=($!)

/usr/bin/python3 "$HERE/check_atspi.py"
