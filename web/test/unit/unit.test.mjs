// unit: the page's pure modules tested in Node.js, without a browser: one entry, so that the page is built once before any test loads it (page.mjs).
import './page.mjs';
import './values.mjs';
import './grid.mjs';
import './picture.mjs';
import './report.mjs';
import './forms.mjs';
import './class-data.mjs';
import './steps.mjs';
import './bindings.mjs';
import './ladder.mjs';
