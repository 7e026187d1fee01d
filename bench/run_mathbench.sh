#!/bin/bash
# Times the recomputation of all math fields (`updateAllMathFields`) of
# generated documents next to `quarrix --save-as` of the same file, each the
# best of RUNS runs. Target for the 1,000,000-node file: recomputation within
# 2x the save-as time. Needs /usr/bin/time (package time).
# usage: [RUNS=3] bench/run_mathbench.sh [BUILD_DIR] [NODE_COUNTS...]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(100000 1000000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work"
mkdir -p "$HOME"
runs=${RUNS:-3}

measure() { # prints the fastest wall time of $runs runs
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f "%e" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
        cat "$work/time"
    done | sort -n | head -1
}

printf "%-9s | %9s | %9s %8s %7s | %7s\n" nodes "save s" "math s" fields changed ratio
for n in "${counts[@]}"; do
    doc="$work/doc-$n.qrrx"
    "$build/bench/gendoc" "$n" "$doc"
    sync
    cat "$doc" > /dev/null
    stime=$(measure "$build/bin/quarrix" --save-as "$work/out.qrrx" "$doc")
    if ! cmp -s "$doc" "$work/out.qrrx"; then
        echo "saved file differs from the generated one" >&2
        exit 1
    fi
    line=$("$build/bench/mathbench" "$doc" "$runs")
    read -r fields changed mtime < <(echo "$line" | awk '{ print $5, $8, $(NF-1) }')
    awk -v n="$n" -v st="$stime" -v mt="$mtime" -v f="$fields" -v c="$changed" 'BEGIN {
        printf "%-9d | %9.2f | %9.2f %8d %7d | %7.2f\n", n, st, mt, f, c, mt / st }'
    rm -f "$doc" "$work/out.qrrx"
done
