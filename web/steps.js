// steps: the page's step-by-step mode, which builds the table column by column as the construction does, each column checked by the core before the restart state moves on.
//
// The automaton is built from state 0 up. Column 0 sends the pattern's
// first letter to 1 and every other letter to 0. Column j > 0 is the column
// of its restart state X (the state the automaton reaches on pat[1..j)),
// but for pat[j], which continues the match to j + 1; then X moves on to
// the state X's column gives pat[j]. The mode shows state j with X and X's
// column, asks for j's column and checks it as the page's hint ladder
// checks a table, the column put in the automaton's table built so far.
// Every fact (X, the right column, each cell's rule and reason) is the
// core's (core.construction, core.check); this module only words them.
// The first functions are pure (no DOM), for the unit tests; Steps owns
// the mode's state and its part of the page.
import * as core from './core.js';
import { Grid } from './grid.js';
import { entryLines, glyph, latin1, levelLines, topLevel } from './values.js';

// The rules of a column as core.construction numbers them.
export const rules = { continues: 0, stays: 1, restart: 2 };

// stepOf: state j's step in building the automaton of pat (bytes) over
// letters (its distinct bytes, ascending), from con (core.construction):
// {state, restart (X, null at state 0), restartColumn (X's column, a
// value per letter, null at state 0), rules (each letter's rule), column
// (the right column, a value per letter), next (X of state j + 1, null at
// the last state)}.
export function stepOf(con, pat, letters, j) {
  const m = pat.length;
  const at = (k, state) => con.automaton[k * m + state];
  const X = j > 0 ? con.restart[j] : null;
  return {
    state: j,
    restart: X,
    restartColumn: X === null ? null : Array.from(letters, (_, k) => at(k, X)),
    rules: Array.from(letters, (_, k) => con.rule[k * m + j]),
    column: Array.from(letters, (_, k) => at(k, j)),
    next: j + 1 < m ? con.restart[j + 1] : null,
  };
}

// ruleSaid: the rule that a letter's entry (named as the verdict names
// it, core.shown) follows at a step, in words: the match continues, state
// 0 stays, or as at restart state X. It says no value.
export function ruleSaid(rule, letter, X) {
  if (rule === rules.continues) return `${letter} continues the match`;
  if (rule === rules.stays) return 'state 0 stays on a mismatch';
  return `as at restart state ${X}`;
}

// movedOn: what the restart state does once state j's column is right, in
// words: X(j + 1) from X(j) and pat[j] (named as core.shown names it); ''
// after the last state.
export function movedOn(step, letter) {
  if (step.next === null) return '';
  if (step.state === 0) return `The restart state of state 1 is 0: a mismatch after one letter starts again.`;
  return `The restart state moves on: from ${step.restart}, ${letter} goes to ${step.next}, state ${step.state + 1}'s restart state.`;
}

// checkColumn: state j's column (values, one per letter) checked by the
// core as a table: the automaton's columns with j's replaced. Returns
// {check (core.check's), cells (the table checked), wrong (the letters'
// rows that differ), lines (what each differing cell says at hint level
// `level`, by cell, as the page's ladder says it; named(e) names cell e)}.
export function checkColumn(pat, con, j, values, level, named) {
  const m = pat.length;
  const cells = Int32Array.from(con.automaton);
  values.forEach((v, k) => (cells[k * m + j] = v));
  const check = core.check(pat, cells);
  if (check.error) throw new Error(check.error);
  const wrong = Array.from(check.wrong, (e) => Math.floor(e / m));
  let lines = new Map();
  if (level >= topLevel) lines = entryLines(check);
  else if (level > 0) lines = levelLines(check, level, named, cells);
  return { check, cells, wrong, lines };
}

// columnSaid: the summary of a column's check (checkColumn) of n entries:
// right, or how many differ.
export function columnSaid(checked, n) {
  const d = checked.wrong.length;
  if (d === 0) return 'The column is right.';
  return `${d} of the column's ${n} ${n === 1 ? 'entry' : 'entries'} ${d === 1 ? 'differs' : 'differ'}.`;
}

// element: a new element of tag with its text and attributes.
function element(tag, text = '', attributes = {}) {
  const e = document.createElement(tag);
  if (text) e.textContent = text;
  for (const [name, value] of Object.entries(attributes)) e.setAttribute(name, value);
  return e;
}

