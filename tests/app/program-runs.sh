# Sourced by the scripts that stop the built program from outside, with the
# program as $1: a private home (removed at the end, with any program still
# running), the program started offscreen in the background, and waits with
# hard time limits. Sets program, home, data, pid, status and failed.
program=$1
home=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data QT_QPA_PLATFORM=offscreen
data=$home/Documents/Orvidan
failed=0

# Starts the program in the background; its console output goes to
# $home/stderr.
start() {
  "$program" 2>> "$home/stderr" &
  pid=$!
}

# Waits at most $1 seconds for the program to end; its status in $status.
wait_end() {
  local i
  for ((i = 0; i < $1 * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      pid=
      return 0
    fi
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  status=timeout
  return 1
}

# Waits at most 60 seconds until the firm has started, then $1 seconds more
# (default 1): its banner is in the protocol before the files are read.
wait_started() {
  local i
  for ((i = 0; i < 600; i++)); do
    grep -q 'Programm Start' "$data/Protokoll.txt" 2>/dev/null && { sleep "${1:-1}"; return 0; }
    sleep 0.1
  done
  return 1
}
