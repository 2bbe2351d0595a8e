#!/usr/bin/env python3
"""Counts a JUnit file's test cases: prints "PASSED FAILED SKIPPED".

   junit.py FILE

ctest and node --test both write one <testcase> for each test, nested in
suites or not. A case failed when it holds a <failure> or an <error> (ctest
also says status="fail"), was skipped when it holds a <skipped> (ctest also
says status="notrun" or "disabled"), and passed otherwise.
"""
import sys
import xml.etree.ElementTree as ET

passed = failed = skipped = 0
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    status = case.get("status")
    if status == "fail" or case.find("failure") is not None or case.find("error") is not None:
        failed += 1
    elif status in ("notrun", "disabled") or case.find("skipped") is not None:
        skipped += 1
    else:
        passed += 1
print(passed, failed, skipped)
