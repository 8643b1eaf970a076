#!/usr/bin/env bash
# Frame benchmarks of the game beside the floor (the same libraries with no game in
# them, ../shared/bench/floor.cpp), in one run: ROUNDS interleaved rounds of the
# floor and of bench_frames, then the median of each figure and the game's time as
# a ratio of the floor's. Absolute times on a shared machine vary; the ratios hold.
#
# Where players look, on a private X display (Xvfb, started and stopped here): the
# floor in real windows with SDL's default renderer, the game's drawn as a player's
# are (into the window's own surface), the pixels each frame puts down counted in
# screens (bench/sdl_counter.c, preloaded, and the renderer's own count); the idle
# menu's share of a core in a window; and whole-process starts, exec to the first
# presented frame, of the floor and of `operator-isle --scene 25` with an empty
# (cold) and a filled (warm) sprite cache. Both programs keep their GL driver's
# shader cache in one folder of the run's, filled by a first unmeasured start of
# each, so that a cold start differs from a warm one by the sprite cache alone; a
# last row starts the game with both caches empty. The system's page cache is
# left as it is (dropping it would slow everything else on the machine).
#
#   tools/bench.sh                       # all scenes, 6 rounds
#   ROUNDS=3 FILTER=level_80 tools/bench.sh
#   FLOOR_DIR=/path/to/bench tools/bench.sh
#   PIN=0,1 tools/bench.sh               # the starts on two cores (taskset)
#   START=only tools/bench.sh            # the whole-process starts alone
#   WINDOW=0 tools/bench.sh              # no display: the offscreen rows only
#   WEB=only tools/bench.sh              # the browser's figures alone (WEB=no: none)
#   WEB_ROUNDS=5 tools/bench.sh          # rounds of the browser benchmark (3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
floor_dir="${FLOOR_DIR:-$root/../shared/bench}"
rounds="${ROUNDS:-6}"
filter="${FILTER:-.}"
build="${BUILD_DIR:-$root/build}"
if [ ! -f "$floor_dir/floor.cpp" ]; then
  echo "no floor.cpp in $floor_dir (set FLOOR_DIR)" >&2
  exit 2
fi
floor_dir="$(cd "$floor_dir" && pwd)"

