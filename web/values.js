// values: what the page reads from what is typed, with no DOM, by the core's rules: the pattern's letters, a cell's value, a pasted table, the link.
import * as core from './core.js';

// The largest grid the page lays out, in cells (letters x states). Past it
// the page takes the table as pasted values instead; the cap comes from the
// keystroke-to-verdict times in bench/README.md#the-page.
export const gridCap = 2048;

// wordOf: a pattern or a text as typed, read as the console reads one
// word (core.word: every byte but a blank is a letter, U+00A0 among them).
// Returns {bytes: Uint8Array} or {trouble: "..."}, the sentence that says
// why it is not one, the word named as what ('pattern' or 'text').
export function wordOf(text, what = 'pattern') {
  const read = core.word(text);
  if (read.bytes) return { bytes: read.bytes };
  const n = read.at + 1, code = codeName(read.code);
  if (read.blank) return { trouble: `The ${what} has a blank (${code}) at character ${n}: a ${what} is one word, with no spaces.` };
  const c = String.fromCodePoint(read.code);
  return {
    trouble: `The ${what}'s character ${n}, ${c} (${code}), is not one letter: a letter is a character up to U+00FF, one byte in Latin-1.`,
  };
}

// codeName: a code point as U+XXXX.
function codeName(code) {
  return 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
}

// latin1: the text of bytes, one character per byte (the code point is the
// byte's value).
export function latin1(bytes) {
  let s = '';
  for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return s;
}

// glyph: a letter (a byte) as the grid, the picture and the spoken names
// show it: the character itself when it can be seen (é as é), 0xHH when it
// is a control byte or a blank that a reader would not see (U+00A0, the
// no-break space, and U+00AD, the soft hyphen). The lines written as the
// verdict writes them name a letter by the core's own letterShown instead
// (core.shown).
export function glyph(byte) {
  if (byte < 0x20 || (byte >= 0x7f && byte <= 0xa0) || byte === 0xad) return '0x' + byte.toString(16).toUpperCase().padStart(2, '0');
  return String.fromCharCode(byte);
}

// cellValue: a cell's text read as the console reads a value
// (core.cellValue): {value}, {empty: true} or {quote}, the refused word as
// the console quotes it.
export function cellValue(text) {
  return core.cellValue(text);
}

// cellTrouble: the one line that names the trouble of a cell's value v
// (cellValue, not a value), the cell named as "b at state 3".
export function cellTrouble(name, v) {
  return v.empty ? `${name} is empty` : `${name} is not a 32-bit integer: ${v.quote}`;
}

// entryLines: the verdict's line of each differing entry of a check
// (core.check's lines, one after another), by its cell.
export function entryLines(check) {
  return new Map(Array.from(check.wrong, (e, n) => [e, latin1(check.lines.subarray(n ? check.lineEnds[n - 1] : 0, check.lineEnds[n]))]));
}

// The hint levels: what the page says of a table that differs. 0: right or
// not, and how many entries differ; 1: which cells differ; 2: why, the
// reason without the value; 3: the right values and the console's whole
// verdict. Below 3 no right value is shown.
export const topLevel = 3;

// levelVerdict: the verdict a check (core.check) of a table that differs
// gets at hint level below 3, the page's own words, for pattern (as typed).
export function levelVerdict(check, pattern, level) {
  const entries = check.automaton.length;
  const n = check.differing;
  const lines = [`The table differs from the KMP automaton of ${pattern} in ${n} of its ${entries} ${entries === 1 ? 'entry' : 'entries'}.`];
  if (level === 1) lines.push('The cells that differ are marked; a hint more says why.');
  if (level === 2) lines.push('The cells that differ are marked, each with why; a hint more gives the right values.');
  return lines.join('\n') + '\n';
}

// summaryOf: the short line a screen reader is told of a check (or of
// none): whether the table is the automaton, or how many entries differ.
export function summaryOf(check) {
  if (!check) return '';
  if (check.status === 0) return 'The table is the KMP automaton.';
  return `${check.differing} ${check.differing === 1 ? 'entry differs' : 'entries differ'}.`;
}

// levelLines: what each differing cell of a check says at hint level 1 or
// 2 (at 3 it is its verdict line, entryLines), by cell; named(e) names
// cell e as the verdict does, cells holds the table's values. A value that
// is no state of the m + 1 (one of strays, core.edges') says so plainly.
export function levelLines(check, level, named, cells, strays = new Set(), m = 0) {
  return new Map(
    Array.from(check.wrong, (e, n) => {
      if (strays.has(cells[e])) return [e, `${named(e)}: ${cells[e]} is not a state: the states are 0 to ${m}`];
      if (level < 2) return [e, `${named(e)} differs`];
      const why = latin1(check.reasons.subarray(n ? check.reasonEnds[n - 1] : 0, check.reasonEnds[n]));
      return [e, `${named(e)}: ${cells[e]} differs (${why})`];
    })
  );
}

// pastedTexts: a pasted text read as kmp-dfa --check reads a table file
// (core.readPaste: bare values, labelled rows in any order, the matrix echo
// with its absent rows as zeros, comments), as the texts of the cells it
// fills in a table of pattern pat (bytes) over L x m cells, bare values
// from cell at on. Returns {fill: [[cell, text], ...], over (bare values
// past the last cell), one (whether it is one bare value or none, which a
// cell takes as typed text), trouble (the reader's line for what stopped
// it, "" for none; a count of bare values other than the table's is none
// here)}. A word refused among bare values fills its cell, as typed.
export function pastedTexts(pat, L, m, text, at = 0) {
  const r = core.readPaste(pat, text);
  const fill = [];
  // No values, or a count other than the table's, is no trouble for a paste.
  const troubled = !['none', 'count', 'empty'].includes(r.kind);
  if (r.labelled) {
    r.rows.forEach((given, k) => {
      if (given) for (let j = 0; j < m; ++j) fill.push([k * m + j, String(r.cells[k * m + j])]);
    });
    return { fill, over: 0, one: false, trouble: troubled ? r.trouble : '' };
  }
  const room = L * m - at;
  for (let i = 0; i < Math.min(r.placed, room); ++i) fill.push([at + i, String(r.cells[i])]);
  const refused = r.kind === 'refused' && !r.inRow;
  if (refused && r.count < room) fill.push([at + r.count, latin1(r.token)]);
  return {
    fill,
    over: Math.max(0, r.count - room),
    one: !troubled && r.count <= 1,
    trouble: troubled ? r.trouble : '',
  };
}

