#!/bin/bash
# Times `quarrix --import` of large files against `quarrix --save-as` of
# documents of the same size. Targets: a 1,000,000-line tab-indented outline
# imports no slower than --save-as of the 1,000,000-node benchmark document;
# a 200 MB CSV table imports within 2x the --save-as of what it became.
# Needs /usr/bin/time (package time).
# usage: [RUNS=3] bench/run_importbench.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TMPDIR="$work" LANG=C.UTF-8
mkdir -p "$HOME"
runs=${RUNS:-3} # this machine's speed wanders; the fastest run is the steadiest figure

measure() { # prints "seconds peak_kib", the fastest of $runs runs
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
        cat "$work/time"
    done | sort -n | head -1
}

# an outline of 1,000,000 lines, eight levels deep, with non-ASCII titles
awk 'BEGIN {
    depth = 0
    for (i = 0; i < 1000000; i++) {
        tabs = ""
        for (k = 0; k < depth; k++) tabs = tabs "\t"
        printf "%snode %d caf\xc3\xa9 outline item\n", tabs, i
        r = (i * 7919) % 10
        if (r < 4 && depth < 7) depth++
        else if (r > 6 && depth > 0) depth = (r == 9) ? 0 : depth - 1
    }
}' > "$work/outline.txt"
"$build/bench/gendoc" 1000000 "$work/big.qrrx"
# a table of about 200 MB: a level column and five text columns
awk 'BEGIN {
    print "Level,Name,Note,Owner,Status,Comment"
    depth = 0; i = 0; size = 0
    while (size < 200 * 1048576) {
        r = (i * 7919) % 10
        line = sprintf("%d,row %d,\"note, with a comma and \"\"quotes\"\"\",owner %d,open,r\xc3\xa9sum\xc3\xa9 of row %d and some more words", depth, i, i % 977, i)
        print line
        size += length(line) + 1
        if (r < 4 && depth < 7) depth++
        else if (r > 6 && depth > 0) depth--
        i++
    }
}' > "$work/table.csv"
sync

printf "%-34s %9s %9s %9s\n" operation "file MB" seconds "peak MB"
row() { printf "%-34s %9.1f %9.2f %9.1f\n" "$1" "$(awk -v s="$(stat -c %s "$2")" 'BEGIN{print s/1048576}')" "$3" "$(awk -v m="$4" 'BEGIN{print m/1024}')"; }
read -r t1 m1 < <(measure "$build/bin/quarrix" --import tabbed-text --output "$work/outline.qrrx" "$work/outline.txt")
row "import 1,000,000-line outline" "$work/outline.txt" "$t1" "$m1"
read -r t2 m2 < <(measure "$build/bin/quarrix" --save-as "$work/out.qrrx" "$work/big.qrrx")
row "save-as 1,000,000-node document" "$work/big.qrrx" "$t2" "$m2"
read -r t3 m3 < <(measure "$build/bin/quarrix" --import table-csv-levels --output "$work/table.qrrx" "$work/table.csv")
row "import 200 MB CSV table" "$work/table.csv" "$t3" "$m3"
read -r t4 m4 < <(measure "$build/bin/quarrix" --save-as "$work/out2.qrrx" "$work/table.qrrx")
row "save-as of the imported table" "$work/table.qrrx" "$t4" "$m4"
awk -v a="$t1" -v b="$t2" -v c="$t3" -v d="$t4" 'BEGIN {
    printf "outline import / save-as: %.2f (target 1.00) %s\n", a / b, (a <= b ? "ok" : "MISSED")
    printf "table import / its save-as: %.2f (target 2.00) %s\n", c / d, (c <= 2 * d ? "ok" : "MISSED")
}'
