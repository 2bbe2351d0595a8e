// grids: the page's grids (the DFA's, a failure form's and the step mode's column) each held to WAI-ARIA's grid keys: one Tab stop, the moves, an edit begun and cancelled, a paste spread, the focus kept across an undo and the end of the step mode.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { close, launch, open, settled } from './helpers.mjs';

before(launch);
after(close);

// at: the cell in focus of the grid: its data-e (the reading order), or
// null when the focus is not in a cell of it.
const at = (page, grid) =>
  page.evaluate((grid) => {
    const td = document.activeElement.closest?.('td[role="gridcell"]');
    return td && td.closest('table').id === grid ? Number(td.dataset.e) : null;
  }, grid);

// moves: the keys and the cell each goes to, from cell 0 of a grid of
// rows x m, by the model: arrows stop at the edges, Home and End are the
// row's ends, Ctrl+Home and Ctrl+End the grid's.
function moves(rows, m) {
  const last = rows * m - 1;
  const list = [
    ['ArrowLeft', 0],
    ['ArrowUp', 0],
    ['ArrowRight', Math.min(1, m - 1)],
    ['End', m - 1],
    ['ArrowRight', m - 1],
    ['Home', 0],
    ['Control+End', last],
    ['ArrowDown', last],
    ['Control+Home', 0],
  ];
  if (rows > 1) list.push(['ArrowDown', m], ['ArrowUp', 0]);
  return list;
}

// holdKeys: the grid (its id) of rows x m, whose cell 0 is focused: the
// moves, one Tab stop at each, and Tab leaves the grid.
async function holdKeys(page, grid, rows, m) {
  assert.equal(await at(page, grid), 0);
  for (const [key, to] of moves(rows, m)) {
    await page.keyboard.press(key);
    assert.equal(await at(page, grid), to, `${grid}: ${key} goes to ${to}`);
    assert.equal(await page.locator(`#${grid} [tabindex="0"]`).count(), 1, `${grid}: one Tab stop`);
  }
  await page.keyboard.press('Tab');
  assert.equal(await at(page, grid), null, `${grid}: Tab leaves the grid`);
  await page.keyboard.press('Shift+Tab');
  assert.equal(await at(page, grid), 0, `${grid}: Shift+Tab comes back to the cell last in focus`);
}

// holdEdit: in the grid's editable cell e (in focus): typing replaces the
// text, Escape puts back the text the edit began with, F2 edits with the
// caret at the end, Enter ends the edit and moves on.
async function holdEdit(page, grid, e, next) {
  const input = page.locator(`#${grid} td[data-e="${e}"] input`);
  await input.fill('1');
  // Out of the cell and back, by the keys: in navigation mode, its text
  // selected.
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await at(page, grid), e);
  await page.keyboard.type('7');
  assert.equal(await input.inputValue(), '7', 'typing replaces the text');
  await page.keyboard.press('Escape');
  assert.equal(await input.inputValue(), '1', 'Escape puts back the text the edit began with');
  assert.equal(await at(page, grid), e, 'and stays in the cell');
  await page.keyboard.press('F2');
  await page.keyboard.type('2');
  assert.equal(await input.inputValue(), '12', 'F2 edits with the caret at the end');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await at(page, grid), e, 'while editing, the left arrow moves the caret');
  await page.keyboard.press('Enter');
  assert.equal(await at(page, grid), next, 'Enter ends the edit and moves on');
  await settled(page);
}

describe('every grid of the page is one Tab stop with the grid keys', () => {
  test("the DFA's grid: the keys, an edit, a paste spread over the cells, the focus kept across an undo", async () => {
    const { page, check } = await open('p=ababac');
    await page.locator('#grid td[data-e="0"] input').focus();
    await holdKeys(page, 'grid', 3, 6);
    await holdEdit(page, 'grid', 0, 1);
    await page.locator('#grid td[data-e="6"] input').focus();
    await page.evaluate(() => navigator.clipboard.writeText('0 2 0 4'));
    await page.keyboard.press('Control+V');
    await settled(page);
    const texts = await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value));
    assert.deepEqual(texts.slice(6, 10), ['0', '2', '0', '4'], 'the paste fills the cells from the one it lands in');
    assert.equal(await at(page, 'grid'), 10, 'the focus goes on past them');
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await at(page, 'grid'), 10, 'an undo keeps the focus in its cell');
    assert.deepEqual((await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value))).slice(6, 10), ['', '', '', '']);
    await check();
  });

  test("π's grid: the keys, an edit and a paste", async () => {
    const { page, check } = await open('p=aaabbaaaabbb&f=pi');
    await page.locator('#form-grid td[data-e="0"] input').focus();
    await holdKeys(page, 'form-grid', 1, 12);
    await holdEdit(page, 'form-grid', 0, 1);
    await page.evaluate(() => navigator.clipboard.writeText('0 1 2'));
    await page.keyboard.press('Control+V');
    await settled(page);
    const texts = await page.locator('#form-grid input').evaluateAll((i) => i.map((x) => x.value));
    assert.deepEqual(texts.slice(0, 4), ['12', '0', '1', '2']);
    await check();
  });

  test("the step mode's column: the keys, an edit, and the focus in the grid once the table is built", async () => {
    const { page, check } = await open('p=ab');
    await page.click('#steps-toggle');
    await page.locator('#steps-table td[data-e="0"] input').focus();
    // State 0's column: a row per letter, its entry, rule and check.
    await holdKeys(page, 'steps-table', 2, 3);
    for (const [e, v] of [[0, '1'], [3, '0']]) await page.locator(`#steps-table td[data-e="${e}"] input`).fill(v);
    await page.click('#steps-check');
    await page.click('#steps-next');
    assert.notEqual(await at(page, 'steps-table'), null, 'on to the next state, the focus is in its column');
    for (const [e, v] of [[1, '1'], [5, '2']]) await page.locator(`#steps-table td[data-e="${e}"] input`).fill(v);
    await page.click('#steps-check');
    await page.click('#steps-next');
    await settled(page);
    assert.equal(await at(page, 'grid'), 1, "built, the focus is in the DFA's grid at the last state");
    await check();
  });
});
