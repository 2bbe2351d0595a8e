#!/usr/bin/env bash
# Whole-process benchmark: generates the workloads, runs kmp-dfa and the
# straightforward baseline on each with output to a file, checks that both
# wrote the same bytes, and prints the median wall time and peak memory.
#   bench/run.sh [BUILD_DIR] [RUNS] [SCALE]
set -euo pipefail
build=${1:-build-bench} runs=${2:-5} scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/workloads.py" "$work" "$scale"
printf '%-4s %-9s %10s %12s\n' load program "time (s)" "peak (MB)"
for w in w1 w2 w3; do
  for prog in kmp-dfa-baseline kmp-dfa; do
    exe=$build/$prog
    [[ $prog == kmp-dfa-baseline ]] && exe=$build/bench/$prog
    : >"$work/times"
    for ((r = 0; r < runs; r++)); do
      /usr/bin/time -f '%e %M' -o "$work/t" "$exe" <"$work/$w.in" >"$work/$prog.out"
      cat "$work/t" >>"$work/times"
    done
    sort -n "$work/times" | awk -v w="$w" -v p="${prog/kmp-dfa-baseline/baseline}" \
      '{t[NR]=$1; m[NR]=$2} END {k=int((NR+1)/2); printf "%-4s %-9s %10.2f %12.1f\n", w, p, t[k], m[k]/1024}'
  done
  cmp -s "$work/kmp-dfa-baseline.out" "$work/kmp-dfa.out" || { echo "$w: transcripts differ"; exit 1; }
done
