// bindings: the facts the core names once, as the page gets them: an entry's name and a table's slip, held to tables made here with each slip.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bytesOf, core } from './page.mjs';

describe('the core names an entry and a slip once, for the page too', () => {
  test('an entry: its letter as a sentence shows it, then its state', () => {
    const cases = [
      ['a', 3, 'a at state 3', 'a at 3'],
      ['7', 0, "'7' at state 0", "'7' at 0"],
      [' ', 12, "' ' at state 12", "' ' at 12"],
      ['\u00e9', 40, '0xE9 at state 40', '0xE9 at 40'],
    ];
    for (const [letter, state, full, brief] of cases) {
      const byte = letter.codePointAt(0);
      assert.equal(core.entryName(byte, state), full);
      assert.equal(core.entryName(byte, state, true), brief);
    }
  });

  test("a table's slip, by the names --check's JSON gives", () => {
    // ab's automaton: a row 1 1, b row 0 2.
    const check = (pat, cells) => core.check(bytesOf(pat), Int32Array.from(cells)).slip;
    assert.equal(check('ab', [1, 1, 0, 2]), '');
    assert.equal(check('ab', [0, 2, 1, 1]), 'rows_permuted');
    assert.equal(check('ab', [1, 0, 1, 2]), 'state_by_state');
    // pi of ababac is 0 0 1 2 3 0: each value typed one place late, or early.
    const form = (values) => core.checkForm(bytesOf('ababac'), 'pi', Int32Array.from(values)).slip;
    assert.equal(form([0, 0, 0, 1, 2, 3]), 'shifted');
    assert.equal(form([0, 1, 2, 3, 0, 0]), 'shifted');
    assert.equal(form([0, 0, 1, 2, 3, 0]), '');
  });
});
