// steps: the step-by-step mode driven as a student builds a table with it, each step's restart state, column and rule held to a model of the construction written here.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { createRequire } from 'node:module';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { consoleVerdict, distinct, haveConsole, launch, close, open, root, settled, setPattern, verdictOf } from './helpers.mjs';

const require = createRequire(import.meta.url);
const artefacts = process.env.KMP_ARTEFACTS ?? join(root, 'build-wasm', 'artefacts');

before(launch);
after(close);

// The model, by brute force over the definitions. prefixEnds: the longest
// prefix of pat, at most `most` long, that s ends with.
function prefixEnds(pat, s, most) {
  for (let k = Math.min(most, s.length); k > 0; --k) if (s.endsWith(pat.slice(0, k))) return k;
  return 0;
}
// restartOf: X(j), the longest proper border of pat[0..j); null at 0.
const restartOf = (pat, j) => (j === 0 ? null : prefixEnds(pat, pat.slice(0, j), j - 1));
// next: the automaton's entry of letter c at state j.
const next = (pat, j, c) => prefixEnds(pat, pat.slice(0, j) + c, j + 1);
// ruleOf: the rule state j's entry of c follows, in the page's words.
const ruleOf = (pat, j, c) => (c === pat[j] ? `${c} continues the match` : j === 0 ? 'state 0 stays on a mismatch' : `as at restart state ${restartOf(pat, j)}`);
// reasonOf: why the entry should be what it should, without its value.
const reasonOf = (pat, j, c) => {
  const border = pat.slice(0, next(pat, j, c));
  return `"${pat.slice(0, j) + c}" ends with ${border ? `"${border}"` : 'no prefix'}; ${ruleOf(pat, j, c)}`;
};

// axe: axe-core on the mode's section: no violation.
async function axe(page, what) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run('#steps-section'));
  const said = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(said, [], `axe-core finds no violation ${what}`);
}

// rows: the step table's rows, each {letter, x (X's value, or null when
// X's column is not shown), rule (null when not shown), checked}, read by
// the columns' headers.
async function rows(page) {
  return page.$$eval('#steps-table tr', (trs) => {
    const heads = Array.from(trs[0].querySelectorAll('th'), (th) => th.textContent).slice(1);
    const col = (test) => heads.findIndex(test);
    const x = col((h) => h.endsWith('(X)')), rule = col((h) => h === 'Rule'), checked = col((h) => h === 'Checked');
    return trs.slice(1).map((tr) => {
      const td = Array.from(tr.querySelectorAll('td'));
      return {
        letter: tr.querySelector('th').textContent,
        x: x < 0 ? null : Number(td[x].textContent),
        rule: rule < 0 ? null : td[rule].textContent,
        checked: td[checked].textContent,
      };
    });
  });
}

// typeColumn: the values typed into the step's inputs, then Check.
async function typeColumn(page, values) {
  const inputs = page.locator('#steps-table input');
  for (let k = 0; k < values.length; ++k) await inputs.nth(k).fill(String(values[k]));
  await page.click('#steps-check');
}

