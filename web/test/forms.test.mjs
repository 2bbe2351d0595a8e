// forms: the page's form selector driven as a student uses it: π typed for a pattern, hinted at every level, the DFA its links give, a link that keeps the form, and the search by the failure links, each held to a model written here.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { axe, close, consoleProgram, haveConsole, launch, open, setPattern, settled } from './helpers.mjs';

before(launch);
after(close);

// The definitions, by string comparison: the longest proper border of s,
// π, and next, 1-based (next1[j] = π[j − 2] + 1, next1[1] = 0).
function longestBorder(s) {
  for (let k = s.length - 1; k > 0; --k) if (s.slice(0, k) === s.slice(s.length - k)) return k;
  return 0;
}
const piOf = (pat) => Array.from(pat, (_, q) => longestBorder(pat.slice(0, q + 1)));
const next1Of = (pat) => Array.from(pat, (_, j) => (j === 0 ? 0 : longestBorder(pat.slice(0, j)) + 1));

// kmpCompares: the KMP search of text for pat by π, as the textbook runs
// it: pat[j] against text[i]; equal, both move on and j = m is a match,
// where it stops; unequal, j falls to π[j − 1], or at j = 0 the text moves
// on. Each compare as [i, j, equal].
function kmpCompares(pat, pi, text) {
  const compares = [];
  let j = 0;
  for (let i = 0; i < text.length; ) {
    const equal = text[i] === pat[j];
    compares.push([i, j, equal]);
    if (equal) {
      ++i;
      if (++j === pat.length) return { compares, found: i - pat.length };
    } else if (j === 0) ++i;
    else j = pi[j - 1];
  }
  return { compares, found: -1 };
}

// fill: types values into the form's grid, a cell at a time, as a student
// does: the first cell, then the right arrow.
async function fill(page, values) {
  await page.locator('#form-grid input').first().focus();
  for (const v of values) {
    await page.keyboard.press('Control+A');
    await page.keyboard.type(String(v));
    await page.keyboard.press('ArrowRight');
  }
  await settled(page);
}

async function level(page, n) {
  await page.selectOption('#level', String(n));
  await settled(page);
}

const marked = (page) => page.locator('#form-grid input.wrong').evaluateAll((inputs) => inputs.map((i) => [i.getAttribute('aria-label'), i.title]));

