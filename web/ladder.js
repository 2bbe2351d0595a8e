// ladder: the hint ladder's words, level by level, for the whole table and for one cell, from the core's check; no rung names what the next one gives.
//
// The levels: 0 says whether the table is right and how many entries
// differ, and only when the student asks (Check); 1 marks which cells
// differ, and names a typing slip without its values; 2 says which rule of
// the construction applies to a cell, in words with no state number and no
// border; 3 names the border and the restart state (the core's reason);
// 4 gives the right values, the automaton's edges, the walk and the
// console's whole verdict. Below 4 no word here names a right value; below
// 3 none names a border or a restart state. Every fact is the core's
// (core.check: its rules, reasons, lines and slip); this module only words
// them for the level.
import { latin1, topLevel } from './values.js';

// The top level, where everything is told (values.js holds it, for the
// link's h=).
export { topLevel };

// What each level gives, as the level control names it.
export const levelNames = ['0: right or not', '1: which cells differ', '2: which rule applies', '3: the border and the restart state', '4: the right values and the whole verdict'];

// The rules of the construction, as the core numbers them
// (ReportEntry::Rule).
export const rules = { continues: 0, stays: 1, restart: 2 };

// ruleWords: what level 2 says of a cell whose entry follows a rule: no
// state number, no border, no value.
export const ruleWords = [
  'here the letter continues the match',
  'here the letter breaks the match at the very start: the search stays where it starts',
  'here the letter breaks the match: the entry is the one the restart state has for this letter',
];

// piece: part n of bytes cut at ends (the core's way of handing many
// strings in one array), as text.
export function piece(bytes, ends, n) {
  return latin1(bytes.subarray(n ? ends[n - 1] : 0, ends[n]));
}

// cellWords: what differing entry n of a check (core.check) says at a
// level, its cell named as name and its value typed value: '' at 0, that
// it differs at 1, the rule at 2, the core's reason (the border and the
// restart state) at 3 and the core's whole line (the right value) at 4. A
// value that is no state (stray) says so, at any level from 1.
export function cellWords(check, n, level, { name, value, stray = false, m = 0 }) {
  if (level <= 0) return '';
  if (stray) return `${name}: ${value} is not a state: the states are 0 to ${m}`;
  if (level === 1) return `${name} differs`;
  if (level === 2) return `${name}: ${value} differs: ${ruleWords[check.rules[n]]}`;
  if (level === 3) return `${name}: ${value} differs (${piece(check.reasons, check.reasonEnds, n)})`;
  return piece(check.lines, check.lineEnds, n);
}

// slipWords: the typing slip a check (core.check) found, named without a
// value (its slip is the core's one name of it, slipRows and slipAt its
// rows and place), the letters named by shown(k) (row k's letter) and a
// cell by named(e); '' for none.
export function slipWords(check, shown, named) {
  switch (check.slip) {
    case 'rows_permuted':
      return `The rows look typed in the order ${Array.from(check.slipRows, (r) => shown(r)).join(', ')}: each row goes with its own letter.`;
    case 'state_by_state':
      return 'The values look typed state by state: they go letter by letter, a row for each letter.';
    case 'one_too_many':
      return `From ${named(check.slipAt)} on, the values look one place late: as if one too many was typed there.`;
    case 'one_missing':
      return `From ${named(check.slipAt)} on, the values look one place early: as if one was left out there.`;
    default:
      return '';
  }
}

// marksSay: what the verdict says the marks say at levels 1 to 3.
const marksSay = [
  '',
  'The cells that differ are marked; a hint more says which rule applies to each.',
  'Each cell that differs says which rule applies; a hint more names the border and the restart state.',
  'Each cell that differs names its border and its restart state; a hint more gives the right values.',
];

// tableWords: the verdict's words for a check (core.check) of the table
// of pattern (as typed) at a level: at 0 nothing until the student asks
// (checked), then right or not and how many differ; at 1 to 3 that, the
// slip and what the marks say; at 4 the console's whole verdict. A table
// that is the automaton gets the console's verdict once it may be told.
// slip is slipWords'.
export function tableWords(check, pattern, level, { checked = true, slip = '' } = {}) {
  if (level === 0 && !checked) return 'Check says whether the table is the automaton, and how many entries differ.\n';
  if (check.status === 0 || level >= topLevel) return latin1(check.verdict);
  const entries = check.automaton.length;
  const n = check.differing;
  const lines = [`The table differs from the KMP automaton of ${pattern} in ${n} of its ${entries} ${entries === 1 ? 'entry' : 'entries'}.`];
  if (level >= 1 && slip) lines.push(slip);
  if (level >= 1) lines.push(marksSay[level]);
  return lines.join('\n') + '\n';
}

// summaryWords: the few words a screen reader is told of a check (or of
// none) at a level: whether the table is the automaton, or how many entries
// differ; nothing at 0 before the student asks.
export function summaryWords(check, level = topLevel, checked = true) {
  if (!check || (level === 0 && !checked)) return '';
  if (check.status === 0) return 'The table is the KMP automaton.';
  return `${check.differing} ${check.differing === 1 ? 'entry differs' : 'entries differ'}.`;
}
