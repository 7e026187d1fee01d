#!/bin/bash
# Times `quarrix --export old-quarrix` and `--export xml-generic` of the
# generated 1,000,000-node document against its `--save-as` (target: each
# within 2x), and `--export odf-text` of the 100,000-node document (target:
# within 30 s), with peak memory. Needs /usr/bin/time.
# usage: [RUNS=3] bench/run_exportbench.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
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

"$build/bench/gendoc" 1000000 "$work/big.qrrx"
"$build/bench/gendoc" 100000 "$work/small.qrrx"
read -r base basemem < <(measure "$build/bin/quarrix" --save-as "$work/out.qrrx" "$work/big.qrrx")
printf "%-28s %8s %9s %7s\n" run "time s" "peak MB" ratio
row() { # name seconds peak_kib
    awk -v n="$1" -v t="$2" -v m="$3" -v b="$base" 'BEGIN { printf "%-28s %8.2f %9.1f %7.2f\n", n, t, m / 1024, t / b }'
}
row "save-as 1,000,000" "$base" "$basemem"
for name in old-quarrix xml-generic; do
    read -r t m < <(measure "$build/bin/quarrix" --export "$name" --output "$work/out.$name" "$work/big.qrrx")
    row "$name 1,000,000" "$t" "$m"
done
read -r t m < <(measure "$build/bin/quarrix" --export odf-text --output "$work/out.odt" "$work/small.qrrx")
awk -v t="$t" -v m="$m" 'BEGIN { printf "%-28s %8.2f %9.1f %7s\n", "odf-text 100,000", t, m / 1024, "-" }'
