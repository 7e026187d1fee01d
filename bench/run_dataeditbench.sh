#!/bin/bash
# Times the Data Edit tab (dataeditbench) on a generated document of NODES
# nodes whose big parent has SIBLINGS children. Targets: the big parent's
# fields and its children's within 1 s; every keystroke in a field editor
# (store, undo entry, dependent math, title refresh) within 20 ms.
# usage: [RUNS=3] [HUGEPAGES=1] bench/run_dataeditbench.sh [BUILD_DIR] [NODES] [SIBLINGS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
nodes=${2:-1000000}
siblings=${3:-10000}
if [ "${HUGEPAGES:-1}" != 0 ]; then
    export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/gendoc" --siblings "$siblings" "$nodes" "$work/doc.qrrx"
QT_QPA_PLATFORM=offscreen "$build/bench/dataeditbench" --runs "${RUNS:-3}" "$work/doc.qrrx"
