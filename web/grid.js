// grid: the page's one grid component, WAI-ARIA's grid pattern, for every table the page shows: the DFA's, a form's, the step mode's column and the class view's.
//
// The grid holds no state of its own but the DOM it draws: its owner hands
// it a model of the cells (draw, then update as the model changes) and is
// told what the user did (a cell focused, edited, chosen). The grid is one
// Tab stop: the cell last in focus (tabindex 0, the others -1). The arrow
// keys move between cells without wrapping, Home and End go to a row's
// ends, Ctrl+Home and Ctrl+End to the grid's first and last cells. An
// editable cell (an <input> in the cell) is in navigation mode when it
// takes the focus, its text selected: typing replaces the text and edits,
// F2 and Enter edit it with the caret at the end; while editing, Left and
// Right move the caret and leave the cell only at the text's edge, Escape
// puts back the text the edit began with, Enter (Shift+Enter) ends the
// edit and moves on (back) in reading order. A read-only cell is chosen
// by Enter, Space or a click. The focus stays on its cell when the grid
// is drawn again.
import { escaped } from './escape.js';

// A cell's model: {editable (an <input> the user types in), text, name
// (its accessible name), describe (its own words: its description, and
// its tooltip), invalid (aria-invalid), className, selected
// (aria-selected, or undefined for none), tip (the words of the tip
// element), numeric (inputmode numeric, the default), data (its
// element's data- attributes)}.

// Grid: a grid in a <table> element. hooks: onFocus(e) when cell e takes
// the focus, onEdit(since) after the user changed editable cells (since:
// the event's time stamp), onChoose(e) when a read-only cell is chosen,
// onEnter(e), when given, for Enter in editable cell e, in place of
// editing and moving on; spread(at, text, pasted) for a text typed or pasted into cell at: the
// cells it fills, {fill: [[e, text], ...], focus (the cell to go on to)},
// or null to leave it to the cell as typed; tip: an element shown under
// the grid with the cell in focus's (or under the pointer's) tip.
export class Grid {
  constructor(element, hooks = {}) {
    this.element = element;
    this.hooks = hooks;
    this.cells = []; // each cell's focusable element: an <input>, or the <td>
    this.model = []; // each cell's model, as last drawn
    this.m = 0;
    this.rows = 0;
    this.editing = false; // whether the cell in focus is being edited
    this.before = ''; // the text the cell in focus had when its edit began
    element.setAttribute('role', 'grid');
    this.listen(element);
  }

  // listen: the grid's events: focus, edits, pastes, clicks and the
  // pointer's tip.
  listen(element) {
    element.addEventListener('keydown', (ev) => this.key(ev));
    element.addEventListener('focusin', (ev) => this.focusIn(ev));
    element.addEventListener('focusout', () => this.hideTip());
    element.addEventListener('input', (ev) => {
      const e = this.cellOf(ev.target);
      if (e < 0) return;
      this.editing = true;
      if (ev.inputType !== 'insertFromPaste' && this.spreadFrom(e, ev.target.value, false)) return;
      this.hooks.onEdit?.(ev.timeStamp);
    });
    element.addEventListener('paste', (ev) => {
      const e = this.cellOf(ev.target);
      if (e < 0 || !this.model[e].editable) return;
      if (this.spreadFrom(e, ev.clipboardData.getData('text/plain'), true)) ev.preventDefault();
    });
    element.addEventListener('click', (ev) => {
      const e = this.cellOf(ev.target);
      if (e < 0 || this.model[e].editable) return;
      this.focus(e);
      this.hooks.onChoose?.(e);
    });
    element.addEventListener('mouseover', (ev) => {
      const e = this.cellOf(ev.target);
      if (e >= 0) this.showTip(e);
    });
    element.addEventListener('mouseleave', () => {
      const e = this.focused();
      if (e >= 0) this.showTip(e);
      else this.hideTip();
    });
  }

  // focusIn: a cell took the focus: it is the Tab stop, in navigation
  // mode, its text selected.
  focusIn(ev) {
    const e = this.cellOf(ev.target);
    if (e < 0) return;
    this.roam(e);
    this.editing = false;
    const input = this.cells[e];
    if (input.tagName === 'INPUT') {
      this.before = input.value;
      input.select();
    }
    this.showTip(e);
    this.hooks.onFocus?.(e);
  }

