#!/usr/bin/env bash
# --check over a class's worth of small table files, against cat-ing the same
# files: one process start, then per file an open, a read, the values parsed
# and the table compared, where cat only copies the bytes. Prints the median
# wall time of each over RUNS runs (hyperfine's mean when it is installed)
# and their ratio; it judges nothing.
#   bench/check.sh [BUILD_DIR] [FILES] [RUNS]
set -euo pipefail
build=${1:-build-bench} files=${2:-10000} runs=${3:-5}
exe=$(cd "$build" && pwd)/kmp-dfa
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pat=aaabbaaaabbb

# A third of the tables are the automaton, a third have one wrong entry and
# a third a wrong entry in every row, so both the quick check of a right
# table and the search for a shortest text are timed.
"$exe" --automaton "$pat" >"$work/key"
python3 - "$work" "$files" <<'EOF'
import random, sys
work, files = sys.argv[1], int(sys.argv[2])
rows = [[int(v) for v in line.split()] for line in open(f"{work}/key")]
rng = random.Random(16)
for i in range(files):
    table = [row[:] for row in rows]
    for row in table[: i % 3]:
        j = rng.randrange(len(row))
        row[j] = (row[j] + 1 + rng.randrange(len(row))) % (len(row) + 1)
    with open(f"{work}/s{i:05}.txt", "w") as f:
        f.write("".join(" ".join(map(str, row)) + "\n" for row in table))
EOF
rm "$work/key"
cd "$work"

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# seconds CMD...: the median wall time of CMD over RUNS runs, after one to
# warm the page cache. Status 1 is --check's "some table differs".
seconds() {
  "$@" >out || (($? == 1))
  for ((r = 0; r < runs; r++)); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >out || (($? == 1))
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  done | median | awk '{printf "%.4f", $1 / 1e6}'
}

shopt -s nullglob
tables=(s*.txt)
if command -v hyperfine >/dev/null; then
  # Both write to a file: cat to /dev/null takes another, slower path.
  hyperfine -N -w 1 -r "$runs" -i --output="$work/out" --export-json times.json \
    "cat ${tables[*]}" "$exe --check $pat ${tables[*]}" >/dev/null 2>&1
  read -r cat check < <(python3 -c 'import json; r = json.load(open("times.json"))["results"]; print(r[0]["mean"], r[1]["mean"])')
else
  cat=$(seconds cat "${tables[@]}")
  check=$(seconds "$exe" --check "$pat" "${tables[@]}")
fi
printf '%d files of %s bytes in all\n' "${#tables[@]}" "$(cat "${tables[@]}" | wc -c)"
printf '%-8s %10s\n' program "time (s)"
printf '%-8s %10.4f\n' cat "$cat" --check "$check"
awk -v c="$check" -v t="$cat" 'BEGIN {if (t > 0) printf "--check / cat: %.2f\n", c / t}'
