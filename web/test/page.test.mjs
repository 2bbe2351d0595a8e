// page: the page driven in a real browser as a student uses it: typed, pasted, walked and shared, held to the console's own verdicts.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import {
  axe,
  bytes,
  cell,
  close,
  checkRead,
  consoleQuote,
  consoleVerdict,
  distinct,
  echoOf,
  examples,
  haveConsole,
  launch,
  open,
  paste,
  root,
  setPattern,
  settled,
  typeValues,
  refusedLine,
  verdictOf,
} from './helpers.mjs';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';

before(launch);
after(close);

const cases = examples();
const worked = cases.find((c) => c.name === 'worked');
const oneMistake = cases.find((c) => c.name === 'one_mistake');

// The automaton of aaabbaaaabbb: the rows of rows_swapped, swapped back.
function classicAutomaton() {
  const swapped = cases.find((c) => c.name === 'rows_swapped').values;
  return [...swapped.slice(12), ...swapped.slice(0, 12)];
}

describe('the verdict is the console’s', () => {
  test('the worked table is the automaton, with nothing marked', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await paste(page, worked.values.join(' '), page.locator('#grid input').first());
    assert.equal(await verdictOf(page), worked.verdict);
    assert.equal(worked.verdict, 'The DFA matrix is the KMP automaton of ababac.\n');
    assert.equal(await page.locator('#verdict').getAttribute('data-status'), '0');
    assert.equal(await page.locator('#grid input.wrong').count(), 0);
    assert.equal(await page.locator('svg path.edge.wrong, svg path.edge.right').count(), 0);
    // The picture: 0..6 on the line, 6 a double circle, an edge for every
    // state and target but 0.
    assert.equal(await page.locator('svg g.node').count(), 7);
    assert.equal(await page.locator('svg g.node[data-node="6"] circle').count(), 2);
    const targets = new Set(worked.values.map((v, e) => `${e % 6} ${v}`).filter((t) => !t.endsWith(' 0')));
    assert.equal(await page.locator('svg path.edge').count(), targets.size);
    assert.equal(await page.locator('svg path.edge[d^="M"][d*=" L"]').count(), 6, 'the six match edges are straight');
    await check();
  });

  for (const ex of cases.filter((c) => c.status !== '2')) {
    for (const how of ['pasted', 'typed']) {
      test(`examples/${ex.name}: the table ${how} gives the .out's verdict byte for byte`, async () => {
        const { page, check } = await open();
        await setPattern(page, ex.pattern);
        assert.equal(await page.locator('#grid input').count(), ex.values.length);
        if (how === 'pasted') await paste(page, ex.values.join('\n'), page.locator('#grid input').first());
        else await typeValues(page, ex.values);
        assert.equal(await verdictOf(page), ex.verdict);
        assert.equal(await page.locator('#verdict').getAttribute('data-status'), ex.status);
        await check();
      });
    }
  }

  // A session whose table the console could not read whole has no verdict:
  // the page names the cell that the console's trouble line names. A cell
  // holds a whole word, so a value glued to a word ("1O") is refused whole,
  // one cell before the console's refusal of what came after the value.
  for (const ex of cases.filter((c) => c.status === '2')) {
    test(`examples/${ex.name}: the table pasted has no verdict, and the cell the console names is named`, async () => {
      const lines = ex.verdict.split('\n');
      const trouble = lines.find((l) => l.startsWith('** '));
      const refused = /^\*\* DFA value (\d+) of \d+, for letter .+ at state \d+, is not a 32-bit integer: "(.*)"$/.exec(trouble);
      const ended = /^\*\* input ended after (\d+) of the (\d+) DFA values$/.exec(trouble);
      assert.ok(refused || ended, `a trouble line the test knows: ${trouble}`);
      const glued = lines.some((l) => / came right after the value -?\d+, with no blank between them\.$/.test(l));
      const e = refused ? Number(refused[1]) - 1 - (glued ? 1 : 0) : Number(ended[1]);
      const letters = distinct(ex.pattern).sort(), m = ex.pattern.length;
      const name = `${letters[Math.floor(e / m)]} at state ${e % m}`;
      const { page, check } = await open();
      await setPattern(page, ex.pattern);
      await paste(page, ex.values.join(' '), page.locator('#grid input').first());
      assert.equal(await verdictOf(page), '');
      const said = (await page.locator('#message').textContent()).split('\n');
      const message = said[said.length - 1];
      if (refused) {
        // The paste is read as --check reads it, which stops at the word
        // refused: that word fills its cell, and the paste names it.
        const read = checkRead(ex.pattern, ex.values.join(' '));
        assert.deepEqual(said.slice(0, -1), [`The paste was read as kmp-dfa --check reads a table, and stopped: ${read.trouble}.`]);
        // The words after it are not read: their cells are left empty.
        const after = ex.values.length - e - 1;
        const more = after > 0 ? `; ${after} more to fill in or mend` : '';
        assert.equal(message, refusedLine(name, `"${ex.values[e]}"`) + more);
        const grid = await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value));
        assert.deepEqual(grid.slice(e + 1), Array(after).fill(''));
        assert.ok(ex.values[e].endsWith(refused[2]));
        assert.equal(await cell(page, letters[Math.floor(e / m)], e % m).getAttribute('aria-invalid'), 'true');
      } else {
        // And what the console says of the values it read, as it says it.
        const told = lines.filter((l) => l.startsWith('  ')).map((l) => l.trim());
        assert.deepEqual(said, [`${name} is empty`, ...told]);
      }
      await check();
    });
  }

  test('a paste of a whole session’s input fills the grid, says how many values were left over and names the text', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const ex = cases.find((c) => c.name === 'one_too_many');
    const { page, check } = await open();
    await setPattern(page, ex.pattern);
    await paste(page, ex.rest.join(' '), page.locator('#grid input').first());
    // The values, then the text searched, which --check refuses.
    const over = ex.rest.filter((w) => /^[+-]?\d+$/.test(w)).length - ex.values.length;
    assert.equal(over, 1);
    const read = checkRead(ex.pattern, ex.rest.join(' '));
    assert.equal(
      await page.locator('#message').textContent(),
      `The paste filled the grid from a at state 0 on: 1 value was left over.\nThe paste was read as kmp-dfa --check reads a table, and stopped: ${read.trouble}.`
    );
    assert.equal(await verdictOf(page), ex.verdict);
    await check();
  });

  test('the four typing slips each get their hint', async () => {
    const hint = (verdict) => verdict.split('\n').find((l) => l.startsWith('  It looks like')) ?? null;
    const A = classicAutomaton();
    const missing = [...A.slice(0, 4), ...A.slice(5), '0'];
    const tables = [
      ...['rows_swapped', 'state_by_state', 'one_too_many'].map((name) => {
        const ex = cases.find((c) => c.name === name);
        return { values: ex.values, line: hint(ex.verdict) };
      }),
      {
        values: missing,
        line: '  It looks like a value is missing at value 5 (a at state 4); the values after it are shifted by one.',
      },
    ];
    const { page, check } = await open();
    await setPattern(page, 'aaabbaaaabbb');
    await paste(page, A.join(' '), page.locator('#grid input').first());
    assert.equal(await verdictOf(page), 'The DFA matrix is the KMP automaton of aaabbaaaabbb.\n');
    for (const { values, line } of tables) {
      assert.ok(line, 'every slip has its line');
      await paste(page, values.join(' '), page.locator('#grid input').first());
      assert.equal(hint(await verdictOf(page)), line);
    }
    await check();
  });
});

