// ladder: a wrong table of aaabbaaaabbb walked through every view under every cap and at every level (the table's ladder, a cell's, the step mode, each form, the picture and the link): nothing the page shows or names holds a right value, a border or a restart state below the level that may show it, held to the automaton built here by brute force; axe-core on every state.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { axe, close, launch, open, settled } from './helpers.mjs';

before(launch);
after(close);

const pat = 'aaabbaaaabbb';
const letters = [...new Set(pat)].sort();
const m = pat.length;

// The model, by brute force over the definitions: the longest prefix of
// pat that s ends with (at most most letters), the automaton's entry and
// each state's restart state X(j), the longest proper border of pat[0..j).
function prefixEnds(s, most) {
  for (let k = Math.min(most, s.length); k > 0; --k) if (s.endsWith(pat.slice(0, k))) return k;
  return 0;
}
const entry = (j, c) => prefixEnds(pat.slice(0, j) + c, m);
const restartOf = (j) => (j === 0 ? null : prefixEnds(pat.slice(1, j), j - 1));
const automaton = letters.flatMap((c) => Array.from(pat, (_, j) => entry(j, c)));

// The student's table: built by the construction, but with the restart
// state carried wrong from state 9 on (X(9) one too far), so that every
// column copied from it after is wrong too.
function carriedWrong() {
  const cells = Array(letters.length * m).fill(0);
  let X = 0;
  for (let j = 0; j < m; ++j) {
    if (j === 9) X = restartOf(9) + 1;
    letters.forEach((c, k) => (cells[k * m + j] = c === pat[j] ? j + 1 : j === 0 ? 0 : cells[k * m + X]));
    if (j > 0) X = cells[letters.indexOf(pat[j]) * m + X];
  }
  return cells;
}
const typed = carriedWrong();
const differing = typed.flatMap((v, e) => (v === automaton[e] ? [] : [e]));

