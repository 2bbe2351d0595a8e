// mend: the core's tables to mend as the page gets them (core.mend), held to a model of the construction carried from the one wrong entry; and the page's links and buttons that hand them out.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { close, launch, open, settled } from './helpers.mjs';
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

// The page's tables to mend: a link's fix, Try ababac and New table to mend.
describe('the page hands out tables to mend', () => {
  before(launch);
  after(close);

  // gridValues: the grid's cells as the page shows them, row by row.
  const gridValues = (page) => page.$$eval('#grid input', (inputs) => inputs.map((i) => i.value));

  test('#s=SEED&fix opens the exercise of SEED with its table to mend in the grid: the verdict says it differs, the link keeps the table', async () => {
    const { page, check } = await open('s=c0ffee&fix', { level: null });
    const pat = core.exercise('c0ffee');
    assert.equal(await page.inputValue('#pattern'), pat);
    const want = Array.from(core.mend(bytesOf(pat), 'c0ffee').cells, String);
    assert.deepEqual(await gridValues(page), want);
    await settled(page);
    assert.match(new URL(page.url()).hash, new RegExp(`v=${want.join(',')}`));
    assert.match(new URL(page.url()).hash, /s=c0ffee/);
    await check();
  });

  test('Try ababac opens a worked example with one mistake carried forward', async () => {
    const { page, check } = await open('', { level: null });
    await page.click('#try-example');
    await page.waitForFunction(() => document.getElementById('pattern').value === 'ababac');
    await settled(page);
    const want = Array.from(core.mend(bytesOf('ababac'), 'ababac').cells, String);
    assert.deepEqual(await gridValues(page), want);
    await check();
  });

  test('New table to mend draws an exercise whose table carries one mistake; its link opens it again', async () => {
    const { page, check } = await open('', { level: null });
    await page.click('#new-mend');
    await page.waitForFunction(() => /s=/.test(location.hash) && document.querySelector('#grid input')?.value !== '');
    await settled(page);
    const seed = decodeURIComponent(/s=([^&]*)/.exec(new URL(page.url()).hash)[1]);
    const pat = core.exercise(seed);
    assert.equal(await page.inputValue('#pattern'), pat);
    assert.deepEqual(await gridValues(page), Array.from(core.mend(bytesOf(pat), seed).cells, String));
    await check();
  });
});
