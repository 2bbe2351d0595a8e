// models: the definitions the page's tests hold it to, written once for the picture's, the class view's and the tables to mend's tests.

// automatonOf: the KMP automaton of pat by its definition: entry (c, j) is
// the length of the longest prefix of pat that ends the text pat[0..j) + c,
// row by row over the distinct letters ascending: {letters, m, cells}.
export function automatonOf(pat) {
  const letters = [...new Set(pat)].sort();
  const m = pat.length, cells = [];
  for (const c of letters)
    for (let j = 0; j < m; ++j) {
      const read = pat.slice(0, j) + c;
      let k = Math.min(m, read.length);
      while (k > 0 && !read.endsWith(pat.slice(0, k))) --k;
      cells.push(k);
    }
  return { letters, m, cells };
}
