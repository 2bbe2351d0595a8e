// class: the class view's one state and its wiring: a class's --json file is read in the browser and shown as a shaded grid, a histogram of scores and the list of submissions.
//
// state below is the view's only state. The handlers (a file opened or
// dropped, the pattern typed, a cell chosen) change it and call show(),
// which draws every part from it; the grid reports its focus back here.
// The pattern's letters and automaton are the core's (core.js); every
// count is class-data's sum of the JSON's own fields.
import * as core from './core.js';
import { Grid } from './grid.js';
import {
  aggregate,
  bins,
  commonestCells,
  counted,
  reasonsOf,
  legendOf,
  levelOf,
  maxFile,
  maxPattern,
  nameShown,
  namedPattern,
  patternsOf,
  readClass,
  scoreOf,
} from './class-data.js';
import { glyph, gridCap, linkFragment, wordOf } from './values.js';

const $ = (id) => document.getElementById(id);

// The list shows this many submissions, and this many more at each ask: a
// class of 10,000 drawn whole took seconds.
const listPage = 200;

const state = {
  fileName: '', // the file opened, or ''
  read: null, // readClass of its text, or null
  failure: '', // why the file could not be read, or ''
  pattern: '', // the pattern as typed
  table: null, // {pattern, letters, heads, m, automaton}, the core's, or null
  trouble: '', // why the pattern has no table, or ''
  counts: null, // aggregate of the class over table, or null
  at: 0, // the grid's cell in the Tab order
  chosen: -1, // the cell whose wrong submissions the list shows, or -1
  listed: 0, // how many of those the list shows (listPage more at a time)
};

const grid = new Grid($('class-grid'), {
  tip: $('class-tip'),
  onFocus: (e) => (state.at = e),
  onChoose: (e) => choose(state.chosen === e ? -1 : e),
});

// openText: the text of a file named name, as the class.
function openText(name, text) {
  state.fileName = name;
  state.failure = '';
  state.read = readClass(text);
  const patterns = patternsOf(state.read.submissions);
  // The pattern is the file's where it names one (a roster's column, or
  // its summary), the commonest first; else the one typed.
  const named = namedPattern(state.read);
  if (named !== null && named !== state.pattern && !patterns.some(([p]) => p === state.pattern)) {
    state.pattern = named;
    $('class-pattern').value = named;
  }
  recount();
  show();
}

// openFile: a File from the input or a drop.
// A file past maxFile is refused unread: its text would cost the tab
// several times its size.
async function openFile(file) {
  try {
    if (file.size > maxFile) throw new Error(`it has ${counted(file.size)} bytes, past the ${counted(maxFile)} this view opens`);
    openText(file.name, await file.text());
  } catch (e) {
    state.fileName = file.name;
    state.read = null;
    state.failure = `${file.name} could not be read: ${e && e.message ? e.message : e}.`;
    recount();
    show();
  }
}

// recount: the pattern's table from the core, and the class counted on it.
function recount() {
  state.table = null;
  state.counts = null;
  state.trouble = '';
  state.chosen = -1;
  state.listed = 0;
  state.at = 0;
  if (state.pattern === '') return;
  const read = wordOf(state.pattern);
  if (read.trouble) {
    state.trouble = read.trouble;
    return;
  }
  if (read.bytes.length > maxPattern) {
    state.trouble = `The pattern has ${counted(read.bytes.length)} letters, past the ${counted(maxPattern)} this view counts.`;
    return;
  }
  const pat = read.bytes, m = pat.length;
  const bytes = core.letters(pat);
  const automaton = core.automaton(pat);
  state.table = {
    pattern: state.pattern,
    letters: Array.from(bytes, (b) => String.fromCharCode(b)),
    bytes,
    glyphs: Array.from(bytes, glyph),
    heads: Array.from(pat, (b, j) => ({ number: j, letter: glyph(b) })),
    m,
    automaton,
  };
  if (state.read) state.counts = aggregate(state.read.submissions, state.table);
}

// cellName: entry e as the view names it, as every line of the program
// names it (the core's entryName): "b at state 2".
function cellName(e) {
  const t = state.table;
  return core.entryName(t.bytes[Math.floor(e / t.m)], e % t.m);
}

