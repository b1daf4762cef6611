#!/usr/bin/env bash
# Termination signals reach the built program, offscreen in a private home,
# also while a box waits for an answer (no box script: real boxes), and
# during the firm start. Every run has a hard time limit; none is left over.
set -u
. "$(dirname "$0")/program-runs.sh"
unset ORVIDAN_BOX_SCRIPT

check() { # what, expected status
  if [ "$status" != "$2" ]; then
    echo "FAIL: $1: status $status, expected $2"; failed=1
  else
    echo "ok: $1"
  fi
}

# The first run makes the demo firm and ends normally.
start
wait_started || { echo "FAIL: the first start did not finish"; cat "$home/stderr"; exit 1; }
kill -TERM "$pid"
wait_end 30
check "a plain stop" 0

# The quit's save fails ("Preferences" is a folder now): the stop shows no
# box that would wait for an answer and ends the program with the failure
# status; a second signal meanwhile changes nothing.
for sig in TERM INT HUP; do
  : > "$data/Protokoll.txt"
  start
  wait_started || { echo "FAIL: start before SIG$sig"; exit 1; }
  mv "$data/Preferences" "$data/Preferences.aside"
  mkdir -p "$data/Preferences/im Weg"
  kill -TERM "$pid"
  sleep 0.2
  kill -"$sig" "$pid" 2>/dev/null
  wait_end 20
  check "SIG$sig after a stop whose save failed" 1
  rm -rf "$data/Preferences"
  mv "$data/Preferences.aside" "$data/Preferences"
done

# Signals keep coming while the program ends (a desktop's logout sends
# them again): the program still ends in order, with status 0, also when
# one comes while it takes itself apart after its quit.
: > "$data/Protokoll.txt"
start
wait_started || { echo "FAIL: start before the repeated signals"; exit 1; }
kill -TERM "$pid"
for ((i = 0; i < 2000; i++)); do
  kill -TERM "$pid" 2>/dev/null || break
  sleep 0.01
done
wait_end 30
check "SIGTERM again and again while the program ends" 0

# A recovery copy that a stop kept (a new text never saved) is offered by
# the next start. A signal while that offer waits leaves it unanswered: the
# start ends with the failure status, and the start after offers the copy
# again; once answered, it is not offered any more.
mkdir -p "$data/Wiederherstellung"
printf '{\\rtf1\\ansi Angebot an Frau Brandt}' > "$data/Wiederherstellung/Ohne Titel 2026-12-18 10-00-00.rtf"
offered() { grep -q 'Aufbewahrte Texte in ' "$data/Protokoll.txt" 2>/dev/null; }
: > "$data/Protokoll.txt"
start
for ((i = 0; i < 150; i++)); do
  offered && break
  sleep 0.1
done
sleep 0.5
kill -TERM "$pid"
wait_end 20
check "SIGTERM while the offer of a recovery copy is up" 1
echo 'ungesicherte Texte aufbewahrt, Später' > "$home/boxes"
export ORVIDAN_BOX_SCRIPT=$home/boxes
for run in "again after the stop" "no more once answered"; do
  : > "$data/Protokoll.txt"
  : > "$home/stderr"
  start
  wait_started || { echo "FAIL: start $run"; exit 1; }
  kill -TERM "$pid"
  wait_end 30
  check "the recovery copy offered $run" 0
  if [ "$run" = "again after the stop" ] && ! offered; then
    echo "FAIL: the copy offered to nobody was not offered again"; failed=1
  elif [ "$run" != "again after the stop" ] && offered; then
    echo "FAIL: the copy answered with \"Später\" was offered again"; failed=1
  fi
  if grep -q 'Unexpected box' "$home/stderr"; then
    echo "FAIL: $run: a box was shown"; grep 'Unexpected box' "$home/stderr" | head -3; failed=1
  fi
done
unset ORVIDAN_BOX_SCRIPT
rm -rf "$data/Wiederherstellung"

# A damaged "Preferences" asks during the firm start; a signal then ends
# the start in order, with a protocol entry and the failure status (before
# the folder's lock the protocol reaches the console only).
head -c 300 /dev/urandom > "$data/Preferences"
: > "$home/stderr"
start
# The box of the start is up once its protocol line reached the console
# (a fixed pause of 3 s was too short for a sanitizer build on a loaded
# machine); where no line comes, 15 s are more than any start takes.
for ((i = 0; i < 150; i++)); do
  grep -q -- '-Box: ' "$home/stderr" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5
kill -TERM "$pid"
wait_end 20
check "SIGTERM while the start's box is up" 1
if ! grep -q 'Beenden auf Anforderung des Systems' "$home/stderr"; then
  echo "FAIL: no protocol entry for the stop during the start"; failed=1
fi
exit $failed
