// class-data: a class's JSON lines from kmp-dfa --json --check, read and counted for the class view, with no DOM; names are shown by the core.
//
// Every fact about a table is the JSON's: which entries differ, the value
// written there and the right one (differing), the result, the score. This
// module only reads the lines and adds them up, cell by cell and score by
// score. The pattern's letters and its automaton, which say where a cell is
// and what the student's whole table was, come in from the caller, who has
// them from the core.
import * as core from './core.js';

// The results of a table read whole: its differing list names every wrong
// entry. Any other result (trouble, a roster's missing, one this page does
// not know) has no table to count.
const readWhole = new Set(['automaton', 'differs', 'renumbered', 'gave_up']);

// The sizes past which the view refuses, in one line, rather than spend
// the tab's memory and time: a file's bytes, a line's characters and a
// pattern's letters (twice the most the grid shows: a longer pattern's
// table has no grid, and its automaton alone costs letters x m).
export const maxFile = 64 << 20;
export const maxLine = 1 << 20;
export const maxPattern = 4096;

// counted: a count as the view writes it, with thousands apart: 1,048,576.
export function counted(n) {
  return String(n).replace(/\B(?=(\d{3})+$)/g, ',');
}

// bins: the histogram's bars: a score s in [k/10, (k+1)/10) is in bar k,
// 0 to 9, and full marks (1) in bar 10 of its own.
export const bins = 11;

// levels: the shades of the grid beside 0 wrong, each a fifth of the tables.
export const levels = 5;

// readClass: the text of a --json --check run (JSON Lines) read as a
// class. Returns {submissions, summary, unread}: each submission is its
// line's object with line (its line number, from 1) added; summary is the
// last object with "summary": true (--summary), or null; unread lists the
// lines that are no submission, {line, why}. Blank lines are skipped.
export function readClass(text) {
  const read = { submissions: [], summary: null, unread: [] };
  text.split(/\r?\n/).forEach((raw, i) => readLine(raw, i + 1, read));
  return read;
}

// readLine: line number line of the text (raw), added to read as
// readClass has it.
function readLine(raw, line, read) {
  const why = (words) => read.unread.push({ line, why: words });
  if (raw.length > maxLine) return why(`${counted(raw.length)} characters long, past the ${counted(maxLine)} this view reads in a line`);
  if (raw.trim() === '') return;
  const o = parsed(raw);
  const refused = o === undefined ? 'not JSON' : refusal(o);
  if (refused) why(refused);
  else if (o.summary === true) read.summary = o;
  else read.submissions.push({ ...o, differing: Array.isArray(o.differing) ? o.differing : [], line });
}

// refusal: why the JSON value o is neither a submission nor the summary,
// or '' when it is one.
function refusal(o) {
  if (o === null || typeof o !== 'object' || Array.isArray(o)) return 'not a JSON object';
  if (o.summary === true) return '';
  if (typeof o.file !== 'string' || typeof o.result !== 'string') return 'no "file" and "result": not a line of kmp-dfa --json --check';
  if (typeof o.pattern === 'string' && o.pattern.length > maxPattern)
    return `its pattern has ${counted(o.pattern.length)} letters, past the ${counted(maxPattern)} this view counts`;
  return '';
}

// parsed: raw's JSON value, or undefined when it is not JSON.
function parsed(raw) {
  try {
    return JSON.parse(raw);
  } catch (e) {
    return undefined;
  }
}