# The browser build in headless Chromium at a phone's pixel ratio with the CPU
# slowed four times, beside a floor page drawing the floor's sprites
# (tests/web/bench.mjs prints its own table).
browser_bench() {
  if ! command -v emcc >/dev/null || ! { command -v chromium || command -v chromium-browser; } >/dev/null ||
    [ ! -d "$root/tests/web/node_modules/playwright-core" ]; then
    echo "browser benchmark skipped: emscripten, chromium or tests/web/node_modules missing"
    return 0
  fi
  bash "$root/tools/web.sh" >/dev/null
  node "$root/tests/web/bench.mjs" --rounds "${WEB_ROUNDS:-3}" --floor-dir "$floor_dir"
}
start_only=""
[ "${START:-}" = only ] && start_only=1
if [ "${WEB:-}" = only ]; then
  browser_bench
  exit 0
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target bench_frames bench_sdl_counter operator-isle >/dev/null
work="$(mktemp -d)"
xpid=""
cleanup() {
  if [ -n "$xpid" ]; then kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck disable=SC2046
g++ -O2 -std=c++20 "$floor_dir/floor.cpp" $(sdl2-config --cflags --libs) -lSDL2_image -lSDL2_ttf \
  -o "$work/floor"
# The same floor in a window of the large size.
sed 's/540,960,0/1080,1920,0/; s/W=540;H=960/W=1080;H=1920/' "$floor_dir/floor.cpp" >"$work/floor_large.cpp"
# shellcheck disable=SC2046
g++ -O2 -std=c++20 "$work/floor_large.cpp" $(sdl2-config --cflags --libs) -lSDL2_image -lSDL2_ttf \
  -o "$work/floor_large"
font="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"
counter="$build/libbench_sdl_counter.so"
game="$build/operator-isle"
pin=()
if [ -n "${PIN:-}" ]; then pin=(taskset -c "$PIN"); fi

display=""
if [ "${WINDOW:-1}" != 0 ] && command -v Xvfb >/dev/null; then
  # A display of our own: Xvfb picks a free number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xpid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ -s "$work/display" ]; then display=":$(head -n 1 "$work/display")"; fi
fi
[ -n "$display" ] || echo "no X display (Xvfb): the window rows are left out" >&2

# Appends to $1 the milliseconds from exec to the first presented frame of the
# command after $2. The counter then ends the program ($2 = exit: a floor) or asks
# it to close as a player would ($2 = quit: the game, which writes its sprite cache).
start_time() {
  local out="$1" then="$2"
  shift 2
  rm -f "$work/present" "$work/exec"
  OI_FIRST_PRESENT="$work/present" OI_FIRST_PRESENT_THEN="$then" python3 -c 'import os, sys, time
with open(sys.argv[1], "w") as f: f.write("%.6f" % time.monotonic())
os.environ["LD_PRELOAD"] = sys.argv[2]
os.execvp(sys.argv[3], sys.argv[3:])' "$work/exec" "$counter" "$@" >/dev/null 2>&1 || true
  if [ -s "$work/present" ]; then
    python3 -c 'import sys
t0 = float(open(sys.argv[1]).read()); t1 = float(open(sys.argv[2]).read().split()[0])
print("%.2f" % (1000 * (t1 - t0)))' "$work/exec" "$work/present" >>"$out"
  fi
}

# Whole-process starts: the floor's, then the game's with an empty and a filled
# sprite cache, then with no sprite and no shader cache.
starts() {
  (cd "$floor_dir" && DISPLAY="$display" FLOOR_FONT="$font" SDL_VIDEODRIVER=x11 MESA_SHADER_CACHE_DIR="$shaders" \
    start_time "$work/start_floor.txt" exit "${pin[@]}" "$work/floor" window)
  rm -rf "$work/cache" "$work/data" "$work/no_shaders"
  mkdir -p "$work/data"
  for k in cold warm; do
    DISPLAY="$display" XDG_CACHE_HOME="$work/cache" SDL_VIDEODRIVER=x11 MESA_SHADER_CACHE_DIR="$shaders" \
      start_time "$work/start_$k.txt" quit "${pin[@]}" "$game" --scene 25 --data-dir "$work/data"
  done
  rm -rf "$work/cache"
  DISPLAY="$display" XDG_CACHE_HOME="$work/cache" SDL_VIDEODRIVER=x11 MESA_SHADER_CACHE_DIR="$work/no_shaders" \
    start_time "$work/start_cold_shaders.txt" quit "${pin[@]}" "$game" --scene 25 --data-dir "$work/data"
}

export SDL_AUDIODRIVER=dummy LC_ALL=C
# The GL driver's shader cache of both programs' starts, filled once first.
shaders="$work/shaders"
if [ -n "$display" ]; then
  (cd "$floor_dir" && DISPLAY="$display" FLOOR_FONT="$font" SDL_VIDEODRIVER=x11 MESA_SHADER_CACHE_DIR="$shaders" \
    start_time /dev/null exit "$work/floor" window)
  mkdir -p "$work/data"
  DISPLAY="$display" XDG_CACHE_HOME="$work/cache" SDL_VIDEODRIVER=x11 MESA_SHADER_CACHE_DIR="$shaders" \
    start_time /dev/null quit "$game" --scene 25 --data-dir "$work/data"
fi
for r in $(seq "$rounds"); do
  echo "round $r of $rounds" >&2
  [ -n "$start_only" ] && [ -n "$display" ] && { starts; continue; }
  # The floor offscreen at 1080 x 1920, and in a 540 x 960 window (offscreen driver).
  (cd "$floor_dir" && FLOOR_FONT="$font" SDL_VIDEODRIVER=dummy "$work/floor") >>"$work/floor_1080x1920.txt"
  (cd "$floor_dir" && FLOOR_FONT="$font" SDL_VIDEODRIVER=offscreen "$work/floor" window) \
    >>"$work/floor_540x960.txt" 2>/dev/null || true
  env -u DISPLAY SDL_VIDEODRIVER=dummy "$build/bench_frames" --benchmark_filter="$filter" \
    --benchmark_min_time=0.5 --benchmark_format=json --benchmark_out="$work/game_$r.json" \
    --benchmark_out_format=json >/dev/null 2>&1
  [ -n "$display" ] || continue
  # The floor in real windows, its pixels counted, then the game's windows.
  (cd "$floor_dir" && DISPLAY="$display" FLOOR_FONT="$font" SDL_VIDEODRIVER=x11 \
    OI_COUNT_OUT="$work/floor_px_540x960.txt" LD_PRELOAD="$counter" "$work/floor" window) \
    >>"$work/floor_x11_540x960.txt" 2>/dev/null || true
  (cd "$floor_dir" && DISPLAY="$display" FLOOR_FONT="$font" SDL_VIDEODRIVER=x11 \
    OI_COUNT_OUT="$work/floor_px_1080x1920.txt" LD_PRELOAD="$counter" "$work/floor_large" window) \
    >>"$work/floor_x11_1080x1920.txt" 2>/dev/null || true
  DISPLAY="$display" SDL_VIDEODRIVER=x11 LD_PRELOAD="$counter" "$build/bench_frames" \
    --benchmark_filter="^window/.*($filter)" --benchmark_min_time=0.5 --benchmark_format=json \
    --benchmark_out="$work/window_$r.json" --benchmark_out_format=json >/dev/null 2>&1 || true
  starts
  # The menu left alone in a window as the game runs it: its processor time over
  # 4 s, after 2 s to settle.
  DISPLAY="$display" XDG_CACHE_HOME="$work/cache" SDL_VIDEODRIVER=x11 \
    "$game" --scene Main_Menu --data-dir "$work/data" >/dev/null 2>&1 &
  gpid=$!
  sleep 2
  t0=$(awk '{print $14 + $15}' "/proc/$gpid/stat" 2>/dev/null || true)
  sleep 4
  t1=$(awk '{print $14 + $15}' "/proc/$gpid/stat" 2>/dev/null || true)
  kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null || true
  if [ -n "$t0" ] && [ -n "$t1" ]; then echo "$t0 $t1 $(getconf CLK_TCK)" >>"$work/idle_menu.txt"; fi
done

python3 - "$work" "$rounds" <<'EOF'
import json, re, statistics, sys, os
work, rounds = sys.argv[1], int(sys.argv[2])

def floor(size):
    path = os.path.join(work, f"floor_{size}.txt")
    frame, first = [], []
    if os.path.exists(path):
        for line in open(path):
            m = re.search(r"first frame ([\d.]+) ms;.*: ([\d.]+) fps", line)
            if m:
                first.append(float(m.group(1)))
                frame.append(1000.0 / float(m.group(2)))
    return (statistics.median(frame) if frame else None, statistics.median(first) if first else None)

def numbers(name):
    path = os.path.join(work, name)
    return [float(x) for x in open(path).read().split()] if os.path.exists(path) else []

def floor_pixels(size):
    path = os.path.join(work, f"floor_px_{size}.txt")
    vals = [float(m.group(1)) for line in (open(path) if os.path.exists(path) else [])
            for m in [re.search(r"screens_per_frame ([\d.]+)", line)] if m]
    return statistics.median(vals) if vals else None

floors = {s: floor(s) for s in ("1080x1920", "540x960")}
windows = {s: floor(f"x11_{s}") for s in ("1080x1920", "540x960")}
runs = {}
for prefix in ("game", "window"):
    for r in range(1, rounds + 1):
        path = os.path.join(work, f"{prefix}_{r}.json")
        try:
            benchmarks = json.load(open(path))["benchmarks"]
        except (OSError, ValueError, KeyError):
            continue  # no case matched the filter, or the run failed
        for b in benchmarks:
            if b.get("error_occurred"):
                print(f"{b['name']}: {b.get('error_message')}")
                continue
            runs.setdefault(b["name"], []).append(b)

def med(bs, key):
    vals = [b[key] for b in bs if key in b]
    return statistics.median(vals) if vals else float("nan")

print(f"\nmedian of {rounds} interleaved rounds; floor = ../shared/bench/floor.cpp")
for s, (fr, ff) in floors.items():
    if fr:
        print(f"floor {s}: {fr:.2f} ms per frame, first frame {ff:.1f} ms")
for s, (fr, ff) in windows.items():
    if fr:
        px = floor_pixels(s)
        pxs = f", {px:.2f} screens per frame" if px is not None else ""
        print(f"floor in an X window {s}: {fr:.2f} ms per frame{pxs}")
print()
print(f"| {'case':<44} | {'game ms':>8} | {'floor ms':>8} | {'ratio':>6} | {'allocs':>7} | {'MB':>6} | {'texts':>5} | {'svgs':>5} |")
print(f"|{'-'*46}|{'-'*10}|{'-'*10}|{'-'*8}|{'-'*9}|{'-'*8}|{'-'*7}|{'-'*7}|")
for name, bs in runs.items():
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bs[0].get("time_unit", "ms")]
    ms = med(bs, "real_time") * unit
    size = name.split("/")[2] if name.count("/") >= 2 else "1080x1920"
    fr, ff = floors.get(size, (None, None))
    ref = ff if name.startswith("first_frame") else fr
    if name.startswith("window/"):
        ref = windows.get(size, (None, None))[0]
    if name.startswith("sim/"):
        ref = None
    ratio = f"{ms / ref:.1f}x" if ref else "-"
    refs = f"{ref:.2f}" if ref else "-"
    def c(key, fmt):
        v = med(bs, key)
        return fmt.format(v) if v == v else "-"
    print(f"| {name:<44} | {ms:>8.3f} | {refs:>8} | {ratio:>6} | {c('allocs_per_frame', '{:.1f}'):>7} | "
          f"{c('alloc_MB_per_frame', '{:.2f}'):>6} | {c('texts_per_frame', '{:.2f}'):>5} | {c('svgs_per_frame', '{:.2f}'):>5} |")
    if "screens_per_frame" in bs[0]:
        print(f"|   {'pixels written per frame, screens':<42} | {med(bs, 'screens_per_frame'):>8.2f} | | | | | | |")
    if "frames_per_second" in bs[0]:
        print(f"|   {'simulated frames per second':<42} | {med(bs, 'frames_per_second'):>8.0f} | | | | | | |")

