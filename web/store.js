// store: the page's one state (the pattern, the form, the values, the hint level and its cap, the mode), and the model of the DFA's table that update derives from it and the core's check, which every view draws.
//
// The views never keep a state of their own: what the user does goes into
// the store (set), and after each change the page derives the model once
// (tableModel) and hands it to the views. Every fact in the model is the
// core's (core.cellValues, core.check, core.edges); its words are the
// ladder's (ladder.js).
import * as core from './core.js';
import { cellWords, slipWords, summaryWords, tableWords, topLevel } from './ladder.js';
import { cellTrouble } from './values.js';

// Store: the state, and who is told of a change (changed(since), since
// the time of the event that made it). The state: pattern (as typed), form
// (a form's name, formNames), texts (the cells' texts of the grid shown,
// reading order), box (the paste box's text), level (the table's hint
// level), cap (the link's cap, h=), unlock (checks that open each hint,
// u=), checks (how many times the table was checked), spent (checks when
// the last hint was taken), checked (whether the table shown was checked
// since its last change), raised (cell to the level a hint on it raised),
// seed (the exercise's, or null), steps (whether the step mode is on).
export class Store {
  constructor(changed = () => {}) {
    this.changed = changed;
    this.state = {
      pattern: '',
      form: 'dfa',
      texts: [],
      box: '',
      level: 1,
      cap: topLevel,
      unlock: 0,
      checks: 0,
      spent: 0,
      checked: false,
      raised: new Map(),
      seed: null,
      steps: false,
    };
  }

  // set: the state changed by patch; a change to the values drops the
  // check and the cells' hints.
  set(patch, since = performance.now()) {
    if ('texts' in patch || 'box' in patch || 'pattern' in patch || 'form' in patch) {
      if (!('checked' in patch)) patch.checked = false;
      if (!('raised' in patch) && ('pattern' in patch || 'form' in patch)) patch.raised = new Map();
    }
    Object.assign(this.state, patch);
    this.changed(since);
  }

  // hintOpen: whether a hint may be taken now: below the cap, and u=
  // checks made since the last one.
  hintOpen(level = this.state.level) {
    const s = this.state;
    return level < s.cap && s.checks - s.spent >= s.unlock;
  }

  // cellLevel: the level cell e is told at: the table's, or the one a hint
  // on it raised, within the cap.
  cellLevel(e) {
    const s = this.state;
    return Math.min(s.cap, Math.max(s.level, s.raised.get(e) ?? 0));
  }
}

// readCells: the cells' texts read as values (core.cellValues), each
// cell's kind decoded here once for every view: {cells (each {kind
// ('value', 'empty' or 'refused'), quote (a refused one's, as the console
// quotes it)}), values (Int32Array), troubles (the cells that hold no
// value, in order)}.
export function readCells(texts) {
  const read = core.cellValues(texts);
  let quotes = 0;
  const cells = texts.map((_, e) => {
    const kind = ['value', 'empty', 'refused'][read.kinds[e]];
    return { kind, quote: kind === 'refused' ? read.quotes[quotes++] : '' };
  });
  const troubles = cells.flatMap((c, e) => (c.kind === 'value' ? [] : [e]));
  return { cells, values: read.values, troubles };
}

// troubleNote: the line that names the first cell of read (readCells)
// that holds no value, named by named(e), and counts the others; '' when
// every cell holds one, or when none does yet (a grid left untouched says
// nothing).
export function troubleNote(read, named) {
  const { cells, troubles } = read;
  if (!troubles.length || (troubles.length === cells.length && cells.every((c) => c.kind === 'empty'))) return '';
  const first = cells[troubles[0]];
  const line = cellTrouble(named(troubles[0]), first.kind === 'empty' ? { empty: true } : { quote: first.quote });
  return troubles.length > 1 ? `${line}; ${troubles.length - 1} more to fill in or mend` : line;
}

// tableModel: the model of the DFA's table of t ({pat, pattern, letters,
// m}) with the cells' texts, at the store's levels: {cells (each {kind
// ('value', 'empty' or 'refused'), quote (a refused one's), line (its
// words at its level, '' for none), level (its level), wrong (whether it
// is marked as differing)}, values (Int32Array, when every cell holds one),
// check (the core's, or null), edges (core.edges' against the automaton,
// at level 0 against the table itself; with a check only), level (the table's, the top for a table
// that is the automaton), words (the verdict's), summary (the live
// region's few words), note (the trouble of the cells, '' for none)}.
// named(e) names cell e as the verdict does; shown(k) names row k's letter.
export function tableModel(t, texts, store, named, shown) {
  const read = readCells(texts);
  const cells = read.cells.map((c) => ({ ...c, line: '', level: 0, wrong: false }));
  if (read.troubles.length) return partialModel(t, cells, read, store, named);
  const check = core.check(t.pat, read.values);
  if (check.error) throw new Error(check.error);
  const s = store.state;
  // A right table is told at once, but at level 0 only once checked.
  const level = check.status === 0 && (s.level > 0 || s.checked) ? topLevel : s.level;
  // The edges the picture draws, against the automaton (against the table
  // itself at level 0, which shows no wrong edge), and their strays.
  const edges = core.edges(t.pat, read.values, level === 0 ? read.values : check.automaton);
  const strays = new Set(edges.strays);
  Array.from(check.wrong).forEach((e, n) => {
    const told = store.cellLevel(e);
    const stray = strays.has(read.values[e]);
    cells[e] = { ...cells[e], level: told, wrong: told >= 1, line: cellWords(check, n, told, { name: named(e), value: read.values[e], stray, m: t.m }) };
  });
  const slip = level >= 1 ? slipWords(check, shown, named) : '';
  return {
    cells,
    values: read.values,
    check,
    edges,
    level,
    words: tableWords(check, t.pattern, level, { checked: s.checked, slip }),
    summary: summaryWords(check, level, s.checked),
    note: '',
  };
}

// partialModel: the model of a table whose cells are not all values: no
// verdict, the first trouble named and the others counted (nothing for a
// grid left untouched), the refused cells marked; a cell a hint raised is
// held alone against the automaton, at its own level.
function partialModel(t, cells, read, store, named) {
  const { values, troubles } = read;
  const note = troubleNote(read, named);
  for (const e of troubles) if (cells[e].kind === 'refused') cells[e] = { ...cells[e], wrong: true };
  const raised = [...store.state.raised.keys()].filter((e) => cells[e].kind === 'value');
  if (raised.length) {
    const A = core.automaton(t.pat);
    for (const e of raised) A[e] = values[e];
    const check = core.check(t.pat, A);
    for (const e of raised) {
      const n = Array.from(check.wrong).indexOf(e);
      const level = store.cellLevel(e);
      const line = n < 0 ? `${named(e)} is right` : cellWords(check, n, level, { name: named(e), value: values[e] });
      cells[e] = { ...cells[e], level, wrong: n >= 0, line };
    }
  }
  return { cells, values, check: null, level: store.state.level, words: '', summary: '', note };
}
