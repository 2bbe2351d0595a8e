// helpers: what the page's browser tests share: the browser, a page watched for errors, the example sessions and the console's verdict.
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const base = process.env.KMP_PAGE_URL ?? 'http://127.0.0.1:8000/';
// The console program, when it is built: tables the examples do not cover
// are held to its verdict. A relative $KMP_DFA is the project root's.
export const consoleProgram = resolve(root, process.env.KMP_DFA ?? join('build', 'kmp-dfa'));
export const haveConsole = existsSync(consoleProgram);

let browser = null;

// launch: the one browser of a test file (Debian's chromium, headless).
export async function launch() {
  // No background traffic: this machine's network is closed, and the
  // tests count every failed request.
  browser = await chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'],
  });
  return browser;
}

export async function close() {
  await browser?.close();
}

// watched: the problems of page as they come, a list the test asserts
// empty: every console error or warning, uncaught exception, failed
// request and error response.
export function watched(page) {
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warning') problems.push(`console ${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`response ${r.status()}: ${r.url()}`);
  });
  return problems;
}

// open: a fresh page at the page's URL with fragment, ready for input, at
// hint level `level` (4, the console's whole verdict, unless given; null
// leaves the level the page starts at).
// Every console error, uncaught exception, failed request and error
// response is collected in problems, which check() asserts empty.
export async function open(fragment = '', { level = 4 } = {}) {
  const context = await browser.newContext();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(base).origin });
  const page = await context.newPage();
  const problems = watched(page);
  await page.goto(base + (fragment ? '#' + fragment : ''));
  await page.waitForSelector('body[data-ready="yes"]');
  if (level !== null) await page.selectOption('#level', String(level));
  return {
    page,
    problems,
    async check() {
      assert.deepEqual(problems, [], 'no console error, uncaught exception or failed request');
      await context.close();
    },
  };
}

// settled: waits for the page to show what it was last given.
export async function settled(page) {
  await page.waitForFunction(() => !window.kmpPage.busy);
}

// cell: the input of letter (a one-character string) at state.
export function cell(page, letter, state) {
  return page.locator(`#grid input[data-letter="${letter.codePointAt(0)}"][data-state="${state}"]`);
}

// setPattern: types the pattern into #pattern, replacing what it held.
export async function setPattern(page, pattern) {
  await page.fill('#pattern', pattern);
  await settled(page);
}

// paste: pastes text, through the clipboard, into the cell in focus (or
// the element given).
export async function paste(page, text, into = null) {
  if (into) await into.focus();
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
  await page.keyboard.press('Control+V');
  await settled(page);
}

// typeValues: types values into the grid from its first cell, Enter after
// each, which ends the cell's edit and moves on in reading order (an empty
// value: F2 to edit the cell, then Enter).
export async function typeValues(page, values) {
  await page.locator('#grid input').first().focus();
  for (const v of values) {
    if (v === '') await page.keyboard.press('F2');
    else await page.keyboard.type(v);
    await page.keyboard.press('Enter');
  }
  await settled(page);
}

// refusedLine: the page's line for a cell named name whose value is
// refused, quoted as quote (the console's quote): a number past 32 bits is
// "not a 32-bit integer", as the console says; any other word "not a
// number".
export function refusedLine(name, quote) {
  const number = /^"[+-]?[0-9]+"(\.\.\.)?$/.test(quote);
  return `${name} is not a ${number ? '32-bit integer' : 'number'}: ${quote}`;
}

export async function verdictOf(page) {
  await settled(page);
  return page.locator('#verdict').textContent();
}

// bytes: a file's text, one character per byte, as the page shows bytes.
export function bytes(path) {
  return readFileSync(path).toString('latin1');
}

// verdictBlock: the verdict of a session's output: every line after the
// last prompt's, which end of input closed.
export function verdictBlock(out) {
  const lines = out.split('\n');
  let last = -1;
  lines.forEach((line, i) => {
    if (line.startsWith('What text you would like to search for')) last = i;
  });
  assert.ok(last >= 0, 'the session has a text prompt');
  return lines.slice(last + 1).join('\n');
}

// distinct: the distinct letters of a pattern, each once.
export function distinct(pattern) {
  return [...new Set(Array.from(pattern))];
}

// examples: every example session: its name, pattern, the table's values
// as the console reads them (the words after the pattern, as many as the
// table has), every word after the pattern, the verdict block of its .out
// and the exit status of cases.txt.
export function examples() {
  const dir = join(root, 'examples');
  const statuses = new Map(
    readFileSync(join(dir, 'cases.txt'), 'utf8')
      .split('\n')
      .filter((l) => l && !l.startsWith('#'))
      .map((l) => l.split(' ').slice(0, 2))
  );
  return readdirSync(dir)
    .filter((f) => f.endsWith('.in') && existsSync(join(dir, f.replace(/\.in$/, '.out'))))
    .sort()
    .map((f) => {
      const name = f.replace(/\.in$/, '');
      const words = bytes(join(dir, f)).split(/[ \t\n\v\f\r]+/).filter((w) => w !== '');
      const pattern = words[0];
      const n = distinct(pattern).length * pattern.length;
      return {
        name,
        pattern,
        values: words.slice(1, 1 + n),
        rest: words.slice(1),
        verdict: verdictBlock(bytes(join(dir, name + '.out'))),
        status: statuses.get(name),
      };
    });
}

