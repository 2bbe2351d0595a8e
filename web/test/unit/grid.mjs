// grid: the grid's keys and its paste, with no DOM: the cell each key moves to, and what a paste fills, held to models written here.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bytesOf, grid, tableGrid, values } from './page.mjs';

describe('the keys move between cells', () => {
  // The model: a cell is a row and a column; an arrow moves one of them by
  // one while it stays on the grid (the cell itself at an edge), Home and
  // End to the row's ends, Ctrl+Home and Ctrl+End to the grid's first and
  // last cells, Enter on in reading order and Shift+Enter back, stopping at
  // the ends. While a cell is edited (a caret), left and right leave it
  // only with the caret at the text's edge (or all the text selected), and
  // Home and End are the text's. Any other key moves nothing (null).
  function model(key, ctrl, shift, e, m, rows, caret) {
    const n = rows * m, row = Math.floor(e / m), col = e % m;
    const at = (r, c) => Math.min(rows - 1, Math.max(0, r)) * m + Math.min(m - 1, Math.max(0, c));
    if (ctrl) return key === 'Home' ? 0 : key === 'End' ? n - 1 : null;
    const all = caret && caret.start === 0 && caret.end === caret.length;
    const atStart = !caret || all || caret.end === 0;
    const atEnd = !caret || all || caret.start === caret.length;
    if (key === 'Enter') return Math.min(n - 1, Math.max(0, e + (shift ? -1 : 1)));
    if (key === 'ArrowUp') return at(row - 1, col);
    if (key === 'ArrowDown') return at(row + 1, col);
    if (key === 'ArrowLeft') return atStart ? at(row, col - 1) : null;
    if (key === 'ArrowRight') return atEnd ? at(row, col + 1) : null;
    if (key === 'Home') return caret ? null : row * m;
    if (key === 'End') return caret ? null : row * m + m - 1;
    return null;
  }

  test('every key from every cell of grids of 1 to 4 rows and 1 to 5 columns, in navigation and with the caret anywhere', () => {
    const carets = [
      null,
      { start: 0, end: 0, length: 0 },
      { start: 0, end: 2, length: 2 },
      { start: 0, end: 0, length: 2 },
      { start: 2, end: 2, length: 2 },
      { start: 1, end: 1, length: 2 },
    ];
    const keys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Enter', 'Tab', 'PageUp', 'a', 'toString'];
    for (let rows = 1; rows <= 4; ++rows)
      for (let m = 1; m <= 5; ++m)
        for (let e = 0; e < rows * m; ++e)
          for (const key of keys)
            for (const ctrl of [false, true])
              for (const shift of [false, true])
                for (const caret of carets) {
                  const want = model(key, ctrl, shift, e, m, rows, caret);
                  assert.equal(grid.cellAfter(key, { ctrl, shift }, e, m, rows, caret), want, `${ctrl ? 'Ctrl+' : ''}${shift ? 'Shift+' : ''}${key} from ${e} of ${rows} x ${m}, caret ${JSON.stringify(caret)}`);
                }
  });

  test('ArrowUp from the first cell of row 2 goes to the first cell of row 1; at the top it stays', () => {
    assert.equal(grid.cellAfter('ArrowUp', {}, 6, 6, 3, null), 0);
    assert.equal(grid.cellAfter('ArrowUp', {}, 5, 6, 3, null), 5);
    assert.equal(grid.cellAfter('ArrowUp', {}, 5, 6, 3, { start: 1, end: 1, length: 1 }), 5);
  });
});

describe('a paste is read as --check reads a table file', () => {
  const ab = bytesOf('ab');
  test('bare values fill from the cell pasted into; labelled rows and an echo fill their rows', () => {
    for (const [text, at, want] of [
      ['1 1 0 2', 0, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['0 2', 2, { fill: [[2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['0 2 7 8', 2, { fill: [[2, '0'], [3, '2']], over: 2, one: false, trouble: '' }],
      ['5', 1, { fill: [[1, '5']], over: 0, one: true, trouble: '' }],
      ['', 1, { fill: [], over: 0, one: true, trouble: '' }],
      ['1, 1; 0\t2 # the rest is a comment 9 9', 0, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['b: 0 2\na: 1 1', 3, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['Here is your DFA matrix:\nstate: 0  1 \n------------\na:     1  1 \n', 2, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '0']], over: 0, one: false, trouble: '' }],
      ['1 x 0', 0, { fill: [[0, '1'], [1, 'x']], over: 0, one: false, trouble: 'value 2 is not a 32-bit integer: "x"' }],
      ['1 1 x: 0 2', 0, { fill: [[0, '1'], [1, '1']], over: 0, one: false, trouble: 'the label "x:" is not a letter of the pattern' }],
      ['b: 0 2', 0, { fill: [[2, '0'], [3, '2']], over: 0, one: false, trouble: 'row a is missing' }],
      // The reader's other families fill every row, an entry no edge gives with 0.
      ['0 --a--> 1\n1 --a--> 1\n1 --b--> 2', 0, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['{"a": [1, 1], "b": [0, 2]}', 2, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['digraph { 0 -> 1 [label="a"]; 1 -> 1 [label="a"]; 1 -> 2 [label="b"]; }', 0, { fill: [[0, '1'], [1, '1'], [2, '0'], [3, '2']], over: 0, one: false, trouble: '' }],
      ['%PDF-1.4\n', 0, { fill: [], over: 0, one: false, trouble: 'this is a PDF, not a text table' }],
    ]) {
      assert.deepEqual(values.pastedTexts(ab, 2, 2, text, at), want, JSON.stringify(text));
    }
  });

  test('a letter column of digits is read as letters under a header, as --check reads it', () => {
    // 0110's letters are 0 and 1: the first cell of each row is its letter, not a value.
    const csv = 'state,0,1,2,3\n0,1,1,1,4\n1,0,2,3,0\n';
    const want = [[0, '1'], [1, '1'], [2, '1'], [3, '4'], [4, '0'], [5, '2'], [6, '3'], [7, '0']];
    assert.deepEqual(values.pastedTexts(bytesOf('0110'), 2, 4, csv, 0), { fill: want, over: 0, one: false, trouble: '' });
  });

  test('the note names what was left over and what stopped the reading', () => {
    assert.equal(tableGrid.pasteNote('b at state 0', { over: 0, trouble: '' }), '');
    assert.equal(tableGrid.pasteNote('b at state 0', { over: 1, trouble: '' }), 'The paste filled the grid from b at state 0 on: 1 value was left over.');
    assert.equal(
      tableGrid.pasteNote('a at state 0', { over: 2, trouble: 'row a is missing' }),
      'The paste filled the grid from a at state 0 on: 2 values were left over.\nThe paste was read as kmp-dfa --check reads a table, and stopped: row a is missing.'
    );
  });
});
