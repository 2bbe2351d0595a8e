// measure: the page's figures for bench/README.md#the-page: its gzipped size, the time from a keystroke to the verdict, and a cold load's time to its first verdict. Figures, not tests: nothing here fails on a time.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { base, close, consoleProgram, launch, open, paste, root, setPattern, settled } from './helpers.mjs';

const folder = join(root, 'build-wasm', 'page');
const kb = (n) => (n / 1024).toFixed(1) + ' KB';

// The sizes, raw and gzipped (-9), of the core, its glue and the page.
const groups = { 'core (kmp.wasm)': [], 'glue (kmp.js)': [], 'page (html, css, js)': [] };
for (const f of readdirSync(folder).sort()) {
  const bytes = readFileSync(join(folder, f));
  const group = f === 'kmp.wasm' ? 'core (kmp.wasm)' : f === 'kmp.js' ? 'glue (kmp.js)' : 'page (html, css, js)';
  groups[group].push([bytes.length, gzipSync(bytes, { level: 9 }).length]);
}
let rawAll = 0, gzAll = 0;
console.log('| part | raw | gzipped |\n| --- | ---: | ---: |');
for (const [name, files] of Object.entries(groups)) {
  const raw = files.reduce((s, [r]) => s + r, 0), gz = files.reduce((s, [, g]) => s + g, 0);
  rawAll += raw;
  gzAll += gz;
  console.log(`| ${name} | ${kb(raw)} | ${kb(gz)} |`);
}
console.log(`| all | ${kb(rawAll)} | ${kb(gzAll)} |\n`);

// The checker's own transfer: index.html and what it loads (its styles and
// scripts, their imports, the glue and the core), without the class view.
const loaded = new Set(['index.html', 'kmp.wasm']);
const follow = (name) => {
  if (loaded.has(name)) return;
  loaded.add(name);
  if (!name.endsWith('.js')) return;
  for (const [, next] of readFileSync(join(folder, name), 'utf8').matchAll(/(?:import|from)\s*\(?\s*['"]\.\/([^'"]+)['"]/g)) follow(next);
};
for (const [, name] of readFileSync(join(folder, 'index.html'), 'utf8').matchAll(/(?:href|src)="([^"#:]+\.(?:css|js))"/g)) follow(name);
follow('kmp.js');
const checkerGz = [...loaded].reduce((n, f) => n + gzipSync(readFileSync(join(folder, f)), { level: 9 }).length, 0);
console.log(`the checker alone (${[...loaded].sort().join(', ')}): ${kb(checkerGz)} gzipped\n`);

// A pattern of m letters over abcd, every letter in it, fixed by its seed.
function pattern(m) {
  let x = 12345;
  const letters = [];
  for (let i = 0; i < m; ++i) {
    x = (x * 1103515245 + 12345) % 2147483648;
    letters.push('abcd'[i < 4 ? i : (x >> 16) % 4]);
  }
  return letters.join('');
}

const automaton = (p) =>
  execFileSync(consoleProgram, ['--automaton', p]).toString().trim().split(/\s+/);

await launch();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Keystrokes into a cell of the automaton of each size: a wrong digit
// typed over b at state m - 1 and the right one back, in turn. Each wrong
// one costs the whole comparison (the pair search for a text, the entries'
// reasons, the picture, the walk).
const sizes = (process.env.SIZES ?? "6,50,200,512").split(",").map(Number);
console.log('| m (4 letters) | cells | keystroke to verdict, median | max | the update alone, median | to the frame drawn, median | max |\n| ---: | ---: | ---: | ---: | ---: | ---: | ---: |');
for (const m of sizes) {
  const p = pattern(m);
  const A = automaton(p);
  const { page, check } = await open();
  await setPattern(page, p);
  await paste(page, A.join(' '), page.locator('#grid input').first());
  const e = 1 * m + (m - 1); // b at state m - 1
  const target = page.locator('#grid input').nth(e);
  const times = [];
  for (let i = 0; i < 30; ++i) {
    await target.focus();
    await page.keyboard.press('Control+A');
    await page.keyboard.press(i % 2 ? A[e].slice(-1) : '9');
    await settled(page);
    await page.waitForFunction(() => window.kmpPage.lastFrame !== null);
    times.push(await page.evaluate(() => [window.kmpPage.lastUpdate, window.kmpPage.lastWork, window.kmpPage.lastFrame]));
    await page.evaluate(() => (window.kmpPage.lastFrame = null));
  }
  const verdict = await page.locator('#verdict').textContent();
  if (!verdict) throw new Error(`no verdict at m = ${m}`);
  const since = times.map((t) => t[0]), work = times.map((t) => t[1]), frame = times.map((t) => t[2]);
  const ms = (v) => v.toFixed(1) + ' ms';
  console.log(`| ${m} | ${4 * m} | ${ms(median(since))} | ${ms(Math.max(...since))} | ${ms(median(work))} | ${ms(median(frame))} | ${ms(Math.max(...frame))} |`);
  await check();
}

// A cold load of a link to the one_mistake table: the time from the
// navigation's start to the first verdict shown, in a new context each
// time (no cache).
const link = 'p=ababac&v=1,1,3,1,5,1,0,2,0,0,0,4,0,0,0,0,0,6';
const loads = [];
for (let i = 0; i < 10; ++i) {
  const { page, check } = await open(link);
  await page.waitForFunction(() => window.kmpPage.firstVerdict !== null);
  loads.push(await page.evaluate(() => window.kmpPage.firstVerdict));
  await check();
}
console.log(`\ncold load to first verdict (${base}, local): median ${median(loads).toFixed(0)} ms, max ${Math.max(...loads).toFixed(0)} ms over ${loads.length} loads`);
await close();
