// steps: the step-by-step mode's steps and checks, held to a model of the construction written here, over random patterns.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bytesOf, core, rng, steps } from './page.mjs';

// The model, by brute force over the definitions: the longest prefix of
// pat, at most `most` long, that s ends with.
function prefixEnds(pat, s, most) {
  for (let k = Math.min(most, s.length); k > 0; --k) if (s.endsWith(pat.slice(0, k))) return k;
  return 0;
}
const restartOf = (pat, j) => (j === 0 ? null : prefixEnds(pat, pat.slice(0, j), j - 1));
const next = (pat, j, c) => prefixEnds(pat, pat.slice(0, j) + c, j + 1);
const ruleOf = (pat, j, c) => (c === pat[j] ? steps.rules.continues : j === 0 ? steps.rules.stays : steps.rules.restart);

// patterns: random patterns of 1 to 14 letters over 1 to 3 letters, and a
// few with long borders.
function patterns() {
  const r = rng(32);
  const out = ['a', 'ab', 'aaaa', 'ababac', 'aaabbaaaabbb', 'abcabcabd'];
  for (let n = 0; n < 120; ++n) {
    const k = 1 + r(3);
    out.push(Array.from({ length: 1 + r(14) }, () => 'abc'[r(k)]).join(''));
  }
  return out;
}

describe('a step of the construction', () => {
  test('each state’s restart state, its column, the right column and each letter’s rule are the model’s', () => {
    for (const pat of patterns()) {
      const bytes = bytesOf(pat), letters = core.letters(bytes), con = core.construction(bytes);
      const cs = Array.from(letters, (b) => String.fromCharCode(b));
      for (let j = 0; j < pat.length; ++j) {
        const step = steps.stepOf(con, bytes, letters, j), X = restartOf(pat, j);
        assert.deepEqual(
          step,
          {
            state: j,
            restart: X,
            restartColumn: X === null ? null : cs.map((c) => next(pat, X, c)),
            rules: cs.map((c) => ruleOf(pat, j, c)),
            column: cs.map((c) => next(pat, j, c)),
            next: j + 1 < pat.length ? restartOf(pat, j + 1) : null,
          },
          `${pat} at state ${j}`
        );
      }
    }
  });

  test('a column typed is held to the model entry by entry, and its lines below level 4 say no right value, and below 3 no border and no restart state', () => {
    const r = rng(7);
    for (const pat of patterns()) {
      const bytes = bytesOf(pat), letters = core.letters(bytes), con = core.construction(bytes);
      const cs = Array.from(letters, (b) => String.fromCharCode(b));
      const j = r(pat.length);
      const typed = cs.map((c) => (r(2) ? next(pat, j, c) : r(pat.length + 1)));
      const wrong = cs.flatMap((c, k) => (typed[k] === next(pat, j, c) ? [] : [k]));
      for (const level of [0, 1, 2, 3, 4]) {
        const checked = steps.checkColumn(bytes, con, j, typed, level, (e) => `cell ${e}`);
        assert.deepEqual(checked.wrong, wrong, `${pat} at state ${j}: ${typed}`);
        assert.equal(checked.lines.size, level === 0 ? 0 : wrong.length);
        for (const line of checked.lines.values()) {
          assert.equal(line.includes('should be'), level === 4, line);
          if (level < 3) assert.doesNotMatch(line, /ends with|restart state \d/);
        }
        assert.equal(steps.columnSaid(checked, cs.length), wrong.length === 0 ? 'The column is right.' : `${wrong.length} of the column's ${cs.length} ${cs.length === 1 ? 'entry' : 'entries'} ${wrong.length === 1 ? 'differs' : 'differ'}.`);
      }
    }
  });

  test('X typed is told at the level: nothing at 0, right or not at 1, and from 2 what X is, with no number', () => {
    for (const [typed, right, level, said] of [
      [2, 2, 0, ''],
      [2, 3, 0, ''],
      [2, 2, 1, 'X is right'],
      [2, 3, 1, 'X differs'],
      [3, 3, 2, 'X is right'],
    ])
      assert.equal(steps.restartSaid(typed, right, level), said);
    const at2 = steps.restartSaid(1, 3, 2);
    assert.match(at2, /^X differs: /);
    assert.doesNotMatch(at2, /\d/);
  });

  test('the rules and the restart state’s move are said in words', () => {
    const cases = [
      [steps.rules.continues, 'b', 3, 'b continues the match'],
      [steps.rules.stays, 'a', null, 'state 0 stays on a mismatch'],
      [steps.rules.restart, 'c', 2, 'as at restart state 2'],
    ];
    for (const [rule, letter, X, said] of cases) assert.equal(steps.ruleSaid(rule, letter, X), said);
    const moves = [
      [{ state: 0, restart: null, next: 0 }, 'a', 'The restart state of state 1 is 0: a mismatch after one letter starts again.'],
      [{ state: 4, restart: 1, next: 2 }, 'b', "The restart state moves on: from 1, b goes to 2, state 5's restart state."],
      [{ state: 5, restart: 2, next: null }, 'c', ''],
    ];
    for (const [step, letter, said] of moves) assert.equal(steps.movedOn(step, letter), said);
  });
});
