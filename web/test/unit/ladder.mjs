// ladder: the hint ladder's words for random wrong tables of random patterns, held to a model of the automaton written here: each rung says what it may and nothing of the next.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bytesOf, core, ladder, rng, values } from './page.mjs';

// The model, by brute force over the definition: entry [c][j] is the
// longest prefix of pat that pat[0..j) + c ends with; its rule is the
// match going on (c is pat[j]), state 0 staying, or the restart state's.
function automatonOf(pat) {
  const letters = [...new Set(pat)].sort(), m = pat.length;
  const entry = (j, c) => {
    const s = pat.slice(0, j) + c;
    for (let k = Math.min(m, s.length); k > 0; --k) if (s.endsWith(pat.slice(0, k))) return k;
    return 0;
  };
  const cells = letters.flatMap((c) => Array.from(pat, (_, j) => entry(j, c)));
  const rule = (e) => {
    const c = letters[Math.floor(e / m)], j = e % m;
    return c === pat[j] ? ladder.rules.continues : j === 0 ? ladder.rules.stays : ladder.rules.restart;
  };
  return { letters, m, cells, rule };
}

// wrongTables: random patterns, each with a table of its automaton with a
// few entries changed.
function wrongTables() {
  const r = rng(41);
  const out = [];
  for (let n = 0; n < 150; ++n) {
    const k = 1 + r(3);
    const pat = n === 0 ? 'aaabbaaaabbb' : Array.from({ length: 1 + r(12) }, () => 'abc'[r(k)]).join('');
    const A = automatonOf(pat);
    const cells = A.cells.slice();
    for (let t = 0; t < 1 + r(3); ++t) {
      const e = r(cells.length);
      cells[e] = (cells[e] + 1 + r(A.m)) % (A.m + 1);
    }
    if (cells.some((v, e) => v !== A.cells[e])) out.push({ pat, A, cells });
  }
  return out;
}

describe('the ladder says each rung and withholds the next', () => {
  test('a cell’s words at every level: its name, then the rule, the core’s reason, the core’s line; no right value below 4, no border or restart state below 3', () => {
    for (const { pat, A, cells } of wrongTables()) {
      const check = core.check(bytesOf(pat), Int32Array.from(cells));
      const wrong = cells.flatMap((v, e) => (v === A.cells[e] ? [] : [e]));
      assert.deepEqual(Array.from(check.wrong), wrong, pat);
      const verdict = values.latin1(check.verdict).split('\n');
      wrong.forEach((e, n) => {
        const name = `${A.letters[Math.floor(e / A.m)]} at state ${e % A.m}`;
        const said = (level) => ladder.cellWords(check, n, level, { name, value: cells[e] });
        assert.equal(said(0), '');
        assert.equal(said(1), `${name} differs`);
        assert.equal(said(2), `${name}: ${cells[e]} differs: ${ladder.ruleWords[A.rule(e)]}`, `${pat}: ${name}`);
        assert.doesNotMatch(ladder.ruleWords[A.rule(e)], /\d|"/, 'the rule names no state and no border');
        assert.match(said(3), new RegExp(`^${name}: ${cells[e]} differs \\(.*\\)$`));
        for (const level of [1, 2, 3]) assert.doesNotMatch(said(level), /should be/);
        // Level 4 is the verdict's own line, with the right value.
        assert.ok(verdict.includes('  ' + said(4)), said(4));
        assert.match(said(4), new RegExp(`should be ${A.cells[e]} `));
      });
    }
  });

  test('the table’s words: nothing at 0 before a check, then how many differ; the console’s verdict only at 4', () => {
    for (const { pat, A, cells } of wrongTables().slice(0, 40)) {
      const check = core.check(bytesOf(pat), Int32Array.from(cells));
      const n = cells.filter((v, e) => v !== A.cells[e]).length;
      const count = `The table differs from the KMP automaton of ${pat} in ${n} of its ${cells.length} ${cells.length === 1 ? 'entry' : 'entries'}.`;
      assert.doesNotMatch(ladder.tableWords(check, pat, 0, { checked: false }), /differs from/);
      assert.equal(ladder.summaryWords(check, 0, false), '');
      assert.equal(ladder.tableWords(check, pat, 0, { checked: true }), count + '\n');
      for (const level of [1, 2, 3]) {
        const words = ladder.tableWords(check, pat, level);
        assert.ok(words.startsWith(count + '\n'), words);
        assert.doesNotMatch(words, /should be|ends with/);
      }
      assert.equal(ladder.tableWords(check, pat, 4), values.latin1(check.verdict));
      assert.equal(ladder.summaryWords(check, 1), `${n} ${n === 1 ? 'entry differs' : 'entries differ'}.`);
    }
  });

  test('a slip is named without values: rows in another order, values state by state', () => {
    const pat = 'ababac', A = automatonOf(pat), m = A.m;
    const row = (k) => A.cells.slice(k * m, (k + 1) * m);
    const shown = (k) => A.letters[k];
    const named = (e) => `${A.letters[Math.floor(e / m)]} at state ${e % m}`;
    for (const order of [
      [1, 0, 2],
      [2, 1, 0],
      [1, 2, 0],
    ]) {
      const check = core.check(bytesOf(pat), Int32Array.from(order.flatMap(row)));
      assert.equal(ladder.slipWords(check, shown, named), `The rows look typed in the order ${order.map(shown).join(', ')}: each row goes with its own letter.`);
    }
    const byState = Array.from(pat, (_, j) => A.letters.map((_, k) => A.cells[k * m + j])).flat();
    const check = core.check(bytesOf(pat), Int32Array.from(byState));
    assert.equal(ladder.slipWords(check, shown, named), 'The values look typed state by state: they go letter by letter, a row for each letter.');
    const right = core.check(bytesOf(pat), Int32Array.from(A.cells));
    assert.equal(ladder.slipWords(right, shown, named), '');
  });
});
