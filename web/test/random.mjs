// random: the page tests' one seeded generator, so that a random case, a class or a failure is the same on every run.

// random: a generator of numbers in [0, 1) from seed (mulberry32).
export function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// rng: a generator of integers below n (its argument) from seed.
export function rng(seed = 1) {
  const next = random(seed);
  return (n) => Math.floor(next() * n);
}
