// picture: the picture's edges as the core groups them and how the picture lays them out, held to models written here; and the walk's letter strip.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { bytesOf, core, picture, rng, walk } from './page.mjs';

// automatonModel: the KMP automaton by its definition: from state j on
// letter c, the length of the longest prefix of pat that ends
// pat[0..j) + c.
function automatonModel(pat, letters) {
  const m = pat.length;
  const A = [];
  for (const c of letters)
    for (let j = 0; j < m; ++j) {
      const read = pat.slice(0, j) + c;
      let k = Math.min(read.length, m);
      while (k > 0 && !read.endsWith(pat.slice(0, k))) --k;
      A.push(k);
    }
  return A;
}

// edgesModel: out of each state, one edge per ink (0 right, 1 wrong, 2 the
// automaton's) and target, its letters ascending; a right entry to state 0
// drawn not at all; in the order of ink, then target. The spine: not
// wrong, to j + 1, on the pattern's letter at j.
function edgesModel(pat, letters, cells, A) {
  const m = pat.length, perState = [];
  for (let j = 0; j < m; ++j) {
    const groups = new Map();
    const add = (kind, to, k) => {
      const key = `${kind} ${to}`;
      if (!groups.has(key)) groups.set(key, { from: j, to, kind, ks: [] });
      groups.get(key).ks.push(k);
    };
    letters.split('').forEach((_, k) => {
      const v = cells[k * m + j], a = A[k * m + j];
      if (v !== a) {
        add(1, v, k);
        add(2, a, k);
      } else if (v !== 0) add(0, v, k);
    });
    const edges = [...groups.values()].sort((x, y) => x.kind - y.kind || x.to - y.to);
    for (const e of edges) e.spine = e.kind !== 1 && e.to === j + 1 && e.ks.includes(letters.indexOf(pat[j]));
    perState.push(edges);
  }
  return perState;
}

describe('the picture draws the edges --dot draws', () => {
  test('random tables of random patterns: the core’s groups are the model’s, its strays too', () => {
    const next = rng(11);
    for (let round = 0; round < 400; ++round) {
      const m = 1 + next(9);
      const pat = Array.from({ length: m }, () => 'abcé'[next(round % 3 === 0 ? 2 : 4)]).join('');
      const letters = [...new Set(pat)].sort().join('');
      const A = automatonModel(pat, letters);
      assert.deepEqual(Array.from(core.check(bytesOf(pat), Int32Array.from(A)).automaton), A, pat);
      const cells = A.map((a) => (next(4) === 0 ? next(m + 4) - 2 : a));
      const edges = core.edges(bytesOf(pat), Int32Array.from(cells), Int32Array.from(A));
      assert.deepEqual(picture.edgesByState(edges, m), edgesModel(pat, letters, cells, A), `${pat}: ${cells}`);
      const strays = [...new Set(cells.filter((v) => v < 0 || v > m))].sort((x, y) => x - y);
      assert.deepEqual(Array.from(edges.strays), strays);
    }
  });

  test('the layout: strays in boxes after the match, the spine straight, the heights only growing for one pattern', () => {
    const pat = bytesOf('ababac');
    const A = automatonModel('ababac', 'abc');
    const wrong = A.slice();
    wrong[6 + 3] = 9; // b at state 3 to 9, a stray
    const perState = picture.edgesByState(core.edges(pat, Int32Array.from(wrong), Int32Array.from(A)), 6);
    const shape = picture.layoutOf(pat, 3, [9], perState);
    assert.equal(shape.slot.get(9), 7);
    assert.ok(shape.x(9) > shape.x(6));
    const spine = perState[0].find((e) => e.spine);
    assert.match(picture.edgePath(spine, shape).d, /^M[\d.]+,[\d.]+ L[\d.]+,[\d.]+$/);
    const arc = perState[3].find((e) => e.kind === 1);
    assert.match(picture.edgePath(arc, shape).d, / Q/);
    // Mended, the drawing keeps the heights it had.
    const right = picture.edgesByState(core.edges(pat, Int32Array.from(A), Int32Array.from(A)), 6);
    const lower = picture.layoutOf(pat, 3, [], right);
    const kept = picture.layoutOf(pat, 3, [], right, shape);
    assert.ok(lower.down < shape.down);
    assert.equal(kept.down, shape.down);
    assert.equal(kept.up, Math.max(lower.up, shape.up));
  });

  test("an edge's markup names it and picks its first letter's cell", () => {
    const pat = bytesOf('ab');
    const perState = picture.edgesByState(core.edges(pat, Int32Array.from([1, 1, 0, 0]), Int32Array.from([1, 1, 0, 2])), 2);
    const shape = picture.layoutOf(pat, 2, [], perState);
    const wrong = perState[1].find((e) => e.kind === 1);
    const markup = picture.edgeMarkup(wrong, shape, bytesOf('ab'), 2);
    assert.match(markup, /^<path class="edge wrong" [^>]*data-cell="3"[^>]*aria-label="b: 1 to 0, wrong"><title>b: 1 to 0, wrong<\/title><\/path>/);
  });
});

