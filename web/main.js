// main: the page's wiring: the pattern lays out the grid, and every change gets the core's verdict, the picture, the walk and the link.
import * as core from './core.js';
import { TableGrid } from './table-grid.js';
import { Picture } from './picture.js';
import { Walk } from './walk.js';
import { Steps } from './steps.js';
import { Forms, formNames } from './forms.js';
import {
  cellTrouble,
  cellValue,
  entryLines,
  levelLines,
  levelVerdict,
  summaryOf,
  topLevel,
  gridCap,
  latin1,
  linkFragment,
  pastedTexts,
  wordOf,
  readFragment,
} from './values.js';

const $ = (id) => document.getElementById(id);

// The lines of #message, by what they are about, shown in this order.
const notes = { link: '', pattern: '', paste: '', cells: '', failure: '' };
function showNotes() {
  $('message').textContent = Object.values(notes)
    .filter((n) => n !== '')
    .join('\n');
}

// The table being filled in: pat (bytes), pattern (as typed), letters
// (bytes), m, and pasted: whether it is too large for the grid and is taken
// as pasted values.
let table = null;
let check = null; // the core's check of the whole table, or null
let lines = new Map(); // its differing cells' verdict lines, by cell
// The hint level shown, and the highest the link lets it reach (h=N).
const hints = { level: 1, cap: topLevel };
let seed = null; // the seed of the exercise being done, or null

// What the bench reads (bench/README.md#the-page): the last update's time
// from the keystroke that asked for it, the part of it that was the
// update's own work, the time to the frame that shows it, and when the
// first verdict showed.
// busy: an update is waiting to run, so what is shown is not yet the table's.
const timings = { lastUpdate: null, lastWork: null, lastFrame: null, firstVerdict: null, updates: 0, busy: false };
window.kmpPage = timings;

const grid = new TableGrid($('grid'), {
  onChange: (since) => {
    notes.paste = '';
    schedule(since);
  },
  onPaste: (note) => {
    notes.paste = note;
  },
  onFocusCell: (e) => note(e),
  shown: (letter) => core.shown(letter),
});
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
      guarded(() => setPattern($('pattern').value));
      schedule();
    },
    onChange: (since) => schedule(since),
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
    check = null;
    lines = new Map();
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
// shown; future holds what was undone. A state is the pattern as typed,
// the grid's texts (the form's, forms.js) and the box's.
const changes = { past: [], future: [], most: 500 };

// snapshot: the state shown.
function snapshot() {
  return { pattern: $('pattern').value, form: forms.name(), texts: forms.active() ? forms.texts() : grid.texts(), box: $('values').value };
}

