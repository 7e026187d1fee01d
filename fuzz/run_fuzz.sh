#!/bin/bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for the given number of seconds.
set -euo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-fuzz}
cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARRIX_FUZZ=ON -DSANITIZE=ON -DQUARRIX_TESTS=OFF -DQUARRIX_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_document fuzz_equation fuzz_instancemessage fuzz_options fuzz_container \
    fuzz_replace
mkdir -p "$build/corpus/document" "$build/corpus/equation" "$build/corpus/instancemessage" \
    "$build/corpus/options" "$build/corpus/container" "$build/corpus/replace"
cp "$src"/tests/data/json-test-suite/test_parsing/*.json "$build/corpus/document/"
cp "$src"/tests/data/*.qrrx "$build/corpus/document/"
for doc in "$src"/tests/data/*.qrrx; do
    gzip -9cn "$doc" > "$build/corpus/container/$(basename "$doc").gz"
done
printf '>>QX+enc' > "$build/corpus/container/marker"
printf "['/tmp/a.qrrx', \"it's\"]" > "$build/corpus/instancemessage/seed"
printf '{\n"AutoFileOpen": false,\n"UndoLevels": 5\n}' > "$build/corpus/options/seed"
printf '(\\w+)?:\n\\1 is \\g<0>\n<b>key:</b> &amp; x<br />y:' > "$build/corpus/replace/seed"
i=0
while IFS= read -r line; do # one seed equation per line
    printf '%s' "$line" > "$build/corpus/equation/seed$((i++))"
done < "$src/fuzz/equation_seeds.txt"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$src/tools/ubsan.supp
for target in ${FUZZ_TARGETS:-document equation instancemessage options container replace}; do
    dict=()
    [ -f "$src/fuzz/$target.dict" ] && dict=(-dict="$src/fuzz/$target.dict")
    "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
        -artifact_prefix="$build/crash-$target-" -print_final_stats=1 "$build/corpus/$target"
done
