#!/usr/bin/env bash
# Runs the executable under valgrind on every transcript input; any memory
# error or leak fails, and the output must still be the expected bytes.
set -euo pipefail
TMPDIR_VG=$(mktemp -d); trap 'rm -rf "$TMPDIR_VG"' EXIT
exe=$1 dir=$2
while read -r name status _; do
  [[ -z $name || $name == \#* ]] && continue
  set +e
  valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect,possible \
    "$exe" <"$dir/$name.in" >"$TMPDIR_VG/out" 2>"$TMPDIR_VG/err"
  got=$?
  set -e
  if [[ $got != "$status" ]] || ! cmp -s "$TMPDIR_VG/out" "$dir/$name.out"; then
    echo "valgrind: $name: exit $got, expected $status"; cat "$TMPDIR_VG/err"; exit 1
  fi
  if [[ -s $TMPDIR_VG/err ]]; then echo "valgrind: $name:"; cat "$TMPDIR_VG/err"; exit 1; fi
  echo "valgrind: $name clean"
done <"$dir/cases.txt"
