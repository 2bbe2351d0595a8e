// picture: the picture in chromium at m = 6, 12 and 50: no two labels overlap, a large table draws its spine, its failure edges at the level that may show them and the chosen state's and letters' edges, held to an automaton and restart states made here by their definitions.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { axe, close, launch, open, settled } from './helpers.mjs';
import { automatonOf } from './models.mjs';

before(launch);
after(close);

// stateOn: the state the table cells reach from 0 on the text s.
function stateOn(pat, letters, cells, s) {
  let q = 0;
  for (const c of s) q = cells[letters.indexOf(c) * pat.length + q];
  return q;
}

// fibonacci: the first n letters of the Fibonacci word over a and b, a
// pattern rich in borders.
function fibonacci(n) {
  let a = 'a', b = 'ab';
  while (b.length < n) [a, b] = [b, b + a];
  return b.slice(0, n);
}

// wrongTable: pat's automaton with a few entries wrong, spread along it.
function wrongTable(pat) {
  const { cells } = automatonOf(pat);
  const T = [...cells], m = pat.length;
  for (let e = 3; e < T.length; e += Math.max(5, Math.floor(T.length / 6))) T[e] = (T[e] + 1 + (e % 3)) % (m + 1);
  return T;
}

// openTable: the page with pat and table T, at the top hint level (or level).
async function openTable(pat, T, level = null) {
  const opened = await open(`p=${encodeURIComponent(pat)}&v=${T.join(',')}`, { level: null });
  const top = await opened.page.$$eval('#level option', (os) => Math.max(...os.map((o) => Number(o.value))));
  await opened.page.selectOption('#level', String(level ?? top));
  await settled(opened.page);
  return { ...opened, top };
}

// overlaps: the pairs of the picture's labels whose boxes meet, and the
// labels whose box meets a state's circle (each by its text and place).
function overlaps(page) {
  return page.evaluate(() => {
    const box = (el) => el.getBBox();
    const meet = (a, b) => a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5 && a.y < b.y + b.height - 0.5 && b.y < a.y + a.height - 0.5;
    const labels = [...document.querySelectorAll('#picture text.label')].map((t) => ({ text: t.textContent, b: box(t) }));
    const states = [...document.querySelectorAll('#picture g.node circle:first-of-type, #picture g.node rect')].map((c) => box(c));
    const said = (l) => `${l.text}@${Math.round(l.b.x)},${Math.round(l.b.y)}`;
    const out = [];
    labels.forEach((a, i) => {
      for (const b of labels.slice(i + 1)) if (meet(a.b, b.b)) out.push(`${said(a)} meets ${said(b)}`);
      for (const s of states) if (meet(a.b, s)) out.push(`${said(a)} meets a state at ${Math.round(s.x)}`);
    });
    return { out, labels: labels.length };
  });
}

const patterns = [
  ['ababac', 6],
  ['aaabbaaaabbb', 12],
  [fibonacci(48) + 'ca', 50],
];

describe('no two labels of the picture overlap, nor a label a state', () => {
  for (const [pat, m] of patterns) {
    test(`m = ${m}: as drawn, with every letter drawn in full, and with a state chosen`, async () => {
      assert.equal(pat.length, m);
      const { page, check } = await openTable(pat, wrongTable(pat));
      const first = await overlaps(page);
      assert.deepEqual(first.out, [], 'as drawn');
      assert.ok(first.labels >= m, `labels drawn: ${first.labels}`);
      // Every letter in full, then a state in the middle chosen.
      for (const box of await page.locator('.picture-letters input').all()) await box.check();
      const full = await overlaps(page);
      assert.deepEqual(full.out, [], 'every letter drawn');
      assert.ok(full.labels >= first.labels);
      for (const box of await page.locator('.picture-letters input').all()) await box.uncheck();
      await page.locator(`#picture g.node[data-node="${Math.floor(m / 2)}"]`).click();
      assert.deepEqual((await overlaps(page)).out, [], 'a state chosen');
      await check();
    });
  }
});

