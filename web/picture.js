// picture: a table drawn as the textbook draws its automaton, in SVG: the states on one line, the match edges along it, every other edge an arc.
//
// The edges are the ones kmp-dfa --dot draws: out of each state one per
// kind and target, its letters joined by commas. A right entry is a plain
// edge, left out when it goes to state 0; a wrong entry is a red edge
// (class wrong) and the automaton's entry there a dashed green one (class
// right), both drawn whatever their target. Every edge is a path of class
// edge. A target outside the states 0..m is a red box after state m.
import { escaped } from './grid.js';
import { glyph } from './values.js';

const r = 17; // a state's radius
const dx = 72; // from one state to the next
const left = 30;

const ink = { plain: 0, wrong: 1, right: 2 };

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
    svg.addEventListener('click', (ev) => {
      const hit = ev.target.closest('[data-cell]');
      if (hit) onPick(Number(hit.dataset.cell));
    });
    svg.addEventListener('keydown', (ev) => this.key(ev, onPick));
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

  clear() {
    this.svg.replaceChildren();
    this.svg.setAttribute('width', '0');
    this.svg.setAttribute('height', '0');
    this.layout = '';
    this.perState = [];
    this.markup = [];
    this.groups = [];
    this.nodes = new Map();
  }

  // draw: the table cells of pattern pat (bytes) over letters against the
  // automaton A (cells in the same layout). While the states, the boxes
  // and the heights stay as they were, only the states whose edges changed
  // are drawn again: a keystroke changes one (bench/README.md#the-page).
  draw(pat, letters, cells, A) {
    const m = pat.length, L = letters.length;
    const strays = [...new Set(Array.from(cells).filter((v) => v < 0 || v > m))].sort((a, b) => a - b);
    const slot = new Map();
    for (let s = 0; s <= m; ++s) slot.set(s, s);
    strays.forEach((v, i) => slot.set(v, m + 1 + i));
    const x = (state) => left + r + dx * slot.get(state);

    // The edges out of each state, grouped as --dot groups them: by kind
    // and target, letters in order.
    const perState = [];
    for (let j = 0; j < m; ++j) {
      const arcs = [];
      for (let k = 0; k < L; ++k) {
        const v = cells[k * m + j], a = A[k * m + j];
        if (v !== a) {
          arcs.push({ kind: ink.wrong, to: v, k });
          arcs.push({ kind: ink.right, to: a, k });
        } else if (v !== 0) {
          arcs.push({ kind: ink.plain, to: v, k });
        }
      }
      arcs.sort((p, q) => p.kind - q.kind || p.to - q.to || p.k - q.k);
      const edges = [];
      for (const arc of arcs) {
        const last = edges[edges.length - 1];
        if (last && last.kind === arc.kind && last.to === arc.to) last.ks.push(arc.k);
        else edges.push({ from: j, to: arc.to, kind: arc.kind, ks: [arc.k] });
      }
      perState.push(edges);
    }

    // Heights: an arc over d states rises with log d, so that long ones
    // stay on the page.
    const rise = (d) => 26 + 34 * Math.log2(1 + d);
    const straight = (e) => e.to === e.from + 1 && e.kind !== ink.wrong;
    let up = 40, down = 30;
    for (const edges of perState)
      for (const e of edges) {
        const d = Math.abs(slot.get(e.to) - e.from);
        if (e.to <= e.from) up = Math.max(up, e.to === e.from ? 52 : rise(d) + 16);
        else if (!straight(e)) down = Math.max(down, rise(d) + 16);
      }
    // For the same pattern the heights only grow, so that a cell typed
    // wrong and back does not lay the whole drawing out again.
    const same = this.layout.startsWith(Array.from(pat).join(',') + '|' + L + '|');
    if (same) {
      up = Math.max(up, this.up);
      down = Math.max(down, this.down);
    }
    this.up = up;
    this.down = down;
    const y = up + r + 6;
    const width = x(strays.length ? strays[strays.length - 1] : m) + r + left;
    const height = y + r + down + 6;

    const classOf = ['edge', 'edge wrong', 'edge right'];
    const arrowOf = ['arrow', 'arrow-wrong', 'arrow-right'];
    const whoseOf = ['', ', wrong', ", the automaton's"];
    const edgeMarkup = (e) => {
      const x0 = x(e.from), x1 = x(e.to);
      const label = e.ks.map((k) => glyph(letters[k])).join(',');
      let d, lx, ly;
      if (straight(e)) {
        d = `M${x0 + r},${y} L${x1 - r},${y}`;
        lx = (x0 + x1) / 2;
        ly = y - 5;
      } else if (e.to === e.from) {
        d = `M${x0 - 7},${y - r + 2} C${x0 - 26},${y - r - 38} ${x0 + 26},${y - r - 38} ${x0 + 7},${y - r + 2}`;
        lx = x0;
        ly = y - r - 32;
      } else {
        const above = e.to < e.from;
        const h = rise(Math.abs(slot.get(e.to) - e.from));
        const sy = above ? y - r : y + r;
        const cy = above ? sy - 2 * h : sy + 2 * h;
        d = `M${x0},${sy} Q${(x0 + x1) / 2},${cy} ${x1 + (above ? 3 : -3)},${sy}`;
        lx = (x0 + x1) / 2;
        ly = above ? sy - h - 4 : sy + h + 12;
      }
      const cell = e.ks[0] * m + e.from;
      const title = `${label}: ${e.from} to ${e.to}${whoseOf[e.kind]}`;
      return (
        `<path class="${classOf[e.kind]}" d="${d}" marker-end="url(#${arrowOf[e.kind]})" data-cell="${cell}" tabindex="-1" role="button" aria-label="${escaped(title)}"><title>${escaped(title)}</title></path>` +
        `<text class="label${['', ' wrong', ' right'][e.kind]}" x="${lx}" y="${ly}" data-cell="${cell}">${escaped(label)}</text>`
      );
    };
    const markup = perState.map((edges) => edges.map(edgeMarkup).join(''));
    const layout = [Array.from(pat).join(','), L, strays.join(','), up, down].join('|');
    this.perState = perState;
    if (layout === this.layout) {
      markup.forEach((text, j) => {
        if (text !== this.markup[j]) this.groups[j].innerHTML = text;
      });
      this.markup = markup;
      return;
    }

    const parts = [
      '<defs>',
      marker('arrow', '#333'),
      marker('arrow-wrong', '#d00'),
      marker('arrow-right', '#080'),
      '</defs>',
    ];
    markup.forEach((text, j) => parts.push(`<g class="out" data-from="${j}">${text}</g>`));
    for (let s = 0; s <= m; ++s) {
      const cx = x(s);
      const cell = s < m ? letters.indexOf(pat[s]) * m + s : -1;
      parts.push(
        `<g class="node" data-node="${s}"${cell >= 0 ? ` data-cell="${cell}" tabindex="-1" role="button" aria-label="state ${s}"` : ''}><circle cx="${cx}" cy="${y}" r="${r}"/>` +
          (s === m ? `<circle cx="${cx}" cy="${y}" r="${r - 4}"/>` : '') +
          `<text x="${cx}" y="${y + 5}">${s}</text><title>state ${s}${s === m ? ', the match' : ''}</title></g>`
      );
    }
    for (const v of strays) {
      const cx = x(v);
      const cell = Array.from(cells).indexOf(v);
      parts.push(
        `<g class="node stray" data-node="${v}" data-cell="${cell}" tabindex="-1" role="button" aria-label="${v}: no such state"><rect x="${cx - r - 8}" y="${y - r}" width="${2 * r + 16}" height="${2 * r}"/>` +
          `<text x="${cx}" y="${y + 5}">${v}</text><title>${v}: no such state</title></g>`
      );
    }
    this.svg.setAttribute('width', String(width));
    this.svg.setAttribute('height', String(height));
    this.svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
    this.svg.innerHTML = parts.join('');
    this.layout = layout;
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
        if (e.kind !== skip && e.to === to && e.ks.includes(step.k)) paths[n].classList.add(name);
      });
    };
    mark(step.matrixFrom, step.matrix, ink.right, 'took-matrix');
    mark(step.automatonFrom, step.automaton, ink.wrong, 'took-automaton');
  }
}

function marker(id, colour) {
  return (
    `<marker id="${id}" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="7" markerHeight="7" orient="auto">` +
    `<path d="M0,0 L10,5 L0,10 z" fill="${colour}"/></marker>`
  );
}
