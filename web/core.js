// core: the C++ core (kmp.wasm, through its glue kmp.js) as the page calls it, loaded once, reloaded after a failure.
import loadCore from './kmp.js';

let core = null;

// ready: loads the core; resolves when it can be called. options go to
// the module (wasmBinary, say, where there is no fetch of the wasm file).
let options = {};
export async function ready(moduleOptions = options) {
  options = moduleOptions;
  core = await loadCore(options);
}

// guarded: calls f with the core. A core that aborts (out of memory, say)
// is dead: it is loaded again for the next call, and the error goes to the
// caller.
function guarded(f) {
  try {
    return f(core);
  } catch (e) {
    ready();
    throw e;
  }
}

// letters: the distinct letters (bytes) of a pattern (bytes), ascending.
export function letters(pattern) {
  return guarded((c) => c.letters(pattern));
}

// check: the table's verdict and the comparison behind it (bindings.cpp's check).
export function check(pattern, cells) {
  return guarded((c) => c.check(pattern, cells));
}

// walk: the two walks of a text (bytes) step by step (bindings.cpp's walk).
export function walk(pattern, cells, text) {
  return guarded((c) => c.walk(pattern, cells, text));
}

// shown: a letter (a byte) as the verdict's sentences name it: b, '1', 0xE9.
export function shown(letter) {
  return guarded((c) => c.shown(letter));
}

// codes: the code points of a string, as the core reads typed text.
function codes(text) {
  return Int32Array.from(Array.from(text), (c) => c.codePointAt(0));
}

// word: a pattern or a text (a string) read as one word: {bytes} or {at,
// code, blank} (bindings.cpp's word).
export function word(text) {
  return guarded((c) => c.word(codes(text)));
}

// cellValue: a cell's text read as one value: {value}, {empty} or {quote}
// (bindings.cpp's cellValue).
export function cellValue(text) {
  return guarded((c) => c.cellValue(codes(text)));
}

// cellValues: many cells' texts (strings) read as cellValue reads one, in
// one call: {values, kinds (0 a value, 1 empty, 2 refused), quotes (the
// refused ones', in order)} (bindings.cpp's cellValues).
export function cellValues(texts) {
  const ends = new Int32Array(texts.length);
  const all = [];
  texts.forEach((text, e) => {
    for (const c of text) all.push(c.codePointAt(0));
    ends[e] = all.length;
  });
  return guarded((c) => c.cellValues(Int32Array.from(all), ends));
}

// edges: a table's edges against its automaton (cells, as check gives
// them), grouped as --dot groups them (bindings.cpp's edges).
export function edges(pattern, cells, automaton) {
  return guarded((c) => c.edges(pattern, cells, automaton));
}

// readPaste: a pasted text (a string) read as --check reads a table file
// of pattern (bytes) (bindings.cpp's readPaste).
export function readPaste(pattern, text) {
  return guarded((c) => c.readPaste(pattern, codes(text)));
}

// exercise: the pattern (a string of a-c) of the page's exercise under
// seed (bindings.cpp's exercise).
export function exercise(seed) {
  return guarded((c) => c.exercise(seed));
}

// mend: a table to mend of a pattern (bytes) under seed (a string): the
// construction with one mistake carried forward, {cells, root, column} or
// {error} (bindings.cpp's mend).
export function mend(pattern, seed) {
  return guarded((c) => c.mend(pattern, seed));
}

// construction: how a pattern's (bytes) automaton is built column by
// column: {restart (X(j) of each state), automaton, rule (0 continues, 1
// stays, 2 restart, by cell)} (bindings.cpp's construction).
export function construction(pattern) {
  return guarded((c) => c.construction(pattern));
}

// shortfall: what the console says of a table of pattern (bytes) whose
// entry stopped after k of its cells (Int32Array, the first k given):
// lines, bytes (bindings.cpp's shortfallOf).
export function shortfall(pattern, cells, k) {
  return guarded((c) => c.shortfall(pattern, cells, k));
}

// formKey: a pattern's answer key in a form ('pi', 'dfa-match', ...):
// {values, rows, columns, firstIndex, title} (bindings.cpp's formKey).
export function formKey(pattern, form) {
  return guarded((c) => c.formKey(pattern, form));
}

// checkForm: values (an Int32Array, as formKey lays them out) held against
// the form's key: the core's report (bindings.cpp's checkForm).
export function checkForm(pattern, form, values) {
  return guarded((c) => c.checkForm(pattern, form, values));
}

// searchLinks: the KMP search of a text (bytes) by the failure links of
// values in a failure form: each compare (bindings.cpp's searchLinks).
export function searchLinks(pattern, form, values, text) {
  return guarded((c) => c.searchLinks(pattern, form, values, text));
}

// entryName: the entry of a letter (a byte) at a state as every line names
// it: "a at state 3", or with brief "a at 3" (bindings.cpp's entryName).
export function entryName(letter, state, brief = false) {
  return guarded((c) => c.entryName(letter, state, brief));
}

// nameShown: a file's name or an id from a JSON line (a string; U+DC80 to
// U+DCFF stand for bytes that were not valid UTF-8) as --check's line shows
// it (bindings.cpp's nameShown).
export function nameShown(name) {
  return guarded((c) => c.nameShown(codes(name)));
}

// automaton: the KMP automaton of a pattern (bytes), row by row over its
// letters (an Int32Array; bindings.cpp's automaton).
export function automaton(pattern) {
  return guarded((c) => c.automaton(pattern));
}
