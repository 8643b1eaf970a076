#!/usr/bin/env bash
# Builds everything and runs every test: unit suites, scenario scripts and the
# level checker on the shipped levels, and the installed game in a real window on
# a private X display of its own; then the tests again under ASan and UBSan with
# each compiler found (clang and g++) and, with clang, the fuzz harnesses
# (OI_FUZZ_SECONDS each, 20 by default). Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$(nproc)")
# The installed game in a real window (skips itself when Xvfb is missing).
bash tools/smoke.sh build
# The day's boards, the same in the browser's build as on the desktop, byte for
# byte (skips itself without emscripten or node).
bash tools/daily_web.sh
# The browser build in headless Chromium (when the set-up could install them).
if command -v emcc >/dev/null && command -v chromium >/dev/null && [ -d tests/web/node_modules ]; then
  bash tools/web.sh
  # The browser program's in-memory files against the careful file layer, under node.
  # (Emscripten finds its JavaScript parser among Debian's node modules.)
  NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" cmake --build build-web -j"$(nproc)" --target web_files_check >/dev/null
  node build-web/web_files_check.js
  node tests/web/browser_test.mjs --desktop build/operator-isle
  node tests/web/site_test.mjs
  node tests/web/access_test.mjs
else
  echo "browser test skipped: emscripten, chromium or tests/web/node_modules missing"
fi

# Again under AddressSanitizer and UndefinedBehaviorSanitizer, once with each
# compiler there is, so that every compiler builds the sanitizer configuration
# the README documents warning-free. With clang (and its libFuzzer) present,
# clang's build holds the fuzz harnesses too and runs every test, and g++'s runs
# the unit test programs (the scenario scripts and command-line checks, which take
# longest, run under clang's); each harness then runs for a bounded time from its
# seed corpus.
fuzz_seconds=${OI_FUZZ_SECONDS:-20}
cxx=""
probe=$(mktemp -d)
if command -v clang++ >/dev/null &&
   echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
   clang++ -fsanitize=fuzzer,address,undefined -x c++ - -o "$probe/probe" 2>/dev/null; then
  cxx=clang++
fi
rm -rf "$probe"
if [ -n "$cxx" ]; then
  # The C compiler too: the fuzzing flags reach the benchmarks' C helper, and only
  # clang knows them.
  cmake -S . -B build-asan -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER=clang -DSANITIZE=ON -DFUZZ=ON >/dev/null
else
  echo "clang++ with libFuzzer not found: the sanitizer build uses the default compiler, no fuzzing"
  cmake -S . -B build-asan -DSANITIZE=ON >/dev/null
fi
cmake --build build-asan -j"$(nproc)"
(cd build-asan && ctest --output-on-failure -j"$(nproc)")
if [ -n "$cxx" ] && command -v g++ >/dev/null; then
  cmake -S . -B build-asan-gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DSANITIZE=ON >/dev/null
  cmake --build build-asan-gcc -j"$(nproc)"
  (cd build-asan-gcc && ctest --output-on-failure -j"$(nproc)" -E '^(script|cli|build|levelcheck)\.')
fi
if [ -n "$cxx" ]; then
  for harness in build-asan/fuzz_*; do
    name=${harness#build-asan/fuzz_}
    work=$(mktemp -d)
    mkdir "$work/corpus"
    # Files a harness writes (the preferences store syncs each write) go to memory.
    files=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
    echo "fuzzing $name for ${fuzz_seconds} s"
    # New inputs go to a scratch corpus; a crash leaves its input in build-asan/.
    OI_FUZZ_DIR="$files" "$harness" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix=build-asan/fuzz-"$name"- "$work/corpus" fuzz/corpus/"$name" \
      2>"$work/log" ||
      { tail -60 "$work/log"; rm -rf "$work" "$files"; exit 1; }
    grep -E '^(Done|stat::average_exec_per_sec)' "$work/log" || true
    rm -rf "$work" "$files"
  done
fi
