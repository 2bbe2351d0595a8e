#!/usr/bin/env python3
"""Writes the benchmark workloads, as the dialogue's standard input, to DIR.

W1 big text: the worked pattern and table, one text of SCALE * 100 MB.
W2 big table: a SCALE * 1,000,000-character pattern over ab with its correct
   table, then one text of 1.5 times that length that contains it.
W3 many texts: the worked pattern and table, then SCALE * 200,000 short texts.
W4 walked text: W1 with one wrong entry in the table (c at state 0 is 1, not
   0), so that the table is not the automaton and the text must be walked;
   the text never takes that entry, so the search ends as W1's does.
"""
import random
import sys

WORKED = b"ababac\n1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n"
WRONG = b"ababac\n1 1 3 1 5 1 0 2 0 4 0 4 1 0 0 0 0 6\n"


def correct_table(pat):
    """The textbook KMP automaton, rows for a and b."""
    m = len(pat)
    rows = {c: [0] * m for c in b"ab"}
    rows[pat[0]][0] = 1
    x = 0
    for j in range(1, m):
        for r in rows.values():
            r[j] = r[x]
        rows[pat[j]][j] = j + 1
        x = rows[pat[j]][x]
    return rows


def main():
    out, scale = sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    w1_text = b"ab" * int(scale * 50_000_000) + b"ababac\n"
    with open(f"{out}/w1.in", "wb") as f:
        f.write(WORKED + w1_text)
    with open(f"{out}/w4.in", "wb") as f:
        f.write(WRONG + w1_text)

    rng = random.Random(4)
    m = int(scale * 1_000_000)
    pat = bytes(rng.choice(b"ab") for _ in range(m))
    rows = correct_table(pat)
    # The text is c-separated noise, then the pattern: its only occurrence.
    noise = bytearray(rng.choice(b"ab") for _ in range(m // 2))
    noise[-1:] = b"c"
    with open(f"{out}/w2.in", "wb") as f:
        f.write(pat + b"\n")
        for c in b"ab":
            f.write(" ".join(map(str, rows[c])).encode() + b"\n")
        f.write(bytes(noise) + pat + b"\n")

    texts = [b"abababac", b"xq", b"ababab", b"cababacab", b"ababacxyz"]
    with open(f"{out}/w3.in", "wb") as f:
        f.write(WORKED)
        f.write(b"\n".join(texts[k % 5] for k in range(int(scale * 200_000))) + b"\n")


if __name__ == "__main__":
    main()
