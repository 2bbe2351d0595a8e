// class-grid: the class view's table of a pattern, each entry shaded by how many got it wrong, moved through as WAI-ARIA's grid pattern has it.
//
// The grid holds no state of its own but the DOM it draws: the owner (the
// class view) gives it what to show and is told where the focus went and
// which cell was chosen. One cell at a time is in the page's Tab order
// (tabindex 0, the others -1); the arrow keys move between cells without
// wrapping, Home and End go to a row's ends, Ctrl+Home and Ctrl+End to the
// first and the last cell, and Enter, Space or a click chooses a cell.

// ClassGrid draws into a <table role="grid"> element; tip is the element
// shown beside the cell under the pointer or in focus. onFocus(e) is told
// the cell that took the focus, onChoose(e) the cell chosen.
export class ClassGrid {
  constructor(element, tip, { onFocus, onChoose }) {
    this.element = element;
    this.tip = tip;
    this.onFocus = onFocus;
    this.onChoose = onChoose;
    this.cells = [];
    this.tips = [];
    this.rows = 0;
    this.m = 0;
    element.addEventListener('keydown', (ev) => this.key(ev));
    element.addEventListener('click', (ev) => {
      const e = this.cellOf(ev.target);
      if (e < 0) return;
      this.focus(e);
      this.onChoose(e);
    });
    element.addEventListener('focusin', (ev) => {
      const e = this.cellOf(ev.target);
      if (e < 0) return;
      this.roam(e);
      this.showTip(e);
      this.onFocus(e);
    });
    element.addEventListener('focusout', () => this.hideTip());
    element.addEventListener('mouseover', (ev) => {
      const e = this.cellOf(ev.target);
      if (e >= 0) this.showTip(e);
    });
    element.addEventListener('mouseleave', () => {
      const e = this.cells.indexOf(document.activeElement);
      if (e >= 0) this.showTip(e);
      else this.hideTip();
    });
  }

  // draw: the grid of a table. heads are the columns' headers [{number,
  // letter}], one per state; letters the rows' headers (strings); cells one
  // per entry, row by row: {text (shown in the cell), name (its whole
  // accessible name), tip, level (its shade)}. at is the cell in the Tab
  // order, chosen the one chosen (-1 for none).
  draw(heads, letters, cells, at, chosen) {
    const m = heads.length;
    this.rows = letters.length;
    this.m = m;
    const head = document.createElement('thead');
    const top = head.insertRow();
    const corner = document.createElement('th');
    corner.scope = 'col';
    corner.textContent = 'letter';
    top.append(corner);
    for (const h of heads) {
      const th = document.createElement('th');
      th.scope = 'col';
      const number = document.createElement('span');
      number.className = 'state-number';
      number.textContent = String(h.number);
      const letter = document.createElement('span');
      letter.className = 'state-letter';
      letter.textContent = h.letter;
      letter.setAttribute('aria-hidden', 'true');
      th.append(number, letter);
      th.setAttribute('aria-label', `state ${h.number}`);
      top.append(th);
    }
    const body = document.createElement('tbody');
    this.cells = [];
    letters.forEach((c, k) => {
      const tr = body.insertRow();
      const th = document.createElement('th');
      th.scope = 'row';
      th.textContent = c;
      tr.append(th);
      for (let j = 0; j < m; ++j) {
        const e = k * m + j, cell = cells[e];
        const td = tr.insertCell();
        td.setAttribute('role', 'gridcell');
        td.className = `level-${cell.level}`;
        td.dataset.e = String(e);
        td.dataset.wrong = String(cell.wrong);
        td.textContent = cell.text;
        td.setAttribute('aria-label', cell.name);
        td.setAttribute('aria-selected', e === chosen ? 'true' : 'false');
        td.tabIndex = e === at ? 0 : -1;
        this.cells.push(td);
      }
    });
    this.tips = cells.map((c) => c.tip);
    this.element.replaceChildren(head, body);
    this.hideTip();
  }

  // clear: no grid.
  clear() {
    this.cells = [];
    this.tips = [];
    this.element.replaceChildren();
    this.hideTip();
  }

  // choose: marks cell e chosen (aria-selected), -1 for none.
  choose(e) {
    this.cells.forEach((td, i) => td.setAttribute('aria-selected', i === e ? 'true' : 'false'));
  }

  cellOf(target) {
    const td = target.closest?.('td[role="gridcell"]');
    return td ? this.cells.indexOf(td) : -1;
  }

  // roam: makes cell e the grid's one Tab stop.
  roam(e) {
    this.cells.forEach((td, i) => (td.tabIndex = i === e ? 0 : -1));
  }

  // focus: moves the focus to cell e.
  focus(e) {
    const td = this.cells[e];
    if (!td) return;
    this.roam(e);
    td.focus();
    td.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
  }

  key(ev) {
    const e = this.cellOf(ev.target);
    if (e < 0 || ev.altKey || ev.metaKey) return;
    if (ev.key === 'Enter' || ev.key === ' ') {
      ev.preventDefault();
      this.onChoose(e);
    } else if (ev.key === 'Escape') this.hideTip();
    else {
      const to = cellAfter(ev.key, ev.ctrlKey, e, this.m, this.rows);
      if (to < 0) return;
      ev.preventDefault();
      if (to !== e) this.focus(to);
    }
  }

  // showTip: the tip of cell e beside it.
  showTip(e) {
    const td = this.cells[e];
    if (!td) return;
    this.tip.textContent = this.tips[e];
    this.tip.hidden = false;
    // Below the grid, under the cell's column: it never hides a cell.
    const box = td.getBoundingClientRect(), under = this.element.getBoundingClientRect();
    const width = this.tip.offsetWidth;
    const left = Math.max(4, Math.min(window.scrollX + box.left, window.scrollX + document.documentElement.clientWidth - width - 4));
    this.tip.style.left = `${left}px`;
    this.tip.style.top = `${window.scrollY + under.bottom + 4}px`;
  }

  hideTip() {
    this.tip.hidden = true;
  }
}

// The moves of the grid's keys, from cell k, j of a grid of rows x m: the
// cell they go to, or where they stop at an edge (no wrapping). With Ctrl,
// Home and End go to the grid's first and last cells.
const moves = {
  ArrowUp: (k, j) => [Math.max(0, k - 1), j],
  ArrowDown: (k, j, m, rows) => [Math.min(rows - 1, k + 1), j],
  ArrowLeft: (k, j) => [k, Math.max(0, j - 1)],
  ArrowRight: (k, j, m) => [k, Math.min(m - 1, j + 1)],
  Home: (k) => [k, 0],
  End: (k, j, m) => [k, m - 1],
};
const ctrlMoves = {
  Home: () => [0, 0],
  End: (k, j, m, rows) => [rows - 1, m - 1],
};

// cellAfter: the cell that key (with Ctrl when ctrl) moves the focus to
// from cell e of a grid of rows x m, row by row; -1 for a key that moves
// nothing.
export function cellAfter(key, ctrl, e, m, rows) {
  const table = ctrl ? ctrlMoves : moves;
  if (!Object.hasOwn(table, key)) return -1;
  const [k, j] = table[key](Math.floor(e / m), e % m, m, rows);
  return k * m + j;
}
