// walk: a text walked one letter at a time over the student's table and the automaton side by side, by the core's walk.
import * as core from './core.js';
import { escaped } from './escape.js';
import { latin1, glyph, wordOf } from './values.js';

// Walk: the walk's controls and views (elements by name: text, back, next,
// play, step, letters, table, outcome), drawing each step in picture.
export class Walk {
  constructor(els, picture) {
    this.els = els;
    this.picture = picture;
    this.table = null;
    this.steps = null;
    this.at = 0;
    this.timer = null;
    this.typed = false; // the text is the user's, not the verdict's
    els.text.addEventListener('input', () => {
      this.typed = els.text.value !== '';
      this.stop();
      this.run(0);
    });
    els.next.addEventListener('click', () => {
      this.stop();
      this.show(this.at + 1);
    });
    els.back.addEventListener('click', () => {
      this.stop();
      this.show(this.at - 1);
    });
    els.play.addEventListener('click', () => (this.timer ? this.stop() : this.play()));
    this.clear();
  }

  // setTable: the table to walk, with its check (core.check), or null for
  // none. Unless the user typed a text, the text is the verdict's shortest
  // one, or the pattern when there is none.
  setTable(table, why = 'The walk waits for a whole table.') {
    this.stop();
    this.table = table;
    if (!table) return this.clear(why);
    for (const el of [this.els.text, this.els.next, this.els.back, this.els.play]) el.disabled = false;
    if (!this.typed) {
      const shortest = table.check.text;
      this.els.text.value = latin1(shortest.length ? shortest : table.pat);
    }
    this.run(this.typed ? this.at : 0);
  }

  // clear: no walk, and why not.
  clear(why = 'The walk waits for a whole table.') {
    this.stop();
    this.steps = null;
    this.at = 0;
    if (!this.typed) this.els.text.value = '';
    for (const el of [this.els.next, this.els.back, this.els.play]) el.disabled = true;
    this.say(why);
    this.els.letters.replaceChildren();
    this.els.table.replaceChildren();
    this.els.outcome.textContent = '';
    this.picture.highlight(null);
  }

  // run: walks the text over both tables and shows step at.
  run(at) {
    if (!this.table) return;
    const t = this.table;
    const text = wordOf(this.els.text.value, 'text');
    if (text.trouble) {
      this.steps = null;
      this.say(text.trouble);
      this.els.letters.replaceChildren();
      this.els.table.replaceChildren();
      this.els.outcome.textContent = '';
      this.picture.highlight(null);
      return;
    }
    const w = core.walk(t.pat, t.cells, text.bytes);
    this.steps = { text: text.bytes, matrix: w.matrix, automaton: w.automaton, part: w.part, m: t.pat.length };
    this.steps.count = Math.max(w.matrix.length, w.automaton.length) - 1;
    this.els.outcome.textContent = `  this matrix:   ${w.thisMatrix}\n  the automaton: ${w.theAutomaton}`;
    const strip = document.createDocumentFragment();
    for (const letter of stripOf(text.bytes, w.part)) {
      const span = document.createElement('span');
      span.textContent = letter.text;
      span.className = letter.part ? 'letter part' : 'letter';
      if (letter.part) span.title = 'the walks part here';
      strip.append(span);
    }
    this.els.letters.replaceChildren(strip);
    this.show(at);
  }

  // show: step at (0 before any letter, clamped to the walk): the letter
  // read and each table's state before and after it.
  show(at) {
    const s = this.steps;
    if (!s) return;
    at = Math.max(0, Math.min(at, s.count));
    this.at = at;
    const m = s.m;
    const state = (walk, i) => walk[Math.min(i, walk.length - 1)];
    const stopped = (walk, i) => i >= walk.length;
    const said = (walk) => {
      const v = walk[walk.length - 1];
      return v === m ? `stopped at ${v}: a match` : `stopped at ${v}: no such state`;
    };
    const side = (walk) =>
      at === 0
        ? { before: '', after: '0' }
        : stopped(walk, at)
          ? { before: String(state(walk, at)), after: said(walk) }
          : { before: String(walk[at - 1]), after: String(walk[at]) };
    const mine = side(s.matrix), theirs = side(s.automaton);
    const letter = at === 0 ? '' : glyph(s.text[at - 1]);
    const parts = at !== 0 && at === s.part;
    let line;
    if (at === 0) line = `Step 0 of ${s.count}: both tables at state 0.`;
    else {
      const one = (who, x) => (x.after.startsWith('stopped') ? `${who} ${x.after}` : `${who} ${x.before} → ${x.after}`);
      line = `Step ${at} of ${s.count}, letter ${at} (${letter}): ${one('this matrix', mine)}, ${one('the automaton', theirs)}.`;
      if (parts) line += ' The walks part here.';
    }
    this.say(line);
    this.els.step.classList.toggle('part', parts);
    this.els.table.innerHTML =
      '<tr><td></td><th scope="col">before</th><th scope="col">letter</th><th scope="col">after</th></tr>' +
      [
        ['this matrix', mine],
        ['the automaton', theirs],
      ]
        .map(([who, x]) => `<tr><th scope="row">${who}</th><td>${x.before}</td><td>${escaped(letter)}</td><td>${x.after}</td></tr>`)
        .join('');
    this.els.letters.querySelectorAll('.letter').forEach((span, i) => span.classList.toggle('current', i + 1 === at));
    this.els.back.disabled = at === 0;
    this.els.next.disabled = at === s.count;
    this.picture.highlight({
      matrix: state(s.matrix, at),
      automaton: state(s.automaton, at),
      matrixFrom: at === 0 || stopped(s.matrix, at) ? null : s.matrix[at - 1],
      automatonFrom: at === 0 || stopped(s.automaton, at) ? null : s.automaton[at - 1],
      k: at === 0 ? null : this.table.letters.indexOf(s.text[at - 1]),
    });
  }

  // say: the walk's status line, written (and so announced) only when it
  // changes.
  say(line) {
    if (this.els.step.textContent !== line) this.els.step.textContent = line;
  }

  play() {
    if (!this.steps) return;
    if (this.at === this.steps.count) this.show(0);
    this.els.play.textContent = 'Pause';
    this.els.play.setAttribute('aria-pressed', 'true');
    this.timer = setInterval(() => {
      this.show(this.at + 1);
      if (this.at === this.steps.count) this.stop();
    }, 700);
  }

  stop() {
    if (this.timer) clearInterval(this.timer);
    this.timer = null;
    this.els.play.textContent = 'Play';
    this.els.play.setAttribute('aria-pressed', 'false');
  }
}

// stripOf: the letters of a text (bytes) as the walk's strip shows them,
// {text, part}: part marks the letter after which the walks are first in
// different states (the core's part, from 1; 0 for none).
export function stripOf(bytes, part) {
  return Array.from(bytes, (b, i) => ({ text: glyph(b), part: i + 1 === part }));
}
