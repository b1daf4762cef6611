#!/usr/bin/env bash
# Starts the program offscreen in a private home; it must still be running
# after three seconds (exit 124 from timeout), with no box left unanswered.
set -u
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen
: > "$home/boxes"
export ORVIDAN_BOX_SCRIPT=$home/boxes
timeout -s INT 3 "$program" 2> "$home/stderr"
code=$?
if [ "$code" -ne 124 ]; then
  echo "orvidan ended early with exit code $code"; cat "$home/stderr"; exit 1
fi
if grep -q 'Unexpected box' "$home/stderr"; then
  echo "orvidan showed a box nobody expected"; cat "$home/stderr"; exit 1
fi
echo "orvidan ran until stopped"
