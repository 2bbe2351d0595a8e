#!/usr/bin/env bash
# --check over a class's worth of small table files, against cat-ing the same
# files: one process start, then per file an open, a read, the values parsed
# and the table compared, where cat only copies the bytes. Times cat, --check
# and --json --check on bare tables, --check on the same tables written as
# labelled rows with comments and commas, a class's outputs on the bare
# tables (--csv, --summary, --feedback into a folder, and --check by a
# roster that names them all; bench/README.md#class), and, with
# BEFORE=path/to/kmp-dfa, that program's --check on the bare tables. Prints
# the mean wall time of each over RUNS runs (hyperfine's; the median of
# date stamps without it) and each over cat's; then, for every form a class
# hands tables in, cat of the files in that form against --json --check of
# them. It judges nothing.
#   [BEFORE=exe] bench/check.sh [BUILD_DIR] [FILES] [RUNS]
set -euo pipefail
build=${1:-build-bench} files=${2:-10000} runs=${3:-5}
exe=$(cd "$build" && pwd)/kmp-dfa
before=${BEFORE:+$(cd "$(dirname "$BEFORE")" && pwd)/$(basename "$BEFORE")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pat=aaabbaaaabbb

# A third of the tables are the automaton, a third have one wrong entry and
# a third a wrong entry in every row, so both the quick check of a right
# table and the search for a shortest text are timed. Each is written twice:
# bare in s*.txt, labelled (rows in the other order, commas, a comment) in
# l*.txt.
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
    with open(f"{work}/l{i:05}.txt", "w") as f:
        f.write(f"# student {i}\n")
        f.write("".join(f"{'ab'[k]}: " + ", ".join(map(str, table[k])) + "\n" for k in (1, 0)))
EOF
rm "$work/key"
cd "$work"
{
  echo id,file
  for f in s*.txt; do echo "${f%.txt},$f"; done
} >roster.csv
mkdir copies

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
tables=(s*.txt) labelled=(l*.txt)
# cp of the files into a folder is the floor of --feedback, which reads a
# file and writes one for each; both unlink a file of the last run before
# they write it again.
names=(cat --check --json labelled --csv --summary --feedback cp roster)
commands=("cat ${tables[*]}" "$exe --check $pat ${tables[*]}" "$exe --json --check $pat ${tables[*]}"
  "$exe --check $pat ${labelled[*]}" "$exe --check --csv $pat ${tables[*]}"
  "$exe --check --summary $pat ${tables[*]}" "$exe --check --feedback $work/feedback $pat ${tables[*]}"
  "cp --remove-destination -t $work/copies ${tables[*]}"
  "$exe --check --roster roster.csv $pat")
if [[ -n $before ]]; then
  names+=(before)
  commands+=("$before --check $pat ${tables[*]}")
fi
# The labelled tables must check as the bare ones do.
"$exe" --check "$pat" "${tables[@]}" | sed 's/^s//' >bare.lines || (($? == 1))
"$exe" --check "$pat" "${labelled[@]}" | sed 's/^l//' >labelled.lines || (($? == 1))
cmp -s bare.lines labelled.lines || { echo "the labelled tables check otherwise" >&2; exit 1; }
times=()
if command -v hyperfine >/dev/null; then
  # All write to a file: cat to /dev/null takes another, slower path.
  hyperfine -N -w 1 -r "$runs" -i --output="$work/out" --export-json times.json "${commands[@]}" >/dev/null 2>&1
  read -ra times < <(python3 -c 'import json; print(*(r["mean"] for r in json.load(open("times.json"))["results"]))')
else
  for c in "${commands[@]}"; do
    read -ra words <<<"$c"
    times+=("$(seconds "${words[@]}")")
  done
fi
printf '%d files of %s bytes in all (labelled: %s)\n' "${#tables[@]}" "$(cat "${tables[@]}" | wc -c)" \
  "$(cat "${labelled[@]}" | wc -c)"
printf '%-9s %10s %8s\n' program "time (s)" "÷ cat"
for k in "${!names[@]}"; do
  # A time of 0 (a run below the clock's resolution) has no ratio: "-".
  awk -v n="${names[k]}" -v t="${times[k]}" -v c="${times[0]}" \
    'BEGIN {printf "%-9s %10.4f ", n, t; if (c > 0) printf "%8.2f\n", t / c; else printf "%8s\n", "-"}'
done

# Every form a class hands tables in, FILES files each of the same tables
# (f/FORM/*.txt, the same values as f/bare*.txt): cat of a form's files
# against --json --check of them, one hyperfine call a form. Each form must
# check as the bare tables do.
"$exe" --automaton "$pat" >key
python3 - . "$files" <<'EOF'
import os, random, sys
work, files = sys.argv[1], int(sys.argv[2])
rows = [[int(v) for v in line.split()] for line in open(f"{work}/key")]
letters, m = "ab", len(rows[0])
heads = list(range(m))
def joined(row, sep): return sep.join(map(str, row))
def each(t, f): return "".join(f(c, r) for c, r in zip(letters, t))
forms = {
    "labels": lambda t: each(t, lambda c, r: f"{c} = {joined(r, ' ')}\n"),
    "glued": lambda t: each(t, lambda c, r: f"row {c}:{joined(r, ',')}\n"),
    "csv": lambda t: "," + joined(heads, ",") + "\r\n" + each(t, lambda c, r: f"{c},{joined(r, ',')}\r\n"),
    "tsv": lambda t: "state\t" + joined(heads, "\t") + "\n" + each(t, lambda c, r: c + "\t" + joined(r, "\t") + "\n"),
    "markdown": lambda t: "| | " + joined(heads, " | ") + " |\n" + "|---" * (m + 1) + "|\n"
        + each(t, lambda c, r: f"| {c} | {joined(r, ' | ')} |\n"),
    "latex": lambda t: "\\begin{tabular}{c|" + "c" * m + "}\n & " + joined(heads, " & ") + " \\\\ \\hline\n"
        + each(t, lambda c, r: f"{c} & {joined(r, ' & ')} \\\\\n") + "\\end{tabular}\n",
    "pattern": lambda t: "aaabbaaaabbb\n// Ann\n" + "".join(joined(r, " ") + "\n" for r in t),
    "echo": lambda t: "Here is your DFA matrix:\nstate: " + "".join(f"{j:<3}" for j in heads) + "\n"
        + "-" * (3 * m + 6) + "\n" + each(t, lambda c, r: f"{c}:    " + "".join(f"{v:>3}" for v in r) + " \n" if any(r) else ""),
}
rng = random.Random(16)
for name in list(forms) + ["utf16"]:
    os.makedirs(f"{work}/f/{name}", exist_ok=True)
for i in range(files):
    table = [row[:] for row in rows]
    for row in table[: i % 3]:
        j = rng.randrange(len(row))
        row[j] = (row[j] + 1 + rng.randrange(len(row))) % (len(row) + 1)
    for name, write in forms.items():
        with open(f"{work}/f/{name}/{i:05}.txt", "w", newline="") as f:
            f.write(write(table))
    with open(f"{work}/f/utf16/{i:05}.txt", "wb") as f:
        f.write(forms["labels"](table).replace("\n", "\r\n").encode("utf-16"))
    with open(f"{work}/f/bare{i:05}.txt", "w") as f:
        f.write("".join(joined(r, " ") + "\n" for r in table))
EOF
"$exe" --check "$pat" f/bare*.txt | sed 's/^f\/bare//' >bare.lines || (($? == 1))
printf '\n%-9s %10s %10s %8s\n' form "cat (s)" "--json (s)" "÷ cat"
for dir in f/*/; do
  form=$(basename "$dir")
  (cd "$dir" && "$exe" --check "$pat" *.txt) >form.lines || (($? == 1))
  cmp -s bare.lines form.lines || { echo "the $form tables check otherwise" >&2; exit 1; }
  (
    cd "$dir"
    list=(*.txt)
    if command -v hyperfine >/dev/null; then
      hyperfine -N -w 1 -r "$runs" -i --output="$work/out" --export-json "$work/form.json" \
        "cat ${list[*]}" "$exe --json --check $pat ${list[*]}" >/dev/null 2>&1
      python3 -c 'import json, sys; print(*(r["mean"] for r in json.load(open(sys.argv[1]))["results"]))' \
        "$work/form.json"
    else
      echo "$(seconds cat "${list[@]}") $(seconds "$exe" --json --check "$pat" "${list[@]}")"
    fi
  ) | awk -v n="$form" '{printf "%-9s %10.4f %10.4f ", n, $1, $2
    if ($1 > 0) printf "%8.2f\n", $2 / $1; else printf "%8s\n", "-"}'
done
