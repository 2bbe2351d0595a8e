// picture: a table drawn as the textbook draws its automaton, in SVG: the states on one line, the match edges along it, every other edge an arc.
//
// The edges are the ones kmp-dfa --dot draws, grouped by the core
// (core.edges): out of each state one per ink and target, its letters
// joined by commas. A right entry is a plain edge, left out when it goes to
// state 0; a wrong entry is a red edge (class wrong) and the automaton's
// entry there a dashed green one (class right), both drawn whatever their
// target. Every edge is a path of class edge. A target outside the states
// 0..m is a red box after state m.
//
// A large table is a tangle drawn whole, so the picture draws what a
// reader chooses: the spine always, every edge of the letters ticked in
// its "Letters drawn" boxes (all of them up to compactFrom states, none
// past it), and every edge of the chosen state (the one last picked or
// focused in the picture). While some letter is left out, each state's
// failure edge to its restart state is drawn too (a dotted grey arc, none
// to state 0), when the caller hands the restart states: they name the
// answer, so the caller gives them only at a hint level that may show
// them. Labels are placed so that no two overlap, nor a label a state:
// along its arc, or failing that stacked away from the line.
import { escaped } from './grid.js';
import { glyph } from './values.js';

const r = 17; // a state's radius
const dx = 72; // from one state to the next
const left = 30;

const ink = { plain: 0, wrong: 1, right: 2, failure: 3 };

// compactFrom: past this many states the picture starts with no letter
// drawn in full: the spine, the failure edges and the chosen state's.
export const compactFrom = 20;

// Picture: draws into an <svg> element; onPick(e) is called with the cell
// of an edge or a state that is clicked, or picked from the keyboard. The
// picture is one stop of the Tab order: there the arrow keys move from
// edge to edge and state to state (each named by its title), and Enter or
// the space bar goes to its cell, so that a picture of many edges costs
// one Tab and not one per edge.
export class Picture {
  constructor(svg, onPick) {
    this.svg = svg;
    this.layout = ''; // what the whole drawing was laid out for
    this.up = this.down = 0; // its heights above and below the line
    this.perState = []; // the edges out of each state
    this.markup = []; // and their markup
    this.groups = []; // and the <g> that holds it
    this.nodes = new Map();
    this.drawn = null; // {pat, letters, cells, edges, restart} of the last draw, for a redraw on a choice
    this.lettersKey = ''; // the pattern the letter boxes were set for
    this.full = new Set(); // the letters (rows) drawn in full
    this.chosen = -1; // the state whose edges are drawn in full, or -1
    svg.addEventListener('click', (ev) => {
      const node = ev.target.closest('g.node[data-node]');
      if (node) this.choose(Number(node.dataset.node));
      const hit = ev.target.closest('[data-cell]');
      if (hit) onPick(Number(hit.dataset.cell));
    });
    svg.addEventListener('keydown', (ev) => this.key(ev, onPick));
    svg.addEventListener('focusin', (ev) => {
      const node = ev.target.closest('g.node[data-node]');
      if (node) this.choose(Number(node.dataset.node));
    });
    // The letter boxes, before the picture's box.
    this.choice = document.createElement('fieldset');
    this.choice.className = 'picture-letters';
    this.choice.hidden = true;
    this.choice.addEventListener('change', (ev) => {
      const k = Number(ev.target.dataset.row);
      if (ev.target.checked) this.full.add(k);
      else this.full.delete(k);
      this.redraw();
    });
    (svg.closest('.scroll') ?? svg).before(this.choice);
    // The legend, after the picture's box: every ink and mark it draws.
    const legend = document.createElement('ul');
    legend.className = 'picture-legend';
    legend.setAttribute('aria-label', 'What the picture’s colours and marks mean');
    legend.innerHTML = legendMarkup();
    (svg.closest('.scroll') ?? svg).after(legend);
  }

