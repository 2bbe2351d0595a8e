// class-data: the class view's reading and counting of --json lines, without a browser, held to models written here from the tables themselves.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { random } from '../random.mjs';
import { folder } from './page.mjs';
import { automatonOf } from '../models.mjs';

// The module as the page has it, built beside the core it shows names by.
const {
  aggregate,
  binOf,
  bins,
  commonestCells,
  counted,
  legendOf,
  levelOf,
  levels,
  maxLine,
  maxPattern,
  nameShown,
  namedPattern,
  patternsOf,
  readClass,
  reasonsOf,
  scoreOf,
} = await import(pathToFileURL(join(folder, 'class-data.js')).href);

// tableOf: the KMP automaton of pat by its definition (models.mjs), as
// the view's table: pattern, letters, m, automaton.
function tableOf(pat) {
  const { letters, m, cells } = automatonOf(pat);
  return { pattern: pat, letters, m, automaton: cells };
}

// lineOf: the JSON object --check writes for a table read whole: its
// differing entries letters ascending, then states, as the manual has it.
function lineOf(file, table, t, extra = {}) {
  const differing = [];
  table.forEach((v, e) => {
    if (v !== t.automaton[e]) differing.push({ letter: t.letters[Math.floor(e / t.m)], state: e % t.m, value: v, should: t.automaton[e] });
  });
  const entries = table.length;
  return {
    file,
    result: differing.length ? 'differs' : 'automaton',
    entries,
    right: entries - differing.length,
    differing,
    slip: null,
    shortest: differing.length ? 'x' : null,
    trouble: null,
    ...extra,
  };
}

describe('readClass', () => {
  test('each line is a submission, the summary, or left out with its reason', () => {
    const text = [
      '{"file":"a.txt","result":"automaton","entries":2,"right":2,"differing":[]}',
      '',
      '   ',
      'not json',
      '[1,2]',
      '"a string"',
      '{"file":"b.txt"}',
      '{"file":"c.txt","result":"trouble","entries":2,"right":0,"trouble":"cannot read"}',
      '{"summary":true,"submissions":2}',
    ].join('\r\n');
    const r = readClass(text + '\n');
    assert.deepEqual(
      r.submissions.map((s) => [s.file, s.line, s.differing]),
      [
        ['a.txt', 1, []],
        ['c.txt', 8, []],
      ]
    );
    assert.deepEqual(r.summary, { summary: true, submissions: 2 });
    assert.deepEqual(
      r.unread.map((u) => [u.line, u.why]),
      [
        [4, 'not JSON'],
        [5, 'not a JSON object'],
        [6, 'not a JSON object'],
        [7, 'no "file" and "result": not a line of kmp-dfa --json --check'],
      ]
    );
  });

  test("a name's bytes that are not UTF-8 come through as the JSON's lone surrogates", () => {
    const r = readClass('{"file":"\\udcffx\\u00eb","result":"automaton","entries":1,"right":1,"differing":[]}');
    assert.equal(r.submissions[0].file, '\udcffx\u00eb');
    assert.equal(nameShown(r.submissions[0].file), '\\xFFxë');
  });
});

describe('patternsOf', () => {
  test('commonest first, then in code point order; a line with no pattern counts for none', () => {
    const subs = [{ pattern: 'b' }, { pattern: 'ab' }, { pattern: 'b' }, { pattern: 'aa' }, {}, { pattern: 'ab' }, { pattern: 'c' }];
    assert.deepEqual(patternsOf(subs), [
      ['ab', 2],
      ['b', 2],
      ['aa', 1],
      ['c', 1],
    ]);
  });
});

