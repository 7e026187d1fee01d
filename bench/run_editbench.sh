#!/bin/bash
# Times the tree editing commands (editbench) on two generated documents whose
# big parent has SIBLINGS and then twice as many children, each with a branch
# of BRANCH nodes to copy and paste, and prints both figures with their ratio.
# Targets: copying and pasting the branch (with the paste's undo and redo)
# within 1 s, every other figure within 0.5 s, and twice the siblings never
# more than twice the time.
# The program starts with transparent huge pages for malloc, which makes first
# use of memory several times cheaper; the benchmark runs the same way unless
# HUGEPAGES=0 is given.
# usage: [RUNS=3] [HUGEPAGES=1] bench/run_editbench.sh [BUILD_DIR] [NODES] [SIBLINGS] [BRANCH]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
nodes=${2:-1000000}
siblings=${3:-10000}
branch=${4:-100000}
runs=${RUNS:-3}
if [ "${HUGEPAGES:-1}" != 0 ]; then
    export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for s in "$siblings" $((siblings * 2)); do
    "$build/bench/gendoc" --siblings "$s" --branch "$branch" "$nodes" "$work/doc.qrrx"
    QT_QPA_PLATFORM=offscreen "$build/bench/editbench" --runs "$runs" "$work/doc.qrrx" \
        2>"$work/err" >"$work/out-$s" || { cat "$work/err" "$work/out-$s" >&2; exit 1; }
    grep '^#' "$work/out-$s"
    rm -f "$work/doc.qrrx"
done

awk -v s1="$siblings" -v s2=$((siblings * 2)) '
    FNR == 1 { file++ }
    /^#/ || $1 == "operation" { next }
    file == 1 { order[++n] = $1; count[$1] = $3; t1[$1] = $4; next }
    { t2[$1] = $4; count2[$1] = $3 }
    END {
        printf "%-18s %9s %9s %9s %9s %7s %7s  %s\n", "operation", "count", "s@" s1, "count", "s@" s2, "ratio", "target", "result"
        bad = 0
        for (i = 1; i <= n; i++) {
            op = order[i]
            limit = op ~ /branch/ ? 1.0 : 0.5
            ratio = t1[op] > 0 ? t2[op] / t1[op] : 0
            verdict = (t1[op] <= limit && t2[op] <= limit && ratio <= 2) ? "ok" : "MISSED"
            if (verdict != "ok") bad++
            printf "%-18s %9d %9.3f %9d %9.3f %7.2f %7.1f  %s\n", op, count[op], t1[op], count2[op], t2[op], ratio, limit, verdict
        }
        exit bad > 0
    }' "$work/out-$siblings" "$work/out-$((siblings * 2))"
