// forms: the page's form selector: the table typed in another textbook's form (the DFA with a state for the match, the failure function π, the next and nextval arrays), checked by the core at the hint level, with the DFA a failure form's links give and their KMP search.
//
// The form chosen is this module's alone: main.js asks name() and active(),
// and hands the table being filled in to build() and show(); the hint level
// is main.js's ladder, handed in. Every fact shown is the core's
// (core.formKey, core.checkForm, core.searchLinks, core.check): the page
// only words it. The DFA form itself is main.js's own grid and check.
import * as core from './core.js';
import { escaped } from './escape.js';
import { Grid } from './grid.js';
import { ruleWords, summaryWords, topLevel } from './ladder.js';
import { readCells, troubleNote } from './store.js';
import { glyph, latin1, wordOf } from './values.js';

// The forms, as --form names them; the first is the page's own grid.
export const formNames = ['dfa', 'dfa-match', 'pi', 'next', 'next1', 'nextval', 'nextval1'];

const utf8 = new TextDecoder();

// At most this many of a search's compares are listed.
const comparesShown = 400;

// Forms: the selector and the views of a form other than the DFA. els:
// select (the <select>), grid (a <table>), note (what the cell in focus
// says), verdict, summary (its short line, live), wait, pictureBox, linked (the line that names the DFA the
// links give), search (the failure links' search: a box, its summary and
// its table), text (the walk's text). picture draws the DFA, walk walks it
// beside the automaton; onChoose() is called when the student picks a
// form, onChange(since) when a cell changes.
export class Forms {
  constructor(els, { picture, walk, onChoose, onChange }) {
    this.els = els;
    this.picture = picture;
    this.walk = walk;
    this.form = 'dfa';
    this.table = null; // the table being filled in (main.js's), or null
    this.key = null; // its answer key in the form (core.formKey)
    this.grid = new Grid(els.grid, {
      onFocus: (e) => this.note(e),
      onEdit: (since) => onChange(since),
      spread: (at, text) => this.spread(at, text),
    });
    this.lines = new Map(); // what each marked cell says, by cell
    this.values = null; // the values last checked, or null
    this.gives = false; // whether they give a DFA
    els.select.addEventListener('change', () => {
      this.form = els.select.value;
      onChoose();
    });
    els.text.addEventListener('input', () => this.search());
  }

  // name: the form chosen ('dfa' unless another is).
  name() {
    return this.form;
  }

  // active: whether the form chosen is one of this module's, not the DFA.
  active() {
    return this.form !== 'dfa';
  }

  // failure: whether the form chosen is a failure function's.
  failure() {
    return this.active() && this.form !== 'dfa-match';
  }

  // choose: the form a link names (one of formNames), as if picked.
  choose(name) {
    this.form = formNames.includes(name) ? name : 'dfa';
    this.els.select.value = this.form;
  }

  // entries: how many values a pattern (bytes) has in form.
  static entries(pat, form) {
    const key = core.formKey(pat, form);
    return key.error ? null : key.values.length;
  }

  // build: lays out the grid of the form chosen for table (main.js's:
  // pat, pattern, letters, m): a row of m cells headed by their indices
  // for a failure form, a row per letter over states 0 to m for dfa-match.
  // A cell keeps its text while its row and column stay.
  build(table) {
    const keep = new Map(this.inputs.map((input) => [input.dataset.place, input.value]));
    this.table = table;
    this.key = core.formKey(table.pat, this.form);
    if (this.key.error) throw new Error(this.key.error);
    const { rows, columns, firstIndex } = this.key;
    const { pat, m } = table;
    const failure = this.failure();
    const cells = [];
    for (let k = 0; k < rows; ++k)
      for (let j = 0; j < columns; ++j) {
        const place = `${this.form},${failure ? '' : table.letters[k]},${j}`;
        cells.push({ editable: true, text: keep.get(place) ?? '', name: this.said(k * columns + j), data: { place } });
      }
    this.grid.draw({
      label: `The ${this.key.title} of the pattern`,
      corner: failure ? 'index' : 'state',
      heads: Array.from({ length: columns }, (_, j) => ({ number: j + (failure ? firstIndex : 0), letter: j < m ? glyph(pat[j]) : 'match' })),
      rows: Array.from({ length: rows }, (_, k) => (failure ? this.form : glyph(table.letters[k]))),
      cells,
    });
    this.els.grid.hidden = false;
  }

  get inputs() {
    return this.grid.cells;
  }

  // spread: values pasted into cell at, bare ones with blanks, commas or
  // semicolons between, fill the cells from it; one value is pasted as
  // typed.
  spread(at, text) {
    const words = text.split(/[\s,;]+/).filter((w) => w !== '');
    if (words.length < 2) return null;
    const fill = words.slice(0, this.inputs.length - at).map((w, n) => [at + n, w]);
    return { fill, focus: at + fill.length };
  }