describe('a wrong cell', () => {
  test('b at state 3 typed as 0: the cell red with its reason, one red edge, the dashed green one', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await typeValues(page, worked.values);
    const b3 = cell(page, 'b', 3);
    await b3.fill('0');
    assert.equal(await verdictOf(page), oneMistake.verdict);
    assert.equal(await page.locator('#grid input.wrong').count(), 1);
    assert.equal(await b3.getAttribute('class'), 'wrong');
    const line = oneMistake.verdict.split('\n').find((l) => l.startsWith('  b at state 3:')).trim();
    assert.equal(await b3.getAttribute('title'), line);
    await b3.focus();
    assert.equal(await page.locator('#note').textContent(), line);
    // One red edge, 3 to 0 on b; the automaton's, 3 to 4, dashed green.
    const red = page.locator('svg path.edge.wrong');
    assert.equal(await red.count(), 1);
    assert.equal(await red.locator('title').textContent(), 'b: 3 to 0, wrong');
    const green = page.locator('svg path.edge.right');
    assert.equal(await green.count(), 1);
    assert.equal(await green.locator('title').textContent(), "b: 3 to 4, the automaton's");
    // Clicking the red edge, or state 5, focuses its cell.
    await page.locator('#pattern').focus();
    await red.dispatchEvent('click');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'b at state 3');
    await page.locator('svg g.node[data-node="5"]').click();
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'c at state 5');
    await check();
  });

  test('a refused value and an empty cell are named, with no verdict until the table is whole', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await typeValues(page, worked.values);
    const b3 = cell(page, 'b', 3);
    const refusals = ['4294967300', '2147483648', '-2147483649', 'x1F', '0x1F', '4.0', '+'];
    for (const token of refusals) {
      await b3.fill(token);
      assert.equal(await verdictOf(page), '', `no verdict with ${token}`);
      assert.equal(await page.locator('#message').textContent(), refusedLine('b at state 3', `"${token}"`));
      assert.equal(await b3.getAttribute('aria-invalid'), 'true');
    }
    await b3.fill('');
    assert.equal(await verdictOf(page), '');
    assert.equal(await page.locator('#message').textContent(), 'b at state 3 is empty');
    await b3.fill(' +4 ');
    assert.equal(await verdictOf(page), worked.verdict);
    assert.equal(await page.locator('#message').textContent(), '');
    assert.equal(await b3.getAttribute('aria-invalid'), null);
    await check();
  });

  test('a refused token past 40 characters is quoted as the console quotes it', async () => {
    const { page, check } = await open();
    await setPattern(page, 'ab');
    await typeValues(page, ['1', '0', '0']);
    const long = '9'.repeat(45);
    await cell(page, 'b', 1).fill(long);
    await settled(page);
    assert.equal(await page.locator('#message').textContent(), `b at state 1 is not a 32-bit integer: "${'9'.repeat(40)}"...`);
    // Exactly 40 is quoted whole, as the console's token_40 is.
    await cell(page, 'b', 1).fill('9'.repeat(40));
    await settled(page);
    assert.equal(await page.locator('#message').textContent(), `b at state 1 is not a 32-bit integer: "${'9'.repeat(40)}"`);
    await check();
  });

  test('a refused word is quoted as the console quotes it, byte for byte', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const { page, check } = await open();
    await setPattern(page, 'ab');
    for (const word of ['x"é', 'a\\b', '\u00a0', '+-1', 'ÿ'.repeat(41), '€1']) {
      await typeValues(page, ['1', '1', word, '2']);
      const quote = consoleQuote('ab', ['1', '1', word, '2']);
      assert.equal(await page.locator('#message').textContent(), refusedLine('b at state 0', quote), word);
    }
    await check();
  });

  test('letters outside printable ASCII and digits are named as the verdict names them', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const { page, check } = await open();
    await setPattern(page, 'é1é');
    const values = ['0', '0', '1', '1', '0', '3'];
    await paste(page, values.join(' '), page.locator('#grid input').first());
    const verdict = await verdictOf(page);
    assert.equal(verdict, consoleVerdict('\xe91\xe9', values));
    // Each wrong cell's line is the verdict's line for it.
    const lines = await page.locator('#grid input.wrong').evaluateAll((i) => i.map((x) => '  ' + x.title));
    assert.ok(lines.length > 0);
    for (const line of lines) assert.ok(verdict.split('\n').includes(line), line);
    await check();
  });

  test('stray, negative and 32-bit edge values get the console’s verdict, and a stray is a box', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    const tables = [
      ['1', '1', '3', '1', '5', '1', '0', '2', '0', '9', '0', '4', '0', '0', '0', '0', '0', '6'],
      ['1', '-1', '3', '1', '5', '1', '0', '2', '0', '4', '0', '4', '0', '0', '0', '0', '0', '2147483647'],
      ['-2147483648', '1', '3', '1', '5', '1', '0', '2', '0', '4', '0', '4', '0', '0', '0', '7', '0', '6'],
    ];
    for (const values of tables) {
      await paste(page, values.join(' '), page.locator('#grid input').first());
      assert.equal(await verdictOf(page), consoleVerdict(worked.pattern, values));
    }
    const strays = await page.locator('svg g.node.stray text').allTextContents();
    assert.deepEqual(strays.sort(), ['-2147483648', '7']);
    await check();
  });
});

