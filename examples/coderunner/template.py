"""A CodeRunner question's combinator template grader: the student's answer
is a KMP table, graded by kmp-dfa --check --coderunner against the
question's template parameter "pattern" (and "level", the feedback level,
1 when it is not given), and the grader's JSON printed for CodeRunner: the
fraction, the feedback as the prologue and a row for each letter's row of
the table. kmp-dfa must be installed on the Jobe server.
"""
import json
import os
import subprocess
import tempfile

answer = """{{ STUDENT_ANSWER | e('py') }}"""
pattern = """{{ pattern | e('py') }}"""
level = """{{ level | default(1) | e('py') }}"""

with tempfile.TemporaryDirectory() as folder:
    table = os.path.join(folder, "table.txt")
    with open(table, "w", encoding="utf-8") as f:
        f.write(answer)
    try:
        # Run in the folder, so that the feedback names ./table.txt, not
        # the temporary folder's path.
        run = subprocess.run(
            ["kmp-dfa", "--check", "--coderunner", "--feedback-level", level, "--", pattern, "./table.txt"],
            cwd=folder, capture_output=True, text=True, timeout=20)
        graded = run.stdout if run.returncode <= 1 else ""
    except (OSError, subprocess.TimeoutExpired):
        graded = ""
if graded:
    print(graded, end="")
else:
    print(json.dumps({"fraction": 0.0, "prologuehtml": "<p>The table could not be graded: the grader failed.</p>"}))