describe('building a table step by step', () => {
  test('at level 3, aaabbaaaabbb is built column by column to the automaton, each step with the model’s restart state, column and rule', async () => {
    const pat = 'aaabbaaaabbb';
    const letters = distinct(pat).sort();
    const { page, check } = await open(`p=${pat}`, { level: 3 });
    await page.click('#steps-toggle');
    assert.equal(await page.getAttribute('#steps-toggle', 'aria-pressed'), 'true');
    await axe(page, 'at state 0');
    for (let j = 0; j < pat.length; ++j) {
      const X = restartOf(pat, j);
      assert.equal(await page.getAttribute('#steps-restart', 'data-restart'), X === null ? '' : String(X), `X at state ${j}`);
      const shown = await rows(page);
      assert.deepEqual(
        shown.map((r) => [r.letter, r.x, r.rule]),
        letters.map((c) => [c, X === null ? null : next(pat, X, c), ruleOf(pat, j, c)]),
        `state ${j}'s restart column and rules`
      );
      if (j === 3) {
        // A wrong column (b is no 3 there): at level 3 its reason without
        // the value, at 4 the value.
        await typeColumn(page, [next(pat, j, 'a'), 3]);
        assert.equal(await page.textContent('#steps-says'), '1 of the column\'s 2 entries differs.');
        const why = (await rows(page))[1].checked;
        assert.equal(why, `b at state 3: 3 differs (${reasonOf(pat, 3, 'b')})`);
        assert.doesNotMatch(await page.textContent('#steps-section'), /should be/);
        assert.equal(await page.getAttribute('#steps-table input[data-row="1"]', 'aria-invalid'), 'true');
        await axe(page, 'with a column that differs, at level 3');
        await page.click('#steps-hint');
        assert.equal((await rows(page))[1].checked, `b at state 3: 3, should be ${next(pat, 3, 'b')} (${reasonOf(pat, 3, 'b')})`);
        assert.equal(await page.isDisabled('#steps-next'), true, 'a wrong column does not move on');
      }
      await typeColumn(page, letters.map((c) => next(pat, j, c)));
      assert.equal(await page.textContent('#steps-says'), 'The column is right.');
      if (j + 1 < pat.length) assert.match(await page.textContent('#steps-moves'), new RegExp(`${restartOf(pat, j + 1)}, state ${j + 1}'s restart state|restart state of state 1 is 0`));
      await page.click('#steps-next');
    }
    assert.match(await page.textContent('#steps-says'), /^The table is built/);
    await axe(page, 'once the table is built');
    await settled(page);
    const grid = await page.$$eval('#grid input', (inputs) => inputs.map((i) => Number(i.value)));
    assert.deepEqual(grid, letters.flatMap((c) => Array.from(pat, (_, j) => next(pat, j, c))), 'the grid holds the automaton');
    assert.equal(await page.getAttribute('#verdict', 'data-status'), '0');
    if (haveConsole) assert.equal(await verdictOf(page), consoleVerdict(pat, grid.map(String)));
    await check();
  });

  test('below level 3 the student gives X too, and sees no X, no column and no rule beyond the level', async () => {
    const pat = 'aaabbaaaabbb';
    const letters = distinct(pat).sort();
    const { page, check } = await open(`p=${pat}`, { level: null });
    await page.click('#steps-toggle');
    for (let j = 0; j < 5; ++j) {
      const X = restartOf(pat, j);
      const shown = await rows(page);
      assert.deepEqual(shown.map((r) => [r.x, r.rule]), letters.map(() => [null, null]), `state ${j}: no X column and no rule at level 1`);
      assert.doesNotMatch(await page.textContent('#steps-section'), /restart state (X )?(is )?\d|as at restart state \d|should be|moves on/, `state ${j}: no X named`);
      if (j > 0) {
        // A wrong X, with the right column, is told as wrong and does not move on.
        await page.fill('#steps-x', String(X + 1));
        await typeColumn(page, letters.map((c) => next(pat, j, c)));
        assert.equal(await page.textContent('#steps-x-says'), 'X differs');
        assert.equal(await page.isDisabled('#steps-next'), true);
        await page.fill('#steps-x', String(X));
      }
      await typeColumn(page, letters.map((c) => next(pat, j, c)));
      assert.equal(await page.textContent('#steps-says'), 'The column is right.');
      if (j > 0) assert.equal(await page.textContent('#steps-x-says'), 'X is right');
      assert.equal(await page.textContent('#steps-moves'), '', 'the next X is not told');
      await page.click('#steps-next');
    }
    await axe(page, 'at level 1');
    await check();
  });

  test('in a failure form the mode builds its values one index at a time, each checked on the ladder and put in the form’s grid', async () => {
    const pat = 'aaabbaaaabbb';
    // π by brute force: the longest proper border of pat[0..q].
    const pi = Array.from(pat, (_, q) => {
      const s = pat.slice(0, q + 1);
      for (let k = q; k > 0; --k) if (s.endsWith(pat.slice(0, k))) return k;
      return 0;
    });
    const { page, check } = await open(`p=${pat}&f=pi`, { level: null });
    await page.click('#steps-toggle');
    for (let q = 0; q < pat.length; ++q) {
      const input = page.locator('#steps-table input');
      if (q === 7) {
        await input.fill(String(pi[q] + 1));
        await page.click('#steps-check');
        assert.equal(await page.textContent('#steps-says'), 'The value differs.');
        assert.equal((await rows(page))[0].checked, `pi[${q}] differs`);
        await page.click('#steps-hint');
        const hint = (await rows(page))[0].checked;
        assert.ok(hint.startsWith(`pi[${q}] is ${pi[q] + 1}: `) && !hint.includes('should be'), hint);
        assert.equal(await page.isDisabled('#steps-next'), true);
      }
      await input.fill(String(pi[q]));
      await page.click('#steps-check');
      assert.equal(await page.textContent('#steps-says'), 'The value is right.', `pi[${q}]`);
      await page.click('#steps-next');
    }
    assert.match(await page.textContent('#steps-says'), /^The failure function, π is built/);
    await settled(page);
    assert.deepEqual(await page.locator('#form-grid input').evaluateAll((i) => i.map((x) => Number(x.value))), pi);
    assert.equal(await page.getAttribute('#verdict', 'data-status'), '0');
    assert.equal(await page.evaluate(() => document.activeElement.closest('table')?.id), 'form-grid', 'the focus is in the form’s grid');
    await axe(page, 'with π built');
    await check();
  });

  test('a link’s cap holds the mode’s hints, and a new pattern starts it again at state 0', async () => {
    const { page, check } = await open('p=ababac&h=1', { level: null });
    await page.click('#steps-toggle');
    await typeColumn(page, [1, 1, 0]);
    assert.deepEqual((await rows(page)).map((r) => r.checked), ['right', 'b at state 0 differs', 'right']);
    assert.equal(await page.isDisabled('#steps-hint'), true, 'h=1 gives no rule');
    await typeColumn(page, [1, 0, 0]);
    await page.click('#steps-next');
    assert.equal(await page.locator('#steps-x').count(), 1, 'at h=1 the student gives X');
    await setPattern(page, 'abcab');
    assert.match(await page.textContent('#steps-where'), /^State 0 of 0 to 4/);
    assert.equal((await rows(page)).length, 3);
    await check();
  });

  test('at 390 px and 1280 px the mode fits, with screenshots', async () => {
    mkdirSync(artefacts, { recursive: true });
    for (const width of [390, 1280]) {
      const { page, check } = await open('p=aaabbaaaabbb', { level: null });
      await page.setViewportSize({ width, height: 844 });
      await page.click('#steps-toggle');
      await typeColumn(page, [1, 0]);
      await page.click('#steps-next');
      await typeColumn(page, [2, 1]);
      const fits = await page.evaluate(() => {
        const scroll = document.querySelector('.steps-scroll').getBoundingClientRect();
        const section = document.getElementById('steps-section').getBoundingClientRect();
        return { page: document.documentElement.scrollWidth <= window.innerWidth, box: scroll.right <= section.right + 0.5 };
      });
      assert.deepEqual(fits, { page: true, box: true }, `at ${width} px the document does not scroll sideways and the step's table stays in its box`);
      await page.locator('#steps-section').screenshot({ path: join(artefacts, `steps-${width}.png`) });
      await check();
    }
  });
});
