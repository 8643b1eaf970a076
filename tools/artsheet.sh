#!/usr/bin/env bash
# Renders every assets/art/*.svg (or the files given) into one labelled contact sheet PNG,
# for looking at the art. Usage: tools/artsheet.sh [-o OUT.png] [-s SIZE] [-b BGCOLOUR] [files...]
# Defaults: out /tmp/artsheet.png, each sprite fitted into SIZE x SIZE (200), background #A0612F.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out=/tmp/artsheet.png
size=200
bg='#A0612F'
while getopts "o:s:b:" opt; do
    case $opt in
        o) out=$OPTARG ;;
        s) size=$OPTARG ;;
        b) bg=$OPTARG ;;
        *) echo "usage: $0 [-o out.png] [-s size] [-b colour] [files...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
    set -- "$root"/assets/art/*.svg
fi
tmp="$(mktemp -d /tmp/artsheet.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
for svg in "$@"; do
    name="$(basename "$svg" .svg)"
    # fit the longer side into the cell, keeping the sprite's own aspect
    read -r w h < <(sed -n 's/.*viewBox="[-0-9.]* [-0-9.]* \([0-9.]*\) \([0-9.]*\)".*/\1 \2/p' "$svg" | head -1)
    if awk "BEGIN{exit !($w >= $h)}"; then
        rsvg-convert -w "$size" "$svg" -o "$tmp/$name.png"
    else
        rsvg-convert -h "$size" "$svg" -o "$tmp/$name.png"
    fi
done
montage "$tmp"/*.png -background "$bg" -fill '#FFF4DC' -pointsize 14 \
    -set label '%t' -geometry "${size}x${size}+8+8" -tile 6x "$out"
echo "$out"
