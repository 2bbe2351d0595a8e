// main: the page's wiring: the store's state lays out the grid, every change derives the model once from it and the core's check, and the views (the grid, the verdict, the picture, the walk, the steps and the link) draw that model.
import * as core from './core.js';
import { TableGrid } from './table-grid.js';
import { Picture } from './picture.js';
import { Walk } from './walk.js';
import { Steps } from './steps.js';
import { Forms, formNames } from './forms.js';
import { Store, tableModel } from './store.js';
import { levelNames, topLevel } from './ladder.js';
import { cellTrouble, cellValue, gridCap, latin1, linkFragment, pastedTexts, wordOf, readFragment } from './values.js';

const $ = (id) => document.getElementById(id);

// The lines of #message, by what they are about, shown in this order.
const notes = { link: '', pattern: '', paste: '', cells: '', hint: '', failure: '' };
function showNotes() {
  const text = Object.values(notes)
    .filter((n) => n !== '')
    .join('\n');
  if ($('message').textContent !== text) $('message').textContent = text;
}

// The table being filled in, laid out from the store's pattern: pat
// (bytes), pattern (as typed), letters (bytes), m, and pasted: whether it
// is too large for the grid and is taken as pasted values.
let table = null;
let model = null; // the model of the DFA's table last derived (store.js), or null

// What the bench reads (bench/README.md#the-page): the last update's time
// from the keystroke that asked for it, the part of it that was the
// update's own work, the time to the frame that shows it, and when the
// first verdict showed.
// busy: an update is waiting to run, so what is shown is not yet the table's.
const timings = { lastUpdate: null, lastWork: null, lastFrame: null, firstVerdict: null, updates: 0, busy: false };
window.kmpPage = timings;

const store = new Store((since) => schedule(since));

const grid = new TableGrid($('grid'), {
  onChange: (since) => {
    notes.paste = '';
    store.set({ texts: grid.texts() }, since);
  },
  onPaste: (note) => {
    notes.paste = note;
  },
  onFocusCell: (e) => {
    chosen = e;
    note(e);
    showCellHint();
  },
  named: (letter, state) => core.entryName(letter, state),
});
// The cell last chosen in the DFA's grid, for a hint on it alone; -1 for none.
let chosen = -1;
const picture = new Picture($('picture'), (e) => grid.focus(e));
const walk = new Walk(
  {
    text: $('text'),
    back: $('back'),
    next: $('next'),
    play: $('play'),
    step: $('step'),
    letters: $('walk-letters'),
    table: $('walk-table'),
    outcome: $('outcome'),
  },
  picture
);

// The form the table is typed in (forms.js): the DFA is this file's grid
// and check, every other form is forms.js's.
const forms = new Forms(
  {
    select: $('form'),
    grid: $('form-grid'),
    note: $('note'),
    verdict: $('verdict'),
    summary: $('summary'),
    wait: $('verdict-wait'),
    pictureBox: $('picture-box'),
    linked: $('form-linked'),
    search: { box: $('link-search'), summary: $('link-summary'), table: $('link-compares') },
    text: $('text'),
  },
  {
    picture,
    walk,
    onChoose: () => {
      store.set({ form: forms.name() });
      guarded(layOut);
    },
    onChange: (since) => store.set({ texts: forms.texts() }, since),
  }
);

// Updates are debounced: a burst of changes in one task (a paste, a
// restored link) costs one check, run as soon as the task ends: a timer
// would wait for the next frame after a keystroke (bench/README.md#the-page).
let pending = null;
let pendingSince = 0;
function schedule(since = performance.now()) {
  if (pending !== null) return;
  pendingSince = since;
  timings.busy = true;
  pending = true;
  queueMicrotask(() => {
    pending = null;
    timings.busy = false;
    const start = performance.now(), since = pendingSince;
    guarded(update);
    const end = performance.now();
    timings.lastUpdate = end - pendingSince;
    timings.lastWork = end - start;
    const n = ++timings.updates;
    // And to the frame that shows it: a task queued from the frame's
    // animation callback runs once that frame is drawn.
    requestAnimationFrame(() =>
      setTimeout(() => {
        if (timings.updates === n) timings.lastFrame = performance.now() - since;
      })
    );
  });
}

