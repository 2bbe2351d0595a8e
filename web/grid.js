// grid: the table as a grid of cells, one row per letter and one column per state, typed, pasted and moved through by keyboard.
import { glyph, pastedTexts } from './values.js';

// Grid: the cells of a table in a <table> element. Cell e (typing order,
// row by row: e = k * m + j) is the entry of letter k at state j; every
// cell is an <input> with data-letter (the letter's code point) and
// data-state. shown(letter) names a letter as the verdict's lines do.
// onChange() is called after the user changes cells; onPaste(note)
// with the line a paste has to say (or '' for none); onFocusCell(e) when a
// cell gets the focus.
export class Grid {
  constructor(element, { onChange, onPaste, onFocusCell, shown }) {
    this.element = element;
    this.shown = shown;
    this.onChange = onChange;
    this.onPaste = onPaste;
    this.onFocusCell = onFocusCell;
    this.inputs = [];
    this.pat = new Uint8Array(0);
    this.letters = new Uint8Array(0);
    this.m = 0;
    this.marked = [];
    element.addEventListener('input', (ev) => {
      if (ev.target.dataset.state === undefined) return;
      if (ev.inputType !== 'insertFromPaste') this.spread(ev.target);
      this.onChange(ev.timeStamp);
    });
    element.addEventListener('keydown', (ev) => this.key(ev));
    element.addEventListener('paste', (ev) => this.paste(ev));
    element.addEventListener('focusin', (ev) => {
      const e = this.inputs.indexOf(ev.target);
      if (e < 0) return;
      ev.target.select();
      this.onFocusCell(e);
    });
  }

  // build: lays out the grid of pattern pat (bytes) over letters (its
  // distinct bytes, ascending). A cell gets the text keep holds for its
  // letter and state ("letter,state" keys), if any.
  build(pat, letters, keep = new Map()) {
    const m = pat.length;
    this.pat = pat;
    this.letters = letters;
    this.m = m;
    this.marked = [];
    const table = document.createDocumentFragment();
    const head = document.createElement('thead');
    const top = head.insertRow();
    const corner = document.createElement('th');
    corner.textContent = 'state';
    corner.scope = 'col';
    top.append(corner);
    for (let j = 0; j < m; ++j) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.innerHTML = `<span class="state-number">${j}</span><span class="state-letter">${escaped(glyph(pat[j]))}</span>`;
      th.title = `state ${j}, where the pattern's letter is ${glyph(pat[j])}`;
      top.append(th);
    }
    table.append(head);
    const body = document.createElement('tbody');
    this.inputs = [];
    for (let k = 0; k < letters.length; ++k) {
      const row = body.insertRow();
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = glyph(letters[k]);
      row.append(th);
      for (let j = 0; j < m; ++j) {
        const td = row.insertCell();
        const input = document.createElement('input');
        input.type = 'text';
        input.inputMode = 'numeric';
        input.autocomplete = 'off';
        input.spellcheck = false;
        input.size = 3;
        input.dataset.letter = String(letters[k]);
        input.dataset.state = String(j);
        input.setAttribute('aria-label', this.name(k * m + j));
        input.setAttribute('aria-describedby', 'note');
        input.value = keep.get(`${letters[k]},${j}`) ?? '';
        td.append(input);
        this.inputs.push(input);
      }
    }
    table.append(body);
    this.element.replaceChildren(table);
  }

  // clear: no grid.
  clear() {
    this.inputs = [];
    this.m = 0;
    this.marked = [];
    this.element.replaceChildren();
  }

  // kept: the cells' texts by "letter,state", for build to carry over.
  kept() {
    const keep = new Map();
    for (const input of this.inputs) keep.set(`${input.dataset.letter},${input.dataset.state}`, input.value);
    return keep;
  }

  // focused: the cell in focus, or -1.
  focused() {
    return this.inputs.indexOf(document.activeElement);
  }

  // name: how cell e is named to a screen reader: "b at state 3", "é at
  // state 3".
  name(e) {
    return `${glyph(this.letters[Math.floor(e / this.m)])} at state ${e % this.m}`;
  }

  // said: how a line about cell e names it, as the verdict's lines do
  // ('1' at state 0, 0xE9 at state 3).
  said(e) {
    return `${this.shown(this.letters[Math.floor(e / this.m)])} at state ${e % this.m}`;
  }

  texts() {
    return this.inputs.map((input) => input.value);
  }

  // setTexts: the cells' texts, in typing order, as many as there are.
  setTexts(texts) {
    this.inputs.forEach((input, e) => (input.value = texts[e] ?? ''));
  }

  // mark: shows every wrong cell (class wrong, its line as the title) and
  // every refused one (class refused, aria-invalid). wrong maps a cell to
  // its line; refused is a set of cells.
  mark(wrong, refused) {
    this.marked = markCells(this.inputs, this.marked, wrong, refused);
  }

  // focus: moves the focus to cell e, its text selected so that typing
  // replaces it.
  focus(e) {
    const input = this.inputs[e];
    if (!input) return;
    input.focus();
    input.select();
    input.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  }

  // key: arrows move between cells (left and right once the caret is at
  // the text's edge), Enter to the next cell in typing order and
  // Shift+Enter back (cellAfterKey); Tab is the page's own order, which is
  // typing order.
  key(ev) {
    const e = this.inputs.indexOf(ev.target);
    if (e < 0 || ev.altKey || ev.ctrlKey || ev.metaKey) return;
    const input = ev.target;
    const caret = { start: input.selectionStart, end: input.selectionEnd, length: input.value.length };
    const to = cellAfterKey(ev.key, ev.shiftKey, e, this.m, this.inputs.length, caret);
    if (to === null) return;
    ev.preventDefault();
    if (to >= 0 && to < this.inputs.length) this.focus(to);
  }

  // spread: a cell typed with more than one word in it, as at the
  // console ("1 1 3 1 5 1"), spreads them over the cells from it as a
  // paste does, and the focus goes on to the cell after them, for the
  // typing to go on there.
  spread(input) {
    const at = this.inputs.indexOf(input);
    const read = pastedTexts(this.pat, this.letters.length, this.m, input.value, at);
    if (read.one || read.fill.length < 2) return;
    for (const [e, text] of read.fill) this.inputs[e].value = text;
    this.onPaste(pasteNote(this.said(at), read));
    const last = read.fill[read.fill.length - 1][0];
    if (last + 1 < this.inputs.length) this.focus(last + 1);
  }

  // paste: a paste is read as kmp-dfa --check reads a table file
  // (pastedTexts): labelled rows and the matrix echo fill their rows, bare
  // values fill the cells from the one it lands in, in typing order. One
  // value is pasted as text is. The line it has to say names the values
  // left over and the trouble that stopped the reading.
  paste(ev) {
    const at = this.inputs.indexOf(ev.target);
    if (at < 0) return;
    const read = pastedTexts(this.pat, this.letters.length, this.m, ev.clipboardData.getData('text/plain'), at);
    if (read.one) return;
    ev.preventDefault();
    for (const [e, text] of read.fill) this.inputs[e].value = text;
    this.onChange(ev.timeStamp);
    this.onPaste(pasteNote(this.said(at), read));
    const last = read.fill.length ? read.fill[read.fill.length - 1][0] : at;
    this.focus(Math.min(last + (read.fill.length && last + 1 < this.inputs.length ? 1 : 0), this.inputs.length - 1));
  }
}

