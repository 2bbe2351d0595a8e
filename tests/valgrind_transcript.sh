#!/usr/bin/env bash
# Runs the executable under valgrind on one transcript input: any memory
# error or leak fails, and the output and exit status must still be right.
#   valgrind_transcript.sh EXE DIR NAME STATUS
set -euo pipefail
exe=$1 dir=$2 name=$3 status=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
set +e
valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
  "$exe" <"$dir/$name.in" >"$tmp/out" 2>"$tmp/err"
got=$?
set -e
cat "$tmp/err"
[[ $got == "$status" ]] || { echo "$name: exit $got, expected $status"; exit 1; }
cmp "$tmp/out" "$dir/$name.out"
[[ ! -s $tmp/err ]]