starts = {k: numbers(f"start_{k}.txt") for k in ("floor", "cold", "warm", "cold_shaders")}
if starts["floor"]:
    fl = statistics.median(starts["floor"])
    print("\nwhole process, exec to the first presented frame in an X window (median ms):")
    print(f"| {'start':<44} | {'ms':>8} | {'floor ms':>8} | {'ratio':>6} |")
    print(f"|{'-'*46}|{'-'*10}|{'-'*10}|{'-'*8}|")
    print(f"| {'floor window':<44} | {fl:>8.1f} | {fl:>8.1f} | {1:>5.1f}x |")
    labels = {"cold": "cold sprite cache", "warm": "warm sprite cache",
              "cold_shaders": "cold sprite and shader caches"}
    for k in ("cold", "warm", "cold_shaders"):
        if starts[k]:
            ms = statistics.median(starts[k])
            label = f"operator-isle --scene 25, {labels[k]}"
            print(f"| {label:<44} | {ms:>8.1f} | {fl:>8.1f} | {ms / fl:>5.1f}x |")
idle = []
path = os.path.join(work, "idle_menu.txt")
for line in (open(path) if os.path.exists(path) else []):
    t0, t1, tck = (float(x) for x in line.split())
    idle.append((t1 - t0) / tck / 4.0 * 100)
if idle:
    print(f"\nidle menu in an X window: {statistics.median(idle):.0f} % of one core (median of {len(idle)})")
EOF

[ "${WEB:-}" = no ] || [ -n "$start_only" ] || browser_bench