// guarded: runs f; an exception is named in #message instead of escaping.
function guarded(f) {
  try {
    notes.failure = '';
    f();
  } catch (e) {
    notes.failure = `Something went wrong in the page: ${e && e.message ? e.message : e}. Change the table to try again.`;
    model = null;
    $('verdict').textContent = '';
    $('verdict').removeAttribute('data-status');
    picture.clear();
    walk.setTable(null);
  }
  showNotes();
}

// The cells' texts by "letter,state" of every grid laid out since the page
// opened its link, so that a pattern edited and edited back gets its
// values again (the last grid's win).
let remembered = new Map();

// The states the page was in, for undo and redo: past ends with the one
// shown; future holds what was undone. A state is the store's pattern,
// form, texts and box, and the link's seed.
const changes = { past: [], future: [], most: 500 };

// snapshot: the state shown.
function snapshot() {
  const s = store.state;
  return { pattern: s.pattern, form: s.form, texts: s.texts.slice(), box: s.box, seed: s.seed };
}

// record: the state shown, added to the past when it is new (a change by
// the user, which drops what was undone).
function record() {
  const now = snapshot(), last = changes.past[changes.past.length - 1];
  const same = last && last.pattern === now.pattern && last.form === now.form && last.box === now.box && last.seed === now.seed && last.texts.join('\0') === now.texts.join('\0');
  if (same) return;
  changes.past.push(now);
  if (changes.past.length > changes.most) changes.past.shift();
  changes.future = [];
}

// undo and redo: the state before the one shown, or the one undone last.
function undo() {
  if (changes.past.length < 2) return;
  changes.future.push(changes.past.pop());
  apply(changes.past[changes.past.length - 1]);
}
function redo() {
  if (!changes.future.length) return;
  const next = changes.future.pop();
  changes.past.push(next);
  apply(next);
}

// apply: a state of the history shown again, its link's seed too.
function apply(state) {
  const future = changes.future;
  $('pattern').value = state.pattern;
  forms.choose(state.form);
  store.set({ pattern: state.pattern, form: state.form, seed: state.seed });
  guarded(layOut);
  if (forms.active()) forms.setTexts(state.texts);
  else grid.setTexts(state.texts);
  $('values').value = state.box;
  store.set({ texts: state.texts.slice(), box: state.box });
  guarded(update);
  changes.future = future;
}

// layOut: the store's pattern lays out the grid (or the paste box past
// the cap), keeping what the cells held for the same letter and state;
// the store's texts become the grid's.
function layOut() {
  const pattern = store.state.pattern;
  $('try-example').hidden = pattern !== '';
  for (const [key, text] of grid.kept()) remembered.set(key, text);
  const keep = remembered;
  table = null;
  chosen = -1;
  notes.pattern = '';
  notes.paste = '';
  const read = wordOf(pattern);
  if (pattern === '' || read.trouble) {
    notes.pattern = read.trouble ?? '';
    grid.clear();
    forms.clear();
    $('paste-box').hidden = true;
    store.state.texts = [];
    return;
  }
  const letters = core.letters(read.bytes);
  const m = read.bytes.length;
  const cells = letters.length * m;
  table = { pat: read.bytes, pattern, letters, m, pasted: cells > gridCap };
  $('letters').textContent = `${letters.length} ${letters.length === 1 ? 'letter' : 'letters'} × ${m} ${m === 1 ? 'state' : 'states'}: ${cells} values`;
  if (forms.active()) {
    table.pasted = false;
    grid.clear();
    $('paste-box').hidden = true;
    forms.build(table);
    $('letters').textContent = `${forms.texts().length} values`;
    store.state.texts = forms.texts();
    return;
  }
  forms.clear();
  if (table.pasted) {
    grid.clear();
    $('paste-box').hidden = false;
    notes.pattern = `This table has ${cells} values, past the grid's ${gridCap}: paste them into the box below.`;
    store.state.texts = [];
  } else {
    $('paste-box').hidden = true;
    grid.build(read.bytes, letters, keep);
    store.state.texts = grid.texts();
  }
}

