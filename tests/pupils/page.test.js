// The pupils' page end to end: lacunier --page writes it from real exercise
// files, headless Chromium opens it from file:// and a pupil plays it through,
// with the keyboard alone or with clicks, at a phone's and a desktop's width.
// A screenshot of every failure is kept (LACUNIER_SCREENSHOTS, else the temp
// folder).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

// The driver comes from `npm ci` in tests/pupils; without it the test says so.
let chromium = null;
try {
  ({ chromium } = require('playwright-core'));
} catch {
  chromium = null;
}

const CHROMIUM = chromium && ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));
const SHOTS = process.env.LACUNIER_SCREENSHOTS || path.join(os.tmpdir(), 'lacunier-page-screenshots');

const PHONE = { width: 360, height: 740 };
const DESKTOP = { width: 1280, height: 900 };

const { KEPT, code, writeExercise } = require('./files.js');

// "Le chat et le chien." with "et" shown: gaps le, chat, le, chien.
const SHORT = ['Le chat et le chien.', '', 'Où est la souris ?'];
const SHORT_SHOWN = ['1:1:3', '1:3:1', '1:3:2', '1:3:3', '1:3:4'];

// ---- The browser -----------------------------------------------------------

let browser;
let dir;

test.before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lacunier-page-'));
  fs.mkdirSync(SHOTS, { recursive: true });
  if (CHROMIUM) browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox'] });
});

test.after(async () => {
  if (browser) await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// Opens the page with a clock of the test's own; every request the page
// makes is kept (there must be none but the page itself).
async function open(t, file, viewport) {
  if (!browser) {
    const missing = chromium ? 'Chromium is not installed (.ci/install-deps installs it)'
      : 'playwright-core is not installed (npm ci in tests/pupils)';
    if (process.env.CI || process.env.LACUNIER_CI) assert.fail(missing);
    t.skip(missing);
    return null;
  }
  const context = await browser.newContext({ viewport, hasTouch: viewport === PHONE, isMobile: viewport === PHONE });
  const page = await context.newPage();
  const requests = [];
  const errors = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e.message));
  // Time stands still but for the test's own runFor.
  await page.clock.install({ time: new Date('2026-01-05T09:00:00') });
  await page.clock.pauseAt(new Date('2026-01-05T09:00:01'));
  const url = pathToFileURL(file).href;
  await page.goto(url);
  t.after(async () => {
    assert.deepEqual(errors, []);
    assert.deepEqual(requests, [url], 'the page asks for nothing but itself');
    await context.close();
  });
  return page;
}

// Runs body; on failure keeps a screenshot named after the test.
async function played(t, file, viewport, body) {
  const page = await open(t, file, viewport);
  if (!page) return;
  try {
    await body(page);
  } catch (e) {
    const shot = path.join(SHOTS, t.name.replace(/[^a-z0-9]+/gi, '_') + '.png');
    await page.screenshot({ path: shot, fullPage: true }).catch(() => {});
    e.message += `\n(screenshot: ${shot})`;
    throw e;
  }
}

const gapTexts = (page) => page.locator('#texte .trou').allTextContents();
const focused = (page) => page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.className));

async function propose(page, word) {
  await page.keyboard.type(word);
  await page.keyboard.press('Enter');
}

async function figures(page) {
  const terms = await page.locator('#resultats dt').allTextContents();
  const values = await page.locator('#resultats dd').allTextContents();
  return Object.fromEntries(terms.map((t, i) => [t, values[i]]));
}

