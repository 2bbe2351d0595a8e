#!/usr/bin/env python3
"""Writes the benchmark workloads, as the dialogue's standard input, to DIR.

W1 big text: the worked pattern and table, one text of SCALE * 100 MB.
W2 big table: a SCALE * 1,000,000-character pattern over ab with its correct
   table, then one text of 1.5 times that length that contains it.
W3 many texts: the worked pattern and table, then SCALE * 200,000 short texts.
W4 walked text: W1 with one wrong entry in the table (c at state 0 is 1, not
   0), so that the table is not the automaton and the text must be walked;
   the text never takes that entry, so the search ends as W1's does.
W5 random text: the worked pattern and table, one text of SCALE * 100 MB of
   random a-z that holds the pattern only at its very end.
W6 big wrong table: a random a-z pattern of 64 (w6-64) or 1000 (w6-1000)
   characters, its correct table but for one entry at the last state that no
   walk of the text takes, then W5's text with this pattern at its end.
"""
import random
import sys

WORKED = b"ababac\n1 1 3 1 5 1 0 2 0 4 0 4 0 0 0 0 0 6\n"
WRONG = b"ababac\n1 1 3 1 5 1 0 2 0 4 0 4 1 0 0 0 0 6\n"
AZ = bytes(range(ord("a"), ord("z") + 1))


def correct_table(pat, letters):
    """The textbook KMP automaton: a row of m states for each letter."""
    m = len(pat)
    rows = {c: [0] * m for c in letters}
    rows[pat[0]][0] = 1
    x = 0
    for j in range(1, m):
        for r in rows.values():
            r[j] = r[x]
        rows[pat[j]][j] = j + 1
        x = rows[pat[j]][x]
    return rows


def table_input(pat, rows):
    """The pattern line, then the rows in ascending letter order."""
    lines = [pat] + [" ".join(map(str, rows[c])).encode() for c in sorted(rows)]
    return b"\n".join(lines) + b"\n"


def random_az(rng, n, avoid):
    """n random letters a-z in which avoid does not occur."""
    text = bytearray(rng.randbytes(n).translate(bytes(AZ[b % 26] for b in range(256))))
    at = text.find(avoid)
    while at >= 0:
        text[at] = AZ[(text[at] - AZ[0] + 1) % 26]
        at = text.find(avoid, max(0, at - len(avoid)))
    return bytes(text)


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
    # The text is c-separated noise, then the pattern: its only occurrence.
    noise = bytearray(rng.choice(b"ab") for _ in range(m // 2))
    noise[-1:] = b"c"
    with open(f"{out}/w2.in", "wb") as f:
        f.write(table_input(pat, correct_table(pat, b"ab")))
        f.write(bytes(noise) + pat + b"\n")

    texts = [b"abababac", b"xq", b"ababab", b"cababacab", b"ababacxyz"]
    with open(f"{out}/w3.in", "wb") as f:
        f.write(WORKED)
        f.write(b"\n".join(texts[k % 5] for k in range(int(scale * 200_000))) + b"\n")

    # The W6 patterns are long enough never to occur in random text.
    noise = random_az(rng, int(scale * 100_000_000), b"ababac")
    with open(f"{out}/w5.in", "wb") as f:
        f.write(WORKED + noise + b"ababac\n")
    for m in (64, 1000):
        pat = bytes(rng.choice(AZ) for _ in range(m))
        rows = correct_table(pat, sorted(set(pat)))
        other = next(c for c in sorted(rows) if c != pat[-1])
        rows[other][m - 1] = 1 - min(rows[other][m - 1], 1)
        with open(f"{out}/w6-{m}.in", "wb") as f:
            f.write(table_input(pat, rows))
            f.write(noise + pat + b"\n")


if __name__ == "__main__":
    main()
