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
// (cellValue, not a value), the cell named as "b at state 3": empty, a
// number past 32 bits, or a word that is no number, quoted as the console
// quotes it.
export function cellTrouble(name, v) {
  if (v.empty) return `${name} is empty`;
  return /^"[+-]?[0-9]+"?(\.\.\.)?$/.test(v.quote) ? `${name} is not a 32-bit integer: ${v.quote}` : `${name} is not a number: ${v.quote}`;
}

// The top of the hint ladder (ladder.js), the highest cap a link's h= sets.
export const topLevel = 4;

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
// when it is below the top level, "&u=" then how many checks unlock each
// hint when that is more than 0, "&s=" then the seed of an exercise, and
// "&f=" then the form of the table when it is not the DFA (forms.js).
export function linkFragment(pattern, texts, cap = topLevel, seed = null, form = 'dfa', unlock = 0) {
  const f = form === 'dfa' ? '' : `&f=${encodeURIComponent(form)}`;
  const h = (cap < topLevel ? `&h=${cap}` : '') + (unlock > 0 ? `&u=${unlock}` : '');
  const s = seed === null ? '' : `&s=${encodeURIComponent(seed)}`;
  const v = texts === null ? '' : '&v=' + texts.map(encodeURIComponent).join(',');
  return 'p=' + encodeURIComponent(pattern) + v + h + s + f;
}

// readFragment: what a fragment (without its "#") holds: p=PATTERN, then
// optionally &v=VALUES (the cells' texts, some maybe empty; none at all
// gives an empty grid, an exercise), &h=N (the cap of the hint level, 0
// to the top level), &u=N (how many checks of the table unlock each hint),
// &s=SEED (an exercise's seed, which gives the pattern when p= is not
// there: exercise(seed)), &f=FORM (the table's form, one of forms;
// 'dfa' without it) and &fix (a table to mend, the core's, in the grid
// instead of none). Returns {} for an empty fragment; {pattern, texts (or
// null for an empty grid), cap, seed (or null), form when f= is there,
// unlock when u= is, fix when &fix is} for one that can be used; with trouble, the lines
// that say what is wrong: {trouble} alone when the page must start empty;
// beside the rest when only the values (then texts is null), the level
// (then cap is 0) or u= (then unlock is 0) are wrong.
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
  if (pattern === '') return bad('its pattern is empty');
  const cells = cellsFor(pattern, form);
  if (cells === null) return bad('its pattern has no table');
  const read = { pattern, texts, cap: capOf(h), seed, ...formPart, ...unlockOf(parts.u), ...(parts.fix ? { fix: true } : {}) };
  const troubles = levelTroubles(read, h, parts.u);
  if (texts !== null && texts.length !== cells) {
    read.texts = null;
    troubles.push(heldTrouble(texts.length, pattern, cells));
  }
  return troubles.length ? { ...read, trouble: troubles.join('\n') } : read;
}

// levelTroubles: the lines that say what is wrong with a link's h= and
// u= (read's cap and unlock null), each then set as the page takes it: a
// level that cannot be read caps the hints at 0 (the link was meant to
// cap them, and the page errs on the teacher's side), a count that cannot
// be read opens every hint.
function levelTroubles(read, h, u) {
  const troubles = [];
  if (read.cap === null) {
    read.cap = 0;
    troubles.push(`The link's hint level h=${h} is not one of 0 to ${topLevel}: hints stay at level 0.`);
  }
  if (read.unlock === null) {
    read.unlock = 0;
    troubles.push(`The link's u=${u} is no count of checks: every hint is open.`);
  }
  return troubles;
}

// unlockOf: the count of checks that unlocks each hint, as u= gives it:
// {} without one, {unlock} (null when it is no count).
function unlockOf(u) {
  if (u === undefined) return {};
  return { unlock: /^[0-9]{1,3}$/.test(u) ? Number(u) : null };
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
    const key = part === 'fix' ? part : part.slice(0, 2);
    if (!['p=', 'v=', 'h=', 's=', 'f=', 'u=', 'fix'].includes(key) || parts.has(key)) return null;
    parts.set(key, part.slice(2));
  }
  if (!parts.has('p=') && !parts.has('s=')) return null;
  const decoded = (key) => (parts.has(key) ? decodeURIComponent(parts.get(key)) : null);
  try {
    const texts = parts.has('v=') ? parts.get('v=').split(',').map(decodeURIComponent) : null;
    const form = decoded('f=');
    const fix = parts.has('fix');
    return { pattern: decoded('p=') ?? undefined, texts, h: parts.get('h='), u: parts.get('u='), seed: decoded('s='), form: form ?? 'dfa', formPart: form === null ? {} : { form }, fix };
  } catch (e) {
    return { broken: true };
  }
}

// capOf: the cap of the hint level that h= gives (the top level without
// one), or null when it is not 0 to the top level.
function capOf(h) {
  if (h === undefined) return topLevel;
  return /^[0-9]$/.test(h) && Number(h) <= topLevel ? Number(h) : null;
}