// markCells: marks the cells of inputs, the ones marked before (marked)
// unmarked first: each cell of wrong (a cell to its line) class wrong with
// its line as the title, each of refused class refused and aria-invalid.
// Returns the cells now marked.
export function markCells(inputs, marked, wrong, refused) {
  for (const e of marked) {
    const input = inputs[e];
    if (!input) continue;
    input.classList.remove('wrong', 'refused');
    input.removeAttribute('title');
    input.removeAttribute('aria-invalid');
  }
  const now = [];
  for (const [e, line] of wrong) {
    inputs[e].classList.add('wrong');
    inputs[e].title = line;
    now.push(e);
  }
  for (const e of refused) {
    inputs[e].classList.add('refused');
    inputs[e].setAttribute('aria-invalid', 'true');
    now.push(e);
  }
  return now;
}

// cellAfterKey: the cell that key (with shift) moves to from cell e of a
// grid of n cells, m to a row, the caret in its text at caret {start, end,
// length}: up and down a row, left and right a state once the caret is at
// the text's edge (or the whole text is selected), Enter the next cell and
// Shift+Enter the one before. null when the key is left to the text (an
// arrow at the grid's edge or inside the text, any other key); an Enter
// past either end gives a cell outside 0..n-1, where it stops.
export function cellAfterKey(key, shift, e, m, n, caret) {
  if (key === 'Enter') return shift ? e - 1 : e + 1;
  const move = moves[key];
  if (!move) return null;
  const all = caret.start === 0 && caret.end === caret.length;
  return move(e, m, n, all || caret.end === 0, all || caret.start === caret.length);
}

// moves: each arrow's cell from cell e (m to a row, n cells), the caret at
// the text's start or at its end, or null.
const moves = {
  ArrowUp: (e, m) => (e >= m ? e - m : null),
  ArrowDown: (e, m, n) => (e + m < n ? e + m : null),
  ArrowLeft: (e, m, n, atStart) => ((e % m) > 0 && atStart ? e - 1 : null),
  ArrowRight: (e, m, n, atStart, atEnd) => ((e % m) + 1 < m && atEnd ? e + 1 : null),
};

// pasteNote: the line a paste into the grid from the cell named from says
// of what it read (pastedTexts): the values left over and the trouble that
// stopped it, or '' for none.
export function pasteNote(from, read) {
  const lines = [];
  if (read.over > 0) lines.push(`The paste filled the grid from ${from} on: ${read.over} ${read.over === 1 ? 'value was' : 'values were'} left over.`);
  if (read.trouble) lines.push(`The paste was read as kmp-dfa --check reads a table, and stopped: ${read.trouble}.`);
  return lines.join('\n');
}

// escaped: text safe inside HTML or SVG markup.
export function escaped(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}