  // clear: no grid of this module's, and nothing of it shown.
  clear() {
    this.table = null;
    this.key = null;
    this.values = null;
    this.grid.clear();
    this.els.grid.hidden = true;
    this.els.linked.textContent = '';
    this.els.search.box.hidden = true;
  }

  texts() {
    return this.grid.texts();
  }

  // setTexts: the cells' texts, in reading order, as many as there are.
  setTexts(texts) {
    this.grid.setTexts(texts);
  }

  // said: how a line names cell e: pi[4] (in the form's own indexing), or
  // b at state 3.
  said(e) {
    const { columns, firstIndex } = this.key;
    if (this.failure()) return `${this.form}[${e + firstIndex}]`;
    return core.entryName(this.table.letters[Math.floor(e / columns)], e % columns);
  }

  // show: the cells' texts (texts()) checked in the form at the store's
  // hint levels (store.js: the table's, each cell's, whether it was
  // checked):
  // the verdict, the marks, the DFA the values give drawn and walked, the
  // failure links' search. Returns the line that names the cells that hold
  // no value ('' when every one does).
  show(texts, store) {
    const level = store.state.level;
    this.checked = store.state.checked;
    const read = readCells(texts);
    this.values = null;
    this.lines = new Map();
    if (read.troubles.length) {
      this.mark(new Map(), read.troubles.filter((e) => read.cells[e].kind === 'refused'));
      this.showVerdict(null);
      this.walk.setTable(null);
      this.els.linked.textContent = '';
      this.els.search.box.hidden = true;
      return troubleNote(read, (e) => this.said(e));
    }
    const check = core.checkForm(this.table.pat, this.form, read.values);
    if (check.error) throw new Error(check.error);
    this.values = read.values;
    // Right values are told at once, but at level 0 only once checked.
    const shownLevel = check.status === 0 && (level > 0 || this.checked) ? topLevel : level;
    this.level = shownLevel;
    this.lines = this.cellLines(check, (e) => store.cellLevel(e));
    this.mark(this.lines, []);
    this.showVerdict(check, this.verdictAt(check, shownLevel));
    this.showDfa(check, shownLevel);
    this.search();
    return '';
  }

  // verdictAt: the verdict's words at a hint level: at the top the core's
  // line (and a DFA form's entries, one to a line), below it how many
  // entries differ, and at 2 the known mistake that explains them.
  verdictAt(check, level) {
    const title = this.key.title;
    const pattern = this.table.pattern;
    if (level === 0 && !this.checked) return 'Check says whether these values are right, and how many entries differ.\n';
    if (level === topLevel) {
      const lines = [`${pattern}: ${utf8.decode(check.line)}.`];
      if (!this.failure()) lines.push(...this.lines.values());
      return lines.join('\n') + '\n';
    }
    const entries = this.key.values.length;
    const lines = [`These values differ from the ${title} of ${pattern} in ${check.differing} of its ${entries} ${entries === 1 ? 'entry' : 'entries'}.`];
    const mistake = check.mistake ? utf8.decode(check.mistake) : '';
    if (level >= 2 && mistake) lines.push(`What explains them: ${mistake}.`);
    if (level === 1) lines.push('The cells that differ are marked; a hint more says why.');
    if (level === 2 || level === 3) lines.push('Each cell that differs says why; at level 4 come the right values.');
    return lines.join('\n') + '\n';
  }

  // cellLines: what each differing cell says at its hint level (levelOf(e)),
  // by cell: at 1 that it differs; for a failure form at 2 and 3 the
  // core's reason without the value (its hint); for a DFA form at 2 the
  // rule that applies and at 3 the core's reason (the border and the
  // restart state); at the top the core's whole sentence with the right
  // value.
  cellLines(check, levelOf) {
    const piece = (bytes, ends, n) => utf8.decode(bytes.subarray(n ? ends[n - 1] : 0, ends[n]));
    return new Map(
      Array.from(check.wrong, (e, n) => {
        const name = this.said(e), level = levelOf(e);
        if (level === 0) return [e, ''];
        if (level === 1) return [e, `${name} differs`];
        if (this.failure()) return [e, level < topLevel ? piece(check.hints, check.hintEnds, n) : piece(check.reasons, check.reasonEnds, n)];
        const why = piece(check.reasons, check.reasonEnds, n);
        const value = this.values[e];
        if (level === 2) return [e, `${name}: ${value} differs: ${ruleWords[check.rules[n]]}`];
        return [e, level === 3 ? `${name}: ${value} differs (${why})` : `${name} is ${value}, should be ${check.right[n]} (${why})`];
      }).filter(([, line]) => line !== '')
    );
  }

