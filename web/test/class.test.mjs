// class: the class view driven in chromium on classes graded by the real kmp-dfa --json --check, held to counts made here from the tables written and their automaton's definition.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { base, close, consoleProgram, consoleVerdict, haveConsole, launch, root, watched } from './helpers.mjs';
import { random } from './random.mjs';
import { automatonOf } from './models.mjs';

const require = createRequire(import.meta.url);
const artefacts = process.env.KMP_ARTEFACTS ?? join(root, 'build-wasm', 'artefacts');
let browser;
let dir;

before(async () => {
  browser = await launch();
  dir = mkdtempSync(join(tmpdir(), 'kmp-class-'));
});
after(async () => {
  await close();
  rmSync(dir, { recursive: true, force: true });
});

// makeClass: n students' files for pat in a folder of their own: each a
// table (the values as read, row by row) written bare or as labelled rows,
// wrong as students are wrong (one misconception shared by many, random
// slips, rows swapped), and a few that cannot be read whole. Returns
// {folder, files (names in it), tables (a table or null per file: what it
// holds when read whole), and the automaton's letters, m and cells}.
function makeClass(name, pat, n, seed) {
  const rnd = random(seed);
  const { letters, m, cells } = automatonOf(pat);
  const folder = join(dir, name);
  mkdirSync(folder, { recursive: true });
  const files = [], tables = [];
  const shared = cells.findIndex((v, e) => e >= m && v === 0 && e % m === 0); // the second row's state 0
  for (let s = 0; s < n; ++s) {
    const file = `s${String(s + 1).padStart(2, '0')}.txt`;
    let table = [...cells], text = null;
    const kind = rnd();
    if (s % 11 === 7) {
      text = cells.slice(1).join(' ') + '\n'; // a value missing
      table = null;
    } else if (s % 13 === 5) {
      text = cells.slice(0, 3).join(' ') + ' x ' + cells.slice(4).join(' ') + '\n'; // a word
      table = null;
    } else if (kind < 0.15) {
      // right
    } else if (kind < 0.3 && letters.length > 1) {
      // the rows typed in another order: read as typed
      table = [...cells.slice(m, 2 * m), ...cells.slice(0, m), ...cells.slice(2 * m)];
    } else {
      if (kind < 0.7) table[shared] = 1;
      const slips = Math.floor(rnd() * 4);
      for (let i = 0; i < slips; ++i) table[Math.floor(rnd() * table.length)] = Math.floor(rnd() * (m + 1));
    }
    if (text === null) {
      if (rnd() < 0.5) text = table.join(' ') + '\n';
      else text = letters.map((c, k) => `${c}: ${table.slice(k * m, k * m + m).join(' ')}`).reverse().join('\n') + '\n';
    }
    writeFileSync(join(folder, file), text);
    files.push(file);
    tables.push(table);
  }
  return { folder, files, tables, letters, m, cells };
}

// run: kmp-dfa with args; its standard output (the status 0, 1 and 2 of a
// class are all a run that wrote its lines).
function run(args, cwd = dir) {
  const r = spawnSync(consoleProgram, args, { cwd, encoding: 'latin1', maxBuffer: 1 << 26 });
  return { out: r.stdout, status: r.status, err: r.stderr };
}

// expected: what the grid should show, counted here from the tables the
// class wrote and the definition of the automaton: per entry, how many of
// the tables read whole differ there, and the commonest value they hold
// there instead (the smallest of a tie). A table whose JSON line (of
// lines, when given) says one cause explains it is counted apart.
function expected(klass, lines = null) {
  const { cells } = klass;
  const whole = klass.tables.filter((t, s) => t !== null && !lines?.[s]?.explained_by);
  const wrong = cells.map(() => 0), values = cells.map(() => new Map());
  for (const t of whole) {
    t.forEach((v, e) => {
      if (v === cells[e]) return;
      ++wrong[e];
      values[e].set(v, (values[e].get(v) ?? 0) + 1);
    });
  }
  const commonest = values.map((vs) => [...vs].sort((a, b) => b[1] - a[1] || a[0] - b[0])[0] ?? null);
  return { tables: whole.length, wrong, commonest };
}

// fromJson: the same per-entry counts from the JSON's differing lists.
function fromJson(lines, letters, m) {
  const wrong = new Array(letters.length * m).fill(0);
  let tables = 0;
  for (const o of lines) {
    if (o.summary === true || o.result === 'trouble' || o.result === 'missing' || o.explained_by) continue;
    ++tables;
    for (const d of o.differing) ++wrong[letters.indexOf(d.letter) * m + d.state];
  }
  return { tables, wrong };
}