describe('a large table draws the spine, the failure edges and what is chosen', () => {
  const pat = patterns[2][0], m = 50;
  const model = automatonOf(pat);

  test('past 20 states: the spine and, at the top level, one failure edge per state to its restart state, none to state 0', async () => {
    const T = wrongTable(pat);
    const { page, check } = await openTable(pat, T);
    assert.deepEqual(await page.$$eval('.picture-letters input', (bs) => bs.map((b) => b.checked)), model.letters.map(() => false));
    const failures = await page.$$eval('#picture path.failure', (ps) => ps.map((p) => p.querySelector('title').textContent));
    const want = [];
    for (let j = 1; j < m; ++j) {
      // The restart state by its definition: the state the automaton
      // reaches on pat[1..j).
      const X = stateOn(pat, model.letters, model.cells, pat.slice(1, j));
      if (X > 0) want.push(`state ${j} falls back to its restart state ${X}`);
    }
    assert.ok(want.length > 20);
    assert.deepEqual(failures, want);
    // The spine: one edge per state along the pattern, and no other edge
    // but the failure edges (no state chosen yet).
    const edges = await page.$$eval('#picture path.edge:not(.failure)', (ps) => ps.map((p) => p.getAttribute('aria-label')));
    const spine = Array.from(pat, (c, j) => `${c}: ${j} to ${j + 1}`);
    assert.deepEqual(edges.filter((e) => !e.endsWith("automaton's")).filter((e) => !e.endsWith(', wrong')), spine.filter((_, j) => T[model.letters.indexOf(pat[j]) * m + j] === j + 1));
    // A state chosen: its every edge drawn, as the table has it.
    const s = 30;
    await page.locator(`#picture g.node[data-node="${s}"]`).focus();
    const from = await page.$$eval(`#picture g.out[data-from="${s}"] path.edge:not(.failure)`, (ps) => ps.map((p) => p.getAttribute('aria-label')));
    const drawnLetters = new Set(from.flatMap((l) => l.split(':')[0].split(',')));
    const nonzero = model.letters.filter((c) => T[model.letters.indexOf(c) * m + s] !== 0 || model.cells[model.letters.indexOf(c) * m + s] !== T[model.letters.indexOf(c) * m + s]);
    for (const c of nonzero) assert.ok(drawnLetters.has(c), `state ${s}'s ${c} edge drawn: ${from}`);
    // A letter ticked: its every edge drawn, not to state 0 unless wrong.
    await page.locator('.picture-letters input').first().check();
    const a = await page.$$eval('#picture path.edge:not(.failure)', (ps) => ps.map((p) => p.getAttribute('aria-label')).filter((l) => l.split(':')[0].split(',').includes('a')));
    const wantA = Array.from({ length: m }, (_, j) => T[j]).filter((v, j) => v !== 0 || model.cells[j] !== 0).length;
    assert.ok(a.length >= wantA, `a's edges: ${a.length} of at least ${wantA}`);
    await axe(page, 'with the letter boxes and a chosen state');
    await check();
  });

  test('below the top level no failure edge, nor any title that names a restart state', async () => {
    const opened = await openTable(pat, wrongTable(pat), 0);
    const { page, check, top } = opened;
    for (let level = 0; level < top; ++level) {
      await page.selectOption('#level', String(level));
      await settled(page);
      assert.equal(await page.locator('#picture path.failure').count(), 0, `level ${level}`);
      const said = await page.$$eval('#picture title, #picture [aria-label], .picture-legend', (els) => els.map((el) => el.textContent + ' ' + (el.getAttribute('aria-label') ?? '')).join('\n'));
      assert.doesNotMatch(said, /falls back to its restart state \d/, `level ${level}`);
    }
    await page.selectOption('#level', String(top));
    await settled(page);
    assert.ok((await page.locator('#picture path.failure').count()) > 0, 'the top level draws them');
    await check();
  });

  test('up to 20 states every letter is drawn in full and no failure edge is: the picture is the table whole', async () => {
    const small = 'aaabbaaaabbb';
    const { page, check } = await openTable(small, wrongTable(small));
    assert.deepEqual(await page.$$eval('.picture-letters input', (bs) => bs.map((b) => b.checked)), [true, true]);
    assert.equal(await page.locator('#picture path.failure').count(), 0);
    // Unticked, a letter's edges but the spine's are gone, and the failure edges come.
    await page.locator('.picture-letters input').nth(1).uncheck();
    const bs = await page.$$eval('#picture path.edge:not(.failure)', (ps) => ps.map((p) => p.getAttribute('aria-label')).filter((l) => l.startsWith('b')));
    const spineB = Array.from(small).flatMap((c, j) => (c === 'b' ? [`b: ${j} to ${j + 1}`] : []));
    assert.deepEqual(bs.filter((l) => !/wrong|automaton/.test(l)).sort(), spineB.filter((l) => bs.includes(l)).sort());
    assert.ok((await page.locator('#picture path.failure').count()) > 0);
    await check();
  });
});
