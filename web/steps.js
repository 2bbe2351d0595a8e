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
import { cellWords } from './ladder.js';
import { readCells } from './store.js';
import { glyph, latin1 } from './values.js';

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
// `level`, by cell, as the page's ladder says it, ladder.js; named(e)
// names cell e)}.
export function checkColumn(pat, con, j, values, level, named) {
  const m = pat.length;
  const cells = Int32Array.from(con.automaton);
  values.forEach((v, k) => (cells[k * m + j] = v));
  const check = core.check(pat, cells);
  if (check.error) throw new Error(check.error);
  const wrong = Array.from(check.wrong, (e) => Math.floor(e / m));
  const lines = new Map();
  if (level > 0) Array.from(check.wrong).forEach((e, n) => lines.set(e, cellWords(check, n, level, { name: named(e), value: cells[e] })));
  return { check, cells, wrong, lines };
}

// restartSaid: what the mode says of a restart state X typed for state j
// (X the value typed, right the construction's) at a level: nothing at 0,
// right or not from 1, and from 2 what X is, in words with no number.
export function restartSaid(typed, right, level) {
  if (level <= 0) return '';
  if (typed === right) return 'X is right';
  if (level === 1) return 'X differs';
  return 'X differs: it is the state the automaton reaches on the text read so far less its first letter';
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
// pasted}, or null), hooks.store the page's store (store.js: its level
// and cap are the mode's, beside the mode's own Hint); hooks.put(j,
// column) writes a right column (a value per letter) into the page's DFA
// table, which the page then checks as it grows, hooks.putValue(j, text)
// a failure form's right value at index j into the form's grid, and
// hooks.focusCell(j)
// moves the focus to the DFA grid's column j once the table is built. The
// mode starts at state 0 whenever
// the pattern changes.
export class Steps {
  constructor(toggle, box, hooks) {
    this.toggle = toggle;
    this.box = box;
    this.hooks = hooks;
    this.key = null; // the pattern (as text) of the steps shown
    this.con = null; // its core.construction
    this.j = 0; // the state asked for
    this.level = null; // the hint level of the column's check, null before a check
    this.raised = 0; // the level the mode's Hint raised it to
    this.done = false;
    toggle.addEventListener('click', () => this.switchTo(!this.on));
  }

  // on: whether the mode is on: the store's (its state's steps).
  get on() {
    return this.hooks.store.state.steps;
  }

  // follow: the page's table changed (its pattern, say): the mode shown
  // again, from state 0 for a new pattern.
  follow() {
    if (!this.on) return;
    const key = `${this.failureForm() ?? 'dfa'}:${latin1(this.hooks.table()?.pat ?? new Uint8Array(0))}`;
    if (key !== this.key || this.shownLevel() !== this.drawnLevel) this.render();
  }

  // failureForm: the page's form when it is a failure function's (the
  // mode then builds its values one index at a time), or null.
  failureForm() {
    const form = this.hooks.store.state.form;
    return form === 'dfa' || form === 'dfa-match' ? null : form;
  }

  // shownLevel: the level the mode shows and checks at: the page's (the
  // store's), or the one its Hint raised, within the cap.
  shownLevel() {
    const s = this.hooks.store.state;
    return Math.min(s.cap, Math.max(s.level, this.raised));
  }

  // switchTo: the mode on or off.
  switchTo(on) {
    this.hooks.store.set({ steps: on });
    this.toggle.setAttribute('aria-pressed', String(on));
    this.box.hidden = !on;
    if (on) this.render();
  }

  // table: the page's table when the mode can build it, and the steps
  // started again from state 0 when its pattern is not the one shown.
  table() {
    const t = this.hooks.table();
    if (!t || t.pasted) return null;
    const form = this.failureForm();
    const key = `${form ?? 'dfa'}:${latin1(t.pat)}`;
    if (key !== this.key) {
      this.key = key;
      this.con = core.construction(t.pat);
      if (this.con.error) throw new Error(this.con.error);
      this.formKey = form ? core.formKey(t.pat, form) : null;
      if (this.formKey?.error) throw new Error(this.formKey.error);
      this.j = 0;
      this.level = null;
      this.raised = 0;
      this.done = false;
    }
    return t;
  }

  // render: the step shown, from its state, at the mode's level: X and
  // its column from level 3, each letter's rule from 2; below 3 the
  // student gives X too.
  render() {
    const t = this.table();
    this.box.replaceChildren();
    if (!t) {
      this.key = null;
      this.box.append(element('p', 'Type a pattern first: the steps build its grid, column by column.'));
      return;
    }
    if (this.done) {
      const built = this.formKey ? `The ${this.formKey.title} is built: every value is right, and the grid holds it.` : `The table is built: every column is the KMP automaton's, and the grid holds it.`;
      this.box.append(element('p', built, { id: 'steps-says', role: 'status' }));
      return;
    }
    if (this.formKey) return this.renderForm(t);
    const step = stepOf(this.con, t.pat, t.letters, this.j);
    const level = this.shownLevel();
    this.drawnLevel = level;
    const read = latin1(t.pat.subarray(0, this.j));
    this.box.append(element('p', `State ${this.j} of 0 to ${t.m - 1}: the text read so far is "${read}".`, { id: 'steps-where' }));
    this.box.append(this.restartPart(step, level));
    const scroll = element('div', '', { class: 'steps-scroll' });
    scroll.append(this.columnTable(t, step, level));
    this.box.append(scroll);
    const buttons = element('p', '', { class: 'field' });
    const checkButton = element('button', 'Check the column', { id: 'steps-check', type: 'button' });
    const hint = element('button', 'Hint', { id: 'steps-hint', type: 'button', 'aria-describedby': 'steps-says' });
    const next = element('button', this.j + 1 < t.m ? `On to state ${this.j + 1}` : 'Finish the table', { id: 'steps-next', type: 'button' });
    checkButton.addEventListener('click', () => this.check());
    hint.addEventListener('click', () => this.hint());
    next.addEventListener('click', () => this.moveOn(t, step));
    buttons.append(checkButton, hint, next);
    this.box.append(buttons);
    this.box.append(element('p', '', { id: 'steps-says', role: 'status' }));
    this.box.append(element('p', '', { id: 'steps-moves' }));
    this.showCheck(t, step);
  }

  // renderForm: a failure form's step: its value at index j, one cell,
  // checked by the core against the form's key at the mode's level (that
  // it differs at 1, the core's hint without the value at 2 and 3, its
  // reason with the right value at 4), and once right put in the form's
  // grid.
  renderForm(t) {
    const key = this.formKey, form = this.failureForm();
    const name = `${form}[${this.j + key.firstIndex}]`;
    this.drawnLevel = this.shownLevel();
    this.box.append(element('p', `${name}, index ${this.j + key.firstIndex} of the ${key.title} (${key.firstIndex} to ${t.m - 1 + key.firstIndex}), under the pattern's letters "${latin1(t.pat.subarray(0, this.j + 1))}".`, { id: 'steps-where' }));
    const table = element('table', '', { id: 'steps-table' });
    this.at = 0;
    const edited = () => {
      this.typed = [this.inputs()[0].value];
      this.level = null;
      this.showFormCheck();
    };
    this.grid = new Grid(table, { onEdit: edited, onEnter: () => this.check() });
    this.grid.draw({ label: `${name}, the value to give`, corner: 'index', heads: [{ number: this.j + key.firstIndex }, { number: 'Checked' }], rows: [form], cells: [{ editable: true, text: this.typed?.[0] ?? '', name }, { text: '', className: 'steps-checked' }] });
    const scroll = element('div', '', { class: 'steps-scroll' });
    scroll.append(table);
    this.box.append(scroll);
    const buttons = element('p', '', { class: 'field' });
    const checkButton = element('button', 'Check the value', { id: 'steps-check', type: 'button' });
    const hint = element('button', 'Hint', { id: 'steps-hint', type: 'button', 'aria-describedby': 'steps-says' });
    const next = element('button', this.j + 1 < t.m ? `On to ${form}[${this.j + 1 + key.firstIndex}]` : `Finish the ${key.title}`, { id: 'steps-next', type: 'button' });
    checkButton.addEventListener('click', () => this.check());
    hint.addEventListener('click', () => this.hint());
    next.addEventListener('click', () => this.moveOnForm(t));
    buttons.append(checkButton, hint, next);
    this.box.append(buttons, element('p', '', { id: 'steps-says', role: 'status' }));
    this.level = null;
    this.showFormCheck();
  }

  // showFormCheck: the failure form's value typed, checked at the step's
  // level: the key's values with index j's replaced, held by the core.
  showFormCheck() {
    const says = this.box.querySelector('#steps-says');
    const cap = this.hooks.store.state.cap;
    this.box.querySelector('#steps-next').disabled = true;
    this.box.querySelector('#steps-hint').disabled = this.shownLevel() >= cap;
    this.mark(['']);
    const read = readCells([this.inputs()[0].value]);
    if (this.level === null) return (says.textContent = '');
    if (read.troubles.length) return (says.textContent = `The value ${read.cells[0].kind === 'empty' ? 'is empty' : 'is not a number'}: it is checked once it holds one.`);
    const t = this.hooks.table(), form = this.failureForm();
    const values = Int32Array.from(this.formKey.values);
    values[this.j] = read.values[0];
    const check = core.checkForm(t.pat, form, values);
    if (check.error) throw new Error(check.error);
    const n = Array.from(check.wrong).indexOf(this.j);
    says.textContent = n < 0 ? 'The value is right.' : 'The value differs.';
    this.box.querySelector('#steps-next').disabled = n >= 0;
    if (n < 0) return this.mark(['right']);
    if (this.level === 0) return;
    const utf8 = new TextDecoder();
    const piece = (bytes, ends) => utf8.decode(bytes.subarray(n ? ends[n - 1] : 0, ends[n]));
    const name = `${form}[${this.j + this.formKey.firstIndex}]`;
    const words = this.level === 1 ? `${name} differs` : this.level < 4 ? piece(check.hints, check.hintEnds) : piece(check.reasons, check.reasonEnds);
    this.mark([words], [0]);
  }

  // moveOnForm: a right value written into the form's grid through the
  // page (hooks.putValue), and the next index asked for (or the form done,
  // and the focus in the page's grid).
  moveOnForm(t) {
    this.hooks.putValue(this.j, this.inputs()[0].value.trim());
    this.done = this.j + 1 >= t.m;
    if (!this.done) ++this.j;
    this.level = null;
    this.typed = null;
    this.render();
    if (this.done) this.hooks.focusCell(t.m - 1);
    else this.grid.focus(0);
  }

  // restartPart: what the step says of its restart state X: none at state
  // 0; from level 3 X itself; below, a field for the student's X.
  restartPart(step, level) {
    if (step.restart === null) return element('p', 'State 0 has no restart state: a mismatch there stays at state 0.', { id: 'steps-restart', 'data-restart': '' });
    if (level >= 3) {
      const said = `Its restart state X is ${step.restart}: a mismatch at state ${this.j} goes where it goes at state ${step.restart}, whose column is shown.`;
      return element('p', said, { id: 'steps-restart', 'data-restart': String(step.restart) });
    }
    const p = element('p', '', { id: 'steps-restart', class: 'field' });
    const label = element('label', `Restart state X of state ${this.j}`, { for: 'steps-x' });
    const input = element('input', '', { id: 'steps-x', inputmode: 'numeric', autocomplete: 'off', spellcheck: 'false', size: '4', 'aria-describedby': 'steps-x-says' });
    input.value = this.typedX ?? '';
    input.addEventListener('input', () => {
      this.typedX = input.value;
      this.level = null;
      this.showCheck(this.hooks.table(), step);
    });
    p.append(label, ' ', input, ' ', element('span', '', { id: 'steps-x-says' }));
    p.append(element('span', ' X is the state a mismatch at this state starts again from: the state after the text read so far less its first letter.', { class: 'hint' }));
    return p;
  }

  // columnTable: the step's grid: a row per letter with, from level 3, X's
  // column; a cell for state j's entry; from level 2 the rule it follows;
  // and the check's word.
  columnTable(t, step, level) {
    const table = element('table', '', { id: 'steps-table' });
    const withX = step.restart !== null && level >= 3;
    const withRule = level >= 2;
    const heads = [
      ...(withX ? [{ number: `State ${step.restart} (X)` }] : []),
      { number: `State ${this.j}` },
      ...(withRule ? [{ number: 'Rule' }] : []),
      { number: 'Checked' },
    ];
    this.at = withX ? 1 : 0; // the column of state j's entry
    const cells = [];
    t.letters.forEach((letter, k) => {
      if (withX) cells.push({ text: String(step.restartColumn[k]) });
      cells.push({ editable: true, numeric: true, text: this.typed?.[k] ?? '', name: core.entryName(letter, this.j), data: { row: String(k) } });
      if (withRule) cells.push({ text: ruleSaid(step.rules[k], core.shown(letter), level >= 3 ? step.restart : 'X') });
      cells.push({ text: '', className: 'steps-checked' });
    });
    this.grid = new Grid(table, {
      onEdit: () => {
        this.typed = this.inputs().map((input) => input.value);
        this.level = null;
        this.showCheck(t, step);
      },
      onEnter: () => this.check(),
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

  // check: the column (and X) checked at the mode's level.
  check() {
    const t = this.table();
    if (!t) return;
    this.level = this.shownLevel();
    if (this.formKey) this.showFormCheck();
    else this.showCheck(t, stepOf(this.con, t.pat, t.letters, this.j));
  }

  // hint: the mode's level up one, within the cap, and the step shown at
  // it (X, its column and the rules as the level gives them).
  hint() {
    const t = this.table();
    if (!t) return;
    const was = this.shownLevel();
    this.raised = Math.min(this.hooks.store.state.cap, was + 1);
    const checked = this.level !== null;
    this.render();
    if (checked) this.check();
    this.box.querySelector('#steps-hint')?.focus();
  }

  // showCheck: the check of the column typed, at the step's level: none
  // before a check; at 0 right or not, at 1 each cell, at 2 which rule
  // applies, at 3 the border and the restart state, at 4 its right value.
  // Below 3, X typed is checked too. A column is checked only when every
  // cell holds a value.
  showCheck(t, step) {
    const says = this.box.querySelector('#steps-says');
    const inputs = this.inputs();
    const n = t.letters.length;
    this.mark(Array(n).fill(''));
    this.box.querySelector('#steps-next').disabled = true;
    this.box.querySelector('#steps-hint').disabled = this.shownLevel() >= this.hooks.store.state.cap;
    this.box.querySelector('#steps-moves').textContent = '';
    const xSays = this.box.querySelector('#steps-x-says');
    if (xSays) xSays.textContent = '';
    if (this.level === null) {
      says.textContent = '';
      return;
    }
    const read = readCells(inputs.map((input) => input.value));
    if (read.troubles.length) {
      const k = read.troubles[0];
      const name = core.entryName(t.letters[k], this.j);
      says.textContent = `${name} ${read.cells[k].kind === 'empty' ? 'is empty' : 'is not a number'}: the column is checked once every cell holds a value.`;
      return;
    }
    const x = xSays ? core.cellValue(this.box.querySelector('#steps-x').value) : null;
    if (x && x.value === undefined) {
      says.textContent = 'Give X too: the column is checked with its restart state.';
      return;
    }
    this.showChecked(t, step, read.values, x);
  }

  // showChecked: the check of a whole column (values) and of X typed (x,
  // a cellValue, or null when X is shown) at the step's level.
  showChecked(t, step, values, x) {
    const says = this.box.querySelector('#steps-says');
    const n = t.letters.length;
    const named = (e) => core.entryName(t.letters[Math.floor(e / t.m)], e % t.m);
    const checked = checkColumn(t.pat, this.con, this.j, Array.from(values), this.level, named);
    const xRight = !x || x.value === step.restart;
    const xWord = x && this.level === 0 ? (xRight ? ' X is right.' : ' X differs.') : '';
    says.textContent = columnSaid(checked, n) + xWord;
    if (x) this.box.querySelector('#steps-x-says').textContent = restartSaid(x.value, step.restart, this.level);
    if (checked.wrong.length === 0 && xRight) {
      this.mark(Array(n).fill('right'));
      this.box.querySelector('#steps-next').disabled = false;
      if (this.level >= 3) this.box.querySelector('#steps-moves').textContent = movedOn(step, core.shown(t.pat[this.j]));
      return;
    }
    if (this.level === 0) return;
    const words = Array.from(t.letters, (_, k) => {
      const e = k * t.m + this.j;
      return checked.wrong.includes(k) ? checked.lines.get(e) : 'right';
    });
    this.mark(words, checked.wrong);
  }

  // moveOn: a right column written into the page's table through the
  // page (hooks.put), and the next state asked for (or the table done,
  // and the focus in the page's grid).
  moveOn(t, step) {
    this.hooks.put(this.j, step.column);
    this.done = this.j + 1 >= t.m;
    if (!this.done) ++this.j;
    this.level = null;
    this.typed = null;
    this.typedX = null;
    this.render();
    if (this.done) this.hooks.focusCell(t.m - 1);
    else this.grid.focus(this.at);
  }
}
