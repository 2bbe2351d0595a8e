// forms: the textbook forms the core hands the page (bindings.cpp's formKey, checkForm and searchLinks), held to tables worked by hand.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { TextDecoder } from 'node:util';
import { bytesOf, folder } from './page.mjs';

// The module itself: the page's core.js does not pass these calls on yet.
const loadCore = (await import(pathToFileURL(join(folder, 'kmp.js')).href)).default;
const kmp = await loadCore({ wasmBinary: readFileSync(join(folder, 'kmp.wasm')) });
const text = (bytes) => new TextDecoder().decode(bytes);

describe('the forms of a table, from the core', () => {
  test("each form's answer key for ababac, as the textbooks give it", () => {
    const cases = [
      { form: 'pi', values: [0, 0, 1, 2, 3, 0], rows: 1, columns: 6, first: 0 },
      { form: 'next', values: [-1, 0, 0, 1, 2, 3], rows: 1, columns: 6, first: 0 },
      { form: 'next1', values: [0, 1, 1, 2, 3, 4], rows: 1, columns: 6, first: 1 },
      { form: 'nextval', values: [-1, 0, -1, 0, -1, 3], rows: 1, columns: 6, first: 0 },
      { form: 'nextval1', values: [0, 1, 0, 1, 0, 4], rows: 1, columns: 6, first: 1 },
      { form: 'dfa-match', values: [1, 1, 3, 1, 5, 1, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 6, 0], rows: 3, columns: 7, first: 0 },
    ];
    for (const c of cases) {
      const k = kmp.formKey(bytesOf('ababac'), c.form);
      assert.deepEqual(Array.from(k.values), c.values, c.form);
      assert.equal(k.rows, c.rows, c.form);
      assert.equal(k.columns, c.columns, c.form);
      assert.equal(k.firstIndex, c.first, c.form);
    }
    assert.equal(kmp.formKey(bytesOf('ababac'), 'PI').error, 'no such form');
  });

  test("a failure form's check: its entries, their reasons, the mistake and the DFA its links give", () => {
    const r = kmp.checkForm(bytesOf('ababac'), 'pi', Int32Array.from([0, 0, 1, 2, 2, 0]));
    assert.equal(r.result, 'differs');
    assert.deepEqual(Array.from(r.wrong), [4]);
    assert.deepEqual(Array.from(r.right), [3]);
    assert.equal(text(r.reasons), 'pi[4] is 2, should be 3: "ababa" has the longest proper border "aba"');
    assert.deepEqual(Array.from(r.links), [-1, 0, 0, 1, 2, 2]);
    assert.equal(r.linked.length, 18);
    assert.equal(r.points, 5);
    assert.equal(r.max, 6);
    const next = kmp.checkForm(bytesOf('ababac'), 'next', Int32Array.from([0, 0, 1, 2, 3, 0]));
    assert.equal(next.sameAs, 'pi');
    assert.equal(text(next.mistake), "these 6 values are this pattern's failure function, π");
    const right = kmp.checkForm(bytesOf('ababac'), 'nextval1', Int32Array.from([0, 1, 0, 1, 0, 4]));
    assert.equal(right.status, 0);
    assert.equal(right.givesAutomaton, true);
    assert.equal(kmp.checkForm(bytesOf('ab'), 'pi', Int32Array.from([0])).error, 'the values do not fit the form');
  });

  test("dfa-match: state m's column held to its restart state's", () => {
    const r = kmp.checkForm(bytesOf('ababac'), 'dfa-match',
      Int32Array.from([1, 1, 3, 1, 5, 1, 1, 0, 2, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 6, 6]));
    assert.deepEqual(Array.from(r.wrong), [20]);
    assert.deepEqual(Array.from(r.right), [0]);
    assert.equal(text(r.line), 'differs in 1 of 21 entries');
  });

  test('the KMP search by the failure links, compare by compare', () => {
    const s = kmp.searchLinks(bytesOf('ababac'), 'pi', Int32Array.from([0, 0, 1, 2, 3, 0]), bytesOf('abababac'));
    assert.deepEqual(Array.from(s.j), [0, 1, 2, 3, 4, 5, 3, 4, 5]);
    assert.deepEqual(Array.from(s.i), [0, 1, 2, 3, 4, 5, 5, 6, 7]);
    assert.deepEqual(Array.from(s.equal), [1, 1, 1, 1, 1, 0, 1, 1, 1]);
    assert.equal(s.compares, 9);
    assert.equal(s.found, 2);
    assert.ok(kmp.searchLinks(bytesOf('ab'), 'next', Int32Array.from([-1, 1]), bytesOf('ab')).error);
  });
});