describe('paste', () => {
  test('the program’s matrix echo, and --automaton’s rows, fill the grid', async () => {
    const out = bytes(join(root, 'examples', 'worked.out')).split('\n');
    const from = out.findIndex((l) => l.startsWith('Here is your DFA matrix:'));
    const echo = out.slice(from, from + 6).join('\n');
    assert.match(echo, /^Here is your DFA matrix:\nstate: 0 .*\n-+\na: .*\nb: .*\nc: .*$/);
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await paste(page, echo, page.locator('#grid input').first());
    assert.equal(await verdictOf(page), worked.verdict);
    assert.deepEqual(await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), worked.values);
    // The rows as --automaton prints them, pasted over a wrong grid.
    await cell(page, 'b', 3).fill('0');
    const rows = [0, 1, 2].map((k) => worked.values.slice(6 * k, 6 * k + 6).join(' ')).join('\n') + '\n';
    await paste(page, rows, page.locator('#grid input').first());
    assert.equal(await verdictOf(page), worked.verdict);
    await check();
  });

  test('a paste fills the grid as kmp-dfa --check reads the same text: the echo with an absent row, labelled rows in reverse order, comments', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const gridOf = (page) => page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value));
    // One mistake, and row c all 0, which the echo leaves out.
    const values = [...oneMistake.values.slice(0, 12), '0', '0', '0', '0', '0', '0'];
    const rows = (v) => [0, 1, 2].map((k) => `${'abc'[k]}: ${v.slice(6 * k, 6 * k + 6).join(' ')}`);
    const texts = [
      echoOf(worked.pattern, values),
      rows(oneMistake.values).reverse().join('\n'),
      '# the table, by rows\n' + rows(worked.values).map((r, k) => `${r} # row ${k}`).join('\n') + '\n',
      'b: ' + worked.values.slice(6, 12).join(', ') + '\nc: ' + worked.values.slice(12).join(';') + '\na: ' + worked.values.slice(0, 6).join('\t'),
    ];
    assert.match(texts[0], /^Here is your DFA matrix:\nstate: .*\n-+\na: .*\nb: .*\n$/, 'the echo leaves row c out');
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    for (const text of texts) {
      // Over a grid of other values, pasted into a cell that is not the first.
      await paste(page, Array(18).fill('9').join(' '), page.locator('#grid input').first());
      await paste(page, text, cell(page, 'b', 2));
      const read = checkRead(worked.pattern, text);
      assert.ok(read.values, `--check reads a table from ${JSON.stringify(text)}`);
      assert.deepEqual(await gridOf(page), read.values, text);
      assert.equal(await page.locator('#message').textContent(), '');
      assert.equal(await verdictOf(page), consoleVerdict(worked.pattern, read.values));
    }
    await check();
  });

  test('a word the reader drops is named with --check’s own words', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const { page, check } = await open();
    await setPattern(page, 'ab');
    for (const [text, filled] of [
      ['1 1 x: 0 2', ['1', '1', '', '']],
      ['1 1 b: 0 2', ['1', '1', '', '']],
      ['a: 1 1\nb: 0 2 7', ['1', '1', '0', '2']], // row b's m values read, the one past them named
      ['a: 1 1\na: 1 1\nb: 0 2', ['1', '1', '', '']],
      ['b: 0 2', ['', '', '0', '2']],
    ]) {
      for (const input of await page.locator('#grid input').all()) await input.fill('');
      await paste(page, text, page.locator('#grid input').first());
      const read = checkRead('ab', text);
      assert.ok(read.trouble, `--check refuses ${JSON.stringify(text)}`);
      assert.deepEqual(await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), filled, text);
      const lines = (await page.locator('#message').textContent()).split('\n');
      assert.equal(lines[0], `The paste was read as kmp-dfa --check reads a table, and stopped: ${read.trouble}.`, text);
    }
    await check();
  });

  test('values typed into one cell, as at the console, spread over the cells from it', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await page.locator('#grid input').first().focus();
    await page.keyboard.type(worked.values.join(' '));
    await settled(page);
    assert.deepEqual(await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), worked.values);
    assert.equal(await verdictOf(page), worked.verdict);
    // One value and a blank after it stays in its cell as typed.
    await cell(page, 'b', 3).fill('4 ');
    await settled(page);
    assert.equal(await cell(page, 'b', 3).inputValue(), '4 ');
    await check();
  });

  test('a run of values pasted into a middle cell fills from there, commas and tabs between', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await paste(page, worked.values.slice(0, 9).join(' '), page.locator('#grid input').first());
    await paste(page, worked.values.slice(9).join(',\t'), cell(page, 'b', 3));
    assert.equal(await verdictOf(page), worked.verdict);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'c at state 5');
    await check();
  });
});

describe('the walk', () => {
  test('the shortest text, stepped to where the walks part, and back', async () => {
    const { page, check } = await open();
    await setPattern(page, oneMistake.pattern);
    await paste(page, oneMistake.values.join(' '), page.locator('#grid input').first());
    assert.equal(await verdictOf(page), oneMistake.verdict);
    const shortest = /^Shortest text searched differently: (.*)$/m.exec(oneMistake.verdict)[1];
    const [, letter, state, mine, theirs] = /They part at letter (\d+) of the text, . at state (\d+): this matrix goes to (-?\d+), the automaton to (\d+)/.exec(
      oneMistake.verdict
    );
    assert.equal(await page.locator('#text').inputValue(), shortest);
    assert.match(await page.locator('#step').textContent(), /^Step 0 of 6/);
    assert.equal(await page.locator('#back').isDisabled(), true);
    let steps = 0;
    while (!/part here/.test(await page.locator('#step').textContent())) {
      await page.locator('#next').click();
      assert.ok(++steps <= shortest.length, 'the walks part within the text');
    }
    assert.equal(String(steps), letter);
    const step = await page.locator('#step').textContent();
    assert.equal(
      step,
      `Step ${letter} of ${shortest.length}, letter ${letter} (${shortest[letter - 1]}): this matrix ${state} → ${mine}, the automaton ${state} → ${theirs}. The walks part here.`
    );
    // The strip marks the parting letter, and it alone.
    const marks = await page.locator('#walk-letters .letter').evaluateAll((spans) => spans.map((x) => x.classList.contains('part')));
    assert.deepEqual(marks, Array.from(shortest, (_, i) => i + 1 === Number(letter)));
    assert.equal(await page.locator(`svg g.node[data-node="${mine}"].walk-matrix`).count(), 1);
    assert.equal(await page.locator(`svg g.node[data-node="${theirs}"].walk-automaton`).count(), 1);
    assert.equal(await page.locator('svg path.edge.wrong.took-matrix').count(), 1);
    assert.equal(await page.locator('svg path.edge.right.took-automaton').count(), 1);
    // The outcome lines are the verdict's.
    const outcome = oneMistake.verdict.split('\n').filter((l) => /^ {2}(this matrix|the automaton):/.test(l));
    assert.deepEqual((await page.locator('#outcome').textContent()).split('\n'), outcome);
    await page.locator('#back').click();
    assert.match(await page.locator('#step').textContent(), new RegExp(`^Step ${letter - 1} of`));
    // Walked to its end: the automaton has matched, the matrix has not.
    for (let i = 0; i < 10; ++i) if (!(await page.locator('#next').isDisabled())) await page.locator('#next').click();
    assert.match(await page.locator('#step').textContent(), /^Step 6 of 6, letter 6 \(c\): this matrix 1 → 0, the automaton 5 → 6\.$/);
    await check();
  });

  test("every example's shortest text is walked with the verdict's own outcome lines", async () => {
    const found = cases.filter((c) => /^Shortest text searched differently: /m.test(c.verdict));
    assert.ok(found.some((c) => / \(it (reached|stopped) /.test(c.verdict)), 'an odd outcome among them');
    for (const c of found) {
      const { page, check } = await open();
      await setPattern(page, c.pattern);
      await paste(page, c.values.join(' '), page.locator('#grid input').first());
      assert.equal(await verdictOf(page), c.verdict, c.name);
      const outcome = c.verdict.split('\n').filter((l) => /^ {2}(this matrix|the automaton):/.test(l));
      assert.deepEqual((await page.locator('#outcome').textContent()).split('\n'), outcome, c.name);
      await check();
    }
  });

  test('a text of its own, with a letter outside the pattern, is walked with the outcomes a search reports', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await paste(page, worked.values.join(' '), page.locator('#grid input').first());
    await page.fill('#text', 'abxababac');
    await settled(page);
    assert.equal(
      await page.locator('#outcome').textContent(),
      '  this matrix:   found at 3 after 9 compares\n  the automaton: found at 3 after 9 compares'
    );
    assert.equal(await page.locator('#step').textContent(), 'Step 0 of 9: both tables at state 0.');
    for (let i = 0; i < 3; ++i) await page.locator('#next').click();
    assert.match(await page.locator('#step').textContent(), /^Step 3 of 9, letter 3 \(x\): this matrix 2 → 0, the automaton 2 → 0\.$/);
    await check();
  });
});