// texts: the cells' texts in reading order: the store's, or past the cap
// the box's, read as kmp-dfa --check reads a table file.
function texts() {
  if (!table) return [];
  if (!table.pasted || forms.active()) return store.state.texts;
  const want = table.letters.length * table.m;
  const read = pastedTexts(table.pat, table.letters.length, table.m, store.state.box);
  const all = Array.from({ length: want }, () => '');
  for (const [e, text] of read.fill) all[e] = text;
  notes.paste = boxNote(read, want);
  return all;
}

// boxNote: what the box has to say of what was read from it (pastedTexts)
// for a table of want values: how many it holds, or how many were left
// over, and the trouble that stopped the reading.
function boxNote(read, want) {
  const lines = [];
  const held = read.fill.length;
  if (read.over > 0) lines.push(`${read.over} ${read.over === 1 ? 'value was' : 'values were'} left over past the table's ${want}.`);
  else if (held > 0 && held < want) lines.push(`The box holds ${held} of the table's ${want} values.`);
  if (read.trouble) lines.push(`The box was read as kmp-dfa --check reads a table, and stopped: ${read.trouble}.`);
  return lines.join('\n');
}

// nameOf: how cell e of the table is named.
function nameOf(e) {
  return table.pasted ? `value ${e + 1}` : grid.said(e);
}

// update: the model derived from the store and drawn: a whole table gets
// the core's check, shown as the verdict, the marks, the picture and the
// walk, at the hint level; the link follows the table.
function update() {
  record();
  model = null;
  $('letters').hidden = !table;
  const all = texts();
  setLink(all);
  showLevelControls();
  if (!table) showNoTable();
  else if (forms.active()) notes.cells = forms.show(all, store);
  else if (table.pasted && all[all.length - 1] === '') showBoxUnfilled();
  else {
    model = tableModel(table, all, store, nameOf, (k) => core.shown(table.letters[k]));
    showModel(model);
  }
  showCellHint();
  steps.follow();
}

// showNoTable: no pattern, so nothing to check or show.
function showNoTable() {
  notes.cells = '';
  showVerdict(null);
  grid.mark(new Map(), []);
  picture.clear();
  walk.setTable(null);
}

// showBoxUnfilled: a box not yet filled says how many values it holds.
function showBoxUnfilled() {
  notes.cells = '';
  showVerdict(null);
  walk.setTable(null);
}

// showModel: the model of the DFA's table drawn: the marks and each
// cell's words, the verdict, the words under the grid, the picture and
// the walk at the table's level.
function showModel(m) {
  const lines = new Map();
  const refused = [];
  m.cells.forEach((c, e) => {
    if (c.kind === 'refused') refused.push(e);
    else if (c.wrong) lines.set(e, c.line);
  });
  grid.mark(lines, refused);
  showCellWords(m);
  notes.cells = m.note + (m.check ? '' : shortfallNote(m));
  if (!m.check) {
    showVerdict(null);
    picture.clear();
    walk.setTable(null);
  } else {
    showVerdict(m.check, m.words, m.summary);
    showPicture(m);
    if (m.level === topLevel) walk.setTable({ pat: table.pat, letters: table.letters, cells: m.values, check: m.check });
    else walk.setTable(null, 'The walk shows the automaton’s states beside the table’s: it comes at hint level 4.');
    if (timings.firstVerdict === null) timings.firstVerdict = performance.now();
  }
  if (grid.focused() >= 0) note(grid.focused());
}

// showPicture: the table drawn at its level: at 0 (or before a check) as
// the table alone; from 1 with its red edges; at 4 with the automaton's
// green ones too.
function showPicture(m) {
  if (table.pasted) return picture.clear();
  picture.draw(table.pat, table.letters, m.values, m.level === topLevel ? m.edges : withoutInk(m.edges, 2), restartsAt(m.level));
}

// The most of the cells' words listed under the grid.
const wordsListed = 40;

// showCellWords: each marked cell's words, listed under the grid: the
// words the ladder gives it at its level.
function showCellWords(m) {
  const list = $('cell-words');
  const said = m.cells.map((c) => (c.wrong && c.line ? c.line : '')).filter((line) => line !== '');
  const key = said.slice(0, wordsListed).join('\n') + '\n' + said.length;
  if (list.dataset.said === key) return;
  list.dataset.said = key;
  const items = said.slice(0, wordsListed).map((line) => {
    const li = document.createElement('li');
    li.textContent = line;
    return li;
  });
  if (said.length > wordsListed) {
    const li = document.createElement('li');
    li.textContent = `and ${said.length - wordsListed} more`;
    items.push(li);
  }
  list.replaceChildren(...items);
  list.hidden = items.length === 0;
}