// patternsOf: the patterns that the submissions name (a roster's pattern
// column), commonest first, then in code point order: [[pattern, count]].
export function patternsOf(submissions) {
  const count = new Map();
  for (const s of submissions) if (typeof s.pattern === 'string') count.set(s.pattern, (count.get(s.pattern) ?? 0) + 1);
  return [...count].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

// namedPattern: the pattern the file names, or null: its submissions'
// commonest (a roster's pattern column), else its summary's commonest
// wrong entry's.
export function namedPattern(read) {
  const patterns = patternsOf(read.submissions);
  if (patterns.length) return patterns[0][0];
  const wrong = Array.isArray(read.summary?.wrong) ? read.summary.wrong : [];
  const named = wrong.find((w) => w !== null && typeof w === 'object' && typeof w.pattern === 'string' && w.pattern.length <= maxPattern);
  return named ? named.pattern : null;
}

// binOf: the histogram bar of submission s (0 to bins - 1), or null when it
// has no score: from its points and max when it has them, else its score,
// else right / entries, as the manual defines the score without them.
export function binOf(s) {
  const whole = (n) => Number.isInteger(n) && n >= 0;
  let bar = null;
  if (whole(s.points) && whole(s.max) && s.max > 0) bar = Math.floor((10 * s.points) / s.max);
  else if (typeof s.score === 'number' && Number.isFinite(s.score)) bar = Math.floor(s.score * 10);
  else if (whole(s.right) && whole(s.entries) && s.entries > 0) bar = Math.floor((10 * s.right) / s.entries);
  return bar === null ? null : Math.min(bins - 1, Math.max(0, bar));
}

// scoreOf: submission s's score as a number from 0 to 1, or null: its
// score, else points / max, else right / entries.
export function scoreOf(s) {
  if (typeof s.score === 'number' && Number.isFinite(s.score)) return s.score;
  if (Number.isInteger(s.points) && Number.isInteger(s.max) && s.max > 0) return s.points / s.max;
  if (Number.isInteger(s.right) && Number.isInteger(s.entries) && s.entries > 0) return s.right / s.entries;
  return null;
}

// levelOf: the shade of a cell that wrong of tables got wrong: 0 for none,
// else 1 to levels, each a fifth of the tables (a count up to a fifth is 1).
export function levelOf(wrong, tables) {
  if (wrong <= 0 || tables <= 0) return 0;
  return Math.min(levels, Math.floor((levels * wrong + tables - 1) / tables));
}

// legendOf: the counts each shade stands for among tables: [{level, from,
// to}] for the levels that some count has, level 0 (none wrong) first.
export function legendOf(tables) {
  const out = [{ level: 0, from: 0, to: 0 }];
  for (let level = 1; level <= levels; ++level) {
    const from = Math.floor((tables * (level - 1)) / levels) + 1, to = Math.floor((tables * level) / levels);
    if (from <= to) out.push({ level, from, to });
  }
  return out;
}

// aggregate: the class's submissions on the table of one pattern, added
// up. table is {pattern (a string, a character per letter), letters (the
// pattern's distinct letters, ascending, each a one-character string), m,
// automaton (its entries, row by row, e = k * m + j)}, all from the core.
//
// A submission with a "pattern" of its own that is not this one is left
// out (it belongs to another pattern's view); one without is taken to be
// graded against this one. Returns {rows, cells, tables, apart,
// histogram, rootsKnown}:
// - rows: one per submission of this pattern, in the file's order: {s,
//   kind, why, wrong (its wrong cells, ascending), texts (its table's
//   values as strings, for a link to the checker, or null), bin (its
//   histogram bar, or null for one not read)};
//   kind is 'table' (read whole and counted in the grid), 'apart' (read
//   whole, every difference explained by one cause the JSON names in
//   explained_by: a slip, a renumbering or a convention, so counted apart
//   from the grid), 'trouble' (not read whole: trouble, missing or a
//   result unknown here), 'form' (in a form other than the DFA) or 'unfit'
//   (its entries are not this pattern's table: why says how);
// - cells: per entry {wrong, roots, values (a Map of wrong value to how
//   often), commonest ({value, times} or null: the most frequent wrong
//   value, the smallest of a tie), should (the automaton's value)}, over
//   the rows of kind 'table';
// - tables: how many rows are 'table';
// - apart: the rows of kind 'apart' by cause and kind: a Map of cause
//   ('slip', 'renumbering', 'convention') to a Map of kind (the slip's
//   kind, the convention's name, or '') to how many;
// - conventions: the rows of kind 'table' read by a convention (the JSON's
//   convention: from_one, match_column), their other mistakes in the
//   grid: a Map of its name to how many;
// - histogram: bars (bins counts of the rows with a score), unread (the
//   rows not read: trouble and missing files, a bar of their own, where
//   --summary's tenths count them at 0), scored (the rows in bars);
// - rootsKnown: whether the JSON marks its differing entries root or not.
export function aggregate(submissions, table) {
  const { pattern, letters, m, automaton } = table;
  const at = new Map(letters.map((c, k) => [c, k]));
  const cells = Array.from(automaton, (should) => ({ wrong: 0, roots: 0, values: new Map(), commonest: null, should }));
  const rows = [];
  const histogram = { bars: new Array(bins).fill(0), unread: 0, scored: 0 };
  const sum = { tables: 0, rootsKnown: false, apart: new Map(), conventions: new Map() };
  for (const s of submissions) {
    if (typeof s.pattern === 'string' && s.pattern !== pattern) continue;
    const r = rowOf(s, at, m, automaton);
    rows.push(r);
    if (r.bin === null) ++histogram.unread;
    else {
      ++histogram.bars[r.bin];
      ++histogram.scored;
    }
    if (r.kind === 'table') tally(r, at, m, cells, sum);
    else if (r.kind === 'apart') setApart(r, at, m, cells, sum.apart);
  }
  for (const cell of cells) cell.commonest = commonestOf(cell.values);
  return { rows, cells, tables: sum.tables, apart: sum.apart, conventions: sum.conventions, histogram, rootsKnown: sum.rootsKnown };
}

// The causes that explain a whole table (the JSON's explained_by).
const causes = ['slip', 'renumbering', 'convention'];

// rowOf: the list's row of submission s, as aggregate describes it, its
// wrong cells and texts yet to be filled for a table.
function rowOf(s, at, m, automaton) {
  const r = { s, kind: 'table', why: '', wrong: [], texts: null, bin: binOf(s) ?? 0 };
  if (!readWhole.has(s.result)) {
    r.kind = 'trouble';
    r.bin = null;
  } else if (typeof s.form === 'string' && s.form !== 'dfa') {
    r.kind = 'form';
    r.why = `in the ${s.form} form, not the DFA's`;
  } else {
    r.why = unfit(s, at, m, automaton);
    if (r.why) r.kind = 'unfit';
    else if (causes.includes(s.explained_by)) r.kind = 'apart';
  }
  return r;
}

// setApart: row r, a table whose differences one cause explains, counted
// by its cause and kind in apart, its wrong cells and texts filled.
function setApart(r, at, m, cells, apart) {
  const s = r.s, cause = s.explained_by;
  const kind = cause === 'slip' ? s.slip?.kind : cause === 'convention' ? s.convention : '';
  const kinds = apart.get(cause) ?? new Map();
  const name = typeof kind === 'string' ? kind : '';
  kinds.set(name, (kinds.get(name) ?? 0) + 1);
  apart.set(cause, kinds);
  // A table one value short or over is no table to open in the checker.
  if (!mended(s)) fill(r, at, m, cells);
}

// tally: adds row r, a table read whole, to the cells and to sum: its
// wrong cells, their values and root marks; its table's texts for the link.
function tally(r, at, m, cells, sum) {
  ++sum.tables;
  const convention = r.s.convention;
  if (typeof convention === 'string') sum.conventions.set(convention, (sum.conventions.get(convention) ?? 0) + 1);
  fill(r, at, m, cells);
  for (const d of r.s.differing) {
    const cell = cells[at.get(d.letter) * m + d.state];
    ++cell.wrong;
    cell.values.set(d.value, (cell.values.get(d.value) ?? 0) + 1);
    if (typeof d.root === 'boolean') {
      sum.rootsKnown = true;
      if (d.root) ++cell.roots;
    }
  }
}

// fill: row r's wrong cells, ascending, and its table's texts (the
// automaton's values with the differing ones in their place).
function fill(r, at, m, cells) {
  const texts = Array.from(cells, (c) => String(c.should));
  for (const d of r.s.differing) {
    const e = at.get(d.letter) * m + d.state;
    r.wrong.push(e);
    texts[e] = String(d.value);
  }
  r.wrong.sort((a, b) => a - b);
  r.texts = texts;
}

// commonestOf: the most frequent of values (a Map of value to how often),
// the smallest of a tie: {value, times}, or null for none.
function commonestOf(values) {
  let best = null;
  for (const [value, times] of values)
    if (!best || times > best.times || (times === best.times && value < best.value)) best = { value, times };
  return best;
}

// mended: whether s is a table one value short or over, graded as its slip
// mended: it lists no entries, and its right ones are those placed where
// they stand.
function mended(s) {
  return s.explained_by === 'slip' && s.differing.length === 0;
}

// unfit: why submission s (read whole) is not a table of this pattern, or
// '' when it is: its entries' count, a differing entry's letter or state
// outside the table, its right value not the automaton's, an entry twice,
// or right and differing that do not add up to entries.
function unfit(s, row, m, automaton) {
  const entries = automaton.length;
  if (s.entries !== entries) return `its table has ${s.entries} entries, this pattern's ${entries}`;
  const seen = new Set();
  for (const d of s.differing) {
    const k = row.get(d.letter);
    if (k === undefined) return `it names a letter this pattern has not (${JSON.stringify(d.letter)})`;
    if (!Number.isInteger(d.state) || d.state < 0 || d.state >= m) return `it names a state this pattern's table has not (${d.state})`;
    if (!Number.isInteger(d.value)) return 'an entry of it has no value';
    const e = k * m + d.state;
    if (seen.has(e)) return 'it names an entry twice';
    seen.add(e);
    if (d.should !== automaton[e]) return `its right value at ${d.letter} at state ${d.state} is ${d.should}, this pattern's ${automaton[e]}`;
  }
  return addsUp(s, entries) ? '' : `its ${s.right} right and ${s.differing.length} differing entries are not its ${entries}`;
}

// addsUp: whether s's right and differing entries are its entries, as
// they are but for a table graded as its slip mended (or one without right).
function addsUp(s, entries) {
  return !Number.isInteger(s.right) || mended(s) || s.right + s.differing.length === entries;
}

// reasonsOf: the reasons --summary gives for the entries it lists as the
// commonest wrong (its "wrong" list), for the table of aggregate: a Map of
// entry to reason, empty without a summary. An item of another pattern, or
// of a letter or state not in the table, is passed over.
export function reasonsOf(summary, table) {
  const reasons = new Map();
  const { pattern, letters, m } = table;
  const ours = (w) => w !== null && typeof w === 'object' && (typeof w.pattern !== 'string' || w.pattern === pattern);
  const inTable = (w) => letters.includes(w.letter) && Number.isInteger(w.state) && w.state >= 0 && w.state < m;
  for (const w of Array.isArray(summary?.wrong) ? summary.wrong : [])
    if (ours(w) && inTable(w) && typeof w.reason === 'string') reasons.set(letters.indexOf(w.letter) * m + w.state, w.reason);
  return reasons;
}

// commonestCells: the cells most often wrong, most first (then in table
// order), none that no one got wrong: the first n, and with them every
// cell wrong as often as the nth.
export function commonestCells(cells, n) {
  const ranked = cells
    .map((c, e) => [e, c.wrong])
    .filter(([, w]) => w > 0)
    .sort((a, b) => b[1] - a[1] || a[0] - b[0]);
  let end = Math.min(n, ranked.length);
  while (end > 0 && end < ranked.length && ranked[end][1] === ranked[end - 1][1]) ++end;
  return ranked.slice(0, end).map(([e]) => e);
}

// nameShown: a file name or id from the JSON as the page shows it: as
// --check's line shows a name, by the core's one test of a safe character
// (core.js's nameShown): a byte that was not valid UTF-8 (a lone surrogate
// U+DC80 to U+DCFF, as the JSON writes it), a control character and a
// bidirectional control (U+200E and U+200F among them) as the \xHH of
// their bytes, " and \ as \" and \\; a lone surrogate of no byte as U+FFFD.
export function nameShown(name) {
  return core.nameShown(name);
}