describe('a failure function typed on the page', () => {
  const pat = 'aaabbaaaabbb';
  const pi = piOf(pat);

  test('π for aaabbaaaabbb: one row of 12 cells, hints at every level, and the DFA it gives is the automaton', async () => {
    const { page, check } = await open('', { level: null });
    await setPattern(page, pat);
    await page.getByLabel('Form').selectOption('pi');
    await settled(page);
    assert.equal(await page.locator('#grid input').count(), 0, "the DFA's grid is gone");
    assert.equal(await page.locator('#form-grid tbody tr').count(), 1);
    assert.equal(await page.locator('#form-grid input').count(), 12);
    const heads = await page.locator('#form-grid thead .state-number').allTextContents();
    assert.deepEqual(heads, Array.from(pat, (_, j) => String(j)), 'headed by the indices from 0');
    assert.match(await page.locator('#share').inputValue(), /&f=pi$/);
    await axe(page, 'on the empty row of π');

    // One wrong entry: π[7] one short.
    const wrong = 7;
    const typed = pi.map((v, q) => (q === wrong ? v - 1 : v));
    await fill(page, typed);
    const name = `pi[${wrong}]`;
    assert.equal(await page.locator('#level').inputValue(), '1', 'a new page is at level 1');

    await level(page, 0);
    let verdict = await page.locator('#verdict').textContent();
    assert.doesNotMatch(verdict, /differ from/, 'level 0 says nothing before Check');
    assert.equal(await page.locator('#summary').textContent(), '');
    await page.locator('#check').click();
    await settled(page);
    verdict = await page.locator('#verdict').textContent();
    assert.match(verdict, /in 1 of its 12 entries/);
    assert.equal(await page.locator('#verdict').getAttribute('data-status'), '1');
    assert.deepEqual(await marked(page), [], 'level 0 marks no cell');
    assert.equal(await page.locator('#summary').textContent(), '1 entry differs.', 'a screen reader hears the count');
    await axe(page, 'at level 0');

    await level(page, 1);
    assert.deepEqual(await marked(page), [[name, `${name} differs`]]);
    await axe(page, 'at level 1');

    for (const below of [2, 3]) {
      await level(page, below);
      const [[, why]] = await marked(page);
      assert.ok(why.startsWith(`${name} is ${typed[wrong]}: `), why);
      assert.ok(why.includes(`"${pat.slice(0, wrong + 1)}"`), `the hint names the string: ${why}`);
      assert.ok(!why.includes('should be') && !why.includes(`"${pat.slice(0, pi[wrong])}"`), `no right value: ${why}`);
      verdict = await page.locator('#verdict').textContent();
      assert.ok(!verdict.includes('should be'), verdict);
      await page.locator('#form-grid input').nth(wrong).focus();
      assert.equal(await page.locator('#note').textContent(), why, 'the cell in focus says why');
      assert.equal(await page.locator('#walk-table tr').count(), 0, 'no walk below the top level');
      assert.equal(await page.locator('#form-linked').textContent(), 'The DFA these failure links give is shown at hint level 4.', 'no DFA below the top level');
      assert.equal(await page.locator('svg g.node').count(), 0, 'and no picture of it');
      await axe(page, `at level ${below}`);
    }

    await level(page, 4);
    const [[, told]] = await marked(page);
    assert.equal(told, `${name} is ${typed[wrong]}, should be ${pi[wrong]}: "${pat.slice(0, wrong + 1)}" has the longest proper border "${pat.slice(0, pi[wrong])}"`);
    verdict = await page.locator('#verdict').textContent();
    if (haveConsole) {
      const dir = mkdtempSync(join(tmpdir(), 'kmp-forms-'));
      try {
        writeFileSync(join(dir, 't.txt'), typed.join(' ') + '\n');
        let out = '';
        try {
          execFileSync(consoleProgram, ['--check', '--form', 'pi', pat, join(dir, 't.txt')], { cwd: dir, encoding: 'utf8' });
        } catch (e) {
          out = e.stdout;
        }
        const line = out.replace(/^.*?t\.txt: /, '').trimEnd();
        assert.ok(line.length > 0 && verdict.includes(line), `the console's line ${line} is in ${verdict}`);
      } finally {
        rmSync(dir, { recursive: true });
      }
    }
    assert.ok((await page.locator('#walk-table tr').count()) > 0, 'the walk at the top level');
    await axe(page, 'at level 4');

    // Mended: right, and the DFA it gives is --automaton's.
    await page.locator('#form-grid input').nth(wrong).fill(String(pi[wrong]));
    await settled(page);
    assert.equal(await page.locator('#verdict').getAttribute('data-status'), '0');
    assert.equal(await page.locator('#summary').textContent(), 'These values are the right failure function, π.');
    assert.deepEqual(await marked(page), []);
    const rows = (await page.locator('#form-linked').textContent()).split('\n').slice(1);
    assert.deepEqual(
      rows.map((r) => r.replace(/^.: /, '')),
      ['a', 'b'].map((c) => Array.from(pat, (_, j) => dfaEntry(pat, j, c)).join(' ')),
      'the DFA the links give is the automaton, by its definition'
    );
    if (haveConsole) {
      const automaton = execFileSync(consoleProgram, ['--automaton', pat], { encoding: 'utf8' }).trimEnd().split('\n');
      assert.deepEqual(rows.map((r) => r.replace(/^.: /, '')), automaton, "and --automaton's");
    }
    assert.equal(await page.locator('svg g.node').count(), pat.length + 1, 'the picture draws it');
    await axe(page, 'with π right');
    await check();
  });

  test('a next1 link opens in its form, right, and the selector keeps the link', async () => {
    const p = 'ababac';
    const values = next1Of(p);
    const { page, check } = await open(`p=${p}&v=${values.join(',')}&f=next1`, { level: null });
    await settled(page);
    assert.equal(await page.locator('#form').inputValue(), 'next1');
    assert.deepEqual(await page.locator('#form-grid input').evaluateAll((is) => is.map((i) => i.value)), values.map(String));
    const heads = await page.locator('#form-grid thead .state-number').allTextContents();
    assert.deepEqual(heads, ['1', '2', '3', '4', '5', '6'], 'headed by the indices from 1');
    assert.equal(await page.locator('#verdict').getAttribute('data-status'), '0');
    assert.match(await page.locator('#share').inputValue(), /&f=next1$/);
    await axe(page, 'on a next1 link');
    // dfa-match: a row per letter over states 0 to m.
    await page.getByLabel('Form').selectOption('dfa-match');
    await settled(page);
    assert.equal(await page.locator('#form-grid tbody tr').count(), 3);
    assert.equal(await page.locator('#form-grid input').count(), 3 * (p.length + 1));
    assert.match(await page.locator('#share').inputValue(), /&f=dfa-match$/);
    await axe(page, 'on the dfa-match grid');
    await page.getByLabel('Form').selectOption('dfa');
    await settled(page);
    assert.equal(await page.locator('#grid input').count(), 3 * p.length, "the DFA's own grid is back");
    assert.doesNotMatch(await page.locator('#share').inputValue(), /f=/);
    await check();
  });

  test("the search by the failure links makes the KMP search's compares", async () => {
    const { page, check } = await open('', { level: 4 });
    await setPattern(page, pat);
    await page.getByLabel('Form').selectOption('pi');
    for (const [values, text] of [
      [pi, 'aaabaaabbaaaabbaaabbaaaabbb'],
      [pi, 'abababbbbaaab'],
      [pat.split('').map(() => 0), 'aaabbaaaabbaaabbaaaabbb'],
    ]) {
      await fill(page, values);
      await page.fill('#text', text);
      await settled(page);
      const want = kmpCompares(pat, values, text);
      const summary = await page.locator('#link-summary').textContent();
      assert.ok(summary.includes(`${want.compares.length} compares`), `${summary} against ${want.compares.length}`);
      assert.ok(summary.includes(want.found < 0 ? 'no match' : `the first match at letter ${want.found + 1}`), summary);
      const rows = await page.locator('#link-compares tbody tr').evaluateAll((trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
      assert.deepEqual(
        rows,
        want.compares.map(([i, j, equal], n) => [String(n + 1), `${i} (${text[i]})`, `${j} (${pat[j]})`, equal ? 'equal' : 'differ'])
      );
      assert.ok(!(await page.locator('#walk-table').isHidden()), 'beside the DFA walk');
    }
    await axe(page, 'with the search shown');
    await check();
  });
});

// dfaEntry: the automaton's entry at state j for letter c, by its
// definition: the longest prefix of pat that is a suffix of pat[0..j) + c.
function dfaEntry(pat, j, c) {
  const s = pat.slice(0, j) + c;
  for (let k = Math.min(s.length, pat.length); k > 0; --k) if (s.endsWith(pat.slice(0, k))) return k;
  return 0;
}
