#!/usr/bin/env bash
# run.sh: PrairieLearn's external grader runs this for each submission, in
# the grader's image (Dockerfile beside question/). It grades the student's
# table.txt against the pattern in the file "pattern" beside it, at the
# level in "feedback-level" when there is one (else kmp-dfa's default for
# results: which entries differ, never the values they should hold), and
# writes results/results.json: gradable, the score from 0 to 1, the
# feedback as the output and a test for each letter's row.
#
# The file is passed as ./table.txt, so that no name is taken for an option
# or for standard input; a submission without it is graded as missing,
# which PrairieLearn does not count as an attempt (gradable false).
set -uo pipefail
root=${GRADE_ROOT:-/grade}
here=$root/tests
pattern=$(tr -d ' \t\r\n' <"$here/pattern")
options=()
[[ -f $here/feedback-level ]] && options+=(--feedback-level "$(tr -d ' \t\r\n' <"$here/feedback-level")")
mkdir -p "$root/results"
cd "$root/student" || exit 2
kmp-dfa --check --prairielearn "${options[@]}" -- "$pattern" ./table.txt >"$root/results/results.json"
status=$?
# 0: graded; 1: no table was handed in, which results.json says. Any other
# status is the run's own failure, for PrairieLearn to show.
((status <= 1))