  // key: the picture's keys: the arrows pick the next or the previous edge
  // or state (from the picture itself, the first or the last), Enter and
  // the space bar go to the picked one's cell.
  key(ev, onPick) {
    const items = [...this.svg.querySelectorAll('path.edge[data-cell], g.node[data-cell]')];
    const at = items.indexOf(document.activeElement);
    if (ev.key === 'Enter' || ev.key === ' ') {
      if (at < 0) return;
      ev.preventDefault();
      onPick(Number(items[at].dataset.cell));
      return;
    }
    const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[ev.key];
    if (!step || items.length === 0) return;
    ev.preventDefault();
    const next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
    items[next].focus();
  }

  // choose: state s's edges drawn in full (the others as the letter boxes
  // say); a state already chosen keeps the drawing as it is.
  choose(s) {
    if (s === this.chosen || !this.drawn) return;
    this.chosen = s;
    const focused = document.activeElement?.closest?.('#' + this.svg.id + ' [data-node]')?.dataset.node;
    this.redraw();
    if (focused !== undefined) this.nodes.get(Number(focused))?.focus();
  }

  // redraw: the last drawing again, after a choice of letters or a state.
  redraw() {
    if (!this.drawn) return;
    const { pat, letters, cells, edges, restart } = this.drawn;
    this.draw(pat, letters, cells, edges, restart);
  }

  // setLetters: the letter boxes for pattern pat (bytes) over letters,
  // set again (every letter ticked up to compactFrom states, none past
  // it) when the pattern is not the one they were set for.
  setLetters(pat, letters) {
    const key = Array.from(pat).join(',');
    if (key === this.lettersKey) return;
    this.lettersKey = key;
    this.chosen = -1;
    this.full = new Set(pat.length <= compactFrom ? letters.keys() : []);
    const boxes = Array.from(letters, (b, k) => {
      const id = `${this.svg.id}-letter-${k}`;
      return `<input type="checkbox" id="${id}" data-row="${k}"${this.full.has(k) ? ' checked' : ''}><label for="${id}">${escaped(glyph(b))}</label>`;
    });
    this.choice.innerHTML = `<legend>Letters drawn in full (beside the spine and the state picked)</legend>${boxes.join(' ')}`;
    this.choice.hidden = false;
  }

  clear() {
    this.drawn = null;
    this.choice.hidden = true;
    this.lettersKey = '';
    this.svg.replaceChildren();
    this.svg.setAttribute('width', '0');
    this.svg.setAttribute('height', '0');
    this.layout = '';
    this.perState = [];
    this.markup = [];
    this.groups = [];
    this.nodes = new Map();
  }

  // draw: the table cells of pattern pat (bytes) over letters, with its
  // edges as the core groups them (core.edges), and the restart state of
  // each state (an Int32Array of m, the core's construction) when the
  // hint level may show them, else null. While the states, the boxes and
  // the heights stay as they were, only the states whose edges changed
  // are drawn again: a keystroke changes one (bench/README.md#the-page).
  draw(pat, letters, cells, edges, restart = null) {
    this.drawn = { pat, letters, cells, edges, restart };
    this.setLetters(pat, letters);
    const m = pat.length;
    const perState = chosenEdges(edgesByState(edges, m), this.full, this.chosen, this.full.size < letters.length ? restart : null);
    let shape = layoutOf(pat, letters.length, edges.strays, perState, this.layout.startsWith(layoutKey(pat, letters.length)) ? this : null);
    let placed = placeLabels(perState, shape, letters, m);
    // Labels stacked past the heights grow them, and are placed again.
    const tops = placed.flat().filter((p) => p).map((p) => p.ly - labelHeight + 4 - shape.y);
    const bottoms = placed.flat().filter((p) => p).map((p) => p.ly + 4 - shape.y);
    const up = Math.max(shape.up, 4 - r - 6 - Math.min(0, ...tops)), down = Math.max(shape.down, Math.max(0, ...bottoms) - r + 2);
    if (up > shape.up || down > shape.down) {
      shape = layoutOf(pat, letters.length, edges.strays, perState, { up, down });
      placed = placeLabels(perState, shape, letters, m);
    }
    const markup = perState.map((out, j) => out.map((e, n) => edgeMarkup(e, shape, letters, m, placed[j][n])).join(''));
    this.perState = perState;
    this.up = shape.up;
    this.down = shape.down;
    if (shape.key === this.layout) this.redrawChanged(markup);
    else this.redrawAll(pat, letters, cells, shape, markup);
  }

