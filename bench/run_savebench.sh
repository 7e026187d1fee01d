#!/bin/bash
# Times `quarrix --save-as` on generated documents of 100,000 and 1,000,000
# nodes next to a bare RapidJSON parse of the same file, with peak memory.
# Targets for the 1,000,000-node file: open+save within 3x the bare parse
# time, peak memory within 3x the file size. Needs /usr/bin/time (package time).
# usage: [RUNS=3] bench/run_savebench.sh [BUILD_DIR] [NODE_COUNTS...]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work"
mkdir -p "$HOME"
runs=${RUNS:-3} # this machine's speed wanders; the fastest run is the steadiest figure

measure() { # prints "seconds peak_kib", the fastest of $runs runs
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
        cat "$work/time"
    done | sort -n | head -1
}

printf "%-9s %9s | %9s %9s | %9s %9s | %6s %6s\n" nodes "file MB" "parse s" "parse MB" "save s" "save MB" "t-ratio" "m-ratio"
for n in "${counts[@]}"; do
    doc="$work/doc-$n.qrrx"
    "$build/bench/gendoc" "$n" "$doc"
    size=$(stat -c %s "$doc")
    sync # no writeback of the generated file during the timed runs
    cat "$doc" > /dev/null # same page-cache state for both runs
    read -r ptime pmem < <(measure "$build/bench/rapidjson_parse" "$doc")
    read -r stime smem < <(measure "$build/bin/quarrix" --save-as "$work/out.qrrx" "$doc")
    if ! cmp -s "$doc" "$work/out.qrrx"; then
        echo "saved file differs from the generated one" >&2
        exit 1
    fi
    awk -v n="$n" -v size="$size" -v pt="$ptime" -v pm="$pmem" -v st="$stime" -v sm="$smem" 'BEGIN {
        printf "%-9d %9.1f | %9.2f %9.1f | %9.2f %9.1f | %6.2f %6.2f\n",
            n, size / 1048576, pt, pm / 1024, st, sm / 1024, st / pt, sm * 1024 / size }'
    rm -f "$doc" "$work/out.qrrx"
done
