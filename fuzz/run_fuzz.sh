#!/bin/bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs each for the given number of seconds.
set -euo pipefail
seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$src/build-fuzz}
cmake -S "$src" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUARRIX_FUZZ=ON -DSANITIZE=ON -DQUARRIX_TESTS=OFF -DQUARRIX_BENCH=OFF >/dev/null
targets=${FUZZ_TARGETS:-document equation instancemessage options container replace import_text \
    import_oldxml import_xml import_bookmarks import_treepad import_odf import_opml import_markdown \
    markdown_html}
cmake --build "$build" -j"$(nproc)" --target $(printf 'fuzz_%s ' $targets)
for target in document equation instancemessage options container replace import_text import_oldxml \
    import_xml import_bookmarks import_treepad import_odf import_opml import_markdown markdown_html; do
    mkdir -p "$build/corpus/$target"
done
# the import test files seed their families (a leading byte picks the import)
for file in "$src"/tests/data/import/*; do
    base=$(basename "$file")
    case "$base" in
    *.titles | *.py) ;;
    outline.txt) { printf '\0'; cat "$file"; } > "$build/corpus/import_text/$base" ;;
    levels.csv) { printf '\1'; cat "$file"; } > "$build/corpus/import_text/$base" ;;
    table.csv) { printf '\2'; cat "$file"; } > "$build/corpus/import_text/$base" ;;
    table.tsv) { printf '\3'; cat "$file"; } > "$build/corpus/import_text/$base" ;;
    *.txt) { printf '\5'; cat "$file"; } > "$build/corpus/import_text/$base" ;;
    *.qrx) cp "$file" "$build/corpus/import_oldxml/" ;;
    *.xml) cp "$file" "$build/corpus/import_xml/" ;;
    *.html) { printf '\0'; cat "$file"; } > "$build/corpus/import_bookmarks/$base" ;;
    *.xbel) { printf '\1'; cat "$file"; } > "$build/corpus/import_bookmarks/$base" ;;
    *.hjt) cp "$file" "$build/corpus/import_treepad/" ;;
    *.odt) cp "$file" "$build/corpus/import_odf/" ;;
    *.opml) cp "$file" "$build/corpus/import_opml/" ;;
    *.md) cp "$file" "$build/corpus/import_markdown/" ;;
    esac
done
cp "$src"/tests/data/json-test-suite/test_parsing/*.json "$build/corpus/document/"
cp "$src"/tests/data/*.qrrx "$build/corpus/document/"
for doc in "$src"/tests/data/*.qrrx; do
    gzip -9cn "$doc" > "$build/corpus/container/$(basename "$doc").gz"
done
printf '>>QX+enc' > "$build/corpus/container/marker"
printf "['/tmp/a.qrrx', \"it's\"]" > "$build/corpus/instancemessage/seed"
printf '<p>a <b>b</b> <a href="x y">c</a><br /><img src="p" alt="[q]" /></p><ul><li>d<ol start="3">'\
'<li><input type="checkbox" checked="" /> e</li></ol></li></ul><blockquote><pre><code class="language-c">'\
'# f\n```\n</code></pre></blockquote><table><tr><td>g</td><td>h</td></tr></table>' \
    > "$build/corpus/markdown_html/seed"
printf '{\n"AutoFileOpen": false,\n"UndoLevels": 5\n}' > "$build/corpus/options/seed"
printf '(\\w+)?:\n\\1 is \\g<0>\n<b>key:</b> &amp; x<br />y:' > "$build/corpus/replace/seed"
i=0
while IFS= read -r line; do # one seed equation per line
    printf '%s' "$line" > "$build/corpus/equation/seed$((i++))"
done < "$src/fuzz/equation_seeds.txt"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$src/tools/ubsan.supp
for target in $targets; do
    dict=()
    [ -f "$src/fuzz/$target.dict" ] && dict=(-dict="$src/fuzz/$target.dict")
    "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
        -artifact_prefix="$build/crash-$target-" -print_final_stats=1 "$build/corpus/$target"
done
