// legend: the picture's legend names every colour and mark the picture draws, the walk's included.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { close, launch, open, paste, settled } from './helpers.mjs';

before(launch);
after(close);

// inks: the colours (computed stroke and fill, none left out) and the
// classes of every drawn element under selector (the legend's without
// their ink-).
function inks(page, selector) {
  return page.$$eval(`${selector} :is(path, circle, rect, text, g)`, (els) => {
    const colours = new Set(), classes = new Set();
    for (const el of els) {
      if (el.closest('defs')) continue; // the arrowheads, in their edges' inks
      const style = window.getComputedStyle(el);
      for (const c of [style.stroke, style.fill]) if (c && c !== 'none') colours.add(c);
      for (const name of el.classList) classes.add(name.replace(/^ink-/, ''));
    }
    return { colours: [...colours], classes: [...classes] };
  });
}

test('the legend shows every colour and mark the picture uses, at every step of a walk over a wrong table with a value that is no state', async () => {
  const { page, check } = await open('p=ababac');
  // ababac's automaton with b at state 1 wrong (0, not 2) and c at state 5 no state (9).
  await paste(page, '1 1 3 1 5 1 0 0 0 4 0 4 0 0 0 0 0 9', page.locator('#grid input').first());
  await settled(page);
  const legend = await inks(page, '.picture-legend');
  const drawn = { colours: new Set(), classes: new Set() };
  const gather = async () => {
    const now = await inks(page, '#picture');
    now.colours.forEach((c) => drawn.colours.add(c));
    now.classes.forEach((c) => drawn.classes.add(c));
  };
  await gather();
  for (let step = 0; step < 6 && !(await page.isDisabled('#next')); ++step) {
    await page.click('#next');
    await gather();
  }
  for (const mark of ['wrong', 'right', 'stray', 'walk-matrix', 'walk-automaton', 'took-matrix', 'took-automaton'])
    assert.ok(drawn.classes.has(mark), `the walk over this table draws ${mark}`);
  const unnamed = [...drawn.colours].filter((c) => !legend.colours.includes(c));
  assert.deepEqual(unnamed, [], 'every colour drawn is in the legend');
  // took-automaton is drawn as took-matrix is; out groups a state's edges.
  const marks = [...drawn.classes].filter((c) => !legend.classes.includes(c) && !['out', 'took-automaton'].includes(c));
  assert.deepEqual(marks, [], 'every mark drawn is in the legend');
  await check();
});
