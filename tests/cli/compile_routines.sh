#!/usr/bin/env sh
# Compiles every game source that holds a resumable routine with another compiler,
# once plainly and once with the given instrumentation, warnings as errors.
#   compile_routines.sh CXX "INSTRUMENT FLAGS" SOURCE_DIR GENERATED_DIR WARNING_FLAGS...
set -u
cxx=$1
instrument=$2
src=$3
gen=$4
shift 4
files=$(grep -lE 'co_await|co_return' "$src"/src/*/*.cpp)
[ -n "$files" ] || { echo "no routines found under $src/src"; exit 1; }
fail=0
for f in $files; do
  for extra in "" "$instrument"; do
    # shellcheck disable=SC2086
    if ! "$cxx" -std=c++20 -O2 -g "$@" $extra -I"$src/src" -I"$gen" -c "$f" -o /dev/null; then
      echo "FAIL $f ${extra:-(plain)}"; fail=1
    fi
  done
done
[ $fail -eq 0 ] && echo "ok: $(echo "$files" | wc -l) files"
exit $fail
