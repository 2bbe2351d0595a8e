#!/usr/bin/env bash
# make-zip.sh: makes the zip a course uploads to Gradescope as its
# autograder: setup.sh and run_autograder from this folder, a pattern file
# holding PATTERN, a feedback-level file when LEVEL is given (0 to 3), a
# visibility file when VISIBILITY is (visible, hidden, after_due_date or
# after_published), and the committed source of the kmp-dfa checkout this
# folder is in, as kmp-dfa/.
# Usage: make-zip.sh PATTERN ZIP [LEVEL [VISIBILITY]]
set -euo pipefail
if (($# < 2 || $# > 4)); then
  echo "usage: make-zip.sh PATTERN ZIP [LEVEL [VISIBILITY]]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
zip_file=$(realpath -m "$2")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$here/setup.sh" "$here/run_autograder" "$stage/"
printf '%s\n' "$1" >"$stage/pattern"
(($# >= 3)) && printf '%s\n' "$3" >"$stage/feedback-level"
(($# == 4)) && printf '%s\n' "$4" >"$stage/visibility"
mkdir "$stage/kmp-dfa"
git -C "$here/../.." archive --format=tar HEAD | tar -x -C "$stage/kmp-dfa"
rm -f "$zip_file"
(cd "$stage" && zip -qr "$zip_file" .)
echo "$zip_file"
