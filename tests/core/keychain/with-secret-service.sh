#!/bin/sh
# Runs a test binary inside a private D-Bus session with its own
# gnome-keyring (Secret Service), in a throw-away home. Without the tools
# the binary runs as it is and its tests report that they were skipped.
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  exec "$@"
fi
HOME=$(mktemp -d)
XDG_DATA_HOME="$HOME/data"
XDG_RUNTIME_DIR="$HOME/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export HOME XDG_DATA_HOME XDG_RUNTIME_DIR
trap 'rm -rf "$HOME"' EXIT
dbus-run-session -- sh -c 'printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "$@"' sh "$@"