// barOf: the histogram's bar of a line: the number of tenths k/10 (k from
// 1 to 10) that its score reaches, by its points over max where it has
// them, else its score, else right over entries; 11, the bar of its own,
// for a file not read (trouble or missing).
function barOf(o) {
  if (o.result === 'trouble' || o.result === 'missing') return 11;
  let reach;
  if (Number.isInteger(o.points) && o.max > 0) reach = (k) => k * o.max <= 10 * o.points;
  else if (typeof o.score === 'number') reach = (k) => k / 10 <= o.score + 1e-12;
  else reach = (k) => k * o.entries <= 10 * o.right;
  let bar = 0;
  for (let k = 1; k <= 10; ++k) if (reach(k)) bar = k;
  return bar;
}

// assertSummaryBars: the view's bars (the tenths, then the files not
// read) are --summary's tenths, which count a file not read at 0.
function assertSummaryBars(shown, summary) {
  const bars = [...shown];
  const unread = bars.pop();
  assert.equal(unread, summary.results.trouble + summary.results.missing, 'the files not read');
  assert.deepEqual([bars[0] + unread, ...bars.slice(1)], summary.tenths);
}

// openClass: a fresh page of the class view, watched for errors as the
// checker's tests watch theirs.
async function openClass(viewport = { width: 1280, height: 900 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = watched(page);
  await page.goto(new URL('class.html', base).href);
  await page.waitForSelector('body[data-ready="yes"]');
  return {
    page,
    context,
    async check() {
      assert.deepEqual(problems, [], 'no console error, uncaught exception or failed request');
      await context.close();
    },
  };
}

// load: the text given to the view's file input, as a file named name.
async function load(page, name, text) {
  await page.setInputFiles('#class-file', { name, mimeType: 'application/json', buffer: Buffer.from(text, 'latin1') });
  await page.waitForFunction((n) => document.getElementById('class-message').textContent.startsWith(n + ':'), name);
}

// axe: axe-core run on the page as it stands: no violation.
async function axe(page, what) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document));
  const said = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(said, [], `axe-core finds no violation ${what}`);
}

// shown: what the grid shows per entry: its count, shade and name.
async function gridShown(page) {
  return page.$$eval('#class-grid td[role="gridcell"]', (tds) =>
    tds.map((td) => ({ e: Number(td.dataset.e), wrong: Number(td.dataset.wrong), text: td.textContent, level: td.className, name: td.getAttribute('aria-label'), tab: td.tabIndex }))
  );
}

const pat = 'aaabbaaaabbb';
const skip = haveConsole ? false : 'needs build/kmp-dfa (or $KMP_DFA)';

test('the checker links to the class view, which starts empty and says so', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(base);
  await page.getByRole('link', { name: 'the class view' }).click();
  await page.waitForSelector('body[data-ready="yes"]');
  assert.equal(new URL(page.url()).pathname, '/class.html');
  assert.equal(await page.locator('#class-message').textContent(), 'No class is open yet.');
  assert.equal(await page.locator('#grid-section').isHidden(), true);
  await context.close();
});

