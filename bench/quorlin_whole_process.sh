#!/bin/sh
# Quorlin's grid and picture chains against GDAL's programs as whole
# processes, on the terrain quorlin_chain makes (bench/quorlin_chain_main.cpp)
# at 1801 and 3601 cells a side:
#
#   threshold  tile.bin -> up/down .plt -> .map  vs gdal_contour -p -fl 150
#   updown     two.bmp -> up/down .plt -> .map   vs gdal_polygonize.py
#   trace      two.bmp -> two.plt                vs gdal_polygonize.py
#   ascii      tile.asc -> .bin/.hdr             vs gdal_translate -of EHdr
#
#   bench/quorlin_whole_process.sh BUILD_DIR [FOLDER] [RUNS] [CPU]
#
# BUILD_DIR is a Release build with -DKV_BENCH=ON and the quorlin_chain
# target built. Each side is first run once and must succeed. Then the two
# run in turn, RUNS times each (default 5), under /usr/bin/time, pinned to
# processor CPU (default 0) with taskset; the table gives the median, lowest
# and highest wall seconds of each side, the ratio ours/GDAL of the wall
# medians, and the largest peak resident memory of each side. The machine's
# load moves the figures: compare the ratios, taken from runs in turn.
set -eu

build=${1:?usage: quorlin_whole_process.sh BUILD_DIR [FOLDER] [RUNS] [CPU]}
folder=${2:-${TMPDIR:-/tmp}/quorlin-whole-process}
runs=${3:-5}
cpu=${4:-0}
chain=$build/bench/quorlin_chain
[ -x "$chain" ] || { echo "no $chain: build the quorlin_chain target" >&2; exit 2; }
for program in gdal_contour gdal_polygonize.py gdal_translate taskset; do
    command -v "$program" >/dev/null || { echo "$program is not installed" >&2; exit 2; }
done

# The median of the numbers on stdin.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a command pinned under /usr/bin/time; appends "wall peakKiB" to $1.
timed() {
    log=$1
    shift
    taskset -c "$cpu" /usr/bin/time -f '%e %M' -o "$folder/time.txt" "$@" >/dev/null 2>&1 ||
        { echo "failed: $*" >&2; exit 1; }
    cat "$folder/time.txt" >>"$log"
}

# GDAL's command for a chain, as one shell command.
theirs() {
    case $1 in
        threshold) echo "gdal_contour -q -p -fl 150 -f 'ESRI Shapefile' '$dir/tile.bin' '$dir/gdal.shp'" ;;
        updown | trace) echo "gdal_polygonize.py -q '$dir/two.bmp' -f 'ESRI Shapefile' '$dir/gdal.shp'" ;;
        ascii) echo "gdal_translate -q -of EHdr -ot Int16 '$dir/tile.asc' '$dir/gdal.bin'" ;;
    esac
}

printf '%-5s %-9s %9s %-13s %9s %-13s %6s %8s %8s\n' side chain ours_wall min-max gdal_wall min-max ratio ours_MiB gdal_MiB
for side in 1801 3601; do
    dir=$folder/$side
    mkdir -p "$dir"
    [ -f "$dir/two.bmp" ] || "$chain" "$dir" "$side" make
    for step in threshold updown trace ascii; do
        gdal=$(theirs "$step")
        # The shapefile writers refuse or add to an existing layer.
        rm -f "$dir"/gdal.*
        "$chain" "$dir" "$side" "$step" >/dev/null 2>&1 || { echo "$side $step: ours failed" >&2; exit 1; }
        sh -c "$gdal" >/dev/null 2>&1 || { echo "$side $step: GDAL failed: $gdal" >&2; exit 1; }
        : >"$folder/ours.log"
        : >"$folder/gdal.log"
        i=0
        while [ "$i" -lt "$runs" ]; do
            timed "$folder/ours.log" "$chain" "$dir" "$side" "$step"
            rm -f "$dir"/gdal.*
            timed "$folder/gdal.log" sh -c "exec $gdal"
            i=$((i + 1))
        done
        ow=$(cut -d' ' -f1 "$folder/ours.log" | median)
        gw=$(cut -d' ' -f1 "$folder/gdal.log" | median)
        orange=$(cut -d' ' -f1 "$folder/ours.log" | sort -g | sed -n '1p;$p' | paste -sd-)
        grange=$(cut -d' ' -f1 "$folder/gdal.log" | sort -g | sed -n '1p;$p' | paste -sd-)
        om=$(cut -d' ' -f2 "$folder/ours.log" | sort -g | tail -1)
        gm=$(cut -d' ' -f2 "$folder/gdal.log" | sort -g | tail -1)
        awk -v s="$side" -v n="$step" -v ow="$ow" -v gw="$gw" -v orr="$orange" -v gr="$grange" -v om="$om" -v gm="$gm" 'BEGIN {
            printf "%-5s %-9s %9.3f %-13s %9.3f %-13s %5.2fx %8.1f %8.1f\n", s, n, ow, orr, gw, gr, (gw > 0 ? ow / gw : 0), om / 1024, gm / 1024 }'
    done
done