  // showDfa: the DFA the values give (a failure form's links', or
  // dfa-match's columns 0 to m-1) named row by row, drawn as the table
  // alone, and at the top level walked beside the automaton.
  showDfa(check, level) {
    const { pat, letters, m } = this.table;
    let cells;
    if (this.failure()) cells = check.linked;
    else cells = Int32Array.from({ length: letters.length * m }, (_, e) => this.values[Math.floor(e / m) * (m + 1) + (e % m)]);
    this.gives = cells.length > 0;
    if (this.failure() && level < topLevel) {
      // The DFA the links give is the answer's other form: it is told at
      // the top level only.
      this.els.linked.textContent = 'The DFA these failure links give is shown at hint level 4.';
      this.picture.clear();
      this.els.pictureBox.hidden = true;
      this.walk.setTable(null, 'The walk of the DFA these failure links give comes at hint level 4.');
      return;
    }
    if (!this.gives) {
      this.els.linked.textContent = 'These failure links give no DFA: each state’s link must go back, to an earlier state, or be −1.';
      this.picture.clear();
      this.els.pictureBox.hidden = true;
      this.walk.setTable(null, 'These failure links give no DFA to walk.');
      return;
    }
    const rows = Array.from(letters, (l, k) => `${glyph(l)}: ${Array.from(cells.subarray(k * m, (k + 1) * m)).join(' ')}`);
    const whose = this.failure() ? 'these failure links give' : 'states 0 to m − 1 of this table';
    this.els.linked.textContent = `The DFA ${whose}, row by row:\n${rows.join('\n')}`;
    this.els.pictureBox.hidden = false;
    this.picture.draw(pat, letters, cells, core.edges(pat, cells, cells));
    if (level === topLevel) this.walk.setTable({ pat, letters, cells, check: core.check(pat, cells) });
    else this.walk.setTable(null, 'The walk shows the automaton’s states beside this DFA’s: it comes at hint level 4.');
  }

  // search: the KMP search of the walk's text (or the pattern, when it is
  // empty) by the failure links of the values last checked: its compares,
  // one to a row.
  search() {
    const { box, summary, table } = this.els.search;
    box.hidden = !this.values || !this.failure() || !this.gives;
    if (box.hidden) return;
    const typed = this.els.text.value;
    const text = typed === '' ? { bytes: this.table.pat } : wordOf(typed, 'text');
    if (text.trouble) {
      summary.textContent = text.trouble;
      table.replaceChildren();
      return;
    }
    const s = core.searchLinks(this.table.pat, this.form, this.values, text.bytes);
    const found = s.found < 0 ? 'no match' : `the first match at letter ${s.found + 1}`;
    summary.textContent = `The KMP search of ${latin1(text.bytes)} by these failure links: ${s.compares} ${s.compares === 1 ? 'compare' : 'compares'}, ${found}.`;
    const rows = [];
    for (let n = 0; n < Math.min(s.compares, comparesShown); ++n) {
      const i = s.i[n], j = s.j[n];
      rows.push(
        `<tr><td>${n + 1}</td><td>${i} (${escaped(glyph(text.bytes[i]))})</td><td>${j} (${escaped(glyph(this.table.pat[j]))})</td><td>${s.equal[n] ? 'equal' : 'differ'}</td></tr>`
      );
    }
    if (s.compares > comparesShown) rows.push(`<tr><td colspan="4">and ${s.compares - comparesShown} more</td></tr>`);
    table.innerHTML =
      '<thead><tr><th scope="col">compare</th><th scope="col">text letter</th><th scope="col">pattern letter</th><th scope="col">the two</th></tr></thead><tbody>' +
      rows.join('') +
      '</tbody>';
  }

  // showVerdict: #verdict's words for a check (none without one), and the
  // short line a screen reader is told of it.
  showVerdict(check, said = '') {
    const told = check && (this.level > 0 || this.checked);
    const summary = told && check.status === 0 ? `These values are the right ${this.key.title}.` : summaryWords(check, this.level, this.checked);
    if (this.els.summary.textContent !== summary) this.els.summary.textContent = summary;
    const v = this.els.verdict;
    v.textContent = check ? said : '';
    if (check) v.dataset.status = String(check.status);
    else v.removeAttribute('data-status');
    this.els.wait.hidden = !!check;
    if (!check) {
      this.picture.clear();
      this.els.pictureBox.hidden = true;
    }
  }

  // mark: the differing cells (lines: cell to its words) marked wrong,
  // each described by its words, the refused ones (cells) marked refused.
  mark(lines, refused) {
    const out = new Set(refused);
    this.grid.update(
      this.inputs.map((_, e) => {
        const line = lines.get(e);
        return { className: line !== undefined ? 'wrong' : out.has(e) ? 'refused' : '', invalid: line !== undefined || out.has(e), describe: line ?? '' };
      })
    );
    const e = this.grid.focused();
    if (e >= 0) this.note(e);
  }

  // note: what the cell in focus says: why it differs, or nothing.
  note(e) {
    this.els.note.textContent = this.lines.get(e) ?? '';
  }
}
