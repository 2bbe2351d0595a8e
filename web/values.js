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
  const troubled = r.kind !== 'none' && r.kind !== 'count';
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

// linkFragment: the URL fragment that holds a pattern and its cells' texts:
// "p=" then the pattern, "&v=" then the cells' texts joined by commas, each
// part percent-encoded.
export function linkFragment(pattern, texts) {
  return 'p=' + encodeURIComponent(pattern) + '&v=' + texts.map(encodeURIComponent).join(',');
}

// readFragment: the pattern and the cells' texts of a fragment made by
// linkFragment (without its "#"). Returns {pattern, texts}, {} for an empty
// fragment, or {trouble: "..."}, the line that says what is wrong with it.
// cellsFor(pattern) gives how many cells the pattern's table has, or null
// when the pattern has no grid (the trouble then is the pattern's own).
export function readFragment(fragment, cellsFor) {
  if (fragment === '') return {};
  const bad = (why) => ({ trouble: `The link cannot be read: ${why}. The page starts empty.` });
  const parts = fragment.split('&');
  if (parts.length !== 2 || !parts[0].startsWith('p=') || !parts[1].startsWith('v=')) {
    return bad('it should be #p=PATTERN&v=VALUES');
  }
  let pattern, texts;
  try {
    pattern = decodeURIComponent(parts[0].slice(2));
    const v = parts[1].slice(2);
    texts = v.split(',').map(decodeURIComponent);
  } catch (e) {
    return bad('a %-escape in it is broken');
  }
  if (pattern === '') return bad('its pattern is empty');
  const cells = cellsFor(pattern);
  if (cells === null) return bad('its pattern has no table');
  if (texts.length !== cells) {
    return bad(`it holds ${texts.length} ${texts.length === 1 ? 'value' : 'values'} where the table of ${pattern} has ${cells}`);
  }
  return { pattern, texts };
}
