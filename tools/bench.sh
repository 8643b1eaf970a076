#!/usr/bin/env bash
# Frame benchmarks of the game beside the floor (the same libraries with no game in
# them, ../shared/bench/floor.cpp), in one run: ROUNDS interleaved rounds of the
# floor and of bench_frames, then the median of each figure and the game's time as
# a ratio of the floor's. Absolute times on a shared machine vary; the ratios hold.
#
#   tools/bench.sh                       # all scenes, 6 rounds
#   ROUNDS=3 FILTER=level_80 tools/bench.sh
#   FLOOR_DIR=/path/to/bench tools/bench.sh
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

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target bench_frames >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -O2 -std=c++20 "$floor_dir/floor.cpp" $(sdl2-config --cflags --libs) -lSDL2_image -lSDL2_ttf \
  -o "$work/floor"
font="$(fc-match -f '%{file}' 'DejaVu Sans:bold')"

export SDL_AUDIODRIVER=dummy LC_ALL=C
for r in $(seq "$rounds"); do
  echo "round $r of $rounds" >&2
  # The floor offscreen at 1080 x 1920, and in a 540 x 960 window (offscreen driver).
  (cd "$floor_dir" && FLOOR_FONT="$font" SDL_VIDEODRIVER=dummy "$work/floor") >>"$work/floor_1080x1920.txt"
  (cd "$floor_dir" && FLOOR_FONT="$font" SDL_VIDEODRIVER=offscreen "$work/floor" window) \
    >>"$work/floor_540x960.txt" 2>/dev/null || true
  SDL_VIDEODRIVER=dummy "$build/bench_frames" --benchmark_filter="$filter" --benchmark_min_time=0.5 \
    --benchmark_format=json --benchmark_out="$work/game_$r.json" --benchmark_out_format=json >/dev/null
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

floors = {s: floor(s) for s in ("1080x1920", "540x960")}
runs = {}
for r in range(1, rounds + 1):
    for b in json.load(open(os.path.join(work, f"game_{r}.json")))["benchmarks"]:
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
print()
print(f"| {'case':<44} | {'game ms':>8} | {'floor ms':>8} | {'ratio':>6} | {'allocs':>7} | {'MB':>6} | {'texts':>5} | {'svgs':>5} |")
print(f"|{'-'*46}|{'-'*10}|{'-'*10}|{'-'*8}|{'-'*9}|{'-'*8}|{'-'*7}|{'-'*7}|")
for name, bs in runs.items():
    unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bs[0].get("time_unit", "ms")]
    ms = med(bs, "real_time") * unit
    size = name.split("/")[2] if name.count("/") >= 2 else "1080x1920"
    fr, ff = floors.get(size, (None, None))
    ref = ff if name.startswith("first_frame") else fr
    if name.startswith("sim/"):
        ref = None
    ratio = f"{ms / ref:.1f}x" if ref else "-"
    refs = f"{ref:.2f}" if ref else "-"
    def c(key, fmt):
        v = med(bs, key)
        return fmt.format(v) if v == v else "-"
    print(f"| {name:<44} | {ms:>8.3f} | {refs:>8} | {ratio:>6} | {c('allocs_per_frame', '{:.1f}'):>7} | "
          f"{c('alloc_MB_per_frame', '{:.2f}'):>6} | {c('texts_per_frame', '{:.2f}'):>5} | {c('svgs_per_frame', '{:.2f}'):>5} |")
    if "frames_per_second" in bs[0]:
        print(f"|   {'simulated frames per second':<42} | {med(bs, 'frames_per_second'):>8.0f} | | | | | | |")
EOF