  // redrawChanged: the states' groups whose markup changed, drawn again.
  redrawChanged(markup) {
    markup.forEach((text, j) => {
      if (text !== this.markup[j]) this.groups[j].innerHTML = text;
    });
    this.markup = markup;
  }

  // redrawAll: the whole drawing laid out again, as shape says.
  redrawAll(pat, letters, cells, shape, markup) {
    const m = pat.length;
    const parts = ['<defs>', marker('arrow', '#333'), marker('arrow-wrong', '#d00'), marker('arrow-right', '#080'), marker('arrow-failure', '#777'), '</defs>'];
    markup.forEach((text, j) => parts.push(`<g class="out" data-from="${j}">${text}</g>`));
    for (let s = 0; s <= m; ++s) parts.push(stateMarkup(s, s < m ? letters.indexOf(pat[s]) * m + s : -1, m, shape));
    for (const v of shape.strays) parts.push(strayMarkup(v, Array.from(cells).indexOf(v), shape));
    this.svg.setAttribute('width', String(shape.width));
    this.svg.setAttribute('height', String(shape.height));
    this.svg.setAttribute('viewBox', `0 0 ${shape.width} ${shape.height}`);
    this.svg.innerHTML = parts.join('');
    this.layout = shape.key;
    this.markup = markup;
    this.groups = Array.from(this.svg.querySelectorAll('g.out'));
    this.nodes = new Map();
    for (const g of this.svg.querySelectorAll('g.node')) this.nodes.set(Number(g.dataset.node), g);
  }

  // highlight: a step of the walk: the state each table is in (matrix,
  // automaton) and, after a letter (k not null), the edge each took to it
  // from the state it was in (matrixFrom, automatonFrom). null: none.
  highlight(step) {
    for (const el of this.svg.querySelectorAll('.walk-matrix, .walk-automaton, .took-matrix, .took-automaton'))
      el.classList.remove('walk-matrix', 'walk-automaton', 'took-matrix', 'took-automaton');
    if (!step) return;
    this.nodes.get(step.matrix)?.classList.add('walk-matrix');
    this.nodes.get(step.automaton)?.classList.add('walk-automaton');
    if (step.k === null) return;
    const mark = (from, to, skip, name) => {
      const edges = this.perState[from];
      if (!edges) return;
      const paths = this.groups[from].querySelectorAll('path.edge');
      edges.forEach((e, n) => {
        if (e.kind !== skip && e.kind !== ink.failure && e.to === to && e.ks.includes(step.k)) paths[n].classList.add(name);
      });
    };
    mark(step.matrixFrom, step.matrix, ink.right, 'took-matrix');
    mark(step.automatonFrom, step.automaton, ink.wrong, 'took-automaton');
  }
}

// edgesByState: the core's edges (core.edges: flat arrays) as a list per
// state of m: {from, to, kind (ink), spine, ks (the letters' rows)}.
export function edgesByState(edges, m) {
  const perState = Array.from({ length: m }, () => []);
  for (let n = 0, k0 = 0; n < edges.from.length; k0 = edges.kEnds[n], ++n) {
    const e = { from: edges.from[n], to: edges.to[n], kind: edges.ink[n], spine: edges.spine[n] === 1 };
    e.ks = Array.from(edges.ks.subarray(k0, edges.kEnds[n]));
    perState[e.from].push(e);
  }
  return perState;
}

// chosenEdges: the edges of perState (edgesByState's) that the picture
// draws: the spine's, those of the letters in full (a Set of rows), every
// one of state chosen; and, given restart, each state's failure edge to
// its restart state, {from, to, kind: ink.failure, spine: false, ks: []},
// last, none to state 0. An edge of several letters keeps those drawn.
export function chosenEdges(perState, full, chosen, restart) {
  return perState.map((out, j) => {
    const kept = [];
    for (const e of out) {
      if (j === chosen) kept.push(e);
      else {
        const ks = e.ks.filter((k) => full.has(k) || e.spine);
        if (ks.length) kept.push(ks.length === e.ks.length ? e : { ...e, ks });
      }
    }
    if (restart && j > 0 && restart[j] > 0) kept.push({ from: j, to: restart[j], kind: ink.failure, spine: false, ks: [] });
    return kept;
  });
}

