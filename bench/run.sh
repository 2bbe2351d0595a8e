#!/usr/bin/env bash
# Whole-process benchmark: generates the workloads, checks that every
# program writes the baseline's bytes (the baseline stops at the line end
# that closes the last prompt, where kmp-dfa goes on with its verdict) and
# ends with the status it should, keeps each one's peak memory from that run,
# then times them all with hyperfine, output to a file and to /dev/null, and
# prints the medians and each over the floor's and the baseline's of the
# same run.
#   bench/run.sh [BUILD_DIR] [ROUNDS] [SCALE]
# Each round is one hyperfine call that runs every program once on one load,
# in an order shuffled from round to round, so that a slow spell of a shared
# machine falls on all of them alike, and so does the aftermath of a run
# (the program after the baseline, which frees 200 MB, finds its fresh pages
# dearer: an order that only turned put kmp-dfa after it every time); the
# first round is a warm-up and is not counted. The rounds' JSON and the table are kept in RESULTS
# (default BUILD_DIR/bench-results); SEED=N repeats a run's round orders. With BEFORE=path/to/an/older/kmp-dfa in
# the environment, that build is measured in the same run too, and LOADS
# (default "w1 w2 w3 w4 w5 w6-64 w6-1000") picks the loads.
set -euo pipefail
build=${1:-build-bench} rounds=${2:-5} scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
results=${RESULTS:-$build/bench-results}
loads=${LOADS:-w1 w2 w3 w4 w5 w6-64 w6-1000}
command -v hyperfine >/dev/null || { echo "bench/run.sh needs hyperfine (Debian: apt-get install hyperfine)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$results"
rm -f "$results"/*.json

programs=("baseline=$build/bench/kmp-dfa-baseline")
[[ -n ${BEFORE:-} ]] && programs+=("before=$BEFORE")
programs+=("kmp-dfa=$build/kmp-dfa")

# The status a program ends with on a load: kmp-dfa's verdict is 1 where the
# table is wrong; the baseline and the floor have none.
status() { [[ $1 != baseline && $1 != floor && $2 =~ ^w[46] ]] && echo 1 || echo 0; }

# The rounds' orders are drawn from a seed of their own each run (SEED=...
# repeats one): seeded by the load and round alone, every run put each
# program in the same places, and a slot that a slow spell favours (the
# write-back of the run before, to a file) stayed with one program.
seed=${SEED:-$RANDOM}
echo "round orders from SEED=$seed"
python3 "$here/workloads.py" "$work" "$scale"
: >"$work/peaks"
for w in $loads; do
  for entry in "${programs[@]}" floor=; do
    name=${entry%%=*} cmd=${entry#*=}
    [[ $name == floor ]] && cmd="$build/bench/kmp-dfa-floor $(stat -c %s "$work/baseline.out")"
    echo "$w $name $cmd" >>"$work/commands"
    set +e
    /usr/bin/time -f '%M' -o "$work/t" $cmd <"$work/$w.in" >"$work/$name.out"
    got=$?
    set -e
    ((got == $(status "$name" "$w"))) || { echo "$w: $name ended with status $got"; exit 1; }
    echo "$w $name $(tail -1 "$work/t")" >>"$work/peaks"
    cmp -s -n "$(stat -c %s "$work/baseline.out")" "$work/baseline.out" "$work/$name.out" ||
      [[ $name == floor ]] || { echo "$w: $name's transcript differs"; exit 1; }
  done

  # Every program, with output to a file and to /dev/null; the file is
  # removed before each run, outside the time.
  names=() cmds=()
  while read -r load name cmd; do
    [[ $load == "$w" ]] || continue
    names+=("$name/file" "$name/null")
    cmds+=("$cmd <$work/$w.in >$work/timed.out" "$cmd <$work/$w.in >/dev/null")
  done <"$work/commands"
  count=${#names[@]}
  for ((r = 0; r <= rounds; r++)); do
    args=()
    for x in $(python3 -c 'import random, sys; o = list(range(int(sys.argv[2]))); random.Random(sys.argv[1]).shuffle(o); print(*o)' "$seed$w$r" "$count"); do
      args+=(-n "${names[x]}" "${cmds[x]}")
    done
    json="$results/$w-round$r.json"
    ((r > 0)) || json="$work/warmup.json"
    # Its warnings (a run under 5 ms at tiny sizes, W4's and W6's status 1,
    # both checked above) are shown only when it fails.
    hyperfine --style none --runs 1 --ignore-failure --prepare "rm -f $work/timed.out" \
      --export-json "$json" "${args[@]}" >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log"; exit 1; }
  done
done
python3 "$here/summarize.py" "$results" "$work/peaks" $loads | tee "$results/summary.txt"
