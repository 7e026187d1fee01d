#!/bin/bash
# Times `quarrix --export pdf` (pagination, painting and the PDF outline) on
# generated documents of 10,000 and 20,000 nodes, with peak memory and pages.
# Target: twice the nodes take no more than about twice the time (no work
# quadratic in the node count). Needs /usr/bin/time and pdfinfo (poppler-utils).
# usage: [RUNS=3] bench/run_printbench.sh [BUILD_DIR] [NODE_COUNTS...]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -eq 0 ] && counts=(10000 20000)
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

printf "%-9s %7s %9s %9s %9s %12s\n" nodes pages "PDF MB" "time s" "peak MB" "ms per node"
for n in "${counts[@]}"; do
    doc="$work/doc-$n.qrrx"
    "$build/bench/gendoc" --exact --siblings 100 "$n" "$doc"
    read -r seconds peak < <(measure "$build/bin/quarrix" --export pdf --output "$work/out.pdf" "$doc")
    pages=$(pdfinfo "$work/out.pdf" | awk '/^Pages:/ {print $2}')
    size=$(stat -c %s "$work/out.pdf")
    awk -v n="$n" -v p="$pages" -v size="$size" -v t="$seconds" -v m="$peak" 'BEGIN {
        printf "%-9d %7d %9.1f %9.2f %9.1f %12.3f\n", n, p, size / 1048576, t, m / 1024, t * 1000 / n }'
done