const plural = (n, one, many = one + 's') => `${n} ${n === 1 ? one : many}`;

// show: every part of the view, from state.
function show() {
  showMessage();
  showGrid();
  showHistogram();
  showList();
}

function showMessage() {
  $('class-message').textContent = messageOf();
  const notes = [...notesOfRows(), ...notesOfFile()];
  $('class-notes').replaceChildren(
    ...notes.map((n) => {
      const li = document.createElement('li');
      li.textContent = n;
      return li;
    })
  );
  $('class-patterns').replaceChildren(
    ...(state.read ? patternsOf(state.read.submissions) : []).map(([p]) => {
      const o = document.createElement('option');
      o.value = p;
      return o;
    })
  );
}

// messageOf: the status line: what is open, or why nothing is shown.
function messageOf() {
  const read = state.read;
  if (state.failure) return state.failure;
  if (!read) return 'No class is open yet.';
  if (!read.submissions.length) return `${state.fileName} holds no submission of kmp-dfa --json --check.`;
  if (state.trouble) return state.trouble;
  if (!state.table) return `${state.fileName}: ${plural(read.submissions.length, 'submission')}. Type the pattern they were graded against.`;
  const rows = state.counts.rows;
  const count = (kind) => rows.filter((r) => r.kind === kind).length;
  const missing = rows.filter((r) => r.s.result === 'missing').length;
  const parts = [`${plural(state.counts.tables, 'table')} read whole`];
  if (count('apart')) parts.push(`${count('apart')} explained by one cause`);
  if (count('trouble') - missing) parts.push(`${count('trouble') - missing} with trouble`);
  if (missing) parts.push(`${missing} missing`);
  if (count('form')) parts.push(`${count('form')} in another form`);
  if (count('unfit')) parts.push(`${count('unfit')} not of this table`);
  return `${state.fileName}: ${plural(rows.length, 'submission')} of ${state.pattern}: ${parts.join(', ')}.`;
}

// notesOfRows: what the rows left out of the grid have to say.
function notesOfRows() {
  if (!state.counts) return [];
  const notes = [];
  const rows = state.counts.rows;
  const unfit = rows.filter((r) => r.kind === 'unfit');
  if (unfit.length) {
    const named = unfit.slice(0, 3).map((r) => `${nameShown(r.s.file)}: ${r.why}`);
    if (unfit.length > 3) named.push(`and ${unfit.length - 3} more`);
    notes.push(
      `${plural(unfit.length, 'submission does', 'submissions do')} not fit the table of ${state.pattern}, so the grid leaves ` +
        `${unfit.length === 1 ? 'it' : 'them'} out: ${named.join('; ')}. Is the pattern the one they were graded against?`
    );
  }
  const forms = [...new Set(rows.filter((r) => r.kind === 'form').map((r) => r.s.form))];
  if (forms.length) notes.push(`Tables in the ${forms.join(', ')} form are listed, but the grid is the DFA's.`);
  const apart = apartNote(state.counts.apart);
  if (apart) notes.push(apart);
  const conventions = [...state.counts.conventions].map(([name, n]) => `${causeWords.convention[1][name] ?? name.replace(/_/g, ' ')}: ${n}`);
  const read = [...state.counts.conventions.values()].reduce((a, b) => a + b, 0);
  if (read)
    notes.push(
      `${plural(read, 'table')} in the grid ${read === 1 ? 'was' : 'were'} read by a convention, and only ${read === 1 ? 'its' : 'their'} ` +
        `other differences are counted: ${conventions.join(', ')}.`
    );
  return notes;
}

// The words of each cause that explains a whole table, and of its kinds.
const causeWords = {
  slip: [
    'a slip',
    {
      rows_permuted: 'rows typed in another order',
      state_by_state: 'values typed state by state',
      one_missing: 'a value missing',
      one_too_many: 'a value too many',
    },
  ],
  renumbering: ['a renumbering of the states', {}],
  convention: ['a convention', { from_one: 'states numbered from 1', match_column: 'a column for state m' }],
};