test('découverte, symbols, whole words: timed reading, consultations running out, keyboard only, desktop', async (t) => {
  const file = writeExercise(dir, 'DECOUV', SHORT, SHORT_SHOWN,
    code({ symbols: true, groups: false, reading: true, tens: 1, consultations: 1, seconds: 3, placed: false }));
  await played(t, file, DESKTOP, async (page) => {
    // The reading: the whole text, a countdown, "Commencer" in focus.
    assert.deepEqual(await gapTexts(page), ['Le', 'chat', 'le', 'chien']);
    assert.match(await page.locator('#lecture-temps').innerText(), /10 secondes/);
    assert.equal(await focused(page), 'commencer');
    await page.clock.runFor(4000);
    assert.match(await page.locator('#lecture-temps').innerText(), /6 secondes/);
    await page.clock.runFor(6500);
    // The work: letters as symbols, punctuation as it is, the proposal in focus.
    assert.deepEqual(await gapTexts(page), ['__', '____', '__', '_____']);
    assert.equal(await page.locator('.ponct').first().isVisible(), true);
    assert.equal(await focused(page), 'proposition');

    await propose(page, 'LE');
    assert.deepEqual(await gapTexts(page), ['Le', '____', 'le', '_____']);
    assert.match(await page.locator('#annonce').innerText(), /« le » : 2 mots trouvés/);
    // A screen reader hears a gap, not its symbols; a found word as it stands.
    assert.equal(await page.locator('#texte .trou').nth(1).getAttribute('aria-label'), 'Trou de 4 lettres');
    assert.equal(await page.locator('#texte .trou').nth(0).getAttribute('aria-label'), null);
    await propose(page, 'chienne');
    assert.match(await page.locator('#annonce').innerText(), /rien de nouveau/);
    // Consulting: Tab from the field to the button.
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'consulter');
    await page.keyboard.press('Enter');
    assert.deepEqual(await gapTexts(page), ['Le', 'chat', 'le', 'chien']);
    assert.match(await page.locator('#consultation-temps').innerText(), /3 secondes/);
    await page.clock.runFor(3100);
    assert.deepEqual(await gapTexts(page), ['Le', '____', 'le', '_____']);
    assert.equal(await page.locator('#consulter').isVisible(), false, 'no consultation left');
    assert.match(await page.locator('#etat').innerText(), /Consultations restantes : 0/);

    await page.keyboard.type('  Chat ');
    await page.keyboard.press('Enter');
    await page.clock.runFor(60000);
    await propose(page, 'chien');
    // The end.
    assert.equal(await page.locator('#fin').isVisible(), true);
    assert.deepEqual(await figures(page), {
      'Mots trouvés': '4 sur 4', Propositions: '4', 'Propositions sans résultat': '1', Consultations: '1', Temps: '1:03', Score: '80 sur 100',
    });
    assert.equal(await page.locator('#texte .trou.trouve').count(), 4);
    assert.match(await page.locator('#annonce').innerText(), /Exercice terminé. 4 mots trouvés sur 4/);
    // The end's commands in Tab order: the name, the sheet, the file, then
    // Recommencer, from the reading again.
    const order = [];
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused(page));
    }
    assert.deepEqual(order, ['nom', 'imprimer', 'enregistrer', 'recommencer']);
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#lecture').isVisible(), true);
    assert.match(await page.locator('#etat').innerText(), /Mots trouvés : 0 \/ 4/);
  });
});

test('mot placé, empty screen, letter groups: clicks and taps, giving up, phone', async (t) => {
  const file = writeExercise(dir, 'PLACE', SHORT, SHORT_SHOWN,
    code({ symbols: false, groups: true, reading: false, placed: true }));
  await played(t, file, PHONE, async (page) => {
    // Straight to the work: gaps and punctuation are not drawn, their place kept.
    assert.deepEqual(await gapTexts(page), ['\u00a0\u00a0', '\u00a0\u00a0\u00a0\u00a0', '\u00a0\u00a0', '\u00a0\u00a0\u00a0\u00a0\u00a0']);
    assert.equal(await page.locator('.ponct').first().evaluate((e) => getComputedStyle(e).visibility), 'hidden');
    // Nothing is proposed before a gap is chosen.
    await page.locator('#proposition').tap();
    await propose(page, 'ch');
    assert.match(await page.locator('#annonce').innerText(), /Choisissez d’abord un trou/);
    assert.match(await page.locator('#etat').innerText(), /Propositions : 0/);
    // A tap on "chien" (the fourth gap), then a group: only that gap shows it.
    await page.locator('#texte .trou').nth(3).tap();
    assert.equal(await focused(page), 'proposition');
    await page.locator('#proposition').fill('CH');
    await page.locator('#proposer').click();
    assert.deepEqual(await gapTexts(page), ['\u00a0\u00a0', '\u00a0\u00a0\u00a0\u00a0', '\u00a0\u00a0', 'ch\u00a0\u00a0\u00a0']);
    assert.equal(await page.locator('#texte .trou').nth(3).getAttribute('aria-label'), 'Trou 4 : c h - - -');
    assert.equal(await page.locator('#texte .trou').nth(3).getAttribute('role'), 'button');
    await page.locator('#proposition').fill('ien');
    await page.locator('#proposer').click();
    assert.equal((await gapTexts(page))[3], 'chien');
    assert.match(await page.locator('#etat').innerText(), /Mots trouvés : 1 \/ 4/);
    // The next gap is chosen by itself: "Le".
    assert.equal(await page.locator('#texte .trou.choisi').count(), 1);
    assert.equal(await page.locator('#texte .trou').nth(0).getAttribute('class'), 'trou choisi');
    assert.equal(await page.locator('#texte [tabindex="0"]').count(), 1, 'the text is one Tab stop');
    await page.locator('#proposition').fill('le');
    await page.locator('#proposer').click();
    assert.equal((await gapTexts(page))[2].trim(), '', 'only the chosen "le"');
    // Giving up asks first; "Non" goes on, "Oui" ends.
    await page.locator('#abandonner').click();
    assert.equal(await page.locator('#confirmer').isVisible(), true);
    await page.locator('#confirmer-non').click();
    assert.equal(await page.locator('#travail').isVisible(), true);
    await page.locator('#abandonner').click();
    await page.locator('#confirmer-oui').click();
    assert.deepEqual(await figures(page), {
      'Mots trouvés': '2 sur 4', Propositions: '3', 'Propositions sans résultat': '0', Consultations: '0', Temps: '0:00', Score: '50 sur 100',
    });
    // The whole text; a screen reader hears which words were missed.
    assert.deepEqual(await gapTexts(page), ['Le', 'chat (manqué)', 'le (manqué)', 'chien']);
    assert.equal(await page.locator('#texte .trou.manque').count(), 2);
    // Told apart by more than colour.
    const missed = await page.locator('#texte .trou.manque').first().evaluate((e) => getComputedStyle(e).fontStyle);
    assert.equal(missed, 'italic');
    // Nothing is wider than the phone.
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
  });
});

