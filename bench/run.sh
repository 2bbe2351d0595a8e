#!/usr/bin/env bash
# Whole-process benchmark: generates the workloads, runs the straightforward
# baseline, kmp-dfa and the floor on each with output to a file, checks that
# the programs wrote the same bytes (the baseline stops at the line end that
# closes the last prompt, where kmp-dfa goes on with its verdict), and prints
# the median wall time and peak memory, and each time over the floor's of the
# same run.
#   bench/run.sh [BUILD_DIR] [RUNS] [SCALE]
# With BEFORE=path/to/an/older/kmp-dfa in the environment, that build is
# measured in the same run too.
set -euo pipefail
build=${1:-build-bench} runs=${2:-5} scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

programs=("baseline=$build/bench/kmp-dfa-baseline")
[[ -n ${BEFORE:-} ]] && programs+=("before=$BEFORE")
programs+=("kmp-dfa=$build/kmp-dfa")

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# measure NAME CMD...: runs CMD on the workload $w, RUNS times, and keeps the
# medians of wall time and of peak memory, each on its own.
declare -A secs mem
measure() {
  local name=$1
  shift
  : >"$work/times"
  for ((r = 0; r < runs; r++)); do
    # Status 1 is kmp-dfa's verdict on W4's wrong table, not a failure.
    /usr/bin/time -f '%e %M' -o "$work/t" "$@" <"$work/$w.in" >"$work/$name.out" || (($? == 1))
    tail -1 "$work/t" >>"$work/times"  # after a "Command exited with non-zero status" line
  done
  secs[$name]=$(cut -d' ' -f1 "$work/times" | median)
  mem[$name]=$(cut -d' ' -f2 "$work/times" | median)
}

python3 "$here/workloads.py" "$work" "$scale"
printf '%-4s %-9s %10s %12s %8s\n' load program "time (s)" "peak (MB)" "÷ floor"
for w in w1 w2 w3 w4; do
  for entry in "${programs[@]}"; do
    measure "${entry%%=*}" "${entry#*=}"
    cmp -s -n "$(stat -c %s "$work/baseline.out")" "$work/baseline.out" "$work/${entry%%=*}.out" ||
      { echo "$w: ${entry%%=*}'s transcript differs"; exit 1; }
  done
  # The floor writes as many bytes as the transcript has.
  measure floor "$build/bench/kmp-dfa-floor" "$(stat -c %s "$work/baseline.out")"
  for name in "${programs[@]%%=*}" floor; do
    # A floor below the timer's resolution (tiny sizes) gives no ratio.
    ratio=$(awk -v t="${secs[$name]}" -v f="${secs[floor]}" 'BEGIN {if (f > 0) printf "%.2f", t / f; else print "-"}')
    printf '%-4s %-9s %10.2f %12.1f %8s\n' "$w" "$name" "${secs[$name]}" "$(awk -v k="${mem[$name]}" 'BEGIN {print k / 1024}')" "$ratio"
  done
done