describe('binOf and scoreOf', () => {
  // [the line's fields, its bar, its score]
  const cases = [
    [{ points: 3, max: 10 }, 3, 0.3],
    [{ points: 29, max: 30 }, 9, 29 / 30],
    [{ points: 30, max: 30 }, 10, 1],
    [{ points: 0, max: 30 }, 0, 0],
    [{ points: 7, max: 70, score: 0.1 }, 1, 0.1],
    [{ score: 0.3 }, 3, 0.3],
    [{ score: 0.7 }, 7, 0.7],
    [{ score: 0.6999 }, 6, 0.6999],
    [{ score: 1 }, 10, 1],
    [{ right: 23, entries: 24 }, 9, 23 / 24],
    [{ right: 12, entries: 120 }, 1, 0.1],
    [{ right: 0, entries: 0 }, null, null],
    [{ points: 1, max: 0, right: 1, entries: 2 }, 5, 0.5],
    [{}, null, null],
  ];
  for (const [s, bar, score] of cases) {
    test(JSON.stringify(s), () => {
      assert.equal(binOf(s), bar);
      assert.equal(scoreOf(s), score);
    });
  }
  test('every fraction of up to 60 entries is in the bar of the tenths it reaches', () => {
    for (let max = 1; max <= 60; ++max)
      for (let points = 0; points <= max; ++points) {
        let reached = 0;
        for (let k = 1; k <= 10; ++k) if (k * max <= 10 * points) reached = k;
        assert.equal(binOf({ points, max }), reached, `${points}/${max}`);
        assert.equal(binOf({ right: points, entries: max }), reached, `${points}/${max} right`);
        const score = Math.round((points / max) * 10000) / 10000; // as --json rounds it
        if (Math.abs(score * max - points) < 1e-9 || Math.round(score * 10) === score * 10)
          assert.equal(binOf({ score }), reached, `score ${score}`);
      }
  });
});

describe('levelOf and legendOf', () => {
  test('each count is in the shade its fifth of the tables gives, and the legend covers every count once', () => {
    for (let tables = 1; tables <= 40; ++tables) {
      const seen = new Map();
      for (const { level, from, to } of legendOf(tables)) for (let c = from; c <= to; ++c) seen.set(c, level);
      assert.equal(seen.size, tables + 1, `${tables}: 0 to ${tables}, each once`);
      for (let wrong = 0; wrong <= tables; ++wrong) {
        // The smallest level whose fifths reach the count.
        let want = 0;
        if (wrong > 0) for (want = 1; want * tables < levels * wrong; ++want);
        assert.equal(levelOf(wrong, tables), want, `${wrong} of ${tables}`);
        assert.equal(seen.get(wrong), want, `the legend's key for ${wrong} of ${tables}`);
      }
    }
    assert.equal(levelOf(0, 0), 0);
  });
});