// rise: how high an arc over d states rises: with log d, so that long ones
// stay on the page.
const rise = (d) => 26 + 34 * Math.log2(1 + d);

// layoutKey: the start of the layout's key that the pattern and its count
// of letters make: while it stays, the heights only grow.
const layoutKey = (pat, L) => Array.from(pat).join(',') + '|' + L + '|';

// layoutOf: where a drawing of pattern pat (L letters, stray targets
// strays, edges perState) puts things: slot (a state's place on the line),
// x (a state's centre), y (the line), up and down (the heights above and
// below it; at least before's, when given, so that a cell typed wrong and
// back does not lay the whole drawing out again), width, height and key
// (what the whole drawing was laid out for).
export function layoutOf(pat, L, strays, perState, before = null) {
  const m = pat.length;
  const slot = new Map();
  for (let s = 0; s <= m; ++s) slot.set(s, s);
  strays.forEach((v, i) => slot.set(v, m + 1 + i));
  let up = 40, down = 30;
  for (const out of perState)
    for (const e of out) {
      const d = Math.abs(slot.get(e.to) - e.from);
      if (e.to <= e.from) up = Math.max(up, e.to === e.from ? 52 : rise(d) + 16);
      else if (!e.spine) down = Math.max(down, rise(d) + 16);
    }
  if (before) {
    up = Math.max(up, before.up);
    down = Math.max(down, before.down);
  }
  const x = (state) => left + r + dx * slot.get(state);
  const y = up + r + 6;
  return {
    slot,
    x,
    y,
    up,
    down,
    strays: Array.from(strays),
    width: x(strays.length ? strays[strays.length - 1] : m) + r + left,
    height: y + r + down + 6,
    key: [Array.from(pat).join(','), L, Array.from(strays).join(','), up, down].join('|'),
  };
}

const classOf = ['edge', 'edge wrong', 'edge right', 'edge failure'];
const arrowOf = ['arrow', 'arrow-wrong', 'arrow-right', 'arrow-failure'];
const whoseOf = ['', ', wrong', ", the automaton's"];
const labelClassOf = ['label', 'label wrong', 'label right'];

// edgePath: the path of edge e in shape, and where its label goes: the
// spine straight along the line, a loop over its state, any other edge an
// arc, above the line backwards and below it forwards.
export function edgePath(e, shape) {
  const { x, y, slot } = shape;
  const x0 = x(e.from), x1 = x(e.to);
  if (e.spine) return { d: `M${x0 + r},${y} L${x1 - r},${y}`, lx: (x0 + x1) / 2, ly: y - 5 };
  if (e.to === e.from) {
    return { d: `M${x0 - 7},${y - r + 2} C${x0 - 26},${y - r - 38} ${x0 + 26},${y - r - 38} ${x0 + 7},${y - r + 2}`, lx: x0, ly: y - r - 32 };
  }
  const above = e.to < e.from;
  const h = rise(Math.abs(slot.get(e.to) - e.from));
  const sy = above ? y - r : y + r;
  const cy = above ? sy - 2 * h : sy + 2 * h;
  return { d: `M${x0},${sy} Q${(x0 + x1) / 2},${cy} ${x1 + (above ? 3 : -3)},${sy}`, lx: (x0 + x1) / 2, ly: above ? sy - h - 4 : sy + h + 12 };
}

// The size of a label's box, as placeLabels reckons it: a character's
// width and the box's height in the picture's 13 px monospace, with room.
const charWidth = 8.4;
const labelHeight = 17;

// labelOf: edge e's label text over letters.
const labelOf = (e, letters) => e.ks.map((k) => glyph(letters[k])).join(',');