describe('the picture draws what is chosen', () => {
  // The entries a drawing shows, as (state, ink, target, letter's row)
  // quadruples, by the rule written out: an edge of a chosen state or of
  // a letter drawn in full, the spine's always (not wrong, to j + 1, on
  // the pattern's letter), and, given restart states, each state's failure
  // edge (ink 3, row -1) to a restart state but 0.
  function drawnModel(pat, letters, cells, A, full, chosen, restart) {
    const out = [];
    edgesModel(pat, letters, cells, A).forEach((edges, j) => {
      for (const e of edges)
        for (const k of e.ks)
          if (j === chosen || full.has(k) || (e.kind !== 1 && e.to === j + 1 && k === letters.indexOf(pat[j]))) out.push([j, e.kind, e.to, k]);
      if (restart && j > 0 && restart[j] > 0) out.push([j, 3, restart[j], -1]);
    });
    return out.map(String).sort();
  }

  test('random tables, letters and states chosen: the edges drawn are the model’s, failure edges the core’s restart states', () => {
    const next = rng(29);
    for (let round = 0; round < 300; ++round) {
      const m = 1 + next(30);
      const pat = Array.from({ length: m }, () => 'abc'[next(3)]).join('');
      const letters = [...new Set(pat)].sort().join('');
      const A = automatonModel(pat, letters);
      const cells = A.map((a) => (next(5) === 0 ? next(m + 1) : a));
      const full = new Set([...letters].map((_, k) => k).filter(() => next(2) === 0));
      const chosen = next(3) === 0 ? -1 : next(m);
      const restart = next(2) === 0 ? null : core.construction(bytesOf(pat)).restart;
      const perState = picture.edgesByState(core.edges(bytesOf(pat), Int32Array.from(cells), Int32Array.from(A)), m);
      const drawn = picture.chosenEdges(perState, full, chosen, restart);
      const got = drawn.flatMap((edges) => edges.flatMap((e) => (e.kind === 3 ? [[e.from, 3, e.to, -1]] : e.ks.map((k) => [e.from, e.kind, e.to, k]))));
      assert.deepEqual(got.map(String).sort(), drawnModel(pat, letters, cells, A, full, chosen, restart), `${pat}: ${cells}`);
      // The restart states the core hands are the definition's: the state
      // the automaton reaches on pat[1..j).
      if (restart)
        for (let j = 1; j < m; ++j) {
          let q = 0;
          for (const c of pat.slice(1, j)) q = A[letters.indexOf(c) * m + q];
          assert.equal(restart[j], q, `${pat}: X(${j})`);
        }
    }
  });
});

describe('the legend says when an ink is drawn', () => {
  // The page draws the automaton's green entries and the failure edges at
  // the top rung of the hint ladder alone (main.js), so the legend's words
  // for either name that rung and no lower one.
  test('the green and the dotted grey edges are said to show at the top hint level, and no item names a rung by number', () => {
    const words = (ink) => picture.legendItems.find(([drawing]) => drawing.includes(`ink-edge ${ink}`))[1];
    for (const ink of ['ink-right', 'ink-failure']) assert.match(words(ink), /at the top hint level/, ink);
    for (const [, said] of picture.legendItems) assert.doesNotMatch(said, /hint level [0-9]/, said);
  });
});

describe('the walk’s letter strip', () => {
  test('the parting mark is on the parting letter alone', () => {
    for (let part = 0; part <= 4; ++part) {
      const strip = walk.stripOf(bytesOf('ab\x7fé'), part);
      assert.deepEqual(strip.map((l) => l.text), ['a', 'b', '0x7F', 'é']);
      assert.deepEqual(
        strip.map((l) => l.part),
        [1, 2, 3, 4].map((n) => n === part)
      );
    }
  });
});