describe('aggregate', () => {
  test('random classes: the counts, the commonest values, the links and the bars are the tables’ own', () => {
    for (const [pat, seed] of [
      ['ababac', 1],
      ['aaabbaaaabbb', 2],
      ['a', 3],
      ['abcabd', 4],
      ['xyxyz', 5],
    ]) {
      const rnd = random(seed), t = tableOf(pat);
      const subs = [], tables = [];
      for (let s = 0; s < 60; ++s) {
        const table = [...t.automaton];
        const n = Math.floor(rnd() * 5);
        for (let i = 0; i < n; ++i) table[Math.floor(rnd() * table.length)] = Math.floor(rnd() * 3);
        const line = lineOf(`s${s}`, table, t);
        const kind = rnd();
        if (kind < 0.1) {
          subs.push({ ...line, result: 'trouble', differing: [], trouble: 'a word' });
          tables.push(null);
        } else if (kind < 0.15) {
          subs.push({ ...line, result: 'missing', right: 0, differing: [] });
          tables.push(null);
        } else if (kind < 0.2) {
          subs.push({ ...line, pattern: pat + 'q' }); // another pattern's: not in this view
          tables.push(null);
        } else {
          // With a roster's pattern, the root marks and a score, or without.
          if (kind < 0.5) line.pattern = pat;
          if (kind < 0.6) for (const d of line.differing) d.root = rnd() < 0.5;
          if (kind > 0.8) Object.assign(line, { score: Math.round((line.right / line.entries) * 10000) / 10000, points: line.right, max: line.entries });
          subs.push(line);
          tables.push(table);
        }
      }
      const c = aggregate(subs, t);
      const mine = subs.filter((s) => s.pattern === undefined || s.pattern === pat);
      assert.equal(c.rows.length, mine.length);
      const whole = tables.filter((x) => x);
      assert.equal(c.tables, whole.length);
      t.automaton.forEach((right, e) => {
        const wrongValues = whole.map((x) => x[e]).filter((v) => v !== right);
        assert.equal(c.cells[e].wrong, wrongValues.length, `${pat} entry ${e}`);
        assert.equal(c.cells[e].should, right);
        const times = new Map();
        for (const v of wrongValues) times.set(v, (times.get(v) ?? 0) + 1);
        const best = [...times].sort((a, b) => b[1] - a[1] || a[0] - b[0])[0];
        assert.deepEqual(c.cells[e].commonest, best ? { value: best[0], times: best[1] } : null, `${pat} entry ${e}'s commonest`);
        const roots = subs.filter((s, i) => tables[i] && s.differing.some((d) => d.root === true && t.letters.indexOf(d.letter) * t.m + d.state === e));
        assert.equal(c.cells[e].roots, roots.length);
      });
      let n = 0;
      for (const [i, s] of subs.entries()) {
        if (s.pattern !== undefined && s.pattern !== pat) continue;
        const r = c.rows[n++];
        assert.equal(r.s, s);
        assert.deepEqual(r.texts, tables[i] ? tables[i].map(String) : null, 'the link holds the table');
        assert.equal(r.kind, tables[i] ? 'table' : 'trouble');
        if (tables[i]) assert.deepEqual(r.wrong, tables[i].flatMap((v, e) => (v === t.automaton[e] ? [] : [e])));
      }
      // A file not read (trouble, missing) is in a bar of its own, once.
      const bars = new Array(bins).fill(0);
      let unread = 0;
      for (const s of mine) {
        if (s.result === 'trouble' || s.result === 'missing') {
          ++unread;
          continue;
        }
        let reached = 0;
        for (let k = 1; k <= 10; ++k) if (k * s.entries <= 10 * s.right) reached = k;
        ++bars[reached];
      }
      assert.ok(unread > 0, 'some files not read');
      assert.deepEqual(c.histogram.bars, bars, pat);
      assert.equal(c.histogram.unread, unread, pat);
      assert.equal(c.histogram.scored + c.histogram.unread, mine.length, 'every submission once');
      assert.equal(c.rootsKnown, subs.some((s) => s.differing.some((d) => typeof d.root === 'boolean')));
    }
  });

  test('a line that does not fit the pattern is left out of the grid, and says why', () => {
    const t = tableOf('abab'); // a: 1 1 3 1, b: 0 2 0 4
    const ok = lineOf('ok', [1, 1, 3, 1, 0, 0, 0, 4], t);
    const cases = [
      [{ entries: 10 }, 'its table has 10 entries, this pattern\'s 8'],
      [{ differing: [{ letter: 'c', state: 1, value: 0, should: 2 }] }, 'it names a letter this pattern has not ("c")'],
      [{ differing: [{ letter: 'b', state: 4, value: 0, should: 2 }] }, 'it names a state this pattern\'s table has not (4)'],
      [{ differing: [{ letter: 'b', state: 1, value: 0, should: 3 }] }, "its right value at b at state 1 is 3, this pattern's 2"],
      [{ differing: [{ letter: 'b', state: 1 }] }, 'an entry of it has no value'],
      [{ differing: [{ letter: 'b', state: 1, value: 0, should: 2 }, { letter: 'b', state: 1, value: 0, should: 2 }], right: 6 }, 'it names an entry twice'],
      [{ right: 8 }, 'its 8 right and 1 differing entries are not its 8'],
    ];
    for (const [change, why] of cases) {
      const c = aggregate([ok, { ...ok, file: 'bad', ...change }], t);
      assert.deepEqual(
        c.rows.map((r) => [r.kind, r.why]),
        [
          ['table', ''],
          ['unfit', why],
        ]
      );
      assert.equal(c.tables, 1);
      assert.deepEqual(c.cells.map((x) => x.wrong), [0, 0, 0, 0, 0, 1, 0, 0], 'only the table that fits is counted');
    }
    const form = aggregate([{ ...ok, form: 'pi', entries: 4, differing: [{ entry: 'pi[1]', index: 1, value: 1, should: 0 }] }], t);
    assert.deepEqual(form.rows.map((r) => [r.kind, r.why, r.texts]), [['form', "in the pi form, not the DFA's", null]]);
    assert.equal(aggregate([{ ...ok, form: 'dfa' }], t).rows[0].kind, 'table');
    assert.equal(aggregate([{ ...ok, result: 'some_new_result' }], t).rows[0].kind, 'trouble');
  });
});

