#!/usr/bin/env sh
# A script that is not a readable file of sane size stops the run with one message
# naming it and a non-zero exit; nothing runs.
#   bad_scripts.sh GAME
set -u
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

check() {  # path, text the message must hold
  "$game" --headless --data-dir "$tmp/prefs" --script "$1" >"$tmp/out" 2>"$tmp/err"
  rc=$?
  if [ "$rc" -eq 0 ] || ! grep -qF "$1: $2" "$tmp/err" || [ "$(grep -c . "$tmp/err")" -ne 1 ] ||
     [ -s "$tmp/out" ]; then
    echo "FAIL $1: exit $rc, wanted one message \"$1: $2\", got:"; cat "$tmp/err" "$tmp/out"; fail=1
  else
    echo "ok   $1: $(cat "$tmp/err")"
  fi
}

mkdir "$tmp/folder"
check "$tmp/folder" "is a folder, not a file"
check . "is a folder, not a file"
check /dev/zero "is larger than 4 MB"
check "$tmp/absent.txt" "cannot be opened"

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

exit $fail