// Steps: the mode, switched on and off by toggle (a button, aria-pressed),
// shown in box. hooks.table() gives the page's table ({pat, letters, m,
// pasted}, or null), hooks.cap() the hint level's cap; hooks.put(j,
// column) writes a right column (a value per letter) into the page's DFA
// table, which the page then checks as it grows, and hooks.focusCell(j)
// moves the focus to the DFA grid's column j once the table is built. The
// mode starts at state 0 whenever
// the pattern changes.
export class Steps {
  constructor(toggle, box, hooks) {
    this.toggle = toggle;
    this.box = box;
    this.hooks = hooks;
    this.on = false;
    this.key = null; // the pattern (as text) of the steps shown
    this.con = null; // its core.construction
    this.j = 0; // the state asked for
    this.level = null; // the hint level of the column's check, null before a check
    this.done = false;
    toggle.addEventListener('click', () => this.switchTo(!this.on));
    const follow = () => {
      if (this.on) this.render();
    };
    document.getElementById('pattern').addEventListener('input', follow);
    window.addEventListener('hashchange', follow);
  }

  // switchTo: the mode on or off.
  switchTo(on) {
    this.on = on;
    this.toggle.setAttribute('aria-pressed', String(on));
    this.box.hidden = !on;
    if (on) this.render();
  }

  // table: the page's table when the mode can build it, and the steps
  // started again from state 0 when its pattern is not the one shown.
  table() {
    const t = this.hooks.table();
    if (!t || t.pasted) return null;
    const key = latin1(t.pat);
    if (key !== this.key) {
      this.key = key;
      this.con = core.construction(t.pat);
      if (this.con.error) throw new Error(this.con.error);
      this.j = 0;
      this.level = null;
      this.done = false;
    }
    return t;
  }

  // render: the step shown, from its state.
  render() {
    const t = this.table();
    this.box.replaceChildren();
    if (!t) {
      this.key = null;
      this.box.append(element('p', 'Type a pattern first: the steps build its grid, column by column.'));
      return;
    }
    if (this.done) {
      this.box.append(element('p', `The table is built: every column is the KMP automaton's, and the grid holds it.`, { id: 'steps-says', role: 'status' }));
      return;
    }
    const step = stepOf(this.con, t.pat, t.letters, this.j);
    const read = latin1(t.pat.subarray(0, this.j));
    this.box.append(element('p', `State ${this.j} of 0 to ${t.m - 1}: the text read so far is "${read}".`, { id: 'steps-where' }));
    const restart =
      step.restart === null
        ? 'State 0 has no restart state: a mismatch there stays at state 0.'
        : `Its restart state X is ${step.restart}: a mismatch at state ${this.j} goes where it goes at state ${step.restart}, whose column is shown.`;
    this.box.append(element('p', restart, { id: 'steps-restart', 'data-restart': step.restart === null ? '' : String(step.restart) }));
    const scroll = element('div', '', { class: 'steps-scroll' });
    scroll.append(this.columnTable(t, step));
    this.box.append(scroll);
    const buttons = element('p', '', { class: 'field' });
    const checkButton = element('button', 'Check the column', { id: 'steps-check', type: 'button' });
    const hint = element('button', 'Hint', { id: 'steps-hint', type: 'button', 'aria-describedby': 'steps-says' });
    const next = element('button', this.j + 1 < t.m ? `On to state ${this.j + 1}` : 'Finish the table', { id: 'steps-next', type: 'button' });
    checkButton.addEventListener('click', () => this.check(Math.min(1, this.hooks.cap())));
    hint.addEventListener('click', () => this.check(Math.min((this.level ?? 0) + 1, this.hooks.cap())));
    next.addEventListener('click', () => this.moveOn(t, step));
    buttons.append(checkButton, hint, next);
    this.box.append(buttons);
    this.box.append(element('p', '', { id: 'steps-says', role: 'status' }));
    this.box.append(element('p', '', { id: 'steps-moves' }));
    this.showCheck(t, step);
  }

