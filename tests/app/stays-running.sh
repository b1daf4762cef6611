#!/usr/bin/env bash
# Starts the program offscreen in a private home; it must still be running
# after three seconds (exit 124 from timeout), with no box left unanswered.
# With --through-loader it is started by the dynamic loader named in it.
set -u
program=$1
start=("$program")
if [ "${2:-}" = --through-loader ]; then
  loader=$(readelf -l "$program" | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
  [ -x "$loader" ] || { echo "no dynamic loader named in $program"; exit 1; }
  start=("$loader" "$program")
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen
: > "$home/boxes"
export ORVIDAN_BOX_SCRIPT=$home/boxes
timeout -s INT 3 "${start[@]}" 2> "$home/stderr"
code=$?
if [ "$code" -ne 124 ]; then
  echo "orvidan ended early with exit code $code"; cat "$home/stderr"; exit 1
fi
if grep -q 'Unexpected box' "$home/stderr"; then
  echo "orvidan showed a box nobody expected"; cat "$home/stderr"; exit 1
fi
echo "orvidan ran until stopped"
