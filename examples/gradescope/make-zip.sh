#!/usr/bin/env bash
# make-zip.sh: makes the zip a course uploads to Gradescope as its
# autograder: setup.sh and run_autograder from this folder, a pattern file
# holding PATTERN, a feedback-level file when LEVEL is given (0 to 3), and
# the committed source of the kmp-dfa checkout this folder is in, as
# kmp-dfa/.
# Usage: make-zip.sh PATTERN ZIP [LEVEL]
set -euo pipefail
if (($# < 2 || $# > 3)); then
  echo "usage: make-zip.sh PATTERN ZIP [LEVEL]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
zip_file=$(realpath -m "$2")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$here/setup.sh" "$here/run_autograder" "$stage/"
printf '%s\n' "$1" >"$stage/pattern"
(($# == 3)) && printf '%s\n' "$3" >"$stage/feedback-level"
mkdir "$stage/kmp-dfa"
git -C "$here/../.." archive --format=tar HEAD | tar -x -C "$stage/kmp-dfa"
rm -f "$zip_file"
(cd "$stage" && zip -qr "$zip_file" .)
echo "$zip_file"