describe('the link', () => {
  test('a link restores the grid, the verdict and the walk', async () => {
    const first = await open();
    await setPattern(first.page, oneMistake.pattern);
    await typeValues(first.page, oneMistake.values);
    const link = await first.page.locator('#share').inputValue();
    assert.equal(link, first.page.url());
    assert.match(link, /#p=ababac&v=1,1,3,1,5,1,0,2,0,0,0,4,0,0,0,0,0,6$/);
    await first.check();
    const second = await open(new URL(link).hash.slice(1));
    assert.equal(await second.page.locator('#pattern').inputValue(), oneMistake.pattern);
    assert.deepEqual(await second.page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), oneMistake.values);
    assert.equal(await verdictOf(second.page), oneMistake.verdict);
    assert.equal(await second.page.locator('#text').inputValue(), 'ababac');
    await second.check();
  });

  test('a pattern of Latin-1 letters, with empty and refused cells, comes back as it was', async () => {
    const first = await open();
    await setPattern(first.page, 'éaé');
    assert.deepEqual(await first.page.locator('#grid input').evaluateAll((i) => [...new Set(i.map((x) => x.dataset.letter))]), ['97', '233']);
    await typeValues(first.page, ['0', '2', '', '1', 'x,1']);
    const link = await first.page.locator('#share').inputValue();
    await first.check();
    const second = await open(new URL(link).hash.slice(1));
    assert.equal(await second.page.locator('#pattern').inputValue(), 'éaé');
    assert.deepEqual(await second.page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), ['0', '2', '', '1', 'x,1', '']);
    assert.equal(await second.page.locator('#message').textContent(), 'a at state 2 is empty; 2 more to fill in or mend');
    await second.check();
  });

  for (const [fragment, why, cells] of [
    ['p=ababac&v=1,2,3', 'it holds 3 values where the table of ababac has 18', 18],
    ['p=ab&v=1', 'it holds 1 value where the table of ab has 4', 4],
    ['p=ab&v=1,1,0,2,0', 'it holds 5 values where the table of ab has 4', 4],
  ]) {
    test(`a link of the wrong number of values keeps its pattern and says what was wrong: #${fragment}`, async () => {
      const { page, check } = await open(fragment);
      const lines = (await page.locator('#message').textContent()).split('\n');
      assert.equal(lines[0], `The link's values cannot be used: ${why}. The grid starts empty.`);
      assert.equal(await page.locator('#pattern').inputValue(), fragment.slice(2, fragment.indexOf('&')));
      assert.deepEqual(await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), Array(cells).fill(''));
      await check();
    });
  }

  test('an exercise: the pattern alone opens its empty grid, some values a partly filled one', async () => {
    const empty = await open('p=ababac');
    assert.equal(await empty.page.locator('#pattern').inputValue(), 'ababac');
    assert.deepEqual(await empty.page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), Array(18).fill(''));
    await empty.check();
    const part = await open('p=ab&v=1,,0,');
    assert.deepEqual(await part.page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), ['1', '', '0', '']);
    assert.equal(await part.page.locator('#message').textContent(), 'a at state 1 is empty; 1 more to fill in or mend');
    await part.check();
  });

  test('Try ababac opens a table to mend (mend.test.mjs holds it); New exercise draws a pattern whose link, the seed alone, opens it again', async () => {
    const first = await open();
    assert.equal(await first.page.locator('#try-example').isVisible(), true);
    await first.page.locator('#try-example').click();
    await first.page.waitForFunction(() => document.getElementById('pattern').value === 'ababac');
    await settled(first.page);
    assert.equal(await first.page.locator('#grid input').count(), 18);
    assert.equal((await first.page.locator('#grid input').evaluateAll((i) => i.filter((x) => x.value === '').length)), 0, 'every cell holds a value');
    assert.equal(await first.page.locator('#try-example').isVisible(), false);
    await first.page.locator('#new-exercise').click();
    // The hash gains s= first, while the pattern is still ababac; the new
    // pattern and its grid follow when the page restores the link. So the
    // seed's own pattern, from a page opened on the seed alone, is what the
    // first page is waited for: no pattern of the old exercise is taken for
    // the new one.
    await first.page.waitForFunction(() => /[&#]s=/.test(location.hash));
    const seed = /[&#]s=([^&]*)/.exec(new URL(first.page.url()).hash)[1];
    const second = await open(`s=${seed}`);
    const pattern = await second.page.locator('#pattern').inputValue();
    assert.match(pattern, /^[abc]{6,12}$/);
    await first.page.waitForFunction(
      (p) => document.getElementById('pattern').value === p && document.querySelectorAll('#grid input').length > 0,
      pattern
    );
    await settled(first.page);
    assert.deepEqual(await first.page.locator('#grid input').evaluateAll((i) => [...new Set(i.map((x) => x.value))]), ['']);
    await first.check();
    await second.check();
  });

  test('a bad h= keeps the pattern and the values, says what was wrong with the level, and caps the hints at 0', async () => {
    for (const h of ['5', 'x', '']) {
      const { page, check } = await open(`p=ababac&v=${oneMistake.values.join(',')}&h=${h}`, { level: null });
      await settled(page);
      assert.equal(await page.locator('#pattern').inputValue(), 'ababac');
      assert.deepEqual(await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), oneMistake.values);
      assert.equal(await page.locator('#message').textContent(), `The link's hint level h=${h} is not one of 0 to 4: hints stay at level 0.`);
      assert.equal(await page.locator('#level').inputValue(), '0');
      assert.match(await page.locator('#share').inputValue(), /&h=0$/);
      await check();
    }
  });

  test('an undo across New exercise restores the table before it and its link; a redo brings the exercise back, its seed in the link', async () => {
    const { page, check } = await open(`p=ababac&v=${oneMistake.values.join(',')}`, { level: null });
    await settled(page);
    const before = await page.locator('#share').inputValue();
    await page.locator('#new-exercise').click();
    await page.waitForFunction(() => /[&#]s=/.test(location.hash) && document.getElementById('pattern').value !== 'ababac');
    await settled(page);
    const exercise = { pattern: await page.locator('#pattern').inputValue(), link: await page.locator('#share').inputValue() };
    assert.match(exercise.link, /[&#]s=[0-9a-f]{8}/);
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await page.locator('#pattern').inputValue(), 'ababac');
    assert.deepEqual(await page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value)), oneMistake.values);
    assert.equal(await page.locator('#share').inputValue(), before, 'the link is the table’s again, with no seed');
    assert.equal(page.url(), before);
    await page.keyboard.press('Control+Shift+Z');
    await settled(page);
    assert.equal(await page.locator('#pattern').inputValue(), exercise.pattern);
    assert.equal(await page.locator('#share').inputValue(), exercise.link, 'the exercise’s link, seed included');
    await check();
  });

  for (const [fragment, why] of [
    ['p=%E0%A4&v=1', 'a %-escape in it is broken'],
    ['p=a%20b&v=1,2,3,4,5,6', 'its pattern has no table'],
    ['x=1&v=2', 'it should be #p=PATTERN&v=VALUES'],
  ]) {
    test(`a malformed link is named in one line and the page starts empty: #${fragment}`, async () => {
      const { page, check } = await open(fragment);
      assert.equal(await page.locator('#message').textContent(), `The link cannot be read: ${why}. The page starts empty.`);
      assert.equal(await page.locator('#pattern').inputValue(), '');
      assert.equal(await page.locator('#grid input').count(), 0);
      assert.equal(await page.locator('#verdict').textContent(), '');
      await check();
    });
  }
});

describe('the hint ladder', () => {
  // Everything the page shows or names: its text, and every title, label
  // and tooltip.
  const shown = (page) =>
    page.evaluate(() =>
      [document.body.innerText, ...[...document.querySelectorAll('[title], [aria-label], title')].map((el) => el.getAttribute('title') ?? el.getAttribute('aria-label') ?? el.textContent)].join('\n')
    );
  const link = `p=ababac&v=${oneMistake.values.join(',')}`;
  const whys = oneMistake.verdict.split('\n').filter((l) => l.startsWith('  b at state 3:'));

  test('a new page is at level 1; each hint climbs one level: the rule at 2, the border and restart state at 3, and only level 4 gives a right value', async () => {
    const { page, check } = await open(link, { level: null });
    await settled(page);
    const b3 = cell(page, 'b', 3);
    const levels = [];
    for (let level = 1; level <= 4; ++level) {
      if (level > 1) {
        await page.locator('#hint').click();
        await settled(page);
      }
      assert.equal(await page.locator('#level').inputValue(), String(level));
      const text = await shown(page);
      const verdict = await page.locator('#verdict').textContent();
      const title = await b3.getAttribute('title');
      levels.push({ text, verdict, title, wrong: await page.locator('#grid input.wrong').count() });
      assert.equal(await page.locator('#verdict').getAttribute('data-status'), '1');
      assert.equal(await b3.getAttribute('aria-invalid'), 'true');
      assert.deepEqual(await page.locator('#cell-words li').allTextContents(), [title], `level ${level}: the words under the grid`);
      const described = await b3.evaluate((input) => document.getElementById(input.getAttribute('aria-describedby')).textContent);
      assert.equal(described, title, `level ${level}: the cell is described by its own words`);
      if (level < 4) {
        assert.doesNotMatch(text, /should be/, `level ${level} gives no right value`);
        assert.equal(await page.locator('svg path.edge.right').count(), 0, `level ${level} draws no automaton's edge`);
        assert.equal(await page.locator('#walk-table tr').count(), 0, `level ${level} walks no automaton`);
        assert.match(verdict, /^The table differs from the KMP automaton of ababac in 1 of its 18 entries\.\n/);
      }
      if (level < 3) assert.doesNotMatch(text, /ends with|restart state \d/, `level ${level} names no border and no restart state`);
    }
    assert.equal(levels[0].wrong, 1);
    assert.equal(levels[0].title, 'b at state 3 differs');
    assert.equal(levels[1].title, 'b at state 3: 0 differs: here the letter continues the match');
    const why = /\((.*)\)$/.exec(whys[0])[1];
    assert.equal(levels[2].title, `b at state 3: 0 differs (${why})`);
    // Level 4: the console's block byte for byte, and every answer.
    assert.equal(levels[3].verdict, oneMistake.verdict);
    assert.equal(levels[3].title, whys[0].trim());
    assert.equal(await page.locator('svg path.edge.right').count(), 1);
    assert.equal(await page.locator('#hint').isDisabled(), true);
    await check();
  });

  test("a teacher's h=0 link: nothing until Check, then right or not and how many; nothing marked, no hint past it, and h=0 kept in the link", async () => {
    const { page, check } = await open(link + '&h=0', { level: null });
    await settled(page);
    assert.equal(await page.locator('#level').inputValue(), '0');
    assert.equal(await page.locator('#hint').isDisabled(), true);
    assert.deepEqual(await page.locator('#level option:disabled').evaluateAll((o) => o.map((x) => x.value)), ['1', '2', '3', '4']);
    assert.equal(await page.locator('#verdict').textContent(), 'Check says whether the table is the automaton, and how many entries differ.\n');
    assert.equal(await page.locator('#summary').textContent(), '', 'no count before Check');
    await page.locator('#check').click();
    await settled(page);
    assert.equal(await page.locator('#verdict').textContent(), 'The table differs from the KMP automaton of ababac in 1 of its 18 entries.\n');
    assert.equal(await page.locator('#summary').textContent(), '1 entry differs.');
    assert.equal(await page.locator('#grid input.wrong').count(), 0);
    assert.equal(await page.locator('svg path.edge.wrong, svg path.edge.right').count(), 0);
    assert.doesNotMatch(await shown(page), /should be|differs \(|ends with/);
    // Mended to the automaton, it says so once checked; the link keeps its cap.
    await cell(page, 'b', 3).fill('4');
    await settled(page);
    assert.equal(await page.locator('#verdict').textContent(), 'Check says whether the table is the automaton, and how many entries differ.\n', 'an edit asks for a check again');
    await page.locator('#check').click();
    assert.equal(await verdictOf(page), worked.verdict, 'the automaton gets the console’s verdict');
    assert.match(await page.locator('#share').inputValue(), /&h=0$/);
    await check();
  });

  test('Hint does nothing until the table is whole; a hint on a filled cell chosen raises that cell alone', async () => {
    const values = oneMistake.values.map((v, e) => (e === 17 ? '' : v));
    const { page, check } = await open(`p=ababac&v=${values.join(',')}`, { level: null });
    await settled(page);
    await page.locator('#hint').click();
    await settled(page);
    assert.equal(await page.locator('#level').inputValue(), '1', 'no level climbed');
    assert.match(await page.locator('#message').textContent(), /Hint helps once every cell holds a value/);
    // b at state 3, typed 0, chosen: its hint raises it alone, to 1 and on.
    await cell(page, 'b', 3).focus();
    assert.equal(await page.locator('#cell-hint').textContent(), 'Hint on b at state 3');
    await page.locator('#cell-hint').click();
    await settled(page);
    assert.equal(await cell(page, 'b', 3).getAttribute('title'), 'b at state 3: 0 differs: here the letter continues the match');
    assert.equal(await page.locator('#level').inputValue(), '1', 'the table stays at its level');
    await cell(page, 'a', 0).focus();
    await page.locator('#cell-hint').click();
    await settled(page);
    assert.equal(await cell(page, 'a', 0).getAttribute('title'), null, 'a right cell is marked nowhere');
    assert.deepEqual(await page.locator('#cell-words li').allTextContents(), ['b at state 3: 0 differs: here the letter continues the match']);
    await check();
  });

  test('a u=2 link opens each hint only after two checks of the table', async () => {
    const { page, check } = await open(link + '&u=2', { level: null });
    await settled(page);
    assert.equal(await page.locator('#hint').isDisabled(), true);
    assert.match(await page.locator('#level-says').textContent(), /after 2 more checks/);
    assert.deepEqual(await page.locator('#level option:disabled').evaluateAll((o) => o.map((x) => x.value)), ['2', '3', '4'], 'no level past the one reached');
    for (let n = 0; n < 2; ++n) await page.locator('#check').click();
    await settled(page);
    assert.equal(await page.locator('#hint').isDisabled(), false);
    await page.locator('#hint').click();
    await settled(page);
    assert.equal(await page.locator('#level').inputValue(), '2');
    assert.equal(await page.locator('#hint').isDisabled(), true, 'the next hint waits for two more checks');
    assert.match(await page.locator('#share').inputValue(), /&u=2/);
    await check();
  });

  test('a slip is named at level 1 without values: rows typed in the order b, a, c', async () => {
    const A = worked.values;
    const swapped = [...A.slice(6, 12), ...A.slice(0, 6), ...A.slice(12)];
    const { page, check } = await open(`p=ababac&v=${swapped.join(',')}`, { level: null });
    await settled(page);
    const verdict = await page.locator('#verdict').textContent();
    assert.match(verdict, /^The rows look typed in the order b, a, c: each row goes with its own letter\.$/m);
    assert.doesNotMatch(await shown(page), /should be|ends with/);
    await check();
  });

  test('a table that stops short of its values is told what the console tells of it at level 4: a value that looks missing; below 4, no "right so far"', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const { page, check } = await open('', { level: null });
    await setPattern(page, 'aaabbaaaabbb');
    const A = classicAutomaton();
    const short = [...A.slice(0, 5), ...A.slice(6)]; // a at state 5 left out: 23 values
    await paste(page, short.join(' '), page.locator('#grid input').first());
    assert.equal(await page.locator('#message').textContent(), 'b at state 11 is empty', 'level 1 says only what is empty');
    await page.selectOption('#level', '4');
    await settled(page);
    const lines = (await page.locator('#message').textContent()).split('\n');
    assert.equal(lines[0], 'b at state 11 is empty');
    const console = consoleVerdict('aaabbaaaabbb', short).split('\n').filter((l) => l.startsWith('  ')).map((l) => l.trim());
    assert.ok(console.length > 0);
    assert.deepEqual(lines.slice(1), console);
    assert.match(lines[1], /missing/);
    await check();
  });

  test('a value that is no state says so in plain words below level 4', async () => {
    const values = oneMistake.values.map((v, e) => (e === 9 ? '7' : v));
    const { page, check } = await open(`p=ababac&v=${values.join(',')}`, { level: null });
    await settled(page);
    assert.equal(await cell(page, 'b', 3).getAttribute('title'), 'b at state 3: 7 is not a state: the states are 0 to 6');
    await check();
  });

  test('h=2 caps the ladder at the rule; the level control goes down as well as up', async () => {
    const { page, check } = await open(link + '&h=2', { level: null });
    await settled(page);
    await page.locator('#hint').click();
    assert.equal(await page.locator('#level').inputValue(), '2');
    assert.equal(await page.locator('#hint').isDisabled(), true);
    assert.doesNotMatch(await shown(page), /should be|ends with|restart state \d/);
    await page.locator('#level').selectOption('0');
    await settled(page);
    assert.equal(await page.locator('#grid input.wrong').count(), 0);
    await check();
  });
});

describe('screen readers', () => {
  test('the live region says the verdict in a few words, not the whole block', async () => {
    const { page, check } = await open(`p=ababac&v=${oneMistake.values.join(',')}`);
    await settled(page);
    assert.equal(await page.locator('#verdict').getAttribute('aria-live'), null);
    assert.equal(await page.locator('#note').getAttribute('aria-live'), null);
    assert.equal(await page.locator('#summary').textContent(), '1 entry differs.');
    await cell(page, 'b', 3).fill('4');
    await settled(page);
    assert.equal(await page.locator('#summary').textContent(), 'The table is the KMP automaton.');
    await check();
  });

  test('the walk’s status and the message are written only when they change: an edit that changes neither says nothing', async () => {
    const { page, check } = await open(`p=ababac&v=${oneMistake.values.join(',')}`, { level: null });
    await settled(page);
    await page.evaluate(() => {
      window.changes = [];
      const watch = (id) => new window.MutationObserver(() => window.changes.push(id)).observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
      for (const id of ['step', 'summary', 'message', 'verdict']) watch(id);
    });
    // a at state 0, 1 as it was: typed again, nothing told changes.
    await cell(page, 'a', 0).fill('1');
    await settled(page);
    await page.waitForTimeout(50);
    assert.deepEqual(await page.evaluate(() => window.changes), []);
    await cell(page, 'b', 3).fill('4');
    await settled(page);
    await page.waitForTimeout(50);
    assert.ok((await page.evaluate(() => window.changes)).includes('summary'), 'a change is told');
    await check();
  });

  test('axe-core finds no violation in any state of the page', async () => {
    const { page, check } = await open('', { level: null });
    await axe(page, 'on the empty page');
    await setPattern(page, worked.pattern);
    await axe(page, 'with an empty grid');
    await paste(page, oneMistake.values.join(' '), page.locator('#grid input').first());
    for (const level of ['0', '1', '2', '3', '4']) {
      await page.selectOption('#level', level);
      await settled(page);
      await axe(page, `at hint level ${level}`);
    }
    await page.locator('#check').click();
    await settled(page);
    await axe(page, 'checked');
    await page.locator('#next').click();
    await axe(page, 'with the walk stepped');
    await cell(page, 'b', 3).fill('x');
    await settled(page);
    await axe(page, 'with a refused value');
    await setPattern(page, 'ab'.repeat(1000) + 'c');
    await axe(page, 'with the box past the cap');
    await check();
  });
});

describe('a phone and a wide screen', () => {
  test('at 390 px and at 1280 px the page never scrolls sideways, the grid scrolls in its box with its letters in view; screenshots', async () => {
    const shots = join(root, 'build-wasm', 'screenshots');
    mkdirSync(shots, { recursive: true });
    const classic = cases.find((c) => c.name === 'one_too_many');
    for (const width of [390, 1280]) {
      const { page, check } = await open(`p=${classic.pattern}&v=${classic.values.map((v, e) => (e === 5 ? '9' : v)).join(',')}`);
      await page.setViewportSize({ width, height: 844 });
      await settled(page);
      await page.locator('#next').click();
      const sizes = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        view: document.documentElement.clientWidth,
        box: document.getElementById('grid-box').getBoundingClientRect().right,
      }));
      assert.ok(sizes.page <= sizes.view, `at ${width} px the page is ${sizes.page} px wide in ${sizes.view}`);
      assert.ok(sizes.box <= sizes.view, `at ${width} px the grid's box ends in view`);
      // At 1200 px and wider the verdict stands beside the grid, in view
      // while the page scrolls; narrower, under it.
      const boxes = await page.evaluate(() => {
        window.scrollTo(0, 0);
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        return { grid: box('grid-box'), verdict: box('verdict'), heading: box('verdict-heading') };
      });
      if (width >= 1200) {
        assert.ok(boxes.verdict.left >= boxes.grid.right, 'the verdict is beside the grid');
        assert.ok(boxes.verdict.top < 844 && boxes.heading.top < boxes.grid.bottom, 'and level with it, in view');
        await page.evaluate(() => window.scrollTo(0, 400));
        const top = await page.locator('#verdict-heading').evaluate((h) => h.getBoundingClientRect().top);
        assert.ok(top >= -1 && top < 844, `the verdict stays in view as the page scrolls (${top})`);
        await page.evaluate(() => window.scrollTo(0, 0));
      } else assert.ok(boxes.verdict.top >= boxes.grid.bottom, 'on a phone the verdict is under the grid');
      if (width === 390) {
        for (const id of ['pattern', 'text', 'share']) {
          const h = await page.locator(`#${id}`).evaluate((x) => x.getBoundingClientRect().height);
          assert.ok(h >= 44, `#${id} is ${h} px high`);
        }
        assert.equal(await page.locator('#grid input').first().getAttribute('inputmode'), 'numeric');
      }
      if (width === 390) {
        const height = await page.locator('#grid input').first().evaluate((x) => x.getBoundingClientRect().height);
        assert.ok(height >= 44, `a cell is ${height} px high`);
        // Scrolled to its last state, the letter column is still in view.
        await page.locator('#grid-box').evaluate((box) => (box.scrollLeft = box.scrollWidth));
        const letter = await page.locator('#grid tbody th').first().evaluate((th) => th.getBoundingClientRect().left);
        const box = await page.locator('#grid-box').evaluate((b) => b.getBoundingClientRect().left);
        assert.ok(Math.abs(letter - box) < 2, 'the letter column stays at the box’s left edge');
      }
      await page.screenshot({ path: join(shots, `page-${width}.png`), fullPage: true });
      await axe(page, `at ${width} px`);
      await check();
    }
  });
});

