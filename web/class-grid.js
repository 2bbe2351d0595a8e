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
    const m = this.m, k = Math.floor(e / m), j = e % m, last = this.cells.length - 1;
    let to = -1;
    if (ev.ctrlKey && ev.key === 'Home') to = 0;
    else if (ev.ctrlKey && ev.key === 'End') to = last;
    else if (ev.ctrlKey) return;
    else if (ev.key === 'ArrowUp') to = k > 0 ? e - m : e;
    else if (ev.key === 'ArrowDown') to = k + 1 < this.rows ? e + m : e;
    else if (ev.key === 'ArrowLeft') to = j > 0 ? e - 1 : e;
    else if (ev.key === 'ArrowRight') to = j + 1 < m ? e + 1 : e;
    else if (ev.key === 'Home') to = k * m;
    else if (ev.key === 'End') to = k * m + m - 1;
    else if (ev.key === 'Enter' || ev.key === ' ') {
      ev.preventDefault();
      this.onChoose(e);
      return;
    } else if (ev.key === 'Escape') {
      this.hideTip();
      return;
    } else return;
    ev.preventDefault();
    if (to !== e) this.focus(to);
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