// linkFragment: the URL fragment that holds a pattern, its cells' texts
// (none, null, for an empty grid)
// and the hint level's cap: "p=" then the pattern, "&v=" then the cells'
// texts joined by commas, each part percent-encoded, "&h=" then the cap
// when it is below the top level, "&s=" then the seed of an exercise, and
// "&f=" then the form of the table when it is not the DFA (forms.js).
export function linkFragment(pattern, texts, cap = topLevel, seed = null, form = 'dfa') {
  const f = form === 'dfa' ? '' : `&f=${encodeURIComponent(form)}`;
  const h = cap < topLevel ? `&h=${cap}` : '';
  const s = seed === null ? '' : `&s=${encodeURIComponent(seed)}`;
  const v = texts === null ? '' : '&v=' + texts.map(encodeURIComponent).join(',');
  return 'p=' + encodeURIComponent(pattern) + v + h + s + f;
}

// readFragment: what a fragment (without its "#") holds: p=PATTERN, then
// optionally &v=VALUES (the cells' texts, some maybe empty; none at all
// gives an empty grid, an exercise) and &h=N (the cap of the hint level, 0
// to 3), &s=SEED (an exercise's seed, which gives the pattern when p= is
// not there: exercise(seed)) and &f=FORM (the table's form, one of forms;
// 'dfa' without it). Returns {} for an empty fragment; {pattern, texts (or
// null for an empty grid), cap, seed (or null), and form when f= is there}
// for one that can
// be used; with trouble, the line that
// says what is wrong: {trouble} alone when the page must start empty,
// beside the pattern and cap (texts null) when only the values are wrong.
// cellsFor(pattern, form) gives how many cells the pattern's table has in
// the form, or null when the pattern has no grid.
export function readFragment(fragment, cellsFor, exercise = () => '', forms = ['dfa']) {
  if (fragment === '') return {};
  const bad = (why) => ({ trouble: `The link cannot be read: ${why}. The page starts empty.` });
  const parts = fragmentParts(fragment);
  const why = partsTrouble(parts, forms);
  if (why) return bad(why);
  const { texts, h, seed, form, formPart } = parts;
  const pattern = parts.pattern ?? exercise(seed);
  const cap = capOf(h);
  if (cap === null) return bad(`its hint level h=${h} is not one of 0 to ${topLevel}`);
  if (pattern === '') return bad('its pattern is empty');
  const cells = cellsFor(pattern, form);
  if (cells === null) return bad('its pattern has no table');
  if (texts !== null && texts.length !== cells) return { pattern, texts: null, cap, seed, ...formPart, trouble: heldTrouble(texts.length, pattern, cells) };
  return { pattern, texts, cap, seed, ...formPart };
}

// heldTrouble: the line that says a link holds n values where the table of
// pattern has cells.
function heldTrouble(n, pattern, cells) {
  const held = `${n} ${n === 1 ? 'value' : 'values'}`;
  return `The link's values cannot be used: it holds ${held} where the table of ${pattern} has ${cells}. The grid starts empty.`;
}

// partsTrouble: why a fragment's parts (fragmentParts) cannot be used,
// f= among them one of forms, or '' when they can.
function partsTrouble(parts, forms) {
  if (!parts) return 'it should be #p=PATTERN&v=VALUES';
  if (parts.broken) return 'a %-escape in it is broken';
  if (!forms.includes(parts.form)) return `its form f=${parts.form} is not one of ${forms.join(', ')}`;
  return '';
}

// fragmentParts: the parts of a fragment, decoded: {pattern (undefined
// without p=), texts (null without v=), h (as written, or undefined), seed
// (null without s=), form ('dfa' without f=), formPart ({form} with f=,
// else {})}, {broken} for a %-escape
// that is, or null when the parts are not p=, v=, h=, s= and f=, each at
// most once, p= or s= among them.
function fragmentParts(fragment) {
  const parts = new Map();
  for (const part of fragment.split('&')) {
    const key = part.slice(0, 2);
    if (!['p=', 'v=', 'h=', 's=', 'f='].includes(key) || parts.has(key)) return null;
    parts.set(key, part.slice(2));
  }
  if (!parts.has('p=') && !parts.has('s=')) return null;
  const decoded = (key) => (parts.has(key) ? decodeURIComponent(parts.get(key)) : null);
  try {
    const texts = parts.has('v=') ? parts.get('v=').split(',').map(decodeURIComponent) : null;
    const form = decoded('f=');
    return { pattern: decoded('p=') ?? undefined, texts, h: parts.get('h='), seed: decoded('s='), form: form ?? 'dfa', formPart: form === null ? {} : { form } };
  } catch (e) {
    return { broken: true };
  }
}

// capOf: the cap of the hint level that h= gives (the top level without
// one), or null when it is not 0 to 3.
function capOf(h) {
  if (h === undefined) return topLevel;
  return /^[0-3]$/.test(h) ? Number(h) : null;
}