describe('the class view, on a class graded by kmp-dfa --json --check', { skip }, () => {
  let klass, json, lines;
  before(() => {
    klass = makeClass('one', pat, 34, 7);
    const r = run(['--json', '--check', pat, ...klass.files], klass.folder);
    assert.equal(r.status, 2, 'some files have trouble');
    json = r.out;
    lines = json.trim().split('\n').map((l) => JSON.parse(l));
    assert.equal(lines.length, klass.files.length);
  });

  test('each entry is shaded by how many got it wrong: the counts of the tables written and of the JSON', async () => {
    const want = expected(klass, lines), fromLines = fromJson(lines, klass.letters, klass.m);
    // The class is worth the test: a shared mistake, and entries of several counts.
    assert.ok(Math.max(...want.wrong) >= 10 && new Set(want.wrong).size >= 4, `a varied class: ${want.wrong}`);
    assert.deepEqual(fromLines, { tables: want.tables, wrong: want.wrong }, "the JSON's differing lists count what the tables hold");
    const { page, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await load(page, 'class.jsonl', json);
    const cells = await gridShown(page);
    assert.equal(cells.length, want.wrong.length);
    for (const c of cells) {
      const e = c.e, w = want.wrong[e];
      const level = w === 0 ? 0 : Math.ceil((5 * w) / want.tables - 1e-9);
      assert.equal(c.wrong, w, `entry ${e}'s count`);
      assert.equal(c.text, w ? String(w) : '', `entry ${e}'s number`);
      assert.equal(c.level, `level-${level}`, `entry ${e}'s shade`);
      const letter = klass.letters[Math.floor(e / klass.m)], j = e % klass.m;
      assert.ok(c.name.startsWith(`${letter} at state ${j}: ${w ? w : 'none'} of ${want.tables} tables wrong`), c.name);
      const most = want.commonest[e];
      if (most) assert.ok(c.name.includes(`most often as ${most[0]} (${most[1]} time${most[1] === 1 ? '' : 's'})`), c.name);
      else assert.ok(!c.name.includes('most often'), c.name);
      assert.ok(c.name.endsWith(`the automaton's value is ${klass.cells[e]}.`), c.name);
    }
    // The legend has a key for each shade the grid can show.
    const keys = await page.$$eval('#class-legend-keys li', (lis) => lis.map((li) => li.dataset.level));
    assert.deepEqual(keys, ['0', '1', '2', '3', '4', '5']);
    const top = want.wrong.indexOf(Math.max(...want.wrong));
    assert.match(await page.locator('#class-commonest').textContent(), new RegExp(`^Most often wrong: ${klass.letters[Math.floor(top / klass.m)]} at state ${top % klass.m} \\(${want.wrong[top]} of ${want.tables}\\)`));
    await check();
  });

  test('the histogram counts the scores in tenths, full marks apart, and the files not read in a bar of their own', async () => {
    const bars = new Array(12).fill(0);
    for (const o of lines) ++bars[barOf(o)];
    assert.ok(bars[10] > 0 && bars[11] > 0 && bars.filter((n) => n > 0).length >= 4, `a spread of scores: ${bars}`);
    const { page, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await load(page, 'class.jsonl', json);
    const shown = await page.$$eval('#class-histogram rect.bar', (rs) => rs.map((r) => Number(r.dataset.count)));
    assert.deepEqual(shown, bars);
    assert.match(await page.locator('#class-histogram').getAttribute('aria-label'), new RegExp(`1, full marks: ${bars[10]}; not read: ${bars[11]}\\.$`));
    assert.equal(await page.locator('#class-histogram rect.unread').getAttribute('data-count'), String(bars[11]));
    await check();
  });

  test('each submission opens its own table in the checker, which gives the console its verdict', async () => {
    const { page, context, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await load(page, 'class.jsonl', json);
    const rows = await page.$$eval('#class-list tbody tr', (trs) =>
      trs.map((tr) => ({ name: tr.querySelector('th').textContent, href: tr.querySelector('a')?.getAttribute('href') ?? null }))
    );
    assert.equal(rows.length, klass.files.length);
    const checker = await context.newPage();
    let opened = 0;
    // A link exactly when the JSON's table was read whole: every table the
    // class wrote whole, and one a slip of the count explains, graded as
    // mended, where the program grades it so.
    rows.forEach((r, s) => {
      assert.equal(r.name, klass.files[s]);
      const read = !['trouble', 'missing'].includes(lines[s].result);
      if (!read) assert.equal(r.href, null, `${r.name}: no link without a table read`);
      else if (klass.tables[s] !== null) assert.notEqual(r.href, null, `${r.name}: a link to the table written whole`);
      else assert.notEqual(lines[s].slip, null, `${r.name}: read whole only as mended`);
    });
    for (const [s, r] of rows.entries()) {
      if (r.href === null || klass.tables[s] === null) continue;
      const [, p, v] = /^index\.html#p=([^&]*)&v=(.*)$/.exec(r.href);
      assert.equal(decodeURIComponent(p), pat);
      assert.deepEqual(v.split(',').map(decodeURIComponent), klass.tables[s].map(String), `${r.name}: the link holds its table`);
      if (opened++ >= 6) continue; // the checker's own tests hold it to the console; a few links are enough here
      await checker.goto(new URL(r.href, base).href);
      await checker.waitForSelector('body[data-ready="yes"]');
      // The checker starts at hint level 1; at its top level it gives the console's verdict.
      const top = await checker.$$eval('#level option', (os) => Math.max(...os.map((o) => Number(o.value))));
      await checker.selectOption('#level', String(top));
      await checker.waitForFunction(() => !window.kmpPage.busy && document.getElementById('verdict').textContent !== '');
      assert.equal(await checker.locator('#verdict').textContent(), consoleVerdict(pat, klass.tables[s].map(String)));
    }
    await check();
  });

  test('the grid is one Tab stop, moved through by arrows, Home and End; Enter lists who got an entry wrong', async () => {
    const { page, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await load(page, 'class.jsonl', json);
    const m = klass.m, last = 2 * m - 1;
    const focused = () => page.evaluate(() => (document.activeElement.dataset.e === undefined ? null : Number(document.activeElement.dataset.e)));
    await page.focus('#class-pattern');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 0, 'Tab from the pattern goes to the grid');
    const moves = [
      ['ArrowLeft', 0], ['ArrowUp', 0], ['ArrowRight', 1], ['ArrowDown', m + 1], ['ArrowDown', m + 1],
      ['End', last], ['ArrowRight', last], ['Home', m], ['ArrowUp', 0], ['Control+End', last], ['Control+Home', 0], ['ArrowRight', 1],
    ];
    for (const [key, at] of moves) {
      await page.keyboard.press(key);
      assert.equal(await focused(), at, `${key} goes to ${at}`);
      assert.equal(await page.locator('#class-grid [tabindex="0"]').count(), 1, 'one cell in the Tab order');
      assert.equal(await page.locator('#class-grid td[tabindex="0"]').getAttribute('data-e'), String(at));
      assert.equal(await page.locator('#class-tip').isVisible(), true, 'the tip shows on focus');
      assert.equal(await page.locator('#class-tip').textContent(), await page.locator(`#class-grid td[data-e="${at}"]`).getAttribute('aria-label'));
    }
    // Enter on the entry the shared mistake is at lists those wrong there.
    const want = expected(klass, lines);
    const e = want.wrong.indexOf(Math.max(...want.wrong));
    await page.locator(`#class-grid td[data-e="${e}"]`).focus();
    await page.keyboard.press('Enter');
    assert.equal(await page.locator(`#class-grid td[data-e="${e}"]`).getAttribute('aria-selected'), 'true');
    const names = await page.$$eval('#class-list tbody th', (ths) => ths.map((th) => th.textContent));
    const wrongThere = klass.files.filter((f, s) => klass.tables[s] && !lines[s].explained_by && klass.tables[s][e] !== klass.cells[e]);
    assert.deepEqual(names, wrongThere);
    await axe(page, 'with an entry chosen and its tip shown');
    // Tab leaves the grid, Shift+Tab comes back to the same cell.
    await page.keyboard.press('Tab');
    assert.equal(await focused(), null);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), e);
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#class-list tbody tr').count(), klass.files.length, 'Enter again shows them all');
    // The pointer shows the same tip.
    await page.locator(`#class-grid td[data-e="${m + 2}"]`).hover();
    assert.equal(await page.locator('#class-tip').textContent(), await page.locator(`#class-grid td[data-e="${m + 2}"]`).getAttribute('aria-label'));
    await check();
  });

  test("with --summary: the histogram is its tenths, and its commonest wrong entries have the view's counts and their reasons in the tips", async () => {
    const r = run(['--json', '--summary', '--check', pat, ...klass.files], klass.folder);
    const all = r.out.trim().split('\n').map((l) => JSON.parse(l));
    const summary = all.pop();
    assert.equal(summary.summary, true, 'the last line is the summary');
    assert.deepEqual(all, lines, 'the lines before it are the lines without --summary');
    assert.ok(summary.wrong.length >= 5);
    const { page, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await load(page, 'summary.jsonl', r.out);
    assert.match(await page.locator('#class-message').textContent(), new RegExp(`^summary\\.jsonl: ${lines.length} submissions of ${pat}:`));
    assertSummaryBars(await page.$$eval('#class-histogram rect.bar', (rs) => rs.map((x) => Number(x.dataset.count))), summary);
    const want = expected(klass, lines);
    const cells = await gridShown(page);
    for (const w of summary.wrong) {
      const e = klass.letters.indexOf(w.letter) * klass.m + w.state;
      assert.equal(cells[e].wrong, w.count, `${w.letter} at ${w.state}: the count`);
      assert.ok(cells[e].name.includes(` (${w.value_count} time${w.value_count === 1 ? '' : 's'})`), cells[e].name);
      const ties = want.commonest[e] && [...new Set(klass.tables.filter((t) => t && t[e] !== klass.cells[e]).map((t) => t[e]))].filter(
        (v) => klass.tables.filter((t) => t && t[e] === v).length === w.value_count
      ).length;
      if (ties === 1) assert.ok(cells[e].name.includes(`most often as ${w.value} (`), cells[e].name);
      assert.ok(cells[e].name.endsWith(`the automaton's value is ${w.should}: ${w.reason}.`), cells[e].name);
    }
    await check();
  });

  test('a large class is listed 200 at a time', async () => {
    const many = Array.from({ length: 750 }, (_, i) => ({ ...lines[i % lines.length], file: `n${i}.txt` }));
    const { page, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await load(page, 'many.jsonl', many.map((o) => JSON.stringify(o)).join('\n') + '\n');
    const listed = () => page.$$eval('#class-list tbody th', (ths) => ths.map((th) => th.textContent));
    const names = (n) => many.slice(0, n).map((o) => o.file);
    for (const shown of [200, 400, 600]) {
      assert.deepEqual(await listed(), names(shown));
      const more = 750 - shown;
      assert.equal(await page.locator('#class-more').textContent(), `Show ${Math.min(200, more)} more, of the ${more} not shown`);
      await page.click('#class-more');
    }
    assert.deepEqual(await listed(), names(750));
    assert.equal(await page.locator('#class-more').isHidden(), true);
    // Choosing an entry lists its first 200 again.
    const e = expected(klass, lines).wrong.indexOf(Math.max(...expected(klass, lines).wrong));
    await page.locator(`#class-grid td[data-e="${e}"]`).click();
    const wrongThere = many.filter((o) => !o.explained_by && o.differing.some((d) => klass.letters.indexOf(d.letter) * klass.m + d.state === e)).map((o) => o.file);
    assert.ok(wrongThere.length > 200);
    assert.deepEqual(await listed(), wrongThere.slice(0, 200));
    assert.equal(await page.locator('#class-more').textContent(), `Show ${Math.min(200, wrongThere.length - 200)} more, of the ${wrongThere.length - 200} not shown`);
    await check();
  });

  test('a file opened before its pattern asks for it; a pattern that is no word says why', async () => {
    const { page, check } = await openClass();
    await load(page, 'first.jsonl', json);
    assert.equal(await page.locator('#class-message').textContent(), `first.jsonl: ${lines.length} submissions. Type the pattern they were graded against.`);
    assert.equal(await page.locator('#grid-section').isHidden(), true);
    await axe(page, 'on a class with no pattern yet');
    await page.fill('#class-pattern', 'aaab baaaabbb');
    assert.match(await page.locator('#class-message').textContent(), /^The pattern has a blank \(U\+0020\) at character 5/);
    assert.equal(await page.locator('#grid-section').isHidden(), true);
    await page.fill('#class-pattern', pat);
    assert.deepEqual((await gridShown(page)).map((c) => c.wrong), expected(klass, lines).wrong);
    await check();
  });

  test('a file dropped on the page opens as the file input does', async () => {
    const { page, check } = await openClass();
    await page.fill('#class-pattern', pat);
    await page.evaluate((text) => {
      const dt = new window.DataTransfer();
      dt.items.add(new window.File([text], 'dropped.jsonl', { type: 'application/json' }));
      document.querySelector('h1').dispatchEvent(new window.DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, json);
    await page.waitForFunction(() => document.getElementById('class-message').textContent.startsWith('dropped.jsonl:'));
    const cells = await gridShown(page);
    assert.deepEqual(cells.map((c) => c.wrong), expected(klass, lines).wrong);
    await check();
  });

  test('at 390 px and at 1280 px nothing is cut off, and axe-core finds no violation; screenshots', async () => {
    mkdirSync(artefacts, { recursive: true });
    for (const width of [390, 1280]) {
      const { page, check } = await openClass({ width, height: 900 });
      await axe(page, `on the empty view at ${width} px`);
      await page.fill('#class-pattern', pat);
      await load(page, 'class.jsonl', json);
      const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(sideways, 0, `the document does not scroll sideways at ${width} px`);
      const box = await page.locator('#class-grid td[data-e="0"]').boundingBox();
      assert.ok(box.height >= 44, `an entry is at least 44 px high (${box.height})`);
      await page.locator('#class-grid td[data-e="0"]').focus();
      await axe(page, `on a class at ${width} px`);
      await page.screenshot({ path: join(artefacts, `class-view-${width}.png`), fullPage: true });
      await check();
    }
  });
});

// readmeStep: the command block of step n of the README's "Grading a class".
function readmeStep(n) {
  const section = readFileSync(join(root, 'README.md'), 'utf8').split('\n## Grading a class\n')[1].split('\n## ')[0];
  const step = section.split(new RegExp(`^${n}\\. `, 'm'))[1].split(/^\d+\. /m)[0];
  return step
    .split('\n')
    .filter((l) => /^ {7}\S/.test(l))
    .map((l) => l.slice(7))
    .join('\n');
}

describe("the README's Grading a class, its last step", { skip }, () => {
  test('its command writes what the class view opens: the grid is the class’s, the histogram the summary’s', async () => {
    const klass = makeClass(join('readme', 'class'), pat, 12, 11);
    const folder = join(dir, 'readme');
    const roster = ['id,pattern,file', ...klass.files.map((f, s) => `st${s},${pat},${f}`)];
    writeFileSync(join(folder, 'class', 'roster.csv'), roster.join('\n') + '\n');
    const block = readmeStep(7);
    assert.match(block, /--json --summary > class\.jsonl$/);
    const r = spawnSync('bash', ['-c', block], { cwd: folder, env: { ...process.env, PATH: `${dirname(consoleProgram)}:${process.env.PATH}` } });
    assert.equal(r.status, 0, r.stderr.toString());
    const out = readFileSync(join(folder, 'class.jsonl'), 'latin1');
    const lines = out.trim().split('\n').map((l) => JSON.parse(l));
    const summary = lines.pop();
    const { page, check } = await openClass();
    await load(page, 'class.jsonl', out);
    assert.equal(await page.locator('#class-pattern').inputValue(), pat, "the roster's pattern");
    assert.deepEqual((await gridShown(page)).map((c) => c.wrong), expected(klass, lines).wrong);
    assertSummaryBars(await page.$$eval('#class-histogram rect.bar', (rs) => rs.map((x) => Number(x.dataset.count))), summary);
    assert.equal(await page.locator('#class-list tbody tr').count(), 12);
    await check();
  });
});

describe('the class view, on a roster of two patterns with a summary', { skip }, () => {
  test('the commonest pattern is shown first, the other one chosen by its name; missing files and foreign lines are named', async () => {
    const one = makeClass('roster-a', pat, 9, 3), two = makeClass('roster-b', 'ababac', 4, 5);
    const roster = ['id,file,pattern'];
    one.files.forEach((f, s) => roster.push(`a${s},${join(one.folder, f)},${pat}`));
    two.files.forEach((f, s) => roster.push(`b${s},${join(two.folder, f)},ababac`));
    roster.push(`gone,${join(dir, 'no-such-file.txt')},ababac`);
    writeFileSync(join(dir, 'roster.csv'), roster.join('\n') + '\n');
    let r = run(['--json', '--summary', '--check', '--roster', join(dir, 'roster.csv')]);
    let out = r.out;
    if (!/"summary":true/.test(out)) {
      // A kmp-dfa without --summary: its lines, and a summary line as it writes one.
      r = run(['--json', '--check', '--roster', join(dir, 'roster.csv')]);
      out = r.out + '{"summary":true,"submissions":14}\n';
    }
    out += 'not a line of kmp-dfa\n';
    const all = out.split('\n').filter((l) => l.startsWith('{"id"')).map((l) => JSON.parse(l));
    const { page, check } = await openClass();
    await load(page, 'roster.jsonl', out);
    assert.equal(await page.locator('#class-pattern').inputValue(), pat, 'the commonest pattern');
    assert.equal(await page.locator('#class-list tbody tr').count(), 9);
    assert.deepEqual((await gridShown(page)).map((c) => c.wrong), expected(one, all.slice(0, 9)).wrong);
    const notes = await page.locator('#class-notes').textContent();
    assert.match(notes, /The file grades 2 patterns/);
    assert.match(notes, /Line \d+ is left out: not JSON\./);
    await page.fill('#class-pattern', 'ababac');
    assert.match(await page.locator('#class-message').textContent(), /^roster\.jsonl: 5 submissions of ababac: .*1 missing/);
    assert.deepEqual((await gridShown(page)).map((c) => c.wrong), expected(two, all.slice(9, 13)).wrong);
    assert.equal(await page.locator('#class-list tbody tr').count(), 5);
    assert.equal(await page.locator('#class-list tbody tr:last-child th').textContent(), `gone: ${join(dir, 'no-such-file.txt')}`);
    await axe(page, 'on a roster');
    await check();
  });

  test('a pattern that is not the one graded leaves the tables out and says so', async () => {
    const klass = makeClass('wrong-pattern', 'abab', 5, 9);
    const { out } = run(['--json', '--check', 'abab', ...klass.files], klass.folder);
    const { page, check } = await openClass();
    await page.fill('#class-pattern', 'abba');
    await load(page, 'c.jsonl', out);
    // A table tells the two patterns apart where it is wrong at an entry
    // whose right value is not the same in both.
    const other = automatonOf('abba').cells;
    const differ = klass.tables.filter((t) => t && t.some((v, e) => v !== klass.cells[e] && klass.cells[e] !== other[e])).length;
    assert.ok(differ > 0);
    assert.match(await page.locator('#class-notes').textContent(), new RegExp(`^${differ} submissions? do(es)? not fit the table of abba`));
    await page.fill('#class-pattern', 'abab');
    const notes = await page.$$eval('#class-notes li', (lis) => lis.map((li) => li.textContent));
    const apart = out.trim().split('\n').filter((l) => JSON.parse(l).explained_by).length;
    assert.deepEqual(notes.map((n) => n.split(' ').slice(0, 2).join(' ')), apart ? [`${apart} ${apart === 1 ? 'table' : 'tables'}`] : [], notes.join('\n'));
    await check();
  });
});

describe('the class view counts each file once, and says what it cannot count', { skip }, () => {
  // A roster of one pattern: tables read whole, files with trouble and
  // files missing, graded by the real kmp-dfa.
  let klass, lines, out;
  before(() => {
    klass = makeClass('counts', 'ababac', 14, 17);
    const roster = ['id,file,pattern', ...klass.files.map((f, s) => `c${s},${join(klass.folder, f)},ababac`)];
    for (const gone of ['gone1', 'gone2', 'gone3']) roster.push(`${gone},${join(dir, `${gone}.txt`)},ababac`);
    writeFileSync(join(dir, 'counts.csv'), roster.join('\n') + '\n');
    out = run(['--json', '--check', '--roster', join(dir, 'counts.csv')]).out;
    lines = out.trim().split('\n').map((l) => JSON.parse(l));
  });

  test('the status line counts each file once, a missing one as missing, and the files not read in a bar of their own', async () => {
    const of = (result) => lines.filter((o) => o.result === result).length;
    assert.equal(of('missing'), 3);
    assert.ok(of('trouble') > 0, 'some files with trouble');
    const whole = lines.filter((o) => !['trouble', 'missing'].includes(o.result) && !o.explained_by).length;
    const apart = lines.filter((o) => !['trouble', 'missing'].includes(o.result) && o.explained_by).length;
    const parts = [`${whole} tables read whole`];
    if (apart) parts.push(`${apart} explained by one cause`);
    parts.push(`${of('trouble')} with trouble`, '3 missing');
    const { page, check } = await openClass();
    await load(page, 'counts.jsonl', out);
    assert.equal(await page.locator('#class-message').textContent(), `counts.jsonl: ${lines.length} submissions of ababac: ${parts.join(', ')}.`);
    assert.equal(await page.locator('#class-histogram rect.unread').getAttribute('data-count'), String(of('trouble') + 3));
    await axe(page, 'on a class with missing files');
    await check();
  });

  test('the list shows "–" for a missing file’s score, and the JSON’s score for every other', async () => {
    const { page, check } = await openClass();
    await load(page, 'counts.jsonl', out);
    const scores = await page.$$eval('#class-list tbody tr', (trs) => trs.map((tr) => tr.querySelectorAll('td')[1].textContent));
    assert.deepEqual(
      scores,
      lines.map((o) => (o.result === 'missing' ? '–' : String(Math.round(o.score * 10000) / 10000)))
    );
    assert.ok(scores.includes('–') && scores.includes('0'), 'a missing file and one scored 0 are both listed');
    await check();
  });

  test('a file with a summary but no roster names its pattern; the grid is that pattern’s', async () => {
    const r = run(['--json', '--summary', '--check', 'ababac', ...klass.files], klass.folder);
    const own = r.out.trim().split('\n').map((l) => JSON.parse(l));
    own.pop();
    assert.ok(own.every((o) => o.pattern === undefined), 'the lines name no pattern');
    const { page, check } = await openClass();
    await load(page, 'plain.jsonl', r.out);
    assert.equal(await page.locator('#class-pattern').inputValue(), 'ababac');
    assert.deepEqual((await gridShown(page)).map((c) => c.wrong), expected(klass, own).wrong);
    await check();
  });
});

describe('the class view names every entry tied with the last one it names', () => {
  // [wrong counts per entry of abab's table (a: states 0-3, b: 0-3), the entries named]
  const cases = [
    [[0, 5, 0, 0, 3, 3, 3, 1], [1, 4, 5, 6]],
    [[2, 2, 2, 2, 0, 0, 0, 0], [0, 1, 2, 3]],
    [[4, 0, 3, 0, 1, 0, 0, 2], [0, 2, 7]],
    [[1, 0, 0, 0, 0, 0, 0, 0], [0]],
  ];
  for (const [counts, named] of cases) {
    test(String(counts), async () => {
      // A class whose tables are each wrong at one entry, counts[e] of them
      // at entry e, and one right table.
      const t = automatonOf('abab');
      const objects = [{ file: 'right', result: 'automaton', entries: 8, right: 8, differing: [] }];
      counts.forEach((n, e) => {
        for (let i = 0; i < n; ++i) {
          const should = t.cells[e], value = should === 0 ? 1 : 0;
          const d = { letter: t.letters[Math.floor(e / 4)], state: e % 4, value, should };
          objects.push({ file: `e${e}-${i}`, result: 'differs', entries: 8, right: 7, differing: [d] });
        }
      });
      const tables = objects.length;
      const name = (e) => `${t.letters[Math.floor(e / 4)]} at state ${e % 4}`;
      const want = 'Most often wrong: ' + named.map((e, n) => `${name(e)} (${counts[e]}${n ? '' : ` of ${tables}`})`).join(', ') + '.';
      const { page, check } = await openClass();
      await page.fill('#class-pattern', 'abab');
      await load(page, 'ties.jsonl', objects.map((o) => JSON.stringify(o)).join('\n'));
      assert.equal(await page.locator('#class-commonest').textContent(), want);
      await check();
    });
  }
});

describe('the class view refuses what is past a sane size, in one line, and keeps working', () => {
  test('a 1 MB line of a 300,000-letter pattern, the same pattern typed, and a file past 64 MB', async () => {
    const long = 'ab'.repeat(150000);
    const big = JSON.stringify({ id: 'x', pattern: long, file: 'x.txt', result: 'differs', entries: 600000, right: 0, differing: [] });
    assert.ok(big.length > 300000);
    const pad = JSON.stringify({ file: 'pad.txt', result: 'automaton', entries: 4, right: 4, differing: [], pad: 'p'.repeat(1 << 20) });
    const ok = JSON.stringify({ id: 'y', pattern: 'abab', file: 'y.txt', result: 'automaton', entries: 8, right: 8, differing: [] });
    const { page, check } = await openClass();
    await load(page, 'big.jsonl', [big, ok, pad].join('\n') + '\n');
    assert.equal(await page.locator('#class-pattern').inputValue(), 'abab', "the pattern of the line read");
    const notes = await page.$$eval('#class-notes li', (lis) => lis.map((li) => li.textContent));
    assert.deepEqual(notes, [
      'Line 1 is left out: its pattern has 300,000 letters, past the 4,096 this view counts.',
      `Line 3 is left out: ${pad.length.toLocaleString('en')} characters long, past the 1,048,576 this view reads in a line.`,
    ]);
    assert.equal(await page.locator('#class-list tbody tr').count(), 1);
    await page.fill('#class-pattern', long);
    assert.equal(await page.locator('#class-message').textContent(), 'The pattern has 300,000 letters, past the 4,096 this view counts.');
    assert.equal(await page.locator('#grid-section').isHidden(), true);
    // The view still works: the pattern typed again shows the class.
    await page.fill('#class-pattern', 'abab');
    assert.match(await page.locator('#class-message').textContent(), /^big\.jsonl: 1 submission of abab: 1 table read whole\.$/);
    // A file past 64 MB, dropped, is refused unread, in one line.
    await page.evaluate(() => {
      const dt = new window.DataTransfer();
      dt.items.add(new window.File([new Uint8Array((64 << 20) + 1)], 'huge.jsonl', { type: 'application/json' }));
      document.querySelector('h1').dispatchEvent(new window.DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    });
    await page.waitForFunction(() => document.getElementById('class-message').textContent.startsWith('huge.jsonl'));
    assert.equal(await page.locator('#class-message').textContent(), 'huge.jsonl could not be read: it has 67,108,865 bytes, past the 67,108,864 this view opens.');
    assert.equal(await page.locator('#grid-section').isHidden(), true);
    await check();
  });
});

describe('tables one cause explains are counted apart from the shading', () => {
  test('by cause and kind, in one note; the grid counts the other tables alone; each still opens in the checker', async () => {
    const t = automatonOf('abab'); // a: 1 1 3 1, b: 0 2 0 4
    const line = (file, extra) => ({ file, result: 'differs', entries: 8, right: 7, differing: [{ letter: 'b', state: 0, value: 1, should: 0 }], ...extra });
    const objects = [
      line('mistake', { explained_by: null }),
      line('slip1', { explained_by: 'slip', slip: { kind: 'rows_permuted', rows: 'ba' } }),
      line('slip2', { explained_by: 'slip', slip: { kind: 'rows_permuted', rows: 'ba' } }),
      line('slip3', { explained_by: 'slip', slip: { kind: 'one_missing', at: 3 } }),
      line('one', { explained_by: 'convention', convention: 'from_one' }),
      line('renumbered', { result: 'renumbered', explained_by: 'renumbering' }),
      line('one-and-a-mistake', { explained_by: null, convention: 'from_one' }),
    ];
    assert.deepEqual(t.cells, [1, 1, 3, 1, 0, 2, 0, 4]);
    const { page, check } = await openClass();
    await page.fill('#class-pattern', 'abab');
    await load(page, 'apart.jsonl', objects.map((o) => JSON.stringify(o)).join('\n'));
    assert.equal(
      await page.locator('#class-notes').textContent(),
      "5 tables whose every difference one cause explains are left out of the grid's counts: " +
        '3 by a slip (rows typed in another order: 2, a value missing: 1); 1 by a renumbering of the states; 1 by a convention (states numbered from 1: 1).' +
        '1 table in the grid was read by a convention, and only its other differences are counted: states numbered from 1: 1.'
    );
    assert.equal(await page.locator('#class-message').textContent(), 'apart.jsonl: 7 submissions of abab: 2 tables read whole, 5 explained by one cause.');
    assert.deepEqual((await gridShown(page)).map((c) => c.wrong), [0, 0, 0, 0, 2, 0, 0, 0]);
    assert.equal(await page.locator('#class-list tbody a').count(), 7);
    // The entry chosen lists the tables the grid counts there.
    await page.locator('#class-grid td[data-e="4"]').click();
    assert.deepEqual(await page.$$eval('#class-list tbody th', (ths) => ths.map((th) => th.textContent)), ['mistake', 'one-and-a-mistake']);
    await check();
  });
});
