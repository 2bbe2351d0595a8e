#!/usr/bin/env bash
# make-zip.sh: makes the zip a course uploads to Gradescope as its
# autograder: setup.sh, run_autograder, pattern (and feedback-level, when
# there is one) from this folder, and the kmp-dfa source it is in (its
# committed files) as kmp-dfa/. Usage: make-zip.sh [ZIP], by default
# kmp-dfa-autograder.zip in the current folder. Edit pattern (and add
# feedback-level) first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
zip_file=$(realpath -m "${1:-kmp-dfa-autograder.zip}")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$here/setup.sh" "$here/run_autograder" "$here/pattern" "$stage/"
[[ -f $here/feedback-level ]] && cp "$here/feedback-level" "$stage/"
mkdir "$stage/kmp-dfa"
git -C "$here/../.." archive --format=tar HEAD | tar -x -C "$stage/kmp-dfa"
rm -f "$zip_file"
(cd "$stage" && zip -qr "$zip_file" .)
echo "$zip_file"