describe('the pattern', () => {
  test('letters beyond U+00FF and blanks get a message and no grid; é is one letter', async () => {
    const { page, check } = await open();
    for (const [pattern, line] of [
      ['ab€c', "The pattern's character 3, € (U+20AC), is not one letter: a letter is a character up to U+00FF, one byte in Latin-1."],
      ['ab😀', "The pattern's character 3, 😀 (U+1F600), is not one letter: a letter is a character up to U+00FF, one byte in Latin-1."],
      ['ab c', 'The pattern has a blank (U+0020) at character 3: a pattern is one word, with no spaces.'],
      ['ab\tc', 'The pattern has a blank (U+0009) at character 3: a pattern is one word, with no spaces.'],
    ]) {
      await setPattern(page, pattern);
      assert.equal(await page.locator('#message').textContent(), line);
      assert.equal(await page.locator('#grid input').count(), 0);
    }
    await setPattern(page, 'ééa');
    assert.equal(await page.locator('#message').textContent(), '', 'an untouched grid says nothing');
    assert.deepEqual(await page.locator('#grid tbody th').allTextContents(), ['a', 'é']);
    assert.equal(await cell(page, 'é', 1).getAttribute('aria-label'), 'é at state 1');
    await check();
  });

  test('U+00A0, U+00FF and DEL are letters, as the console reads them, and the verdict is the console’s', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const { page, check } = await open();
    await setPattern(page, 'a\u00a0\u00ff\u007f');
    assert.equal(await page.locator('#message').textContent(), '', 'an untouched grid says nothing');
    assert.deepEqual(await page.locator('#grid tbody th').allTextContents(), ['a', '0x7F', '0xA0', 'ÿ']);
    assert.deepEqual(await page.locator('#grid thead .state-letter').allTextContents(), ['a', '0xA0', 'ÿ', '0x7F']);
    const values = ['1', '1', '1', '1', '0', '0', '0', '4', '0', '2', '0', '0', '0', '0', '3', '0'];
    await paste(page, values.join(' '), page.locator('#grid input').first());
    assert.equal(await verdictOf(page), consoleVerdict('a\xa0\xff\x7f', values));
    await check();
  });

  test('a changed pattern keeps what the cells of the same letter and state held', async () => {
    const { page, check } = await open();
    await setPattern(page, 'ababa');
    await typeValues(page, worked.values.slice(0, 5).concat(worked.values.slice(6, 11)));
    await setPattern(page, 'ababac');
    await cell(page, 'a', 5).fill('1');
    await cell(page, 'b', 5).fill('4');
    for (let j = 0; j < 6; ++j) await cell(page, 'c', j).fill(j === 5 ? '6' : '0');
    assert.equal(await verdictOf(page), worked.verdict);
    await check();
  });

  test('a pattern edited and edited back gets its values again; Ctrl+Z and Ctrl+Shift+Z undo and redo', async () => {
    const { page, check } = await open();
    await setPattern(page, worked.pattern);
    await paste(page, worked.values.join(' '), page.locator('#grid input').first());
    const gridOf = () => page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value));
    // Backspace on the last letter, then the letter typed again.
    await page.locator('#pattern').focus();
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await settled(page);
    assert.equal(await page.locator('#grid input').count(), 10);
    await page.keyboard.type('c');
    await settled(page);
    assert.deepEqual(await gridOf(), worked.values);
    assert.equal(await verdictOf(page), worked.verdict);
    // A cell changed, undone and redone, from the cell itself.
    await cell(page, 'b', 3).fill('0');
    assert.equal(await verdictOf(page), oneMistake.verdict);
    await cell(page, 'b', 3).focus();
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await cell(page, 'b', 3).inputValue(), '4');
    assert.equal(await verdictOf(page), worked.verdict);
    await page.keyboard.press('Control+Shift+Z');
    await settled(page);
    assert.equal(await verdictOf(page), oneMistake.verdict);
    // Undone back past the pattern's edits: ababa, then the paste undone too.
    for (let i = 0; i < 2; ++i) await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await page.locator('#pattern').inputValue(), 'ababa');
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.equal(await page.locator('#pattern').inputValue(), 'ababac');
    assert.deepEqual(await gridOf(), worked.values);
    await check();
  });

  test('Ctrl+Z with nothing to undo does nothing, and an edit after an undo drops what was undone', async () => {
    for (const fragment of ['', 'p=ab&v=1,,,']) {
      const { page, check } = await open(fragment);
      const before = await page.locator('#pattern').inputValue();
      await page.keyboard.press('Control+Z');
      await settled(page);
      assert.equal(await page.locator('#pattern').inputValue(), before, `#${fragment}: the pattern stays`);
      await check();
    }
    const { page, check } = await open('p=ab');
    const gridOf = () => page.locator('#grid input').evaluateAll((i) => i.map((x) => x.value));
    await cell(page, 'a', 0).fill('1');
    await settled(page);
    await page.keyboard.press('Control+Z');
    await settled(page);
    assert.deepEqual(await gridOf(), ['', '', '', '']);
    await cell(page, 'a', 1).fill('2');
    await settled(page);
    // Nothing is left to redo: the state undone is not the new edit's future.
    await page.keyboard.press('Control+Shift+Z');
    await settled(page);
    assert.deepEqual(await gridOf(), ['', '2', '', '']);
    await check();
  });

  test('a table of 200 states over 4 letters gets the console’s verdict', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const pattern = Array.from({ length: 200 }, (_, i) => 'abcd'[(i * 7 + (i >> 3)) % 4]).join('');
    const values = Array.from({ length: 800 }, (_, e) => String((e * 31) % 203 - 1));
    const { page, check } = await open();
    await setPattern(page, pattern);
    assert.equal(await page.locator('#grid input').count(), 800);
    await paste(page, values.join(' '), page.locator('#grid input').first());
    const verdict = await verdictOf(page);
    assert.equal(verdict, consoleVerdict(pattern, values));
    const differing = Number(/ in (\d+) of its 800 entries/.exec(verdict)[1]);
    assert.equal(await page.locator('#grid input.wrong').count(), differing);
    await check();
  });

  test('past the grid’s cap the page says so and takes a pasted table', { skip: !haveConsole && 'the console program is not built' }, async () => {
    const pattern = 'ab'.repeat(1000) + 'c';
    const values = Array.from({ length: 3 * 2001 }, (_, e) => String(e % 7));
    const { page, check } = await open();
    await setPattern(page, pattern);
    assert.equal(await page.locator('#grid input').count(), 0);
    assert.match(await page.locator('#message').textContent(), /^This table has 6003 values, past the grid's \d+: paste them into the box below\.$/);
    await paste(page, values.join(' ') + ' 1 2', page.locator('#values'));
    assert.equal(await verdictOf(page), consoleVerdict(pattern, values));
    assert.match(await page.locator('#message').textContent(), /2 values were left over/);
    await check();
  });
});