// consoleVerdict: the verdict block (or trouble lines) the console program
// prints for the table values of pattern (a string of bytes, one per character).
export function consoleVerdict(pattern, values) {
  const input = Buffer.from(pattern + '\n' + values.join(' ') + '\n', 'latin1');
  let out;
  try {
    out = execFileSync(consoleProgram, [], { input, maxBuffer: 1 << 28 });
  } catch (e) {
    if (e.status !== 1 && e.status !== 2) throw e; // 1: the table differs; 2: it was not read whole
    out = e.stdout;
  }
  return verdictBlock(out.toString('latin1'));
}

// consoleQuote: the quote of the refused value in the console's trouble
// line for the table values of pattern (strings of bytes, one per
// character below U+0100; a larger one stands for its UTF-8 bytes).
export function consoleQuote(pattern, values) {
  const text = pattern + '\n' + values.join(' ') + '\n';
  const input = Buffer.concat(Array.from(text, (c) => (c.codePointAt(0) < 0x100 ? Buffer.from(c, 'latin1') : Buffer.from(c, 'utf8'))));
  let out;
  try {
    out = execFileSync(consoleProgram, [], { input });
    assert.fail('the console refused no value');
  } catch (e) {
    if (e.status !== 2) throw e; // 2: the table was not read whole
    out = e.stdout;
  }
  const line = out.toString('latin1').split('\n').find((l) => l.startsWith('** DFA value'));
  return / is not a 32-bit integer: (".*"(\.\.\.)?)$/.exec(line)[1];
}

// checkRead: what kmp-dfa --check reads from text (a string of bytes, one
// per character) as a table file of pattern: {values} (the table's values
// as strings, row by row: the automaton's, with every differing entry of
// --check --json's report in its place) or {trouble} (the words of its
// line after "** ", or of a table graded as its slip mended, not read
// whole, between "differs: " and "; graded as mended").
export function checkRead(pattern, text) {
  const dir = mkdtempSync(join(tmpdir(), 'kmp-page-'));
  try {
    const file = join(dir, 'table.txt');
    writeFileSync(file, Buffer.from(text, 'latin1'));
    const arg = Buffer.from(pattern, 'latin1').toString('latin1');
    let out;
    try {
      out = execFileSync(consoleProgram, ['--check', '--json', arg, file]);
    } catch (e) {
      if (e.status !== 1 && e.status !== 2) throw e;
      out = e.stdout;
    }
    const report = JSON.parse(out.toString('utf8'));
    if (report.trouble !== null) return { trouble: report.trouble };
    if (report.result === 'differs' && report.shortest === null && report.explained_by === 'slip') {
      let line;
      try {
        line = execFileSync(consoleProgram, ['--check', arg, file]);
      } catch (e) {
        line = e.stdout;
      }
      const mended = /^[^:]*: differs: (.*); graded as mended\n$/.exec(line.toString('latin1'));
      if (mended) return { trouble: mended[1] };
    }
    const values = execFileSync(consoleProgram, ['--automaton', arg]).toString().trim().split(/\s+/);
    const letters = distinct(pattern).sort(), m = pattern.length;
    for (const d of report.differing) values[letters.indexOf(d.letter) * m + d.state] = String(d.value);
    return { values };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// echoOf: the dialogue's matrix echo of the table values of pattern: its
// title, header, rule and the rows it shows (none of all zeros).
export function echoOf(pattern, values) {
  const input = Buffer.from(pattern + '\n' + values.join(' ') + '\n', 'latin1');
  let out;
  try {
    out = execFileSync(consoleProgram, [], { input });
  } catch (e) {
    if (e.status !== 1) throw e;
    out = e.stdout;
  }
  const lines = out.toString('latin1').split('\n');
  const from = lines.findIndex((l) => l.startsWith('Here is your DFA matrix:'));
  const to = lines.findIndex((l, i) => i > from && l.startsWith('What text you would like'));
  return lines.slice(from, to).join('\n') + '\n';
}

const require = createRequire(import.meta.url);

// axe: axe-core (npm's) run on the page as it stands: no violation.
export async function axe(page, what) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const result = await page.evaluate(() => window.axe.run(document));
  const said = result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  assert.deepEqual(said, [], `axe-core finds no violation ${what}`);
}