// causeSaid: the cause that explains submission s's table, in words:
// "explained by a slip: rows typed in another order".
function causeSaid(s) {
  const [words, kinds] = causeWords[s.explained_by];
  const kind = s.explained_by === 'slip' ? s.slip?.kind : s.explained_by === 'convention' ? s.convention : '';
  return `explained by ${words}${typeof kind === 'string' && kind ? `: ${kinds[kind] ?? kind.replace(/_/g, ' ')}` : ''}`;
}

// apartNote: the tables counted apart from the grid, by cause and kind,
// or '' for none: a slip or a convention is no misconception of an entry.
function apartNote(apart) {
  const parts = [];
  let n = 0;
  for (const [cause, [words, kinds]] of Object.entries(causeWords)) {
    const counts = apart.get(cause);
    if (!counts) continue;
    const total = [...counts.values()].reduce((a, b) => a + b, 0);
    n += total;
    const named = [...counts].filter(([kind]) => kind !== '').map(([kind, k]) => `${kinds[kind] ?? kind.replace(/_/g, ' ')}: ${k}`);
    parts.push(`${total} by ${words}${named.length ? ` (${named.join(', ')})` : ''}`);
  }
  if (!n) return '';
  return `${plural(n, 'table')} whose every difference one cause explains ${n === 1 ? 'is' : 'are'} left out of the grid's counts: ${parts.join('; ')}.`;
}

// notesOfFile: what the file has to say: its patterns, the lines left out.
function notesOfFile() {
  const read = state.read;
  if (!read) return [];
  const notes = [];
  const patterns = patternsOf(read.submissions);
  if (patterns.length > 1) {
    const some = patterns.slice(0, 5).map(([p, n]) => `${p}, ${n}`);
    if (patterns.length > 5) some.push('…');
    notes.push(`The file grades ${plural(patterns.length, 'pattern')}: the view shows one at a time (${some.join('; ')}). Choose it in Pattern.`);
  }
  for (const u of read.unread.slice(0, 3)) notes.push(`Line ${u.line} is left out: ${u.why}.`);
  if (read.unread.length > 3) notes.push(`And ${plural(read.unread.length - 3, 'more line')} left out.`);
  return notes;
}

function showGrid() {
  const c = state.counts, t = state.table;
  const cells = t ? t.letters.length * t.m : 0;
  $('grid-section').hidden = !c;
  if (!c) {
    grid.clear();
    return;
  }
  const tables = c.tables;
  $('class-commonest').textContent = commonestSentence(c);
  if (cells > gridCap) {
    grid.clear();
    $('class-commonest').textContent += ` The table has ${cells} entries, past the grid's ${gridCap}.`;
    $('class-legend').hidden = true;
    return;
  }
  $('class-legend').hidden = false;
  const reasons = reasonsOf(state.read.summary, t);
  const shown = c.cells.map((cell, e) => {
    const sentence = cellSentence(cell, e, tables, c.rootsKnown, reasons.get(e));
    const text = cell.wrong ? String(cell.wrong) : '';
    return { text, name: sentence, tip: sentence, className: `level-${levelOf(cell.wrong, tables)}`, data: { wrong: String(cell.wrong) }, selected: e === state.chosen };
  });
  const heads = t.heads.map((h) => ({ number: h.number, letter: h.letter, name: `state ${h.number}` }));
  grid.draw({ corner: 'letter', heads, rows: t.glyphs, cells: shown, at: Math.min(state.at, cells - 1) });
  $('class-legend-text').textContent =
    `An entry's shade and number are how many of the ${plural(tables, 'table')} read whole have it wrong; ` +
    'hover over it or move to it for its commonest wrong value.';
  $('class-legend-keys').replaceChildren(
    ...legendOf(tables).map(({ level, from, to }) => {
      const li = document.createElement('li');
      const swatch = document.createElement('span');
      swatch.className = `swatch level-${level}`;
      swatch.setAttribute('aria-hidden', 'true');
      const words = level === 0 ? 'none wrong' : from === to ? `${from} wrong` : `${from} to ${to} wrong`;
      li.dataset.level = String(level);
      li.append(swatch, ` ${words}`);
      return li;
    })
  );
}

// The grid's sentence names at most this many of the entries most often
// wrong; past it, those tied with the last named are counted.
const namedCap = 12;

