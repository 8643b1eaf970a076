#!/usr/bin/env sh
# A bad levels file stops the game at start-up with one message naming the file and
# the level, and a non-zero exit; no level starts.
#   bad_levels.sh GAME DATA_DIR
set -u
game=$1
data=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

check() {  # file, text the message must hold
  timeout 60 "$game" --headless --data-dir "$tmp/prefs" --levels "$1" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  lines=$(grep -c . "$tmp/err")
  if [ "$rc" -eq 0 ] || ! grep -qF "$1" "$tmp/err" || ! grep -qF "$2" "$tmp/err" || [ "$lines" -ne 1 ]; then
    echo "FAIL $1: exit $rc, wanted a message with \"$2\", got:"; cat "$tmp/err"; fail=1
  else
    echo "ok   $1: $(cat "$tmp/err")"
  fi
}

check "$data/wrong_piece_count.json" "level 2:"
check "$data/kind_3.json" "level 1:"
check "$data/broken.json" "JSON"

# 81 levels: one more than the game has room for.
{
  printf '{"levels": ['
  i=1
  while [ $i -le 81 ]; do
    [ $i -gt 1 ] && printf ','
    printf '{"equation": "3+2", "lines": [1], "time": 60}'
    i=$((i + 1))
  done
  printf ']}\n'
} >"$tmp/eighty_one.json"
check "$tmp/eighty_one.json" "81"

# Numbers no number type holds: the loader's message, not an abort.
printf '{"levels":1e999}\n' >"$tmp/huge_number.json"
check "$tmp/huge_number.json" "a number out of range"
printf '{"levels":[{"equation":"3+2","lines":[1],"time":60,"x":-1e309}]}\n' >"$tmp/huge_unknown.json"
check "$tmp/huge_unknown.json" "a number out of range"

# A folder, a device that never ends, and a named pipe nobody writes to (a
# plain open() would wait for ever; every run is cut off after 60 s).
check "$data" "is a folder, not a file"
check /dev/zero "is not a regular file (a device)"
mkfifo "$tmp/fifo.json"
check "$tmp/fifo.json" "is a pipe with nothing to read (no writer)"

# A key given twice, a NUL after the JSON.
printf '{"levels":[{"equation":"3+2","equation":"9x9","lines":[1],"time":60}]}\n' >"$tmp/twice.json"
check "$tmp/twice.json" 'level 1: duplicate key "equation"'
printf '{"levels":[{"equation":"3+2","lines":[1],"time":60}]}\0' >"$tmp/nul.json"
check "$tmp/nul.json" "a NUL byte at line 1"

exit $fail
