// eslint.config.js: ESLint over the page's JavaScript and its tests (npm run lint): the recommended rules, and the globals each side runs with.
import js from '@eslint/js';

// The globals of the two sides, named here so that a stray name is an
// error: the page runs in a browser, its tests in Node.js.
const browser = Object.fromEntries(
  [
    'window',
    'document',
    'location',
    'history',
    'navigator',
    'performance',
    'requestAnimationFrame',
    'setTimeout',
    'setInterval',
    'clearInterval',
    'queueMicrotask',
    'URL',
    'console',
    'crypto',
    'Event',
    'TextDecoder',
  ].map((name) => [name, 'readonly'])
);
const node = Object.fromEntries(
  ['process', 'Buffer', 'console', 'setTimeout', 'clearTimeout', 'URL', 'performance', 'window', 'document', 'navigator', 'location'].map((name) => [
    name,
    'readonly',
  ])
);

export default [
  { ignores: ['node_modules/', 'kmp.js'] },
  js.configs.recommended,
  {
    files: ['*.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: browser },
    // The page's functions stay short enough to read whole: one that grows
    // past these is split by what it does.
    rules: {
      'max-lines-per-function': ['error', { max: 50, skipBlankLines: true, skipComments: true }],
      complexity: ['error', 12],
    },
  },
  {
    // The tests; the functions they hand to the page (page.evaluate and
    // waitForFunction) run there, so its globals are named too.
    files: ['test/**/*.mjs', 'eslint.config.js'],
    languageOptions: { ecmaVersion: 2022, sourceType: 'module', globals: node },
  },
  {
    rules: {
      'no-unused-vars': ['error', { caughtErrors: 'none' }],
      eqeqeq: 'error',
      'prefer-const': 'error',
      'no-var': 'error',
    },
  },
];