// forbidden: what may not be shown below level 4 (right values) and below
// 3 (borders and restart states), as patterns over all the page says.
function forbidden(level) {
  const out = [];
  if (level < 4) {
    out.push(/should be/, /\d+ to \d+, the automaton's/);
    for (const e of differing) out.push(new RegExp(`${letters[Math.floor(e / m)]} at state ${e % m}: ${typed[e]}, should`));
    // The automaton's rows as the form menu would list them.
    letters.forEach((c, k) => {
      const row = automaton.slice(k * m, (k + 1) * m);
      if (row.join() !== typed.slice(k * m, (k + 1) * m).join()) out.push(new RegExp(`${c}: ${row.join(' ')}`));
    });
  }
  if (level < 3) {
    out.push(/ends with/, /has the longest proper border "/, /restart state (X )?(is )?\d/, /as at restart state \d/);
    for (let j = 1; j < m; ++j) out.push(new RegExp(`State ${restartOf(j)} \\(X\\)`));
  }
  return out;
}

// everything: all the page shows or names: its text, every title,
// accessible name and description of what is shown (hidden parts have
// none), the picture's labels and titles, the step mode's, the link and
// the address.
function everything(page) {
  return page.evaluate(() => {
    const said = [document.body.innerText, location.href, document.getElementById('share').value];
    for (const el of document.querySelectorAll('*')) {
      if (el.closest('[hidden]')) continue; // not shown, and no accessible name
      for (const name of ['title', 'aria-label', 'aria-description', 'aria-valuetext', 'href']) if (el.hasAttribute(name)) said.push(el.getAttribute(name));
      const described = el.getAttribute('aria-describedby');
      if (described) for (const id of described.split(' ')) said.push(document.getElementById(id)?.textContent ?? '');
    }
    for (const el of document.querySelectorAll('svg title, svg text, svg desc')) said.push(el.textContent);
    return said.join('\n');
  });
}

// hold: the page as it stands says nothing a level below `level` may not;
// the picture draws no edge of the automaton's below 4, and the walk walks
// none; axe-core finds nothing.
async function hold(page, level, what) {
  await settled(page);
  const text = await everything(page);
  for (const pattern of forbidden(level)) {
    const found = pattern.exec(text);
    assert.equal(found && text.slice(Math.max(0, found.index - 60), found.index + 60), null, `${what}: ${pattern} may not show`);
  }
  if (level < 4) {
    assert.equal(await page.locator('svg path.edge.right').count(), 0, `${what}: no green edge`);
    assert.equal(await page.locator('#walk-table tr').count(), 0, `${what}: no walk`);
  }
  await axe(page, what);
}

const link = (cap) => `p=${pat}&v=${typed.join(',')}${cap < 4 ? `&h=${cap}` : ''}`;

describe('the ladder and the cap hold in every view', () => {
  test('the wrong table has the mistakes the model says: the restart state carried wrong from state 9', () => {
    assert.ok(differing.length >= 3, `${differing.length} entries differ`);
    assert.ok(differing.every((e) => e % m >= 9));
  });

  for (let cap = 0; cap <= 4; ++cap) {
    test(`h=${cap}: the table's ladder and a cell's, the picture and the link`, async () => {
      const { page, check } = await open(link(cap), { level: null });
      await settled(page);
      // The table's ladder, each level, before and after Check.
      for (let level = 0; level <= cap; ++level) {
        await page.selectOption('#level', String(level));
        await hold(page, level, `h=${cap}, level ${level}`);
        await page.locator('#check').click();
        await hold(page, level, `h=${cap}, level ${level}, checked`);
      }
      assert.equal(await page.locator('#level option:not(:disabled)').count(), cap + 1, 'no level past the cap');
      assert.equal(await page.locator('#hint').isDisabled(), true, 'no hint past the cap');
      // A cell's ladder, from level 0: its hints up to the cap, no further.
      await page.selectOption('#level', '0');
      const e = differing[0];
      const input = page.locator(`#grid td[data-e="${e}"] input`);
      for (let n = 0; n < 6; ++n) {
        await input.focus();
        if (await page.locator('#cell-hint').isDisabled()) break;
        await page.locator('#cell-hint').click();
        await hold(page, cap, `h=${cap}, a cell's hint ${n + 1}`);
      }
      assert.equal(await page.locator('#cell-hint').isDisabled(), true, 'no cell hint past the cap');
      if (cap > 0) assert.notEqual(await input.getAttribute('title'), null, 'the cell is told at its level');
      await check();
    });

    test(`h=${cap}: the step mode, each form, the picture and the link`, async () => {
      const { page, check } = await open(link(cap), { level: null });
      await settled(page);
      // The step mode: state 0 built right, then at state 1 a wrong column
      // (and a wrong X, where the student gives it), checked and hinted up
      // to the cap.
      await page.click('#steps-toggle');
      await hold(page, Math.min(1, cap), `h=${cap}, the step mode`);
      const column = async (values) => {
        for (const [k, v] of values.entries()) await page.fill(`#steps-table td[role="gridcell"] input >> nth=${k}`, String(v));
      };
      await column(letters.map((c) => entry(0, c)));
      await page.click('#steps-check');
      await page.click('#steps-next');
      const wrongStep = async () => {
        if (await page.locator('#steps-x').count()) await page.fill('#steps-x', '5');
        await column([0, 0]);
        await page.click('#steps-check');
      };
      for (let n = 0; n < 6 && !(await page.isDisabled('#steps-hint')); ++n) {
        await wrongStep();
        await hold(page, Math.min(1 + n, cap), `h=${cap}, the step mode's check at level ${Math.min(1 + n, cap)}`);
        await page.click('#steps-hint');
      }
      await wrongStep();
      await hold(page, cap, `h=${cap}, the step mode at its top`);
      await page.click('#steps-toggle');
      // Each form, its grid filled with values wrong somewhere.
      for (const form of ['dfa-match', 'pi', 'next', 'next1', 'nextval', 'nextval1']) {
        await page.getByLabel('Form').selectOption(form);
        await settled(page);
        const cells = await page.locator('#form-grid input').count();
        await page.locator('#form-grid input').first().focus();
        await page.evaluate((t) => navigator.clipboard.writeText(t), Array.from({ length: cells }, (_, i) => String(i % 3)).join(' '));
        await page.keyboard.press('Control+V');
        for (let level = 0; level <= cap; ++level) {
          await page.selectOption('#level', String(level));
          await page.locator('#check').click();
          await hold(page, level, `h=${cap}, ${form} at level ${level}`);
        }
        if (form === 'dfa-match') continue;
        // The step mode builds the failure form: a wrong value at index 0,
        // checked and hinted up to the cap.
        await page.selectOption('#level', '0');
        await page.click('#steps-toggle');
        for (let n = 0; n <= cap; ++n) {
          await page.fill('#steps-table input', '7');
          await page.click('#steps-check');
          await hold(page, n, `h=${cap}, ${form}'s step mode at level ${n}`);
          if (await page.isDisabled('#steps-hint')) break;
          await page.click('#steps-hint');
        }
        await page.click('#steps-toggle');
      }
      await check();
    });
  }
});