test('mot placé, symbols, whole words: "Commencer", gaps chosen with Tab and arrows, keyboard only, phone', async (t) => {
  const file = writeExercise(dir, 'CLAVIER', SHORT, SHORT_SHOWN,
    code({ symbols: true, groups: false, reading: true, tens: 0, placed: true }));
  await played(t, file, PHONE, async (page) => {
    // An untimed reading waits for "Commencer".
    await page.clock.runFor(5 * 60 * 1000);
    assert.equal(await page.locator('#lecture').isVisible(), true);
    assert.match(await page.locator('#lecture-temps').innerText(), /quand vous êtes prêt/);
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'proposition');
    // Back to the text: one Tab stop, the first gap, then the arrows.
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'trou choisi');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowRight');
    assert.equal(await page.locator('#texte .trou').nth(2).getAttribute('class'), 'trou choisi');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'proposition');
    await propose(page, 'chat');
    assert.match(await page.locator('#annonce').innerText(), /rien de nouveau/);
    await propose(page, 'le');
    assert.deepEqual(await gapTexts(page), ['__', '____', 'le', '_____']);
    // Then "chien" is chosen by itself (the next to find), and so on round.
    await propose(page, 'chien');
    await propose(page, 'le');
    await propose(page, 'chat');
    assert.equal(await page.locator('#fin').isVisible(), true);
    assert.deepEqual(await figures(page), {
      'Mots trouvés': '4 sur 4', Propositions: '5', 'Propositions sans résultat': '1', Consultations: '0', Temps: '0:00', Score: '80 sur 100',
    });
    assert.equal(await page.locator('#consulter').isVisible(), false);
  });
});

test('ten pages of every character the files keep: laid out, then played to the end, desktop', async (t) => {
  // Each page: 14 lines, then the empty fifteenth that keeps the page break.
  const kinds = [' "!$%\'(),-.:;?0123456789', 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz', KEPT];
  const pages = [];
  const lines = [];
  for (let p = 0; p < 10; ++p) {
    const page = [];
    for (let l = 0; l < 14; ++l) page.push(kinds[(p + l) % 3]);
    pages.push(page);
    lines.push(...page, '');
  }
  const file = writeExercise(dir, 'DIXPAGES', lines, [], code({ symbols: true, groups: false, reading: true, tens: 0, placed: false }));
  assert.ok(fs.statSync(file).size < 100 * 1024);
  await played(t, file, DESKTOP, async (page) => {
    // The reading shows the text as it stands, page by page.
    assert.equal(await page.locator('#texte .page').count(), 10);
    for (let p = 0; p < 10; ++p) {
      assert.deepEqual((await page.locator('#texte .page').nth(p).locator('.ligne').allTextContents()), pages[p], `page ${p + 1}`);
    }
    await page.keyboard.press('Enter');
    const total = await page.locator('#texte .trou').count();
    assert.equal(total, countGaps(pages));
    // Upper case for lower, and the other way round: the same letters.
    for (const w of ['$', '0123456789', 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ',
      'ÜÉÂÄÀÇÊËÈÏÎäÔÖÛÙöü£ÁÍÓÚÑñ', 'ß']) await propose(page, w);
    assert.equal(await page.locator('#fin').isVisible(), true);
    assert.equal((await figures(page))['Mots trouvés'], `${total} sur ${total}`);
    assert.equal((await figures(page))['Propositions sans résultat'], '0');
  });
});

// The words of these pages' lines: runs of what is neither blank nor separator.
function countGaps(pages) {
  let n = 0;
  for (const page of pages) for (const line of page) n += (line.match(/[^ "'(\-)%,;:!?¿¡.]+/g) || []).length;
  return n;
}