  // draw: the grid laid out anew. grid: {label (its accessible name),
  // corner (the corner header's text), heads (the columns' headers:
  // {number, letter, name}), rows (the rows' headers' texts), cells (rows x
  // heads, row by row, each a cell model), at (the cell in the
  // Tab order)}. The cell in focus before keeps it.
  draw({ label, corner, heads, rows, cells, at = 0 }) {
    const had = this.focused();
    this.m = heads.length;
    this.rows = rows.length;
    if (label) this.element.setAttribute('aria-label', label);
    const body = document.createElement('tbody');
    this.cells = [];
    this.model = [];
    rows.forEach((text, k) => {
      const tr = body.insertRow();
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = text;
      tr.append(th);
      for (let j = 0; j < this.m; ++j) this.addCell(tr, k * this.m + j, cells[k * this.m + j], at);
    });
    this.element.replaceChildren(headOf(corner, heads), body);
    this.hideTip();
    if (had >= 0 && this.cells.length) this.focus(Math.min(had, this.cells.length - 1));
  }

  // addCell: cell e of model cell into row tr: a <td> that holds an
  // <input> when the cell is editable; in the Tab order when e is at.
  addCell(tr, e, cell, at) {
    const td = tr.insertCell();
    td.setAttribute('role', 'gridcell');
    td.dataset.e = String(e);
    let focusable = td;
    if (cell.editable) {
      const input = document.createElement('input');
      input.type = 'text';
      if (cell.numeric !== false) input.inputMode = 'numeric';
      input.autocomplete = 'off';
      input.spellcheck = false;
      input.size = 3;
      input.value = cell.text ?? '';
      td.append(input);
      focusable = input;
    } else td.textContent = cell.text ?? '';
    for (const [key, value] of Object.entries(cell.data ?? {})) focusable.dataset[key] = value;
    focusable.tabIndex = e === at ? 0 : -1;
    focusable.dataset.describedAs = `${this.element.id || 'grid'}-says-${e}`;
    this.cells.push(focusable);
    this.model.push({ editable: !!cell.editable });
    this.write(e, cell);
  }

  // update: the cells' models again, for the grid drawn (a sparse array
  // leaves the cells it skips alone): only the parts given, and only what
  // changed, is written. An editable cell's text is
  // the user's: it is not written unless text is given.
  update(cells) {
    cells.forEach((cell, e) => {
      if (cell && e < this.cells.length) this.write(e, cell);
    });
    const e = this.focused();
    if (e >= 0) this.showTip(e);
  }

  // write: cell e's model where it differs from the one shown.
  write(e, cell) {
    const el = this.cells[e], was = this.model[e];
    const td = el.tagName === 'INPUT' ? el.parentElement : el;
    const set = (key, value, apply) => {
      if (!(key in cell) || was[key] === value) return;
      was[key] = value;
      apply(value);
    };
    if (was.editable) {
      if (cell.text !== undefined && cell.text !== el.value) el.value = cell.text;
    } else set('text', cell.text ?? '', (v) => (td.textContent = v));
    set('name', cell.name ?? '', (v) => el.setAttribute('aria-label', v));
    set('className', cell.className ?? '', (v) => {
      if (was.editable) el.className = v;
      else td.className = v;
    });
    set('invalid', !!cell.invalid, (v) => (v ? el.setAttribute('aria-invalid', 'true') : el.removeAttribute('aria-invalid')));
    set('selected', cell.selected, (v) => (v === undefined ? td.removeAttribute('aria-selected') : td.setAttribute('aria-selected', String(!!v))));
    set('tip', cell.tip ?? '', () => {});
    set('describe', cell.describe ?? '', (v) => {
      let says = td.querySelector('.cell-says');
      if (v === '') el.removeAttribute('title');
      else el.title = v;
      if (v === '') {
        says?.remove();
        el.removeAttribute('aria-describedby');
        return;
      }
      if (!says) {
        says = document.createElement('span');
        says.className = 'cell-says visually-hidden';
        says.id = el.dataset.describedAs;
        td.append(says);
      }
      says.textContent = v;
      el.setAttribute('aria-describedby', says.id);
    });
  }