// commonestSentence: the entries most often wrong, the three most and
// every one tied with the third, as one sentence of counts c.
function commonestSentence(c) {
  const tables = c.tables;
  const top = commonestCells(c.cells, 3);
  if (!tables) return 'No table of this pattern was read whole: the grid has nothing to shade.';
  if (!top.length) return `Every one of the ${plural(tables, 'table')} read whole is the automaton.`;
  const named = top.slice(0, namedCap).map((e, n) => `${cellName(e)} (${c.cells[e].wrong}${n ? '' : ` of ${tables}`})`);
  const more = top.length - named.length;
  if (more) named.push(`and ${more} more wrong in ${c.cells[top[top.length - 1]].wrong} each`);
  return `Most often wrong: ${named.join(', ')}.`;
}

// cellSentence: what entry e says of itself, for the tip and the screen
// reader; with the reason --summary gives for it, if it does.
function cellSentence(cell, e, tables, rootsKnown, reason) {
  let s = `${cellName(e)}: `;
  s += cell.wrong ? `${cell.wrong} of ${plural(tables, 'table')} wrong` : `none of ${plural(tables, 'table')} wrong`;
  if (cell.commonest) s += `, most often as ${cell.commonest.value} (${plural(cell.commonest.times, 'time')})`;
  if (rootsKnown && cell.wrong) s += `, ${cell.roots} of them a root mistake`;
  return `${s}; the automaton's value is ${cell.should}${reason ? `: ${reason}` : ''}.`;
}

// showHistogram: the scores in tenths, full marks a bar of its own, and
// after a gap the files not read (trouble, missing) in a grey bar of
// their own: they are no score of 0.
function showHistogram() {
  const c = state.counts;
  $('histogram-section').hidden = !c;
  if (!c) return;
  const { bars, unread, scored } = c.histogram;
  const svg = $('class-histogram');
  const W = 480, H = 204, left = 8, bottom = 52, top = 20, gap = 14, slot = (W - 2 * left - gap) / (bins + 1);
  const most = Math.max(1, unread, ...bars);
  const label = (k) => (k === bins - 1 ? '1' : (k / 10).toFixed(1));
  const parts = [svgOf('line', { x1: left, x2: left + bins * slot, y1: H - bottom, y2: H - bottom, class: 'axis' })];
  const bar = (n, x, cls, data, ticks) => {
    const h = ((H - bottom - top) * n) / most;
    parts.push(
      svgOf('rect', { x: x + 3, y: H - bottom - h, width: slot - 6, height: h, class: cls, ...data, 'data-count': n }),
      svgOf('text', { x: x + slot / 2, y: H - bottom - h - 4, class: 'count' }, String(n)),
      ...ticks.map((t, i) => svgOf('text', { x: x + slot / 2, y: H - bottom + 18 + 15 * i, class: 'tick' }, t))
    );
  };
  bars.forEach((n, k) => bar(n, left + k * slot, k === bins - 1 ? 'bar full' : 'bar', { 'data-bin': k }, [label(k)]));
  bar(unread, left + bins * slot + gap, 'bar unread', { 'data-bin': 'unread' }, ['not', 'read']);
  parts.push(svgOf('text', { x: left + (bins * slot) / 2, y: H - 2, class: 'tick' }, 'score'));
  svg.setAttribute('viewBox', `0 0 ${W} ${H}`);
  svg.replaceChildren(...parts);
  const said = bars.map((n, k) => `${k === bins - 1 ? '1, full marks' : `${label(k)} to ${label(k + 1)}`}: ${n}`).join('; ');
  svg.setAttribute('aria-label', `Scores of ${plural(scored, 'submission')}, in tenths: ${said}; not read: ${unread}.`);
  const noScore = c.rows.some((r) => r.bin !== null && typeof r.s.score !== 'number' && !Number.isInteger(r.s.points));
  $('class-histogram-caption').textContent =
    `The scores of ${plural(scored, 'submission')} in tenths: each bar from its number up to the next, the last full marks` +
    (noScore ? '; where the file gives no score, right entries over entries' : '') +
    `. Apart, in grey: the ${plural(unread, 'file')} not read (trouble or missing), which no score counts.`;
}

