// table-grid: the DFA's grid, one row per letter and one column per state, typed and pasted as kmp-dfa --check reads a table, drawn by the one grid component.
import { Grid } from './grid.js';
import { glyph, pastedTexts } from './values.js';

// TableGrid: the DFA table in a <table> element. Cell e (reading order,
// row by row: e = k * m + j) is the entry of letter k at state j; its
// input has data-letter (the letter's code point) and data-state.
// named(letter, state) names an entry as the verdict's lines do (the
// core's entryName). onChange(since)
// is called after the user changes cells; onPaste(note) with the line a
// paste has to say (or '' for none); onFocusCell(e) when a cell takes the
// focus.
export class TableGrid {
  constructor(element, { onChange, onPaste, onFocusCell, named }) {
    this.named = named;
    this.note = null; // the line of the spread being made, told after the change
    this.pat = new Uint8Array(0);
    this.letters = new Uint8Array(0);
    this.m = 0;
    this.marked = new Set(); // the cells marked, as mark last left them
    this.grid = new Grid(element, {
      onFocus: (e) => onFocusCell(e),
      onEdit: (since) => {
        onChange(since);
        if (this.note !== null) onPaste(this.note);
        this.note = null;
      },
      spread: (at, text, pasted) => this.spread(at, text, pasted),
    });
  }

  get inputs() {
    return this.grid.cells;
  }

  // build: lays out the grid of pattern pat (bytes) over letters (its
  // distinct bytes, ascending). A cell gets the text keep holds for its
  // letter and state ("letter,state" keys), if any.
  build(pat, letters, keep = new Map()) {
    const m = pat.length;
    this.pat = pat;
    this.letters = letters;
    this.m = m;
    this.marked = new Set();
    const cells = [];
    for (let k = 0; k < letters.length; ++k)
      for (let j = 0; j < m; ++j)
        cells.push({
          editable: true,
          text: keep.get(`${letters[k]},${j}`) ?? '',
          name: this.name(k * m + j),
          data: { letter: String(letters[k]), state: String(j) },
        });
    this.grid.draw({
      label: 'The DFA table: one row per letter, one column per state',
      corner: 'state',
      heads: Array.from(pat, (c, j) => ({ number: j, letter: glyph(c), name: `state ${j}, where the pattern's letter is ${glyph(c)}` })),
      rows: Array.from(letters, glyph),
      cells,
      at: 0,
    });
  }

  clear() {
    this.m = 0;
    this.marked = new Set();
    this.grid.clear();
  }

  // kept: the cells' texts by "letter,state", for build to carry over.
  kept() {
    const keep = new Map();
    for (const input of this.inputs) keep.set(`${input.dataset.letter},${input.dataset.state}`, input.value);
    return keep;
  }

  focused() {
    return this.grid.focused();
  }

  // name: how cell e is named to a screen reader: "b at state 3", "é at
  // state 3".
  name(e) {
    return `${glyph(this.letters[Math.floor(e / this.m)])} at state ${e % this.m}`;
  }

  // said: how a line about cell e names it, as the verdict's lines do
  // ('1' at state 0, 0xE9 at state 3): the core's entry namer.
  said(e) {
    return this.named(this.letters[Math.floor(e / this.m)], e % this.m);
  }

  texts() {
    return this.grid.texts();
  }

  setTexts(texts) {
    this.grid.setTexts(texts);
  }

  // mark: every cell's marks: the wrong ones (wrong: a cell to its words)
  // class wrong, described by their words and aria-invalid; the refused
  // ones (a set of cells) class refused and aria-invalid.
  mark(wrong, refused) {
    const out = new Set(refused);
    // Only the cells marked now or before are written: a keystroke costs
    // the marks, not the grid.
    const now = new Set([...wrong.keys(), ...out]);
    const cells = [];
    for (const e of new Set([...this.marked, ...now])) {
      const line = wrong.get(e);
      const bad = line !== undefined || out.has(e);
      cells[e] = { className: line !== undefined ? 'wrong' : out.has(e) ? 'refused' : '', invalid: bad, describe: line ?? '' };
    }
    this.grid.update(cells);
    this.marked = now;
  }

  focus(e) {
    this.grid.focus(e);
  }

  // spread: a text pasted, or typed with more than one word in it (as at
  // the console, "1 1 3 1 5 1"), read as kmp-dfa --check reads a table
  // file (pastedTexts): labelled rows and the matrix echo fill their rows,
  // bare values fill the cells from at on. One value is left to the cell
  // as typed. The line it has to say names the values left over and the
  // trouble that stopped the reading.
  spread(at, text, pasted) {
    const read = pastedTexts(this.pat, this.letters.length, this.m, text, at);
    if (read.one || (!pasted && read.fill.length < 2)) return null;
    this.note = pasteNote(this.said(at), read);
    const last = read.fill.length ? read.fill[read.fill.length - 1][0] : at;
    return { fill: read.fill, focus: read.fill.length ? last + 1 : at };
  }
}

// pasteNote: the line a paste into the grid from the cell named from says
// of what it read (pastedTexts): the values left over and the trouble that
// stopped it, or '' for none.
export function pasteNote(from, read) {
  const lines = [];
  if (read.over > 0) lines.push(`The paste filled the grid from ${from} on: ${read.over} ${read.over === 1 ? 'value was' : 'values were'} left over.`);
  if (read.trouble) lines.push(`The paste was read as kmp-dfa --check reads a table, and stopped: ${read.trouble}.`);
  return lines.join('\n');
}