  // clear: no grid.
  clear() {
    this.cells = [];
    this.model = [];
    this.m = 0;
    this.rows = 0;
    this.element.replaceChildren();
    this.hideTip();
  }

  // texts: the editable cells' texts, in reading order ('' for a read-only
  // cell).
  texts() {
    return this.cells.map((el) => (el.tagName === 'INPUT' ? el.value : ''));
  }

  // setTexts: the editable cells' texts, in reading order, as many as
  // there are.
  setTexts(texts) {
    this.cells.forEach((el, e) => {
      if (el.tagName === 'INPUT') el.value = texts[e] ?? '';
    });
  }

  // focused: the cell in focus, or -1.
  focused() {
    return this.cells.indexOf(document.activeElement);
  }

  cellOf(target) {
    const td = target.closest?.('td[role="gridcell"]');
    return td && this.element.contains(td) ? Number(td.dataset.e) : -1;
  }

  // roam: makes cell e the grid's one Tab stop.
  roam(e) {
    this.cells.forEach((el, i) => (el.tabIndex = i === e ? 0 : -1));
  }

  // focus: moves the focus to cell e, its text selected.
  focus(e) {
    const el = this.cells[e];
    if (!el) return;
    this.roam(e);
    el.focus();
    if (el.tagName === 'INPUT') el.select();
    el.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }

  // choose: marks cell e chosen (aria-selected), -1 for none.
  choose(e) {
    this.model.forEach((cell, i) => this.write(i, { ...cell, selected: i === e }));
  }

  // spreadFrom: a text typed (pasted) into cell at spread over the cells
  // by the spread hook; whether it was.
  spreadFrom(at, text, pasted) {
    const read = this.hooks.spread?.(at, text, pasted);
    if (!read) return false;
    for (const [e, t] of read.fill) if (this.cells[e]?.tagName === 'INPUT') this.cells[e].value = t;
    this.hooks.onEdit?.(performance.now());
    this.focus(Math.max(0, Math.min(read.focus ?? at, this.cells.length - 1)));
    return true;
  }

  // key: a key in cell e: Enter or Space chooses a read-only cell; in an
  // editable one Escape puts back the text the edit began with, F2 and
  // Enter begin an edit (onEnter, when given, takes Enter); the moves are
  // cellAfter's.
  key(ev) {
    const e = this.cellOf(ev.target);
    if (e < 0 || ev.altKey || ev.metaKey) return;
    const el = this.cells[e];
    const input = el.tagName === 'INPUT';
    if (ev.ctrlKey && ev.key !== 'Home' && ev.key !== 'End') return;
    if (input ? this.editKey(ev, e, el) : this.chooseKey(ev, e)) {
      ev.preventDefault();
      return;
    }
    this.move(ev, e, el);
  }

  // move: the focus moved from cell e (its element el) as cellAfter has
  // it: an edit ends, and the cell reached is in navigation mode.
  move(ev, e, el) {
    const input = el.tagName === 'INPUT';
    const caret = input && this.editing ? { start: el.selectionStart, end: el.selectionEnd, length: el.value.length } : null;
    const to = cellAfter(ev.key, { ctrl: ev.ctrlKey, shift: ev.shiftKey }, e, this.m, this.rows, caret);
    if (to === null) return;
    ev.preventDefault();
    if (input) this.before = el.value;
    this.editing = false;
    if (to !== e) this.focus(to);
    else if (input) el.select();
  }

  // chooseKey: Enter or Space on read-only cell e chooses it, Escape hides
  // the tip; whether the key was taken.
  chooseKey(ev, e) {
    if (ev.key === 'Escape') this.hideTip();
    if (ev.key !== 'Enter' && ev.key !== ' ') return false;
    this.hooks.onChoose?.(e);
    return true;
  }

  // editKey: the keys of editable cell e (its input el) that edit, not
  // move; whether the key was taken.
  editKey(ev, e, el) {
    const enter = ev.key === 'Enter' && !ev.shiftKey;
    if (enter && this.hooks.onEnter) {
      this.hooks.onEnter(e);
      return true;
    }
    if (ev.key === 'Escape') {
      this.hideTip();
      if (!this.editing) return false;
      el.value = this.before;
      this.editing = false;
      el.select();
      this.hooks.onEdit?.(ev.timeStamp);
      return true;
    }
    if (ev.key === 'F2' || (enter && !this.editing)) {
      this.editing = true;
      el.setSelectionRange(el.value.length, el.value.length);
      return true;
    }
    return false;
  }