// placeLabels: where each edge's label goes (per state, per edge: {lx,
// ly}, its text's middle and baseline; null for a failure edge, which has
// none), so that no label's box meets another's or a state's: at the
// place edgePath gives it when that is free, else the first free point
// along its arc from the middle out, else stacked away from the line.
export function placeLabels(perState, shape, letters, m) {
  const boxes = [];
  const free = (b) => !boxes.some((o) => b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1);
  for (let s = 0; s <= m + shape.strays.length; ++s) {
    const cx = shape.x(s < m + 1 ? s : shape.strays[s - m - 1]);
    boxes.push({ x0: cx - r - 8, x1: cx + r + 8, y0: shape.y - r, y1: shape.y + r });
  }
  // The spine's and the loops' labels first, then the arcs', shortest first.
  const order = [];
  perState.forEach((out, j) => out.forEach((e, n) => e.kind !== ink.failure && order.push([j, n, e])));
  const reach = (e) => (e.spine ? -1 : e.to === e.from ? 0 : Math.abs(shape.slot.get(e.to) - e.from));
  order.sort((a, b) => reach(a[2]) - reach(b[2]) || a[0] - b[0] || a[1] - b[1]);
  const placed = perState.map((out) => out.map(() => null));
  for (const [j, n, e] of order) {
    const w = charWidth * labelOf(e, letters).length + 4;
    const boxAt = (lx, ly) => ({ x0: lx - w / 2, x1: lx + w / 2, y0: ly - labelHeight + 4, y1: ly + 4 });
    let at = candidates(e, shape).find(([lx, ly]) => free(boxAt(lx, ly)));
    if (!at) {
      const { lx, ly } = edgePath(e, shape);
      const away = e.to <= e.from && !e.spine ? -labelHeight : labelHeight;
      let y = ly;
      while (!free(boxAt(lx, y))) y += away;
      at = [lx, y];
    }
    boxes.push(boxAt(at[0], at[1]));
    placed[j][n] = { lx: at[0], ly: at[1] };
  }
  return placed;
}

// candidates: the places tried for edge e's label, in order: edgePath's,
// then points along its arc from the middle out (a little off the arc, on
// its outer side), for an arc or a loop; the spine's has only its own.
function candidates(e, shape) {
  const { lx, ly } = edgePath(e, shape);
  const out = [[lx, ly]];
  if (e.spine || e.to === e.from) return out;
  const { x, y, slot } = shape;
  const above = e.to < e.from, h = rise(Math.abs(slot.get(e.to) - e.from));
  const x0 = x(e.from), x1 = x(e.to), sy = above ? y - r : y + r, cy = above ? sy - 2 * h : sy + 2 * h;
  for (const t of [0.4, 0.6, 0.3, 0.7, 0.22, 0.78, 0.15, 0.85]) {
    const px = (1 - t) * (1 - t) * x0 + 2 * t * (1 - t) * ((x0 + x1) / 2) + t * t * x1;
    const py = (1 - t) * (1 - t) * sy + 2 * t * (1 - t) * cy + t * t * sy;
    out.push([px, above ? py - 4 : py + 12]);
  }
  return out;
}

// edgeMarkup: the SVG of edge e of a table of m states over letters:
// its path, named by its title, and its label at at ({lx, ly}: edgePath's
// place when not given), both picking its first letter's cell. A failure
// edge has no label and picks no cell: its title says where it goes.
export function edgeMarkup(e, shape, letters, m, at = null) {
  const path = edgePath(e, shape);
  const { d } = path;
  if (e.kind === ink.failure) {
    const title = escaped(`state ${e.from} falls back to its restart state ${e.to}`);
    return `<path class="${classOf[e.kind]}" d="${d}" marker-end="url(#${arrowOf[e.kind]})"><title>${title}</title></path>`;
  }
  const { lx, ly } = at ?? path;
  const label = labelOf(e, letters);
  const cell = e.ks[0] * m + e.from;
  const title = escaped(`${label}: ${e.from} to ${e.to}${whoseOf[e.kind]}`);
  return (
    `<path class="${classOf[e.kind]}" d="${d}" marker-end="url(#${arrowOf[e.kind]})" data-cell="${cell}" tabindex="-1" role="button" aria-label="${title}"><title>${title}</title></path>` +
    `<text class="${labelClassOf[e.kind]}" x="${lx}" y="${ly}" data-cell="${cell}">${escaped(label)}</text>`
  );
}

