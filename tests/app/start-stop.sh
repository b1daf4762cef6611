#!/usr/bin/env bash
# A stop signal (TERM, INT, HUP) at random moments of the start of the
# demo firm: no data file changes (there is no change to save), the
# preferences stay while the firm's folder was not opened yet, and the
# next start opens the firm. Bounded: every run has a hard time limit.
set -u
# Job control: a background program of a script would otherwise start with
# SIGINT ignored, and a SIGINT before its handler is installed would be lost.
set -m
. "$(dirname "$0")/program-runs.sh"
: > "$home/boxes"
export ORVIDAN_BOX_SCRIPT=$home/boxes

# The checksums of the data files (everything the program keeps in the
# folder but its protocol, its lock and its write test), and of the
# preferences apart.
sums() {
  (cd "$data" && find . -maxdepth 1 -type f ! -name 'Protokoll.txt*' ! -name '.*' ! -name 'SchreibTest' \
    ! -name 'Preferences*' -print0 | sort -z | xargs -0 md5sum)
}
prefsums() { (cd "$data" && md5sum Preferences Preferences.old 2>/dev/null); }

# The demo firm, made by a first run that ends normally; a second plain
# run gives the preferences a plain quit writes.
for run in 1 2; do
  start
  wait_started 3 || { echo "FAIL: start $run did not finish"; cat "$home/stderr"; exit 1; }
  kill -TERM "$pid"
  wait_end 60 || { echo "FAIL: run $run did not end"; exit 1; }
done
before=$(sums)
prefs_before=$(prefsums)

delays="0.05 0.2 0.4 0.7 1.0 1.5 2.5"
for sig in TERM INT HUP; do
  for delay in $delays $(awk -v s=$RANDOM 'BEGIN { srand(s); printf "%.2f %.2f", rand() * 3, rand() * 3 }'); do
    : > "$data/Protokoll.txt" 2>/dev/null
    start
    sleep "$delay"
    kill -"$sig" "$pid"
    if ! wait_end 60; then
      echo "FAIL: SIG$sig after ${delay}s: the program did not end"; failed=1
      continue
    fi
    if [ "$(sums)" != "$before" ]; then
      echo "FAIL: SIG$sig after ${delay}s changed a data file"; failed=1
      diff <(echo "$before") <(sums)
      before=$(sums)
    fi
    # Before the banner the firm's folder was not even opened.
    if ! grep -q 'Programm Start' "$data/Protokoll.txt" 2>/dev/null && [ "$(prefsums)" != "$prefs_before" ]; then
      echo "FAIL: SIG$sig after ${delay}s rewrote the preferences of a firm that was not loaded"; failed=1
    fi
    prefs_before=$(prefsums)
    echo "ok: SIG$sig after ${delay}s (status $status)"
  done
done

# The firm opens after all of them.
: > "$data/Protokoll.txt"
start
wait_started 3 || { echo "FAIL: the firm does not open any more"; tail -20 "$home/stderr"; failed=1; }
if ! kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the firm does not open any more"; tail -20 "$home/stderr"; failed=1
fi
kill -TERM "$pid"
wait_end 60
[ "$status" = 0 ] || { echo "FAIL: the last run ended with status $status"; failed=1; }
if grep -q 'Unexpected box' "$home/stderr"; then
  echo "FAIL: a box was shown"; grep 'Unexpected box' "$home/stderr" | head -5; failed=1
fi
exit $failed