describe('the keyboard alone', () => {
  test('Tab to the pattern, type it and the table, mend a cell by the arrow keys, walk by Enter and the buttons', async () => {
    const { page, check } = await open();
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute('aria-label'));
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'pattern');
    await page.keyboard.type(worked.pattern);
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'a at state 0');
    // The a row by the right arrow (and Enter at its end), the b row by
    // Enter, the c row by arrows.
    for (const [i, v] of worked.values.slice(0, 6).entries()) {
      await page.keyboard.type(v);
      await page.keyboard.press(i < 5 ? 'ArrowRight' : 'Enter');
    }
    assert.equal(await focused(), 'b at state 0');
    // Up from the first cell of row 2, and back down.
    await page.keyboard.press('ArrowUp');
    assert.equal(await focused(), 'a at state 0');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), 'b at state 0');
    for (const v of worked.values.slice(6, 12)) {
      await page.keyboard.type(v);
      await page.keyboard.press('Enter');
    }
    assert.equal(await focused(), 'c at state 0');
    for (const v of worked.values.slice(12)) {
      await page.keyboard.type(v);
      await page.keyboard.press('ArrowRight');
    }
    assert.equal(await focused(), 'c at state 5');
    assert.equal(await verdictOf(page), worked.verdict);
    // Up to b at state 5, left twice to b at state 3, and a 0 typed over the 4.
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await focused(), 'b at state 3');
    await page.keyboard.type('0');
    assert.equal(await verdictOf(page), oneMistake.verdict);
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(), 'c at state 3');
    await page.keyboard.press('Shift+Enter');
    assert.equal(await focused(), 'c at state 2');
    // On to the walk: the text, then Next by Enter in it and by the button.
    for (let i = 0; i < 20 && (await focused()) !== 'text'; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(), 'text');
    await page.keyboard.press('Enter');
    assert.match(await page.locator('#step').textContent(), /^Step 1 of 6/);
    await page.keyboard.press('Tab'); // Back
    await page.keyboard.press('Tab'); // Next
    assert.equal(await focused(), 'next');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('Enter');
    assert.match(await page.locator('#step').textContent(), /^Step 4 of 6.*The walks part here\.$/);
    await check();
  });

  test('the picture is one Tab stop whose arrow keys pick the edges and Enter goes to the cell', async () => {
    const { page, check } = await open(`p=ababac&v=${oneMistake.values.join(',')}`);
    await settled(page);
    await page.locator('#picture').focus();
    assert.equal(await page.evaluate(() => document.activeElement.id), 'picture');
    // Every edge and every state with a cell is reached, and only those.
    const stops = await page.locator('#picture path.edge[data-cell], #picture g.node[data-cell]').count();
    const names = new Set();
    let wrong = null;
    for (let i = 0; i < stops; ++i) {
      await page.keyboard.press('ArrowRight');
      const at = await page.evaluate(() => ({
        name: document.activeElement.getAttribute('aria-label'),
        wrong: document.activeElement.classList.contains('wrong'),
      }));
      assert.ok(at.name, 'a picked edge or state has a name');
      names.add(at.name);
      if (at.wrong) wrong = i;
    }
    assert.equal(names.size, stops);
    assert.notEqual(wrong, null, 'the wrong edge is among the stops');
    // Round once more to the red edge, then Enter: its cell has the focus.
    for (let i = 0; i <= wrong; ++i) await page.keyboard.press('ArrowRight');
    assert.ok(await page.evaluate(() => document.activeElement.classList.contains('wrong')));
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'b at state 3');
    await check();
  });

  test('every control has a name', async () => {
    const { page, check } = await open('p=ab&v=1,1,0,2');
    await settled(page);
    const unnamed = await page.evaluate(() =>
      [...document.querySelectorAll('input, button, textarea')]
        .filter((el) => {
          const label = el.labels?.[0]?.textContent.trim() || el.getAttribute('aria-label') || el.textContent.trim();
          return !label;
        })
        .map((el) => el.outerHTML)
    );
    assert.deepEqual(unnamed, []);
    await check();
  });
});