// stateMarkup: the SVG of state s of m (the match a double circle),
// picking cell (its pattern letter's entry; none when -1).
export function stateMarkup(s, cell, m, shape) {
  const cx = shape.x(s), y = shape.y;
  const pick = cell >= 0 ? ` data-cell="${cell}" tabindex="-1" role="button" aria-label="state ${s}"` : '';
  return (
    `<g class="node" data-node="${s}"${pick}><circle cx="${cx}" cy="${y}" r="${r}"/>` +
    (s === m ? `<circle cx="${cx}" cy="${y}" r="${r - 4}"/>` : '') +
    `<text x="${cx}" y="${y + 5}">${s}</text><title>state ${s}${s === m ? ', the match' : ''}</title></g>`
  );
}

// strayMarkup: the SVG of stray target v, a red box, picking cell (the
// first that holds v).
export function strayMarkup(v, cell, shape) {
  const cx = shape.x(v), y = shape.y;
  return (
    `<g class="node stray" data-node="${v}" data-cell="${cell}" tabindex="-1" role="button" aria-label="${v}: no such state"><rect x="${cx - r - 8}" y="${y - r}" width="${2 * r + 16}" height="${2 * r}"/>` +
    `<text x="${cx}" y="${y + 5}">${v}</text><title>${v}: no such state</title></g>`
  );
}

function marker(id, colour) {
  return (
    `<marker id="${id}" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" markerHeight="7" orient="auto">` +
    `<path d="M0,0 L10,5 L0,10 z" fill="${colour}"/></marker>`
  );
}

// legendItems: every ink and mark the picture draws, the walk's included,
// each as a small drawing and its words. A drawing's classes are the
// picture's own, each with ink- before it, so that no selector of the
// picture's finds them.
export const legendItems = [
  ['<path class="ink-edge" d="M2,12 H38"/><text class="ink-label" x="20" y="8">a</text>', 'an entry of the table: black, its letters on it (edges to state 0 are left out but for wrong entries)'],
  ['<path class="ink-edge ink-wrong" d="M2,12 H38"/><text class="ink-label ink-wrong" x="20" y="8">a</text>', 'red: a wrong entry'],
  ['<path class="ink-edge ink-right" d="M2,12 H38"/><text class="ink-label ink-right" x="20" y="8">a</text>', 'dashed green: the automaton’s entry there (at the top hint level)'],
  ['<path class="ink-edge ink-failure" d="M2,12 H38"/>', 'dotted grey: where a mismatch at a state falls back to, its restart state (at the top hint level, while some letter is not drawn in full; none to state 0)'],
  ['<g class="ink-node"><circle cx="20" cy="12" r="9"/><text x="20" y="16">0</text></g>', 'a state, its number in it'],
  ['<g class="ink-node"><circle cx="20" cy="12" r="9"/><circle cx="20" cy="12" r="5"/></g>', 'a double circle: state m, the match'],
  ['<g class="ink-node ink-stray"><rect x="6" y="3" width="28" height="18"/><text x="20" y="16">9</text></g>', 'a red box: a value that is no state'],
  ['<g class="ink-node ink-walk-matrix"><circle cx="20" cy="12" r="9"/></g>', 'blue: the state the walk is in by the table'],
  ['<g class="ink-node ink-walk-automaton"><circle cx="20" cy="12" r="9"/></g>', 'an orange ring: the state the walk is in by the automaton'],
  ['<path class="ink-edge ink-took-matrix" d="M2,12 H38"/>', 'a thick edge: the edge the walk’s last step took in either'],
];

// legendMarkup: the legend's items as the <li> of a list.
export function legendMarkup() {
  return legendItems
    .map(([drawing, words]) => `<li><svg class="swatch" width="40" height="24" aria-hidden="true">${drawing}</svg> ${escaped(words)}</li>`)
    .join('');
}
