// mend: the core's tables to mend as the page gets them (core.mend), held to a model of the construction carried from the one wrong entry.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bytesOf, core } from './unit/page.mjs';
import { automatonOf } from './models.mjs';

// construed: what a student's own construction writes at each entry of T:
// column 0 the first letter's 1, column j the letter pat[j]'s j + 1 and
// every other letter's entry at the restart state T reaches on pat[1..j).
function construed(pat, letters, T) {
  const m = pat.length;
  return T.map((_, e) => {
    const k = Math.floor(e / m), j = e % m;
    if (letters[k] === pat[j]) return j + 1;
    if (j === 0) return 0;
    let X = 0;
    for (const c of pat.slice(1, j)) X = T[letters.indexOf(c) * m + X];
    return T[k * m + X];
  });
}

test('a table to mend for each exercise and for ababac: one root, every other entry its construction, a restart state carried wrong', () => {
  const patterns = ['ababac', 'aaabbaaaabbb', ...Array.from({ length: 40 }, (_, n) => core.exercise(`seed${n}`))];
  for (const pat of patterns) {
    for (const seed of ['a', 'b', pat]) {
      const t = core.mend(bytesOf(pat), seed);
      assert.equal(t.error, undefined, pat);
      const { letters, cells } = automatonOf(pat);
      const T = Array.from(t.cells);
      const want = construed(pat, letters, T);
      const off = T.flatMap((v, e) => (v === want[e] ? [] : [e]));
      assert.deepEqual(off, [t.root], `${pat}: only the root is not its own construction's`);
      assert.notEqual(T[t.root], cells[t.root]);
      assert.ok(T.filter((v, e) => v !== cells[e]).length >= 2, `${pat}: the mistake is carried`);
      assert.deepEqual(Array.from(core.mend(bytesOf(pat), seed).cells), T, 'the same seed, the same table');
    }
  }
  assert.deepEqual(core.mend(bytesOf('ab'), 'x'), { error: 'the pattern has no table to mend' });
});