// record: the state shown, added to the past when it is new (a change by
// the user, which drops what was undone).
function record() {
  const now = snapshot(), last = changes.past[changes.past.length - 1];
  const same = last && last.pattern === now.pattern && last.form === now.form && last.box === now.box && last.texts.join('\0') === now.texts.join('\0');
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

// apply: a state of the history shown again.
function apply(state) {
  const future = changes.future;
  $('pattern').value = state.pattern;
  forms.choose(state.form);
  guarded(() => setPattern(state.pattern));
  if (forms.active()) forms.setTexts(state.texts);
  else grid.setTexts(state.texts);
  $('values').value = state.box;
  guarded(update);
  changes.future = future;
}

// setPattern: the pattern as typed lays out the grid (or the paste box past
// the cap), keeping what the cells held for the same letter and state.
function setPattern(pattern) {
  $('try-example').hidden = pattern !== '';
  for (const [key, text] of grid.kept()) remembered.set(key, text);
  const keep = remembered;
  table = null;
  notes.pattern = '';
  notes.paste = '';
  const read = wordOf(pattern);
  if (pattern === '' || read.trouble) {
    notes.pattern = read.trouble ?? '';
    grid.clear();
    forms.clear();
    $('paste-box').hidden = true;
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
    return;
  }
  forms.clear();
  if (table.pasted) {
    grid.clear();
    $('paste-box').hidden = false;
    notes.pattern = `This table has ${cells} values, past the grid's ${gridCap}: paste them into the box below.`;
  } else {
    $('paste-box').hidden = true;
    grid.build(read.bytes, letters, keep);
  }
}

// texts: the cells' texts in typing order: the grid's, or past the cap
// the box's, read as kmp-dfa --check reads a table file.
function texts() {
  if (!table) return [];
  if (forms.active()) return forms.texts();
  if (!table.pasted) return grid.texts();
  const want = table.letters.length * table.m;
  const read = pastedTexts(table.pat, table.letters.length, table.m, $('values').value);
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

// update: reads the table; a whole one gets the core's check, shown as the
// verdict, the marks, the picture and the walk; the link follows the table.
function update() {
  record();
  check = null;
  lines = new Map();
  $('letters').hidden = !table;
  const all = texts();
  setLink(all);
  if (!table) showNoTable();
  else if (forms.active()) notes.cells = forms.show(all, hints.level);
  else if (table.pasted && all[all.length - 1] === '') showBoxUnfilled();
  else {
    const read = readCells(all);
    if (read.troubles.length) showTroubles(read);
    else showCheck(read.cells);
  }
}

// showNoTable: no pattern, so nothing to check or show.
function showNoTable() {
  notes.cells = '';
  showVerdict(null);
  grid.mark([], []);
  picture.clear();
  walk.setTable(null);
}

// showBoxUnfilled: a box not yet filled says how many values it holds.
function showBoxUnfilled() {
  notes.cells = '';
  showVerdict(null);
  walk.setTable(null);
}

// readCells: the cells' texts read as values (core.cellValues): {cells,
// troubles ([cell, its cellValue] for each that is no value), refused (the
// cells of those that are words refused)}.
function readCells(all) {
  const read = core.cellValues(all);
  const troubles = [];
  const refused = [];
  let quotes = 0;
  read.kinds.forEach((kind, e) => {
    if (kind === 1) troubles.push([e, { empty: true }]);
    if (kind === 2) {
      troubles.push([e, { quote: read.quotes[quotes++] }]);
      refused.push(e);
    }
  });
  return { cells: read.values, troubles, refused };
}

// showTroubles: a table with cells that hold no value has no verdict: the
// first is named, the others counted, the refused ones marked.
function showTroubles({ cells, troubles, refused }) {
  const [e, v] = troubles[0];
  notes.cells = cellTrouble(nameOf(e), v);
  if (troubles.length > 1) notes.cells += `; ${troubles.length - 1} more to fill in or mend`;
  notes.cells += shortfallNote(cells, troubles);
  showVerdict(null);
  grid.mark([], refused);
  picture.clear();
  walk.setTable(null);
  if (grid.focused() >= 0) note(grid.focused());
}

// shortfallNote: when the cells given are the first k and the rest are
// empty, as a console session ended early, what the console says of the k
// (a value that looks missing, or right so far): from hint level 1, a line
// after the trouble's; else ''.
function shortfallNote(cells, troubles) {
  const k = troubles[0][0];
  const rest = troubles.every(([e, v], n) => e === k + n && v.empty);
  if (hints.level === 0 || k === 0 || !rest || troubles.length !== cells.length - k) return '';
  const said = latin1(core.shortfall(table.pat, cells, k)).trim();
  return said ? '\n' + said : '';
}

// showCheck: the core's check of a whole table, as the hint level has it:
// the verdict, the differing cells marked with what they say, the
// picture and the walk.
function showCheck(cells) {
  notes.cells = '';
  check = core.check(table.pat, cells);
  if (check.error) throw new Error(check.error);
  showLevel(cells);
  if (grid.focused() >= 0) note(grid.focused());
  if (timings.firstVerdict === null) timings.firstVerdict = performance.now();
}

// showLevel: the check shown at the hint level: at 0 right or not, and
// the picture drawn as the table alone; at 1 the differing cells and their
// red edges; at 2 why each differs; at 3 the console's verdict, the right
// values, the automaton's green edges and the walk, which shows the
// automaton's states.
function showLevel(cells) {
  // A table that is the automaton has nothing to give away: its verdict
  // is the console's at every level.
  const level = check.status === 0 ? topLevel : hints.level;
  showVerdict(check, level === topLevel ? null : levelVerdict(check, table.pattern, level));
  const edges = table.pasted ? null : core.edges(table.pat, cells, level === 0 ? cells : check.automaton);
  const strays = new Set(edges ? edges.strays : []);
  lines = level === topLevel ? entryLines(check) : level > 0 ? levelLines(check, level, (e) => nameOf(e), cells, strays, table.m) : new Map();
  if (edges) {
    grid.mark(lines, []);
    picture.draw(table.pat, table.letters, cells, level === topLevel ? edges : withoutInk(edges, 2), restartsAt(level));
  } else picture.clear();
  if (level === topLevel) walk.setTable({ pat: table.pat, letters: table.letters, cells, check });
  else walk.setTable(null, 'The walk shows the automaton’s states beside the table’s: it comes at hint level 3.');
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

// setLevel: the hint level, within the link's cap, shown in #level and
// applied to the table shown.
function setLevel(level) {
  hints.level = Math.max(0, Math.min(level, hints.cap));
  const select = $('level');
  select.value = String(hints.level);
  for (const option of select.options) option.disabled = Number(option.value) > hints.cap;
  $('hint').disabled = hints.level >= hints.cap;
  $('level-says').textContent = hints.cap < topLevel ? `This link lets hints go up to level ${hints.cap}.` : '';
  if (check && table) guarded(() => showLevel(readCells(texts()).cells));
  else if (table && forms.active()) guarded(update);
}

// showVerdict: the verdict of a check as #verdict's text: the console's
// block, or the page's own words for a hint level below 3 (said); none
// without a check.
function showVerdict(c, said = null) {
  const summary = summaryOf(c);
  if ($('summary').textContent !== summary) $('summary').textContent = summary;
  const v = $('verdict');
  v.textContent = c ? (said ?? latin1(c.verdict)) : '';
  if (c) v.dataset.status = String(c.status);
  else v.removeAttribute('data-status');
  $('verdict-wait').hidden = !!c || !table;
  $('picture-box').hidden = !c || table.pasted;
}

// note: what the cell in focus has to say: why it is wrong, or its trouble.
function note(e) {
  const line = lines.get(e);
  const v = cellValue(grid.inputs[e].value);
  $('note').textContent = line ?? (v.value === undefined ? cellTrouble(grid.said(e), v) : '');
}

// setLink: the table into the URL's fragment, without a new history entry.
function setLink(all = []) {
  const url = new URL(location.href);
  url.hash = table ? linkFragment(table.pattern, all, hints.cap, seed, forms.name()) : '';
  const href = table ? url.href : url.href.replace(/#$/, '');
  if (href !== location.href) history.replaceState(null, '', href);
  $('share').value = href;
}

// restore: the table in the URL's fragment, if there is one; a fragment
// that cannot be read is named, and the page starts empty.
function restore() {
  const fragment = location.hash.replace(/^#/, '');
  notes.link = '';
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
  hints.cap = link.cap ?? topLevel;
  seed = link.seed ?? null;
  setLevel(Math.min(1, hints.cap));
  const pattern = link.pattern ?? '';
  $('pattern').value = pattern;
  grid.clear();
  setPattern(pattern);
  if (table && link.texts) {
    if (forms.active()) forms.setTexts(link.texts);
    else if (table.pasted) $('values').value = link.texts.join(' ').trim();
    else grid.setTexts(link.texts);
  }
  guarded(update);
}

$('pattern').addEventListener('input', (ev) => {
  notes.link = '';
  seed = null;
  guarded(() => setPattern($('pattern').value));
  schedule(ev.timeStamp);
});
$('values').addEventListener('input', (ev) => schedule(ev.timeStamp));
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
// newPattern: a pattern to start from (an exercise of seed s, or the
// example), its grid empty, as if a link had opened it.
function newPattern(pattern, s = null) {
  const url = new URL(location.href);
  url.hash = linkFragment(pattern, null, hints.cap, s, forms.name());
  location.hash = url.hash;
}
$('new-exercise').addEventListener('click', () => {
  const s = Array.from(crypto.getRandomValues(new Uint8Array(4)), (b) => b.toString(16).padStart(2, '0')).join('');
  newPattern(core.exercise(s), s);
});
$('try-example').addEventListener('click', () => newPattern('ababac'));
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
$('hint').addEventListener('click', () => setLevel(hints.level + 1));
window.addEventListener('hashchange', () => restore());
window.addEventListener('error', (ev) => {
  notes.failure = `Something went wrong in the page: ${ev.message}`;
  showNotes();
});

// putColumn: a column the step mode built (a value per letter) written
// into state j of the DFA's grid; in another form the page goes back to the
// DFA's grid first, which the steps build.
function putColumn(j, column) {
  if (!table) return;
  if (forms.active()) {
    forms.choose('dfa');
    guarded(() => setPattern($('pattern').value));
  }
  if (table.pasted) return;
  column.forEach((v, k) => {
    const input = grid.inputs[k * table.m + j];
    if (input) input.value = String(v);
  });
  schedule();
}

new Steps($('steps-toggle'), $('steps'), { table: () => table, cap: () => hints.cap, put: putColumn, focusCell: (j) => grid.focus(j) });

try {
  await core.ready();
  restore();
  $('pattern').disabled = false;
  document.body.dataset.ready = 'yes';
} catch (e) {
  $('message').textContent = `The checker could not be loaded: ${e && e.message ? e.message : e}.`;
}
