// report: the root mistakes and the score that the core hands the page with a table's check, held to tables worked by hand.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bytesOf, core } from './page.mjs';

describe("a check carries the core's root mistakes and score", () => {
  test('tables worked by hand: carried forward, one mistake, a slip, the automaton', () => {
    const cases = [
      // aaabbaaaabbb with b at 0 typed 1 and the table built on it: b at 0
      // (entry 12) is the one root mistake, seven entries follow from it.
      {
        pat: 'aaabbaaaabbb',
        cells: [1, 2, 3, 3, 2, 6, 7, 8, 9, 3, 2, 6, 1, 1, 1, 4, 5, 1, 1, 4, 4, 10, 11, 12],
        wrong: [4, 10, 12, 13, 14, 17, 18, 19],
        root: [0, 0, 1, 0, 0, 0, 0, 0],
        points: 23,
      },
      // ababac with b at 3 typed 0: a match entry, a root mistake of its own.
      { pat: 'ababac', cells: [1, 1, 3, 1, 5, 1, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 6], wrong: [9], root: [1], points: 17 },
      // ab with its rows swapped: the slip is the one mistake, the root of
      // every entry, none of which is a root mistake of its own.
      { pat: 'ab', cells: [0, 2, 1, 1], wrong: [0, 1, 2, 3], root: [0, 0, 0, 0], points: 3 },
      { pat: 'ab', cells: [1, 1, 0, 2], wrong: [], root: [], points: 4 },
    ];
    for (const c of cases) {
      const r = core.check(bytesOf(c.pat), Int32Array.from(c.cells));
      assert.deepEqual(Array.from(r.wrong), c.wrong, c.pat);
      assert.deepEqual(Array.from(r.root), c.root, c.pat);
      assert.equal(r.rootMistakes, c.root.filter((x) => x === 1).length, c.pat);
      assert.equal(r.points, c.points, c.pat);
      assert.equal(r.max, c.cells.length, c.pat);
      assert.equal(r.score, c.points / c.cells.length, c.pat);
    }
  });

  test("the verdict's line names the root mistake", () => {
    const r = core.check(bytesOf('aaabbaaaabbb'), Int32Array.from([1, 2, 3, 3, 2, 6, 7, 8, 9, 3, 2, 6, 1, 1, 1, 4, 5, 1, 1, 4, 4, 10, 11, 12]));
    const verdict = String.fromCharCode(...r.verdict);
    assert.match(verdict, /\n {2}1 of these 8 entries is a root mistake \(b at state 0\); the other 7 follow from it\.\n/);
  });
});