  // showTip: the tip of cell e under the grid, below its column.
  showTip(e) {
    const tip = this.hooks.tip, el = this.cells[e];
    if (!tip || !el) return;
    const td = el.tagName === 'INPUT' ? el.parentElement : el;
    tip.textContent = this.model[e].tip ?? '';
    tip.hidden = tip.textContent === '';
    if (tip.hidden) return;
    const box = td.getBoundingClientRect(), under = this.element.getBoundingClientRect();
    const left = Math.max(4, Math.min(window.scrollX + box.left, window.scrollX + document.documentElement.clientWidth - tip.offsetWidth - 4));
    tip.style.left = `${left}px`;
    tip.style.top = `${window.scrollY + under.bottom + 4}px`;
  }

  hideTip() {
    if (this.hooks.tip) this.hooks.tip.hidden = true;
  }
}

// cellAfter: the cell a key moves the focus to from cell e of a grid of
// rows x m, row by row (mods: {ctrl, shift}), or null for a key the grid
// leaves alone. caret is the text's {start, end, length} while a cell is
// edited, null in navigation mode: then Left and Right leave the cell only
// at the text's edge (or with the whole text selected), and Home and End
// are the text's. The arrows, Home and End stop at the grid's edges (the
// cell itself); Enter goes on in reading order and Shift+Enter back,
// stopping at the ends; Ctrl+Home and Ctrl+End go to the first and last
// cells.
export function cellAfter(key, mods, e, m, rows, caret = null) {
  const table = mods.ctrl ? ctrlMoves : moves;
  if (!Object.hasOwn(table, key)) return null;
  const all = caret !== null && caret.start === 0 && caret.end === caret.length;
  const at = {
    k: Math.floor(e / m),
    j: e % m,
    m,
    rows,
    shift: mods.shift,
    nav: caret === null,
    atStart: caret === null || all || caret.end === 0,
    atEnd: caret === null || all || caret.start === caret.length,
  };
  const to = table[key](at);
  return to === null ? null : to[0] * m + to[1];
}

// The moves of the keys from cell {k, j} of a grid of rows x m: [row,
// column], or null where the key is the text's (moves) and with Ctrl
// (ctrlMoves).
const moves = {
  ArrowUp: ({ k, j }) => [Math.max(0, k - 1), j],
  ArrowDown: ({ k, j, rows }) => [Math.min(rows - 1, k + 1), j],
  ArrowLeft: ({ k, j, atStart }) => (atStart ? [k, Math.max(0, j - 1)] : null),
  ArrowRight: ({ k, j, m, atEnd }) => (atEnd ? [k, Math.min(m - 1, j + 1)] : null),
  Home: ({ k, nav }) => (nav ? [k, 0] : null),
  End: ({ k, m, nav }) => (nav ? [k, m - 1] : null),
  Enter: ({ k, j, m, rows, shift }) => {
    const e = Math.max(0, Math.min(rows * m - 1, k * m + j + (shift ? -1 : 1)));
    return [Math.floor(e / m), e % m];
  },
};
const ctrlMoves = {
  Home: () => [0, 0],
  End: ({ m, rows }) => [rows - 1, m - 1],
};

// headOf: a grid's <thead>: the corner's text, then a header per column,
// its number and its letter (hidden from a screen reader, which hears the
// column's name).
function headOf(corner, heads) {
  const head = document.createElement('thead');
  const top = head.insertRow();
  const th0 = document.createElement('th');
  th0.scope = 'col';
  th0.textContent = corner;
  top.append(th0);
  for (const h of heads) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.innerHTML = `<span class="state-number">${escaped(String(h.number))}</span>` + (h.letter === undefined ? '' : `<span class="state-letter" aria-hidden="true">${escaped(h.letter)}</span>`);
    if (h.name) th.setAttribute('aria-label', h.name);
    top.append(th);
  }
  return head;
}

// escaped: the page's escaper (escape.js), for the modules that take it from here.
export { escaped } from './escape.js';