// svgOf: an SVG element of name with attrs, holding text if given.
function svgOf(name, attrs, text) {
  const el = document.createElementNS('http://www.w3.org/2000/svg', name);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
  if (text !== undefined) el.textContent = text;
  return el;
}

// choose: the list shows the submissions wrong at cell e, or all for -1.
function choose(e) {
  state.chosen = e;
  state.listed = 0;
  grid.choose(e);
  showList();
}

// showList: the list's first state.listed rows, or its first page.
function showList() {
  const c = state.counts;
  $('list-section').hidden = !c;
  if (!c) return;
  const chosen = state.chosen;
  const rows = chosen < 0 ? c.rows : c.rows.filter((r) => r.kind === 'table' && r.wrong.includes(chosen));
  $('class-filter').textContent =
    chosen < 0
      ? `Every submission of ${state.pattern}: ${rows.length}.`
      : `The ${plural(rows.length, 'submission')} wrong at ${cellName(chosen)}, of ${c.rows.length}.`;
  $('class-show-all').hidden = chosen < 0;
  state.listed = Math.min(rows.length, Math.max(state.listed, listPage));
  $('class-list').tBodies[0].replaceChildren(...rows.slice(0, state.listed).map(listRow));
  const more = rows.length - state.listed;
  $('class-more').hidden = more === 0;
  $('class-more').textContent = `Show ${Math.min(more, listPage)} more, of the ${more} not shown`;
}

// listRow: the list's row of one submission.
function listRow(r) {
  const s = r.s;
  const tr = document.createElement('tr');
  tr.dataset.line = String(s.line);
  const name = (typeof s.id === 'string' ? `${nameShown(s.id)}: ` : '') + nameShown(s.file);
  const th = document.createElement('th');
  th.scope = 'row';
  th.textContent = name;
  let result = s.result.replace('_', ' ');
  if (s.result === 'trouble' && typeof s.trouble === 'string') result += `: ${s.trouble}`;
  result += r.kind === 'apart' ? ` (${causeSaid(s)})` : r.why ? ` (${r.why})` : '';
  const score = scoreOf(s);
  const cells = [result, score === null || s.result === 'missing' ? '–' : String(Math.round(score * 10000) / 10000), r.texts ? String(r.wrong.length) : '–'];
  tr.append(th, ...cells.map((text) => {
    const td = document.createElement('td');
    td.textContent = text;
    return td;
  }));
  const td = document.createElement('td');
  if (r.texts) {
    const a = document.createElement('a');
    a.href = 'index.html#' + linkFragment(state.pattern, r.texts);
    a.target = '_blank';
    a.rel = 'noopener';
    a.textContent = 'Open in the checker';
    a.setAttribute('aria-label', `Open in the checker: ${name}`);
    td.append(a);
  } else td.textContent = 'no table read';
  tr.append(td);
  return tr;
}

$('class-file').addEventListener('change', (ev) => {
  const file = ev.target.files?.[0];
  if (file) openFile(file);
});
$('class-pattern').addEventListener('input', (ev) => {
  state.pattern = ev.target.value;
  recount();
  show();
});
$('class-show-all').addEventListener('click', () => choose(-1));
$('class-more').addEventListener('click', () => {
  state.listed += listPage;
  showList();
});
// A file dropped anywhere on the page is opened; the drop zone shows that
// it would be.
const hasFiles = (ev) => [...(ev.dataTransfer?.types ?? [])].includes('Files');
document.addEventListener('dragover', (ev) => {
  if (!hasFiles(ev)) return;
  ev.preventDefault();
  ev.dataTransfer.dropEffect = 'copy';
  $('drop').classList.add('dragging');
});
document.addEventListener('dragleave', (ev) => {
  if (ev.relatedTarget === null) $('drop').classList.remove('dragging');
});
document.addEventListener('drop', (ev) => {
  $('drop').classList.remove('dragging');
  const file = ev.dataTransfer?.files?.[0];
  if (!file) return;
  ev.preventDefault();
  openFile(file);
});

try {
  await core.ready();
  $('class-file').disabled = false;
  $('class-pattern').disabled = false;
  show();
  document.body.dataset.ready = 'yes';
} catch (e) {
  $('class-message').textContent = `The checker's core could not be loaded: ${e && e.message ? e.message : e}.`;
}