// shortfallNote: when the cells given are the first k and the rest are
// empty, as a console session ended early, what the console says of the k
// (a value that looks missing, or right so far): at the top level only,
// a line after the trouble's; else ''.
function shortfallNote(m) {
  if (store.state.level < topLevel || !m.note) return '';
  const k = m.cells.findIndex((c) => c.kind !== 'value');
  if (k <= 0 || !m.cells.slice(k).every((c) => c.kind === 'empty')) return '';
  const said = latin1(core.shortfall(table.pat, m.values, k)).trim();
  return said ? '\n' + said : '';
}

// restartsAt: the restart states of the table's pattern (the core's,
// kept while the pattern stays) at the top hint level, for the picture's
// failure edges; none below it, as they name the answer.
const restartsAt = (level) => (level === topLevel ? (table.restart ??= core.construction(table.pat).restart) : null);

// withoutInk: the edges (core.edges) less those of one ink.
function withoutInk(edges, ink) {
  const keep = Array.from(edges.ink, (k) => k !== ink);
  const pick = (array) => array.filter((_, n) => keep[n]);
  const ks = [], kEnds = [];
  edges.kEnds.forEach((end, n) => {
    if (!keep[n]) return;
    ks.push(...edges.ks.subarray(n ? edges.kEnds[n - 1] : 0, end));
    kEnds.push(ks.length);
  });
  return {
    from: pick(edges.from),
    to: pick(edges.to),
    ink: pick(edges.ink),
    spine: pick(edges.spine),
    ks: Int32Array.from(ks),
    kEnds: Int32Array.from(kEnds),
    strays: edges.strays,
  };
}

// whole: whether every cell of the table shown holds a value.
function whole() {
  if (forms.active()) return forms.values !== null;
  return !!(model && model.check);
}

// showLevelControls: the level control, Check and Hint as the store has
// them: no level past the cap (nor, under u=, past the one the hints
// reached), Hint only while one may be taken, and what the link allows.
function showLevelControls() {
  const s = store.state;
  const select = $('level');
  if (select.value !== String(s.level)) select.value = String(s.level);
  for (const option of select.options) option.disabled = Number(option.value) > s.cap || (s.unlock > 0 && Number(option.value) > s.level);
  $('hint').disabled = !store.hintOpen();
  const says = [];
  if (s.cap < topLevel) says.push(`This link lets hints go up to level ${s.cap}.`);
  if (s.unlock > 0 && s.level < s.cap) {
    const left = s.unlock - (s.checks - s.spent);
    says.push(left > 0 ? `The next hint opens after ${left} more ${left === 1 ? 'check' : 'checks'} of the table.` : 'The next hint is open.');
  }
  const text = says.join(' ');
  if ($('level-says').textContent !== text) $('level-says').textContent = text;
}

// setLevel: the table's hint level, within the cap.
function setLevel(level) {
  store.set({ level: Math.max(0, Math.min(level, store.state.cap)) });
}

// hint: the Hint button: the table's level up one, once the table is
// whole; before that it does nothing but say so.
function hint() {
  const s = store.state;
  notes.hint = '';
  if (!store.hintOpen()) return;
  if (!whole()) {
    notes.hint = 'Hint helps once every cell holds a value; for one cell, choose a filled cell and take Hint on this cell.';
    showNotes();
    return;
  }
  store.set({ level: s.level + 1, spent: s.checks });
}

// hintCell: a hint on the cell chosen alone: its level up one, when it
// holds a value.
function hintCell() {
  const s = store.state;
  if (chosen < 0 || forms.active()) return;
  const level = store.cellLevel(chosen);
  if (!store.hintOpen(level) || cellValue(grid.inputs[chosen].value).value === undefined) return;
  const raised = new Map(s.raised);
  raised.set(chosen, level + 1);
  store.set({ raised, spent: s.checks });
}

