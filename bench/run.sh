#!/usr/bin/env bash
# Whole-process benchmark: generates the workloads, runs the straightforward
# baseline and kmp-dfa on each with output to a file, checks that they wrote
# the same bytes, and prints the median wall time and peak memory.
#   bench/run.sh [BUILD_DIR] [RUNS] [SCALE]
# With BEFORE=path/to/an/older/kmp-dfa in the environment, that build is
# measured in the same run too (its transcript may stop short of the verdict).
set -euo pipefail
build=${1:-build-bench} runs=${2:-5} scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

programs=("baseline=$build/bench/kmp-dfa-baseline")
[[ -n ${BEFORE:-} ]] && programs+=("before=$BEFORE")
programs+=("kmp-dfa=$build/kmp-dfa")

python3 "$here/workloads.py" "$work" "$scale"
printf '%-4s %-9s %10s %12s\n' load program "time (s)" "peak (MB)"
for w in w1 w2 w3; do
  for entry in "${programs[@]}"; do
    name=${entry%%=*} exe=${entry#*=}
    : >"$work/times"
    for ((r = 0; r < runs; r++)); do
      /usr/bin/time -f '%e %M' -o "$work/t" "$exe" <"$work/$w.in" >"$work/$name.out"
      cat "$work/t" >>"$work/times"
    done
    # Medians of time and of peak memory, each on its own.
    t=$(cut -d' ' -f1 "$work/times" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
    mem=$(cut -d' ' -f2 "$work/times" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
    printf '%-4s %-9s %10.2f %12.1f\n' "$w" "$name" "$t" "$(echo "$mem" | awk '{print $1/1024}')"
    if [[ $name == before ]]; then
      # An older build may stop short of the verdict, but not differ before it.
      size=$(stat -c %s "$work/$name.out")
      cmp -s -n "$size" "$work/baseline.out" "$work/$name.out" || { echo "$w: $name's transcript differs"; exit 1; }
    else
      cmp -s "$work/baseline.out" "$work/$name.out" || { echo "$w: $name's transcript differs"; exit 1; }
    fi
  done
done