  // columnTable: the step's grid: a row per letter with X's column, a
  // cell for state j's entry and the rule it follows, and the check's word.
  columnTable(t, step) {
    const table = element('table', '', { id: 'steps-table' });
    const withX = step.restart !== null;
    const heads = [...(withX ? [{ number: `State ${step.restart} (X)` }] : []), { number: `State ${this.j}` }, { number: 'Rule' }, { number: 'Checked' }];
    this.at = withX ? 1 : 0; // the column of state j's entry
    const cells = [];
    t.letters.forEach((letter, k) => {
      if (withX) cells.push({ text: String(step.restartColumn[k]) });
      cells.push({ editable: true, numeric: true, text: '', name: `${core.shown(letter)} at state ${this.j}`, data: { row: String(k) } });
      cells.push({ text: ruleSaid(step.rules[k], core.shown(letter), step.restart) });
      cells.push({ text: '', className: 'steps-checked' });
    });
    this.grid = new Grid(table, {
      onEdit: () => {
        this.level = null;
        this.showCheck(t, step);
      },
      onEnter: () => this.check(Math.min(1, this.hooks.cap())),
    });
    this.grid.draw({
      label: `State ${this.j}'s column${withX ? `, beside restart state ${step.restart}'s` : ''}`,
      corner: 'Letter',
      heads,
      rows: Array.from(t.letters, glyph),
      cells,
      at: this.at,
    });
    return table;
  }

  // inputs: the step's inputs, a letter's each.
  inputs() {
    return this.grid ? this.grid.cells.filter((el) => el.tagName === 'INPUT') : [];
  }

  // mark: the check's word of each letter's row (words, '' for none) and
  // which entries are marked wrong.
  mark(words, wrong = []) {
    const width = this.grid.m;
    const cells = this.grid.model.map(() => ({}));
    words.forEach((word, k) => {
      cells[k * width + width - 1] = { text: word, className: 'steps-checked' };
      cells[k * width + this.at] = { invalid: wrong.includes(k), className: '', name: this.grid.cells[k * width + this.at].getAttribute('aria-label') };
    });
    this.grid.update(cells.map((c, e) => ({ ...this.grid.model[e], ...c })));
  }

  // check: the column checked at hint level `level`.
  check(level) {
    const t = this.table();
    if (!t) return;
    this.level = level;
    this.showCheck(t, stepOf(this.con, t.pat, t.letters, this.j));
  }

  // showCheck: the check of the column typed, at the step's level: none
  // before a check; at 0 right or not, at 1 each cell, at 2 why each
  // that differs does, at 3 its right value. A column is checked only
  // when every cell holds a value.
  showCheck(t, step) {
    const says = this.box.querySelector('#steps-says');
    const inputs = this.inputs();
    const n = t.letters.length;
    this.mark(Array(n).fill(''));
    this.box.querySelector('#steps-next').disabled = true;
    this.box.querySelector('#steps-hint').disabled = true;
    this.box.querySelector('#steps-moves').textContent = '';
    if (this.level === null) {
      says.textContent = '';
      return;
    }
    const read = core.cellValues(inputs.map((input) => input.value));
    const blank = read.kinds.findIndex((kind) => kind !== 0);
    if (blank >= 0) {
      const name = core.shown(t.letters[blank]);
      says.textContent = `${name} at state ${this.j} ${read.kinds[blank] === 1 ? 'is empty' : 'is not a number'}: the column is checked once every cell holds a value.`;
      return;
    }
    const named = (e) => `${core.shown(t.letters[Math.floor(e / t.m)])} at state ${e % t.m}`;
    const checked = checkColumn(t.pat, this.con, this.j, Array.from(read.values), this.level, named);
    says.textContent = columnSaid(checked, t.letters.length);
    const right = checked.wrong.length === 0;
    if (right) {
      this.mark(Array(n).fill('right'));
      this.box.querySelector('#steps-next').disabled = false;
      this.box.querySelector('#steps-moves').textContent = movedOn(step, core.shown(t.pat[this.j]));
      return;
    }
    this.box.querySelector('#steps-hint').disabled = this.level >= this.hooks.cap();
    if (this.level === 0) return;
    const words = Array.from(t.letters, (_, k) => {
      const e = k * t.m + this.j;
      return checked.wrong.includes(k) ? (this.level >= 2 ? checked.lines.get(e) : 'differs') : 'right';
    });
    this.mark(words, checked.wrong);
  }

  // moveOn: a right column typed into the page's grid, and the next
  // state asked for (or the table done).
  moveOn(t, step) {
    this.hooks.put(this.j, step.column);
    this.done = this.j + 1 >= t.m;
    if (!this.done) ++this.j;
    this.level = null;
    this.render();
    if (this.done) this.hooks.focusCell(t.m - 1);
    else this.grid.focus(this.at);
  }
}