// showCellHint: the cell hint's button: named by the cell chosen, and
// open when it holds a value and a hint may be taken on it.
function showCellHint() {
  const button = $('cell-hint');
  const open = chosen >= 0 && !!table && !table.pasted && !forms.active() && !!grid.inputs[chosen];
  const filled = open && cellValue(grid.inputs[chosen].value).value !== undefined;
  button.disabled = !filled || !store.hintOpen(store.cellLevel(chosen));
  const text = open ? `Hint on ${grid.name(chosen)}` : 'Hint on a cell';
  if (button.textContent !== text) button.textContent = text;
}

// check: the Check button: the table checked, counted, and told at the
// level (at 0 this is the only way it is told).
function check() {
  const s = store.state;
  store.set({ checks: s.checks + 1, checked: true });
}

// showVerdict: #verdict's words for a check (none without one), and the
// few words the live region says of it, written only when they change.
function showVerdict(c, said = '', summary = '') {
  if ($('summary').textContent !== summary) $('summary').textContent = summary;
  const v = $('verdict');
  const text = c ? said : '';
  if (v.textContent !== text) v.textContent = text;
  const told = c && (store.state.level > 0 || store.state.checked);
  if (told) v.dataset.status = String(c.status);
  else v.removeAttribute('data-status');
  $('verdict-wait').hidden = !!c || !table;
  $('picture-box').hidden = !c || table.pasted;
}

// note: what the cell in focus has to say: its words at its level, or its
// trouble.
function note(e) {
  const c = model && model.cells[e];
  const v = cellValue(grid.inputs[e].value);
  const text = c && c.wrong && c.line ? c.line : v.value === undefined && grid.inputs[e].value !== '' ? cellTrouble(grid.said(e), v) : '';
  if ($('note').textContent !== text) $('note').textContent = text;
}

