#!/bin/sh
# Brisvel's conversion against ogr2ogr as whole processes, on the inputs
# brisvel_convert makes (bench/brisvel_convert_main.cpp): 25,000 and
# 100,000 polygons, 200,000 points and 20 polygons of 41,000 points.
#
#   bench/brisvel_whole_process.sh BUILD_DIR [FOLDER] [RUNS] [INPUTS]
#
# BUILD_DIR is a Release build with -DKV_BENCH=ON and the brisvel_convert
# target built. Ours writes the text map; ogr2ogr writes the same features
# as CSV with WKT geometry. Each side is first run once and its output
# counted: both must hold every feature (ours every ring), or the script
# stops. Then the two run in turn, RUNS times each (default 5), under
# /usr/bin/time; the table gives the medians of wall and processor
# (user + sys) seconds, the ratio ours/GDAL of the wall medians, the
# lowest and highest ratio of the walls of a run and GDAL's beside it, and
# the largest peak resident memory of each side. INPUTS names the inputs
# to run (default: "areas25k areas100k points200k large").
set -eu

build=${1:?usage: brisvel_whole_process.sh BUILD_DIR [FOLDER] [RUNS]}
folder=${2:-${TMPDIR:-/tmp}/brisvel-whole-process}
runs=${3:-5}
inputs=${4:-areas25k areas100k points200k large}
convert=$build/bench/brisvel_convert
[ -x "$convert" ] || { echo "no $convert: build the brisvel_convert target" >&2; exit 2; }
command -v ogr2ogr >/dev/null || { echo "ogr2ogr is not installed" >&2; exit 2; }

mkdir -p "$folder"
[ -f "$folder/large.shp" ] || "$convert" make "$folder"

# The median of the numbers on stdin.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a command under /usr/bin/time; appends "wall cpu peakKiB" to $1.
timed() {
    log=$1
    shift
    /usr/bin/time -f '%e %U %S %M' -o "$folder/time.txt" "$@" >/dev/null 2>&1
    awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$folder/time.txt" >>"$log"
}

printf '%-12s %9s %9s %9s %9s %7s %7s %7s %9s %9s\n' input ours_wall ours_cpu gdal_wall gdal_cpu \
    ratio low high ours_MiB gdal_MiB
for case in areas25k:25000:1 areas100k:100000:1 points200k:200000:0 large:20:2; do
    name=${case%%:*}
    case " $inputs " in *" $name "*) ;; *) continue ;; esac
    rest=${case#*:}
    features=${rest%%:*}
    rings=${rest#*:}
    shp=$folder/$name.shp
    map=$folder/$name.map
    csv=$folder/$name.csv

    rm -f "$map" "$csv"
    "$convert" "$shp" "$map" >/dev/null 2>&1 || { echo "$name: the conversion failed" >&2; exit 1; }
    ogr2ogr -f CSV -lco GEOMETRY=AS_WKT "$csv" "$shp"
    if [ "$rings" -gt 0 ]; then
        # A ring opens with "...,-2,-<colour>" (or -1 for a hole).
        ours=$(grep -c -- ',-2,-[0-9]*.$' "$map" || true)
        want=$((features * rings))
    else
        # One line a point, after the header, beside the group comments.
        ours=$(($(grep -vc '^;' "$map") - 1))
        want=$features
    fi
    theirs=$(($(wc -l <"$csv") - 1))
    if [ "$ours" -ne "$want" ] || [ "$theirs" -ne "$features" ]; then
        echo "$name: ours wrote $ours of $want, ogr2ogr $theirs of $features" >&2
        exit 1
    fi

    : >"$folder/ours.log"
    : >"$folder/gdal.log"
    i=0
    while [ "$i" -lt "$runs" ]; do
        rm -f "$csv"
        timed "$folder/ours.log" "$convert" "$shp" "$map"
        timed "$folder/gdal.log" ogr2ogr -f CSV -lco GEOMETRY=AS_WKT "$csv" "$shp"
        i=$((i + 1))
    done
    ow=$(cut -d' ' -f1 "$folder/ours.log" | median)
    oc=$(cut -d' ' -f2 "$folder/ours.log" | median)
    gw=$(cut -d' ' -f1 "$folder/gdal.log" | median)
    gc=$(cut -d' ' -f2 "$folder/gdal.log" | median)
    om=$(cut -d' ' -f3 "$folder/ours.log" | sort -g | tail -1)
    gm=$(cut -d' ' -f3 "$folder/gdal.log" | sort -g | tail -1)
    # Each run's wall over that of GDAL's run after it.
    paste -d' ' "$folder/ours.log" "$folder/gdal.log" |
        awk '{ print ($4 > 0 ? $1 / $4 : 0) }' | sort -g >"$folder/ratios.log"
    lo=$(head -1 "$folder/ratios.log")
    hi=$(tail -1 "$folder/ratios.log")
    awk -v n="$name" -v ow="$ow" -v oc="$oc" -v gw="$gw" -v gc="$gc" -v lo="$lo" -v hi="$hi" \
        -v om="$om" -v gm="$gm" 'BEGIN {
        printf "%-12s %9.3f %9.3f %9.3f %9.3f %6.2fx %6.2fx %6.2fx %9.1f %9.1f\n", n, ow, oc, gw, gc,
               (gw > 0 ? ow / gw : 0), lo, hi, om / 1024, gm / 1024 }'
done
