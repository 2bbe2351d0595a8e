#!/usr/bin/env python3
"""Prints run.sh's table from the rounds' hyperfine JSON in RESULTS.

For each load and program, the median wall time of the rounds with output to
a file and to /dev/null, each over the floor's and the baseline's median of
the same run, and the peak memory of the checking run.
   summarize.py RESULTS PEAKS LOAD...
"""
import glob
import json
import statistics
import sys


def medians(results, load):
    """The median time of every command over the load's rounds."""
    times = {}
    for path in glob.glob(f"{results}/{load}-round*.json"):
        with open(path) as f:
            for r in json.load(f)["results"]:
                # Status 1 is kmp-dfa's verdict on a wrong table; anything
                # else is a run that went wrong.
                if any(c not in (0, 1) for c in r["exit_codes"]):
                    sys.exit(f"{path}: {r['command']} ended with {r['exit_codes']}")
                times.setdefault(r["command"], []).extend(r["times"])
    return {name: statistics.median(t) for name, t in times.items()}, min(map(len, times.values()))


def over(t, base, width, digits):
    """t / base in WIDTH columns, or "-" where base is a time of 0, which
    hyperfine records for a run below its clock's resolution."""
    return f"{t / base:{width}.{digits}f}" if base > 0 else f"{'-':>{width}}"


def main():
    results, peaks_file, loads = sys.argv[1], sys.argv[2], sys.argv[3:]
    peaks = {}
    with open(peaks_file) as f:
        for line in f:
            load, name, kib = line.split()
            peaks[load, name] = int(kib) / 1024
    print(f"{'load':<8} {'program':<9} {'file (s)':>9} {'÷ floor':>8} {'÷ base':>7}"
          f" {'null (s)':>9} {'÷ floor':>8} {'÷ base':>7} {'peak (MB)':>10}")
    for load in loads:
        med, runs = medians(results, load)
        names = [n for (l, n) in peaks if l == load]
        for name in names:
            row = f"{load:<8} {name:<9}"
            for out in ("file", "null"):
                t, floor, base = med[f"{name}/{out}"], med[f"floor/{out}"], med[f"baseline/{out}"]
                row += f" {t:9.3f} {over(t, floor, 8, 2)} {over(t, base, 7, 3)}"
            print(f"{row} {peaks[load, name]:10.1f}")
    print(f"(medians of {runs} rounds)")


if __name__ == "__main__":
    main()
