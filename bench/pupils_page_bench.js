// A proposal in the pupils' page, in headless Chromium: the time from the
// submission to the page laid out again (script, style and layout), on the
// heaviest 10-page exercise (150 full lines of short words, every one a gap)
// under letter groups, where one proposal changes hundreds of gaps. One frame
// is 16.7 ms. Run: node bench/pupils_page_bench.js [BUILD_DIR] (after
// `npm ci` in tests/pupils).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const build = path.resolve(process.argv[2] || 'build');
process.env.LACUNIER_BINARY = process.env.LACUNIER_BINARY || path.join(build, 'lacunier');
const tests = path.join(__dirname, '..', 'tests', 'pupils');
const { writeExercise } = require(path.join(tests, 'files.js'));
const { chromium } = require(path.join(tests, 'node_modules', 'playwright-core'));

const WORDS = ['a', 'le', 'un', 'et', 'si', 'ou', 'y', 'il'];

// The benchmarks' ten pages (bench/tenpages.h): 36-character lines, each
// page ending with an empty line.
const TEN = ['le', 'petit', 'chaperon', 'rouge', 'marchait', 'dans', 'la', 'grande', 'foret', 'sombre', 'et', 'chantait'];
function tenPages() {
  const out = [];
  for (let i = 1; i <= 150; ++i) {
    let line = '';
    if (i % 15 !== 0) for (let w = 0; line.length < 36; ++w) line += (line ? ' ' : '') + TEN[(i * 7 + w) % 12];
    out.push(line);
  }
  return out;
}

function shortWords() {
  const out = [];
  for (let i = 1; i <= 150; ++i) {
    let line = '';
    for (let w = 0; line.length + 3 < 70; ++w) {
      if (line) line += w % 5 === 0 ? ', ' : ' ';
      line += WORDS[(i + w) % 8];
    }
    out.push(line);
  }
  return out;
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

(async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lacunier-page-bench-'));
  const cases = [
    ['ten pages, letter groups, découverte', tenPages, TEN, '2122002'],
    ['ten pages, whole words, mot placé', tenPages, TEN, '2222001'],
    ['short words, letter groups, découverte', shortWords, WORDS, '2122002'],
    ['short words, whole words, découverte', shortWords, WORDS, '2222002'],
    ['short words, whole words, mot placé', shortWords, WORDS, '2222001'],
  ];
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
  console.log('proposal answered (ms): median / max of each run, page bytes');
  for (const [what, text, words, code] of cases) {
    const file = writeExercise(dir, 'BENCH', text(), [], code);
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.goto(pathToFileURL(file).href);
    const times = await page.evaluate(async (words) => {
      const form = document.getElementById('travail');
      const input = document.getElementById('proposition');
      const gaps = document.querySelectorAll('#texte .trou');
      const out = [];
      const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
      await frame();
      await frame();
      for (let k = 0; k < 60; ++k) {
        // Under "mot placé" each proposal goes to a gap chosen first.
        gaps[(k * 37) % gaps.length].click();
        input.value = ['e', 'i', 'zz', words[k % words.length]][k % 4];
        const t0 = performance.now();
        form.requestSubmit();
        void document.body.offsetHeight;  // style and layout, now
        out.push(performance.now() - t0);
        await frame();
      }
      return out;
    }, words);
    console.log(`  ${what}: ${median(times).toFixed(2)} / ${Math.max(...times).toFixed(2)}, ${fs.statSync(file).size} bytes`);
    if (process.env.DETAIL) console.log(times.map((t) => t.toFixed(1)).join(" "));
    await page.close();
  }
  await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
})();
