// class-data: a class's JSON lines from kmp-dfa --json --check, read and counted for the class view, with no DOM and no core.
//
// Every fact about a table is the JSON's: which entries differ, the value
// written there and the right one (differing), the result, the score. This
// module only reads the lines and adds them up, cell by cell and score by
// score. The pattern's letters and its automaton, which say where a cell is
// and what the student's whole table was, come in from the caller, who has
// them from the core.

// The results of a table read whole: its differing list names every wrong
// entry. Any other result (trouble, a roster's missing, one this page does
// not know) has no table to count.
const readWhole = new Set(['automaton', 'differs', 'renumbered', 'gave_up']);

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
  const submissions = [];
  const unread = [];
  let summary = null;
  text.split(/\r?\n/).forEach((raw, i) => {
    const line = i + 1;
    if (raw.trim() === '') return;
    let o;
    try {
      o = JSON.parse(raw);
    } catch (e) {
      unread.push({ line, why: 'not JSON' });
      return;
    }
    if (o === null || typeof o !== 'object' || Array.isArray(o)) unread.push({ line, why: 'not a JSON object' });
    else if (o.summary === true) summary = o;
    else if (typeof o.file !== 'string' || typeof o.result !== 'string')
      unread.push({ line, why: 'no "file" and "result": not a line of kmp-dfa --json --check' });
    else submissions.push({ ...o, differing: Array.isArray(o.differing) ? o.differing : [], line });
  });
  return { submissions, summary, unread };
}

// patternsOf: the patterns that the submissions name (a roster's pattern
// column), commonest first, then in code point order: [[pattern, count]].
export function patternsOf(submissions) {
  const count = new Map();
  for (const s of submissions) if (typeof s.pattern === 'string') count.set(s.pattern, (count.get(s.pattern) ?? 0) + 1);
  return [...count].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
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
// graded against this one. Returns {rows, cells, tables, histogram,
// rootsKnown}:
// - rows: one per submission of this pattern, in the file's order: {s,
//   kind, why, wrong (its wrong cells, ascending), texts (its table's
//   values as strings, for a link to the checker, or null), bin (its
//   histogram bar: one without a score is in bar 0, as it scores 0)};
//   kind is 'table' (read whole and counted in the grid), 'trouble'
//   (not read whole: trouble, missing or a result unknown here), 'form'
//   (in a form other than the DFA) or 'unfit' (its entries are not this
//   pattern's table: why says how);
// - cells: per entry {wrong, roots, values (a Map of wrong value to how
//   often), commonest ({value, times} or null: the most frequent wrong
//   value, the smallest of a tie), should (the automaton's value)};
// - tables: how many rows are 'table';
// - histogram: bars (bins counts of the rows, a missing one at 0 as
//   --summary's tenths count it), scored (their number, every row's);
// - rootsKnown: whether the JSON marks its differing entries root or not.
export function aggregate(submissions, table) {
  const { pattern, letters, m, automaton } = table;
  const at = new Map(letters.map((c, k) => [c, k]));
  const cells = Array.from(automaton, (should) => ({ wrong: 0, roots: 0, values: new Map(), commonest: null, should }));
  const rows = [];
  const histogram = { bars: new Array(bins).fill(0), scored: 0 };
  const sum = { tables: 0, rootsKnown: false };
  for (const s of submissions) {
    if (typeof s.pattern === 'string' && s.pattern !== pattern) continue;
    const r = rowOf(s, at, m, automaton);
    rows.push(r);
    ++histogram.bars[r.bin];
    ++histogram.scored;
    if (r.kind === 'table') tally(r, at, m, cells, sum);
  }
  for (const cell of cells) cell.commonest = commonestOf(cell.values);
  return { rows, cells, tables: sum.tables, histogram, rootsKnown: sum.rootsKnown };
}

// rowOf: the list's row of submission s, as aggregate describes it, its
// wrong cells and texts yet to be filled for a table.
function rowOf(s, at, m, automaton) {
  const r = { s, kind: 'table', why: '', wrong: [], texts: null, bin: binOf(s) ?? 0 };
  if (!readWhole.has(s.result)) r.kind = 'trouble';
  else if (typeof s.form === 'string' && s.form !== 'dfa') {
    r.kind = 'form';
    r.why = `in the ${s.form} form, not the DFA's`;
  } else {
    r.why = unfit(s, at, m, automaton);
    if (r.why) r.kind = 'unfit';
  }
  return r;
}

// tally: adds row r, a table read whole, to the cells and to sum: its
// wrong cells, their values and root marks; its table's texts for the link.
function tally(r, at, m, cells, sum) {
  ++sum.tables;
  const texts = Array.from(cells, (c) => String(c.should));
  for (const d of r.s.differing) {
    const e = at.get(d.letter) * m + d.state;
    const cell = cells[e];
    r.wrong.push(e);
    ++cell.wrong;
    cell.values.set(d.value, (cell.values.get(d.value) ?? 0) + 1);
    if (typeof d.root === 'boolean') {
      sum.rootsKnown = true;
      if (d.root) ++cell.roots;
    }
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
  if (Number.isInteger(s.right) && s.right + s.differing.length !== entries)
    return `its ${s.right} right and ${s.differing.length} differing entries are not its ${entries}`;
  return '';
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
// order), at most n of them, none that no one got wrong.
export function commonestCells(cells, n) {
  return cells
    .map((c, e) => [e, c.wrong])
    .filter(([, w]) => w > 0)
    .sort((a, b) => b[1] - a[1] || a[0] - b[0])
    .slice(0, n)
    .map(([e]) => e);
}

// nameShown: a file name or id from the JSON as the page shows it: each
// byte that was not valid UTF-8 (a lone surrogate U+DC80 to U+DCFF, as the
// JSON writes it) as \xHH, and each control character or bidirectional
// control as the \xHH of its UTF-8 bytes, as --check's line shows a name;
// a lone surrogate of no byte as U+FFFD.
export function nameShown(name) {
  let out = '';
  for (const c of name) out += charShown(c);
  return out;
}

// The characters a name shows as the \xHH of their UTF-8 bytes: [from, to].
const escapedChars = [
  [0x00, 0x1f],
  [0x7f, 0x9f],
  [0x200e, 0x200f],
  [0x202a, 0x202e],
  [0x2066, 0x2069],
];

// charShown: one character of a name (a code point, or a lone surrogate).
function charShown(c) {
  const u = c.codePointAt(0);
  if (u >= 0xdc80 && u <= 0xdcff) return hex(u - 0xdc00);
  if (u >= 0xd800 && u <= 0xdfff) return '\uFFFD';
  if (escapedChars.some(([from, to]) => u >= from && u <= to)) return utf8(u).map(hex).join('');
  return c;
}

// utf8: the UTF-8 bytes of a code point below U+10000.
function utf8(u) {
  if (u < 0x80) return [u];
  if (u < 0x800) return [0xc0 | (u >> 6), 0x80 | (u & 0x3f)];
  return [0xe0 | (u >> 12), 0x80 | ((u >> 6) & 0x3f), 0x80 | (u & 0x3f)];
}

function hex(b) {
  return '\\x' + b.toString(16).toUpperCase().padStart(2, '0');
}
