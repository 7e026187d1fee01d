#!/bin/bash
# Times the Data Output tab (outputbench) on a generated document of NODES
# nodes whose big parent has SIBLINGS children, beside a branch of BRANCH
# nodes. Targets: the big parent's output and its children's within 0.5 s;
# all descendants of the branch within 2 s.
# usage: [RUNS=3] [HUGEPAGES=1] bench/run_outputbench.sh [BUILD_DIR] [NODES] [SIBLINGS] [BRANCH]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
nodes=${2:-1000000}
siblings=${3:-10000}
branch=${4:-100000}
if [ "${HUGEPAGES:-1}" != 0 ]; then
    export GLIBC_TUNABLES=glibc.malloc.hugetlb=1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/gendoc" --siblings "$siblings" --branch "$branch" "$nodes" "$work/doc.qrrx"
QT_QPA_PLATFORM=offscreen "$build/bench/outputbench" --runs "${RUNS:-3}" "$work/doc.qrrx"
