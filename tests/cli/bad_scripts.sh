#!/usr/bin/env sh
# A script that is not a readable file of sane size stops the run with one message
# naming it and a non-zero exit; nothing runs, and nothing waits (every run is cut
# off after 60 s, which shows as a failure). A script's screenshot and dump never
# replace what is not a regular file.
#   bad_scripts.sh GAME
set -u
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

check() {  # path, text the message must hold
  timeout 60 "$game" --headless --data-dir "$tmp/prefs" --script "$1" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qF "$1: $2" "$tmp/err" || [ "$(grep -c . "$tmp/err")" -ne 1 ] ||
     [ -s "$tmp/out" ]; then
    echo "FAIL $1: exit $rc, wanted one message \"$1: $2\", got:"; cat "$tmp/err" "$tmp/out"; fail=1
  else
    echo "ok   $1: $(cat "$tmp/err")"
  fi
}

mkdir "$tmp/folder"
check "$tmp/folder" "is a folder, not a file"
check . "is a folder, not a file"
check /dev/zero "is not a regular file (a device)"
check "$tmp/absent.txt" "cannot be opened"
# A named pipe nobody writes to: a plain open() would wait for ever.
mkfifo "$tmp/fifo"
check "$tmp/fifo" "is a pipe with nothing to read (no writer)"

# A line of 3 MB: the message quotes a short piece of it.
head -c 3000000 /dev/zero | tr '\0' 'w' >"$tmp/long.txt"
"$game" --headless --data-dir "$tmp/prefs" --script "$tmp/long.txt" >/dev/null 2>"$tmp/err"
rc=$?
size=$(wc -c <"$tmp/err")
if [ "$rc" -ne 2 ] || [ "$size" -gt 400 ]; then
  echo "FAIL long line: exit $rc, $size bytes of message"; fail=1
else
  echo "ok   long line: $(cat "$tmp/err")"
fi

# screenshot and dump onto a device (a copy of /dev/full where one can be made) or
# a named pipe: the command fails, exit 1, and the node is still what it was.
if mknod "$tmp/full" c 1 7 2>/dev/null; then node_test="-c"; else mkfifo "$tmp/full"; node_test="-p"; fi
for command in screenshot dump; do
  printf 'scene _test\nframes 1\n%s %s\n' "$command" "$tmp/full" >"$tmp/$command.txt"
  timeout 60 "$game" --headless --data-dir "$tmp/prefs" --script "$tmp/$command.txt" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  if [ "$rc" -ne 1 ] || [ ! "$node_test" "$tmp/full" ] || [ -e "$tmp/full.tmp" ]; then
    echo "FAIL $command onto a node: exit $rc, node $(ls -l "$tmp/full")"; cat "$tmp/err"; fail=1
  else
    echo "ok   $command onto a node: $(grep -m1 "$command" "$tmp/err")"
  fi
done

exit $fail
