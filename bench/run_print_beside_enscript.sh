#!/usr/bin/env bash
# PDF export of a two-file comparison (build/bench/print-pdf-bench) beside
# enscript's two-column printout of the same pair turned into PDF by ps2pdf.
# enscript prints the two files one after the other in two columns, without
# alignment, change marks or colours: a throughput baseline, not the same
# output. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Its figures are printed before the application closes its documents; a
# failure there is reported, and the peer still runs.
"$build/bench/print-pdf-bench" --benchmark_counters_tabular=true || echo "print-pdf-bench ended with status $?"

# The same pair the benchmark generates for 10,000 lines.
python3 - "$work" <<'PY'
import sys
folder = sys.argv[1]
a, b = [], []
for change in range(2500):
    equal = f"    // unchanged context {change}\n"
    line = f"    value_{change} = compute(item, offset);\n"
    a += [equal, equal, equal, line]
    b += [equal, equal, equal, line.replace("compute", "estimate")]
open(f"{folder}/a.txt", "w").writelines(a)
open(f"{folder}/b.txt", "w").writelines(b)
PY
for run in 1 2 3; do
    start=$(date +%s.%N)
    enscript -2r -q -p "$work/pair.ps" "$work/a.txt" "$work/b.txt"
    ps2pdf "$work/pair.ps" "$work/pair.pdf"
    end=$(date +%s.%N)
    pages=$(pdfinfo "$work/pair.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
    echo "enscript -2r | ps2pdf, 10,000 lines: $(echo "$end - $start" | bc) s, ${pages:-?} pages"
done