describe('commonestCells', () => {
  test('most first, a tie in table order, none of 0, at most n and every one tied with the nth', () => {
    const cells = [0, 3, 1, 3, 0, 5].map((wrong) => ({ wrong }));
    assert.deepEqual(commonestCells(cells, 3), [5, 1, 3]);
    assert.deepEqual(commonestCells(cells, 2), [5, 1, 3]);
    assert.deepEqual(commonestCells(cells, 1), [5]);
    assert.deepEqual(commonestCells(cells, 10), [5, 1, 3, 2]);
    assert.deepEqual(commonestCells([{ wrong: 0 }], 3), []);
  });

  test('random counts: the cells are those whose count some n-th most reaches, by a model that ranks every cell', () => {
    const rnd = random(21);
    for (let round = 0; round < 300; ++round) {
      const counts = Array.from({ length: 1 + Math.floor(rnd() * 12) }, () => Math.floor(rnd() * 4));
      const n = 1 + Math.floor(rnd() * 4);
      // A cell is shown when fewer than n cells are wrong more often than it.
      const want = counts
        .map((w, e) => [e, w])
        .filter(([, w]) => w > 0 && counts.filter((v) => v > w).length < n)
        .sort((a, b) => b[1] - a[1] || a[0] - b[0])
        .map(([e]) => e);
      assert.deepEqual(commonestCells(counts.map((wrong) => ({ wrong })), n), want, `${counts} top ${n}`);
    }
  });
});

describe('a file past the sizes the view reads', () => {
  test('a line too long, a pattern too long: each left out in one line, the rest read', () => {
    const ok = '{"file":"a.txt","result":"automaton","entries":2,"right":2,"differing":[]}';
    const long = `{"file":"b.txt","pattern":"${'ab'.repeat(150000)}","result":"automaton","entries":2,"right":2,"differing":[]}`;
    const huge = `{"file":"c.txt","result":"automaton","entries":2,"right":2,"differing":[],"pad":"${'x'.repeat(maxLine)}"}`;
    const r = readClass([ok, long, huge, ok].join('\n'));
    assert.deepEqual(r.submissions.map((s) => s.line), [1, 4]);
    assert.deepEqual(r.unread, [
      { line: 2, why: `its pattern has 300,000 letters, past the ${counted(maxPattern)} this view counts` },
      { line: 3, why: `${counted(huge.length)} characters long, past the ${counted(maxLine)} this view reads in a line` },
    ]);
    const edge = `{"file":"d.txt","pattern":"${'a'.repeat(maxPattern)}","result":"automaton","entries":2,"right":2,"differing":[]}`;
    assert.equal(readClass(edge).submissions.length, 1, 'a pattern of the largest size is read');
  });

  test('counted writes thousands apart', () => {
    for (const [n, said] of [[0, '0'], [999, '999'], [1000, '1,000'], [1048576, '1,048,576'], [300000, '300,000']]) assert.equal(counted(n), said);
  });
});

describe('namedPattern', () => {
  test("the submissions' commonest pattern, else the summary's first wrong entry's, else none", () => {
    const line = (pattern) => ({ pattern });
    const cases = [
      [[line('ab'), line('ba'), line('ba')], null, 'ba'],
      [[{}], { summary: true, wrong: [{ pattern: 'abab', letter: 'a', state: 0 }] }, 'abab'],
      [[{}], { summary: true, wrong: [null, { letter: 'a' }, { pattern: 'xy' }] }, 'xy'],
      [[{}], { summary: true, wrong: [{ pattern: 'a'.repeat(maxPattern + 1) }] }, null],
      [[{}], { summary: true, wrong: [] }, null],
      [[{}], null, null],
    ];
    for (const [submissions, summary, want] of cases) assert.equal(namedPattern({ submissions, summary }), want);
  });
});

