// page: the page's modules as the unit tests load them: from the built page (build-wasm/page, or $KMP_PAGE_DIR), with the wasm core loaded in Node.js.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

// The page as built from this tree: the wasm preset is built first (a step
// that does nothing when it is up to date), so that a test never loads a
// stale copy. $KMP_PAGE_DIR names a page built elsewhere instead.
if (!process.env.KMP_PAGE_DIR) {
  const env = { ...process.env, NODE_PATH: process.env.NODE_PATH ?? '/usr/share/nodejs' };
  const build = (args) => execFileSync('cmake', args, { cwd: root, env, stdio: ['ignore', 'ignore', 'inherit'] });
  build(['--preset', 'wasm']);
  build(['--build', '--preset', 'wasm', '-j', '8']);
}
export const folder = process.env.KMP_PAGE_DIR ?? join(root, 'build-wasm', 'page');

const load = (name) => import(pathToFileURL(join(folder, name)).href);

// The core is fetched by a browser; here its module is handed the bytes.
export const core = await load('core.js');
await core.ready({ wasmBinary: readFileSync(join(folder, 'kmp.wasm')) });
export const values = await load('values.js');
export const grid = await load('grid.js');
export const tableGrid = await load('table-grid.js');
export const picture = await load('picture.js');
export const walk = await load('walk.js');
export const steps = await load('steps.js');
export const ladder = await load('ladder.js');
export const store = await load('store.js');

// bytesOf: a string's bytes, one per character below U+0100.
export const bytesOf = (s) => Uint8Array.from(Array.from(s), (c) => c.codePointAt(0));

// rng: the tests' seeded generator of integers below n (random.mjs).
export { rng } from '../random.mjs';
