// values: the page's reading of what is typed (a pattern, a cell, a link), held to models of the console's rules written here.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { core, rng, values } from './page.mjs';

// The console's blanks: the C locale's whitespace.
const isBlank = (code) => code === 0x20 || (code >= 0x09 && code <= 0x0d);

// quoteModel: a refused word's bytes as the console quotes one: in double
// quotes, printable ASCII as itself but " and \ escaped, any other byte
// \xHH; past 40 bytes only the first 40, and ... after the quote.
function quoteModel(bytes) {
  const cut = bytes.length > 40;
  const body = bytes
    .slice(0, 40)
    .map((b) => {
      if (b === 0x22) return '\\"';
      if (b === 0x5c) return '\\\\';
      if (b >= 0x20 && b < 0x7f) return String.fromCharCode(b);
      return '\\x' + b.toString(16).toUpperCase().padStart(2, '0');
    })
    .join('');
  return `"${body}"` + (cut ? '...' : '');
}

// utf8Model: the bytes a typed character stands for: its own byte up to
// U+00FF, its UTF-8 bytes beyond.
const utf8Model = (s) => Array.from(s).flatMap((c) => (c.codePointAt(0) < 0x100 ? [c.codePointAt(0)] : [...Buffer.from(c, 'utf8')]));