describe('tables one cause explains', () => {
  test('are counted apart from the grid, by cause and kind, and still linked', () => {
    const t = tableOf('ababac');
    const swapped = [...t.automaton.slice(6, 12), ...t.automaton.slice(0, 6), ...t.automaton.slice(12)];
    const mistake = [...t.automaton];
    mistake[7] = 0;
    const lines = [
      lineOf('slip', swapped, t, { explained_by: 'slip', slip: { kind: 'rows_permuted', rows: 'bac' } }),
      lineOf('slip2', swapped, t, { explained_by: 'slip', slip: { kind: 'rows_permuted', rows: 'bac' } }),
      lineOf('one', t.automaton.map((v) => v + 1), t, { explained_by: 'convention', convention: 'from_one' }),
      lineOf('renumbered', mistake, t, { result: 'renumbered', explained_by: 'renumbering' }),
      lineOf('mistake', mistake, t, { explained_by: null }),
      lineOf('unknown', mistake, t, { explained_by: 'something_new', convention: 'match_column' }),
    ];
    const c = aggregate(lines, t);
    assert.deepEqual(c.rows.map((r) => r.kind), ['apart', 'apart', 'apart', 'apart', 'table', 'table']);
    assert.equal(c.tables, 2);
    assert.deepEqual(c.cells.map((x) => x.wrong), t.automaton.map((_, e) => (e === 7 ? 2 : 0)), 'only the tables no cause explains');
    assert.deepEqual([...c.apart].map(([cause, kinds]) => [cause, [...kinds]]), [
      ['slip', [['rows_permuted', 2]]],
      ['convention', [['from_one', 1]]],
      ['renumbering', [['', 1]]],
    ]);
    assert.deepEqual([...c.conventions], [['match_column', 1]], 'a convention among the tables the grid counts');
    assert.deepEqual(c.rows[0].texts, swapped.map(String), 'the link holds the table as typed');
    assert.deepEqual(c.rows[0].wrong, swapped.flatMap((v, e) => (v === t.automaton[e] ? [] : [e])));
  });
});

describe('nameShown', () => {
  const cases = [
    ['s01.txt', 's01.txt'],
    ['Zoë Ångström.txt', 'Zoë Ångström.txt'],
    ['\udc80\udcff', '\\x80\\xFF'],
    ['a\u0007b\u007f', 'a\\x07b\\x7F'],
    ['\u0085', '\\xC2\\x85'],
    ['x\u202ey', 'x\\xE2\\x80\\xAEy'],
    ['\u2066\u200f', '\\xE2\\x81\\xA6\\xE2\\x80\\x8F'],
    ['\u{1F600}.txt', '\u{1F600}.txt'],
    ['\ud800', '\uFFFD'],
    ['a\u200eb.txt', 'a\\xE2\\x80\\x8Eb.txt'],
    ['a\u200db', 'a\u200db'],
    ['q"\\.txt', 'q\\"\\\\.txt'],
  ];
  for (const [name, shown] of cases) test(JSON.stringify(name), () => assert.equal(nameShown(name), shown));

  // The same name reads the same on the console: --check's line names the
  // file as the view shows the name its JSON line gives.
  const program = process.env.KMP_DFA ?? join(folder, '..', '..', 'build', 'kmp-dfa');
  test('a name reads as --check reads it', { skip: existsSync(program) ? false : `needs ${program}` }, () => {
    const dir = mkdtempSync(join(tmpdir(), 'kmp-names-'));
    try {
      for (const name of ['a\u200eb.txt', 'b\u200f\u202ec.txt', 'Zoë "q" \\.txt', 'x\u0085\u2066y.txt']) {
        writeFileSync(join(dir, name), '1 1\n0 2\n');
        const run = (args) => spawnSync(program, args, { cwd: dir, encoding: 'utf8' }).stdout;
        const line = run(['--check', 'ab', name]);
        const object = JSON.parse(run(['--json', '--check', 'ab', name]));
        assert.equal(line, `${nameShown(object.file)}: the KMP automaton\n`, name);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('reasonsOf', () => {
  test("--summary's reasons by entry, for this pattern's table only", () => {
    const t = tableOf('abab');
    const summary = {
      summary: true,
      wrong: [
        { pattern: 'abab', letter: 'b', state: 0, count: 3, reason: 'why b 0' },
        { letter: 'a', state: 3, count: 2, reason: 'why a 3' },
        { pattern: 'abba', letter: 'a', state: 1, count: 2, reason: 'another pattern' },
        { pattern: 'abab', letter: 'c', state: 1, count: 1, reason: 'no such letter' },
        { pattern: 'abab', letter: 'a', state: 4, count: 1, reason: 'no such state' },
        { pattern: 'abab', letter: 'b', state: 2, count: 1 },
        null,
      ],
    };
    assert.deepEqual([...reasonsOf(summary, t)], [
      [4, 'why b 0'],
      [3, 'why a 3'],
    ]);
    assert.deepEqual([...reasonsOf(null, t)], []);
    assert.deepEqual([...reasonsOf({ summary: true }, t)], []);
  });
});