// setLink: the table into the URL's fragment, without a new history entry.
function setLink(all = []) {
  const s = store.state;
  const url = new URL(location.href);
  url.hash = table ? linkFragment(table.pattern, all, s.cap, s.seed, s.form, s.unlock) : '';
  const href = table ? url.href : url.href.replace(/#$/, '');
  if (href !== location.href) history.replaceState(null, '', href);
  $('share').value = href;
}

// restore: the table in the URL's fragment, if there is one; a fragment
// that cannot be read is named, and the page starts empty.
function restore() {
  const fragment = location.hash.replace(/^#/, '');
  notes.link = '';
  notes.hint = '';
  remembered = new Map();
  const cellsFor = (pattern, form) => {
    const read = wordOf(pattern);
    if (read.trouble) return null;
    return form === 'dfa' ? core.letters(read.bytes).length * read.bytes.length : Forms.entries(read.bytes, form);
  };
  const link = readFragment(fragment, cellsFor, (s) => core.exercise(s), formNames);
  forms.choose(link.form ?? 'dfa');
  if (link.trouble) {
    notes.link = link.trouble;
    if (link.pattern === undefined) history.replaceState(null, '', location.href.replace(/#.*$/, ''));
  }
  const cap = link.cap ?? topLevel;
  const pattern = link.pattern ?? '';
  $('pattern').value = pattern;
  store.set({ pattern, form: forms.name(), cap, unlock: link.unlock ?? 0, level: Math.min(1, cap), checks: 0, spent: 0, seed: link.seed ?? null });
  grid.clear();
  layOut();
  if (table) putLinked(link);
  guarded(update);
}

// putTexts: the texts of a link (or of a state of the history) into the
// grid shown, or the box past the cap, and into the store.
function putTexts(texts) {
  if (forms.active()) forms.setTexts(texts);
  else if (table.pasted) $('values').value = texts.join(' ').trim();
  else grid.setTexts(texts);
  store.set({ texts: table.pasted ? [] : forms.active() ? forms.texts() : grid.texts(), box: $('values').value });
}

// The level control's options, the ladder's.
$('level').replaceChildren(
  ...levelNames.map((name, n) => {
    const option = document.createElement('option');
    option.value = String(n);
    option.textContent = name;
    return option;
  })
);

$('pattern').addEventListener('input', (ev) => {
  notes.link = '';
  store.set({ pattern: $('pattern').value, seed: null }, ev.timeStamp);
  guarded(layOut);
});
$('values').addEventListener('input', (ev) => store.set({ box: $('values').value }, ev.timeStamp));
$('text').addEventListener('keydown', (ev) => {
  if (ev.key === 'Enter') $('next').click();
});
$('copy').addEventListener('click', async () => {
  const share = $('share');
  share.select();
  try {
    await navigator.clipboard.writeText(share.value);
    $('copied').textContent = 'The link is copied.';
  } catch (e) {
    $('copied').textContent = 'Copy the selected link with Ctrl+C.';
  }
});
// putLinked: what a link (readFragment's) puts in the grid: its values,
// or with &fix the table to mend of its seed (or of its pattern).
function putLinked(link) {
  if (link.texts) putTexts(link.texts);
  else if (link.fix) putMend(link.seed ?? link.pattern);
}

// putMend: the DFA's table to mend under seed (the core's, one mistake
// carried forward) into the grid, as a link's &fix asks; nothing for
// another form, a table past the grid, or a pattern that has none.
function putMend(seed) {
  const t = forms.active() || table.pasted ? { error: true } : core.mend(table.pat, seed);
  if (!t.error) putTexts(Array.from(t.cells, String));
}

// newPattern: a pattern to start from (an exercise of seed s, or the
// example), its grid empty, or with fix its table to mend, as if a link
// had opened it.
function newPattern(pattern, s = null, fix = false) {
  const st = store.state;
  const url = new URL(location.href);
  url.hash = linkFragment(pattern, null, st.cap, s, st.form, st.unlock) + (fix ? '&fix' : '');
  location.hash = url.hash;
}
const newSeed = () => Array.from(crypto.getRandomValues(new Uint8Array(4)), (b) => b.toString(16).padStart(2, '0')).join('');
$('new-exercise').addEventListener('click', () => {
  const s = newSeed();
  newPattern(core.exercise(s), s);
});
$('new-mend').addEventListener('click', () => {
  const s = newSeed();
  newPattern(core.exercise(s), s, true);
});
// The bare page's worked example: ababac with one mistake carried forward.
$('try-example').addEventListener('click', () => newPattern('ababac', null, true));
// Ctrl+Z undoes any change to the pattern or the grid, Ctrl+Shift+Z (and
// Ctrl+Y) redoes it, wherever the focus is.
document.addEventListener('keydown', (ev) => {
  if (!(ev.ctrlKey || ev.metaKey) || ev.altKey) return;
  const key = ev.key.toLowerCase();
  if (key === 'z' && !ev.shiftKey) undo();
  else if ((key === 'z' && ev.shiftKey) || key === 'y') redo();
  else return;
  ev.preventDefault();
});
$('level').addEventListener('change', () => setLevel(Number($('level').value)));
$('hint').addEventListener('click', hint);
$('cell-hint').addEventListener('click', hintCell);
$('check').addEventListener('click', check);
window.addEventListener('hashchange', () => restore());
window.addEventListener('error', (ev) => {
  notes.failure = `Something went wrong in the page: ${ev.message}`;
  showNotes();
});

// putColumn: a column the step mode built (a value per letter) written
// into state j of the DFA's table through the store; in another form the
// page goes back to the DFA's grid first, which the steps build.
function putColumn(j, column) {
  if (!table) return;
  if (forms.active()) {
    forms.choose('dfa');
    store.set({ form: 'dfa' });
    guarded(layOut);
  }
  if (table.pasted) return;
  const texts = store.state.texts.slice();
  column.forEach((v, k) => (texts[k * table.m + j] = String(v)));
  grid.setTexts(texts);
  store.set({ texts });
}

// putValue: a value the step mode built for a failure form (index j)
// written into the form's grid through the store.
function putValue(j, value) {
  if (!table || !forms.active()) return;
  const texts = store.state.texts.slice();
  texts[j] = value;
  forms.setTexts(texts);
  store.set({ texts });
}

const steps = new Steps($('steps-toggle'), $('steps'), {
  table: () => table,
  store,
  put: putColumn,
  putValue,
  focusCell: (j) => (forms.active() ? forms.grid.focus(j) : grid.focus(j)),
});

try {
  await core.ready();
  restore();
  $('pattern').disabled = false;
  document.body.dataset.ready = 'yes';
} catch (e) {
  $('message').textContent = `The checker could not be loaded: ${e && e.message ? e.message : e}.`;
}