describe('a pattern is one word of letters, as the console reads it', () => {
  test('every character up to U+00FF but a blank is a letter, U+00A0, U+00FF, DEL and NUL among them', () => {
    for (let code = 0; code < 0x100; ++code) {
      const read = values.wordOf('a' + String.fromCharCode(code) + 'b');
      if (isBlank(code)) {
        const name = 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
        assert.deepEqual(read, { trouble: `The pattern has a blank (${name}) at character 2: a pattern is one word, with no spaces.` });
      } else {
        assert.deepEqual(Array.from(read.bytes), [0x61, code, 0x62], `U+${code.toString(16)}`);
      }
    }
  });

  test('a character beyond U+00FF is not one letter, and a text says so of itself', () => {
    for (const [text, at, shown, name] of [
      ['ab€c', 3, '€', 'U+20AC'],
      ['😀', 1, '😀', 'U+1F600'],
      ['\u0100', 1, '\u0100', 'U+0100'],
    ]) {
      assert.deepEqual(values.wordOf(text), {
        trouble: `The pattern's character ${at}, ${shown} (${name}), is not one letter: a letter is a character up to U+00FF, one byte in Latin-1.`,
      });
      assert.match(values.wordOf(text, 'text').trouble, /^The text's character /);
    }
    assert.equal(values.wordOf('a b', 'text').trouble, 'The text has a blank (U+0020) at character 2: a text is one word, with no spaces.');
  });
});

describe("a cell's value is read and quoted as the console reads and quotes one", () => {
  test('the edges of a 32-bit value, signs and blanks', () => {
    for (const [text, want] of [
      ['0', { value: 0 }],
      [' +4 ', { value: 4 }],
      ['\t-7\n', { value: -7 }],
      ['2147483647', { value: 2147483647 }],
      ['-2147483648', { value: -2147483648 }],
      ['007', { value: 7 }],
      ['', { empty: true }],
      [' \t\r\n\v\f', { empty: true }],
      ['2147483648', { quote: '"2147483648"' }],
      ['-2147483649', { quote: '"-2147483649"' }],
      ['4294967300', { quote: '"4294967300"' }],
      ['+', { quote: '"+"' }],
      ['-', { quote: '"-"' }],
      ['+-1', { quote: '"+-1"' }],
      ['1O', { quote: '"1O"' }],
      ['1 2', { quote: '"1 2"' }],
      ['\u00a01', { quote: '"\\xA01"' }],
      ['x"é', { quote: '"x\\"\\xE9"' }],
      ['€', { quote: '"\\xE2\\x82\\xAC"' }],
      ['9'.repeat(40), { quote: `"${'9'.repeat(40)}"` }],
      ['9'.repeat(41), { quote: `"${'9'.repeat(40)}"...` }],
    ]) {
      assert.deepEqual({ ...values.cellValue(text) }, want, JSON.stringify(text));
    }
  });

  test('random words over the bytes that matter, held to the model', () => {
    const next = rng(7);
    const alphabet = ['0', '1', '9', '+', '-', ' ', '\t', '"', '\\', 'x', 'é', 'ÿ', '\u00a0', '€', '\u007f', '\u0000'];
    for (let round = 0; round < 3000; ++round) {
      const length = round % 50 === 0 ? 35 + next(12) : next(8);
      const text = Array.from({ length }, () => alphabet[next(alphabet.length)]).join('');
      const bytes = utf8Model(text);
      let from = 0, to = bytes.length;
      while (from < to && isBlank(bytes[from])) ++from;
      while (to > from && isBlank(bytes[to - 1])) --to;
      const word = bytes.slice(from, to);
      const s = String.fromCharCode(...word);
      let want;
      if (word.length === 0) want = { empty: true };
      else if (/^[+-]?[0-9]+$/.test(s) && BigInt(s) >= -(2n ** 31n) && BigInt(s) < 2n ** 31n) want = { value: Number(BigInt(s)) };
      else want = { quote: quoteModel(word) };
      assert.deepEqual({ ...values.cellValue(text) }, want, JSON.stringify(text));
    }
  });

  test('many cells read in one call are read as each is alone', () => {
    const next = rng(5);
    const alphabet = ['0', '7', '-', ' ', '"', 'é', '€', '\u00a0', 'x'];
    for (let round = 0; round < 50; ++round) {
      const texts = Array.from({ length: next(30) }, () => Array.from({ length: next(5) }, () => alphabet[next(alphabet.length)]).join(''));
      const read = core.cellValues(texts);
      const quotes = [];
      texts.forEach((text, e) => {
        const one = values.cellValue(text);
        assert.equal(read.kinds[e], one.empty ? 1 : one.quote !== undefined ? 2 : 0, JSON.stringify(text));
        assert.equal(read.values[e], one.value ?? 0, JSON.stringify(text));
        if (one.quote !== undefined) quotes.push(one.quote);
      });
      assert.deepEqual(read.quotes, quotes);
    }
  });

  test("a cell's trouble names it", () => {
    assert.equal(values.cellTrouble('b at state 3', values.cellValue('')), 'b at state 3 is empty');
    assert.equal(values.cellTrouble('b at state 3', values.cellValue('x"é')), 'b at state 3 is not a number: "x\\"\\xE9"');
    assert.equal(values.cellTrouble('b at state 3', values.cellValue('4294967296')), 'b at state 3 is not a 32-bit integer: "4294967296"');
    assert.equal(values.cellTrouble('b at state 3', values.cellValue('-' + '9'.repeat(45))), `b at state 3 is not a 32-bit integer: "-${'9'.repeat(39)}"...`);
    assert.equal(values.cellTrouble('b at state 3', values.cellValue('4.0')), 'b at state 3 is not a number: "4.0"');
  });
});

describe('a letter is shown as the grid shows it', () => {
  test('control bytes, DEL and the unseen blanks as 0xHH; every other byte as itself', () => {
    for (let b = 0; b < 0x100; ++b) {
      const hidden = b < 0x20 || (b >= 0x7f && b <= 0xa0) || b === 0xad;
      assert.equal(values.glyph(b), hidden ? '0x' + b.toString(16).toUpperCase().padStart(2, '0') : String.fromCharCode(b), `byte ${b}`);
    }
    assert.equal(values.glyph(0x7f), '0x7F');
    assert.equal(values.glyph(0xff), 'ÿ');
  });

  test('latin1 gives one character per byte, past the chunk it decodes at once', () => {
    const bytes = Uint8Array.from({ length: 20000 }, (_, i) => (i * 7) % 256);
    const text = values.latin1(bytes);
    assert.equal(text.length, bytes.length);
    assert.ok(Array.from(text).every((c, i) => c.codePointAt(0) === bytes[i]));
  });
});

describe('the link', () => {
  const cellsFor = (pattern) => {
    const read = values.wordOf(pattern);
    return read.trouble ? null : core.letters(read.bytes).length * read.bytes.length;
  };
  const bad = (why) => ({ trouble: `The link cannot be read: ${why}. The page starts empty.` });
  const kept = (why) => ({ pattern: 'ab', texts: null, cap: 4, seed: null, trouble: `The link's values cannot be used: ${why}. The grid starts empty.` });
  // badLevel: a link whose h= cannot be read keeps its pattern and values,
  // caps the hints at 0, and says so.
  const badLevel = (h, texts = null) => ({ pattern: 'ab', texts, cap: 0, seed: null, trouble: `The link's hint level h=${h} is not one of 0 to 4: hints stay at level 0.` });

  test('a fragment made of a table reads back as it was, whatever its texts', () => {
    const next = rng(3);
    const alphabet = ['1', '-', ',', '&', '%', '#', ' ', 'é', '€', '=', 'x'];
    for (const pattern of ['ab', 'ababac', 'é1é', 'a,b&c']) {
      const n = cellsFor(pattern);
      for (let round = 0; round < 50; ++round) {
        const texts = Array.from({ length: n }, () => Array.from({ length: next(4) }, () => alphabet[next(alphabet.length)]).join(''));
        const cap = next(5);
        const seed = next(2) ? null : 'seed' + next(100);
        const unlock = next(3);
        const want = { pattern, texts, cap, seed, ...(unlock > 0 ? { unlock } : {}) };
        assert.deepEqual(values.readFragment(values.linkFragment(pattern, texts, cap, seed, 'dfa', unlock), cellsFor), want);
      }
    }
  });

  test('an exercise: a seed draws the same pattern every time, of 2 or 3 letters, 6 to 12 long, with a border of 2 or more', () => {
    const next = rng(13);
    for (let round = 0; round < 300; ++round) {
      const seed = round % 3 ? Array.from({ length: 1 + next(10) }, () => String.fromCharCode(33 + next(90))).join('') : String(round);
      const p = core.exercise(seed);
      assert.equal(core.exercise(seed), p);
      const letters = [...new Set(p)].sort().join('');
      assert.ok(letters === 'ab' || letters === 'abc', `${seed}: ${p}`);
      assert.ok(p.length >= 6 && p.length <= 12, `${seed}: ${p}`);
      let border = 0;
      for (let b = 1; b < p.length; ++b) if (p.endsWith(p.slice(0, b))) border = b;
      assert.ok(border >= 2, `${seed}: ${p} has a border of ${border}`);
      assert.deepEqual(values.readFragment(`s=${encodeURIComponent(seed)}`, cellsFor, core.exercise), { pattern: p, texts: null, cap: 4, seed });
    }
  });

  test('a fragment that does not hold the table is named', () => {
    for (const [fragment, want] of [
      ['', {}],
      ['p=ab', { pattern: 'ab', texts: null, cap: 4, seed: null }],
      ['p=ab&h=0', { pattern: 'ab', texts: null, cap: 0, seed: null }],
      ['p=ab&v=,1,,&h=2', { pattern: 'ab', texts: ['', '1', '', ''], cap: 2, seed: null }],
      ['p=ab&h=4', { pattern: 'ab', texts: null, cap: 4, seed: null }],
      ['p=ab&h=5', badLevel('5')],
      ['p=ab&h=', badLevel('')],
      ['p=ab&h=01', badLevel('01')],
      ['p=ab&v=1,1,0,2&h=x', badLevel('x', ['1', '1', '0', '2'])],
      ['p=ab&u=3', { pattern: 'ab', texts: null, cap: 4, seed: null, unlock: 3 }],
      ['p=ab&u=x', { pattern: 'ab', texts: null, cap: 4, seed: null, unlock: 0, trouble: "The link's u=x is no count of checks: every hint is open." }],
      ['p=ab&v=1&x=2', bad('it should be #p=PATTERN&v=VALUES')],
      ['p=ab&p=ab', bad('it should be #p=PATTERN&v=VALUES')],
      ['v=1,1,0,2', bad('it should be #p=PATTERN&v=VALUES')],
      ['p=ab&v=1', kept('it holds 1 value where the table of ab has 4')],
      ['p=ab&v=1,1,0', kept('it holds 3 values where the table of ab has 4')],
      ['p=ab&v=1,1,0,2,0&h=1', { ...kept('it holds 5 values where the table of ab has 4'), cap: 1 }],
      ['p=&v=1', bad('its pattern is empty')],
      ['p=%E0%A4&v=1', bad('a %-escape in it is broken')],
      ['p=a%20b&v=1,2,3,4', bad('its pattern has no table')],
      ['p=ab&v=1,1,0,2', { pattern: 'ab', texts: ['1', '1', '0', '2'], cap: 4, seed: null }],
    ]) {
      assert.deepEqual(values.readFragment(fragment, cellsFor), want, fragment);
    }
  });
});

describe('a link carries the form of its table', () => {
  const forms = ['dfa', 'dfa-match', 'pi', 'next', 'next1', 'nextval', 'nextval1'];
  // How many values ab has in each form, counted here: 2 letters x 2
  // states, 2 x 3 with the match's state, 2 failure values.
  const cellsFor = (pattern, form) => (pattern === 'ab' ? { dfa: 4, 'dfa-match': 6 }[form] ?? 2 : null);
  test('each form reads back, and one that is no form is named', () => {
    for (const form of forms) {
      const n = cellsFor('ab', form);
      const texts = Array.from({ length: n }, (_, e) => String(e));
      const fragment = values.linkFragment('ab', texts, 3, null, form);
      assert.equal(fragment.includes('f='), form !== 'dfa', fragment);
      const want = { pattern: 'ab', texts, cap: 3, seed: null, ...(form === 'dfa' ? {} : { form }) };
      assert.deepEqual(values.readFragment(fragment, cellsFor, () => '', forms), want, fragment);
    }
    assert.deepEqual(values.readFragment('p=ab&f=pi&v=0,0,1,2', cellsFor, () => '', forms), {
      pattern: 'ab',
      texts: null,
      cap: 4,
      seed: null,
      form: 'pi',
      trouble: "The link's values cannot be used: it holds 4 values where the table of ab has 2. The grid starts empty.",
    });
    assert.deepEqual(values.readFragment('p=ab&f=kmp', cellsFor, () => '', forms), {
      trouble: `The link cannot be read: its form f=kmp is not one of ${forms.join(', ')}. The page starts empty.`,
    });
    assert.deepEqual(values.readFragment('p=ab&f=pi&f=pi', cellsFor, () => '', forms), {
      trouble: 'The link cannot be read: it should be #p=PATTERN&v=VALUES. The page starts empty.',
    });
  });
});
