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
// The sizes a pupil's screen is checked at for where things stand.
const PHONE_390 = { width: 390, height: 844 };
const DESKTOP_800 = { width: 1280, height: 800 };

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
// options.init: a script run in the page before its own.
async function open(t, file, viewport, options = {}) {
  if (!browser) {
    const missing = chromium ? 'Chromium is not installed (.ci/install-deps installs it)'
      : 'playwright-core is not installed (npm ci in tests/pupils)';
    if (process.env.CI || process.env.LACUNIER_CI) assert.fail(missing);
    t.skip(missing);
    return null;
  }
  const phone = viewport.width < 600;
  const context = await browser.newContext({ viewport, hasTouch: phone, isMobile: phone });
  if (options.init) await context.addInitScript(options.init);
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
    assert.ok(requests.length > 0 && requests.every((r) => r === url), 'the page asks for nothing but itself');
    await context.close();
  });
  return page;
}

// Runs body; on failure keeps a screenshot named after the test.
async function played(t, file, viewport, body, options) {
  const page = await open(t, file, viewport, options);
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
    assert.match(await page.locator('#annonce').innerText(), /« le » : trouvé à 2 endroits/);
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
    // The first gap is chosen from the start: a proposal goes there.
    assert.equal(await page.locator('#texte .trou').nth(0).getAttribute('class'), 'trou choisi');
    await page.locator('#proposition').tap();
    await propose(page, 'ch');
    assert.match(await page.locator('#retour').innerText(), /« ch » : rien de nouveau dans ce trou/);
    assert.match(await page.locator('#etat').innerText(), /Propositions : 1/);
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
      'Mots trouvés': '2 sur 4', Propositions: '4', 'Propositions sans résultat': '1', Consultations: '0', Temps: '0:00', Score: '40 sur 100',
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
    assert.match(await page.locator('#lecture-temps').innerText(), /quand vous le souhaitez/);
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

// ---- What the pupil sees after each proposal, and where things stand -----

// Three pages (14 lines each, the fifteenth empty keeps the break): the
// words a pupil looks for stand far apart, the last at the very end.
const LONG = [];
for (let i = 1; i <= 42; ++i) {
  if (i % 15 === 0) LONG.push('');
  else if (i === 20) LONG.push("Le village s'éveille doucement.");
  else if (i === 42) LONG.push('Quelle belle journée !');
  else LONG.push('Le matin, la ville dort encore.');
}

// "page:line:word" for every word of these lines but the ones kept as gaps
// ("line:word", lines counted from 1 through the text).
function shownExcept(lines, gaps) {
  const shown = [];
  lines.forEach((line, i) => {
    (line.match(/[^ "'(\-)%,;:!?¿¡.]+/g) || []).forEach((_, w) => {
      if (!gaps.includes(`${i + 1}:${w + 1}`)) shown.push(`${Math.floor(i / 15) + 1}:${(i % 15) + 1}:${w + 1}`);
    });
  });
  return shown;
}

// Whether the element is in the view and not under the proposal bar kept
// at its bottom.
const clearInView = (locator) => locator.evaluate((el) => {
  const r = el.getBoundingClientRect();
  const bar = document.getElementById('commandes').getBoundingClientRect();
  const bottom = getComputedStyle(document.getElementById('commandes')).position === 'sticky' ? bar.top : window.innerHeight;
  return r.top >= 0 && r.bottom <= bottom + 1 && r.height > 0;
});
const inView = (locator) => locator.evaluate((el) => {
  const r = el.getBoundingClientRect();
  return r.top >= 0 && r.bottom <= window.innerHeight && r.height > 0;
});

for (const viewport of [DESKTOP_800, PHONE_390]) {
  test(`every proposal is answered by the field; the page opens at its top; what is found is shown, ${viewport.width} px`, async (t) => {
    const file = writeExercise(dir, viewport.width < 600 ? 'RETOURP' : 'RETOURD', LONG, [],
      code({ symbols: true, groups: false, reading: false, placed: false }));
    await played(t, file, viewport, async (page) => {
      // At the top: the heading, the instructions and page 1 in view; the field in reach, in focus.
      assert.equal(await page.evaluate(() => window.scrollY), 0);
      assert.ok(await inView(page.locator('h1')));
      assert.ok(await inView(page.locator('#consigne')));
      assert.ok(await inView(page.locator('#texte .ligne').first()));
      assert.ok(await inView(page.locator('#proposition')), 'the field is in reach');
      assert.equal(await focused(page), 'proposition');
      // Typing in the field moves nothing.
      await page.keyboard.type('abc');
      assert.equal(await page.evaluate(() => window.scrollY), 0);
      const cases = [
        // [typed, what the pupil reads by the field, proposals counted after it]
        ['xyzzy', '« xyzzy » : rien de nouveau dans le texte.', 1],
        ['journée.', '« journée » : trouvé à 1 endroit.', 2],
        ['Village!', '« village » : trouvé à 1 endroit.', 3],
        ['s’éveille', 'Proposez un seul mot à la fois : « s » et « éveille » font 2 mots dans le texte.', 3],
        ['  «éveille»  ', '« éveille » : trouvé à 1 endroit.', 4],
        ['la ville', 'Proposez un seul mot à la fois : « la » et « ville » font 2 mots dans le texte.', 4],
        ['...', 'Aucun mot dans votre proposition : tapez un mot.', 4],
        ['journée', '« journée » : rien de nouveau dans le texte.', 5],
      ];
      for (const [typed, seen, count] of cases) {
        await page.locator('#proposition').fill(typed);
        await page.keyboard.press('Enter');
        const retour = page.locator('#retour');
        assert.equal(await retour.innerText(), seen, typed);
        assert.ok(await inView(retour), `${typed}: the answer is in view`);
        assert.match(await page.locator('#etat').innerText(), new RegExp(`Propositions : ${count}\\b`), typed);
        if (typed === 'journée.') {
          // Found at the text's very end: highlighted, and brought into view above the bar.
          const found = page.locator('#texte .trou.nouveau');
          assert.equal(await found.count(), 1);
          assert.equal(await found.innerText(), 'journée');
          assert.ok(await clearInView(found), 'the place found is in view');
          assert.ok(await page.evaluate(() => window.scrollY) > 0);
          assert.ok(await inView(page.locator('#proposition')), 'the field stays in reach');
        }
      }
      // The answer stays until the next proposal; what was new is no longer marked so.
      assert.equal(await page.locator('#texte .trou.nouveau').count(), 0);
      assert.equal(await page.locator('#texte .trou.trouve').count(), 3);
      // Nothing is wider than the view.
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth));
    });
  });
}

test('mot placé on an empty screen: the first gap chosen and plain to see, the move after a find announced and shown, 24 px targets, phone', async (t) => {
  // Gaps: "Il" and "a" of line 1, "village" of line 20, "journée" of line 42.
  const lines = ['Il y a un chat à la porte.', ...LONG.slice(1)];
  const file = writeExercise(dir, 'PLACELON', lines, shownExcept(lines, ['1:1', '1:3', '20:2', '42:3']),
    code({ symbols: false, groups: false, reading: false, placed: true }));
  await played(t, file, PHONE_390, async (page) => {
    const gaps = page.locator('#texte .trou');
    assert.equal(await gaps.count(), 4);
    // Chosen from the start, and seen on the empty screen: framed and filled.
    assert.equal(await gaps.nth(0).getAttribute('class'), 'trou choisi');
    const look = await gaps.nth(0).evaluate((e) => [getComputedStyle(e).outlineStyle, getComputedStyle(e).backgroundColor]);
    assert.equal(look[0], 'solid');
    assert.notEqual(look[1], 'rgba(0, 0, 0, 0)');
    assert.match(await page.locator('#annonce').innerText(), /Trou 1 choisi/);
    // The instructions speak of tapping, not of a mouse or a keyboard.
    const consigne = await page.locator('#consigne').innerText();
    assert.match(consigne, /touchez-le/);
    assert.doesNotMatch(consigne, /clic|Tab/);
    // A gap to choose is at least 24 x 24 px to hit, the one-letter "a" too
    // (the two in view), even at the start of a line.
    for (let g = 0; g < 2; ++g) {
      const hits = await gaps.nth(g).evaluate((el) => {
        const r = el.getBoundingClientRect();
        const x = r.left + r.width / 2;
        const y = r.top + r.height / 2;
        const points = [[x - 11.5, y - 11.5], [x + 11.5, y - 11.5], [x - 11.5, y + 11.5], [x + 11.5, y + 11.5]];
        return points.every(([px, py]) => {
          const at = document.elementFromPoint(px, py);
          return at !== null && at.closest('.trou') === el;
        });
      }, null);
      assert.ok(hits, `gap ${g + 1}: a 24 px square around its middle is all its own`);
    }
    assert.ok((await gaps.nth(1).boundingBox()).width < 24, 'the one-letter gap itself is narrower: the target is larger');
    // A tap on the one-letter gap chooses it; the field gets the focus back.
    await gaps.nth(1).tap();
    assert.equal(await focused(page), 'proposition');
    assert.match(await page.locator('#annonce').innerText(), /Trou 2 choisi/);
    await page.locator('#proposition').fill('A');
    await page.keyboard.press('Enter');
    // The next gap to find is far down: chosen, announced, told by the field and brought into view.
    assert.equal(await gaps.nth(2).getAttribute('class'), 'trou choisi');
    assert.match(await page.locator('#retour').innerText(), /^« a » : trouvé\. Trou 3 choisi\.$/);
    assert.match(await page.locator('#annonce').innerText(), /Trou 3 choisi/);
    assert.ok(await clearInView(gaps.nth(2)), 'the chosen gap is in view');
    assert.ok(await inView(page.locator('#proposition')));
    // The text is a labelled region; the heading is the text's name.
    assert.equal(await page.locator('#texte').getAttribute('role'), 'region');
    assert.match(await page.locator('#texte').getAttribute('aria-label'), /^Texte de l'exercice/);
    assert.equal(await page.locator('h1').innerText(), 'Placelon');
    assert.equal(await page.title(), 'Placelon');
    // Another gap chosen by a tap, then a reload: that gap is still chosen, and in view.
    page.on('dialog', (d) => d.accept().catch(() => {}));
    await gaps.nth(3).tap();
    await page.reload();
    assert.equal(await gaps.nth(3).getAttribute('class'), 'trou choisi');
    assert.equal((await gapTexts(page))[1], 'a');
    assert.ok(await clearInView(gaps.nth(3)), 'the chosen gap is in view after the reload');
    assert.match(await page.locator('#retour').innerText(), /Exercice repris/);
  });
});

test('a reload resumes where the pupil was, consultations used still used; leaving asks first, desktop', async (t) => {
  const file = writeExercise(dir, 'RELOAD', SHORT, SHORT_SHOWN,
    code({ symbols: true, groups: false, reading: false, consultations: 2, seconds: 3, placed: false }));
  await played(t, file, DESKTOP_800, async (page) => {
    // Leaving is asked about (and granted here); with nothing done, it is not.
    const asked = [];
    page.on('dialog', (d) => {
      asked.push(d.type());
      d.accept().catch(() => {});
    });
    await page.locator('#proposition').click();
    await page.reload();
    assert.deepEqual(asked, []);
    await propose(page, 'chat');
    await propose(page, 'loup');
    await page.locator('#consulter').click();
    await page.clock.runFor(3100);
    assert.match(await page.locator('#etat').innerText(), /Consultations restantes : 1/);
    await page.reload();
    assert.deepEqual(asked, ['beforeunload']);
    assert.deepEqual(await gapTexts(page), ['__', 'chat', '__', '_____']);
    const etat = await page.locator('#etat').innerText();
    assert.match(etat, /Mots trouvés : 1 \/ 4/);
    assert.match(etat, /Propositions : 2\b/);
    assert.match(etat, /Consultations restantes : 1/);
    assert.match(await page.locator('#retour').innerText(), /Exercice repris/);
    // A consultation under way goes on after a reload; it is not given back.
    await page.locator('#consulter').click();
    await page.reload();
    assert.equal(await page.locator('#consultation').isVisible(), true);
    await page.clock.runFor(3100);
    assert.equal(await page.locator('#consulter').isVisible(), false, 'both consultations used');
    assert.deepEqual(asked, ['beforeunload', 'beforeunload']);
  });
});

test('with session storage refused the page works as before: a reload starts again', async (t) => {
  const refuse = () => {
    Object.defineProperty(window, 'sessionStorage', { get() { throw new DOMException('refusé', 'SecurityError'); } });
  };
  const file = writeExercise(dir, 'SANSSTOC', SHORT, SHORT_SHOWN, code({ symbols: true, groups: false, reading: false, placed: false }));
  await played(t, file, DESKTOP_800, async (page) => {
    await propose(page, 'chat');
    assert.deepEqual(await gapTexts(page), ['__', 'chat', '__', '_____']);
    await page.reload();
    assert.deepEqual(await gapTexts(page), ['__', '____', '__', '_____']);
    assert.match(await page.locator('#etat').innerText(), /Propositions : 0/);
    await propose(page, 'le');
    assert.match(await page.locator('#retour').innerText(), /trouvé à 2 endroits/);
  }, { init: refuse });
});

test('a consultation ends with Escape or its button, never with Enter', async (t) => {
  const file = writeExercise(dir, 'CONSULTE', SHORT, SHORT_SHOWN,
    code({ symbols: true, groups: false, reading: false, consultations: 2, seconds: 9, placed: false }));
  await played(t, file, DESKTOP_800, async (page) => {
    await page.locator('#consulter').click();
    assert.equal(await page.locator('#consultation').isVisible(), true);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await page.locator('#consultation').isVisible(), true, 'Enter leaves the consultation on');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#travail').isVisible(), true);
    assert.equal(await focused(page), 'proposition');
    await page.locator('#consulter').click();
    await page.locator('#reprendre').click();
    assert.equal(await page.locator('#travail').isVisible(), true);
    assert.match(await page.locator('#etat').innerText(), /Consultations restantes : 0/);
  });
});

// The text of the page as Chromium prints it (to PDF, read back by pdftotext).
const PDFTOTEXT = ['/usr/bin/pdftotext'].find((p) => fs.existsSync(p));
async function printed(t, page) {
  if (!PDFTOTEXT) {
    if (process.env.CI || process.env.LACUNIER_CI) assert.fail('pdftotext is not installed (.ci/install-deps installs it)');
    return null;
  }
  const pdf = path.join(dir, 'imprime.pdf');
  await page.pdf({ path: pdf });
  const { execFileSync } = require('node:child_process');
  return execFileSync(PDFTOTEXT, ['-layout', pdf, '-'], { encoding: 'utf8' });
}

test('printed, the exercise is as the pupil sees it, never the answers before the end; giving up then Recommencer keeps the first try', async (t) => {
  const file = writeExercise(dir, 'IMPRIME', SHORT, SHORT_SHOWN,
    code({ symbols: true, groups: false, reading: true, tens: 3, consultations: 1, seconds: 9, placed: false }));
  await played(t, file, DESKTOP_800, async (page) => {
    const words = ['chat', 'chien'];
    // During the reading the screen shows the text; paper does not.
    assert.deepEqual(await gapTexts(page), ['Le', 'chat', 'le', 'chien']);
    let paper = await printed(t, page);
    if (paper !== null) {
      for (const w of words) assert.doesNotMatch(paper, new RegExp(w), `printed in the reading: ${w}`);
      assert.match(paper, /Où est la souris/);
      assert.doesNotMatch(paper, /Commencer/);
    }
    assert.deepEqual(await gapTexts(page), ['Le', 'chat', 'le', 'chien'], 'the screen is as it was');
    await page.keyboard.press('Enter');
    await propose(page, 'chat');
    // During a consultation neither.
    await page.locator('#consulter').click();
    paper = await printed(t, page);
    if (paper !== null) {
      assert.match(paper, /chat/);
      assert.doesNotMatch(paper, /chien/);
      assert.doesNotMatch(paper, /Reprendre|Consultation du texte/);
      assert.match(paper, /Mots trouvés : 1 \/ 4/);
    }
    await page.keyboard.press('Escape');
    // Giving up, then again from the start, to the end.
    await page.locator('#abandonner').click();
    await page.locator('#confirmer-oui').click();
    const first = await figures(page);
    assert.deepEqual(first, { 'Mots trouvés': '1 sur 4', Propositions: '1', 'Propositions sans résultat': '0', Consultations: '1', Temps: '0:00', Score: '25 sur 100' });
    paper = await printed(t, page);
    if (paper !== null) {
      assert.match(paper, /chien/, 'at the end the whole text');
      assert.match(paper, /Résultats/);
      assert.doesNotMatch(paper, /Recommencer/);
    }
    await page.locator('#recommencer').click();
    await page.locator('#commencer').click();
    for (const w of ['le', 'chat', 'chien']) await propose(page, w);
    assert.equal(await page.locator('#fin').isVisible(), true);
    assert.equal(await page.locator('#fin-titre').innerText(), 'Résultats du premier essai (abandonné)');
    assert.deepEqual(await figures(page), first, 'the first try\'s figures');
    assert.match(await page.locator('#essai').innerText(), /^Cet essai \(le 2e\) : 4 sur 4, 3 propositions, 0 sans résultat/);
  });
});

test('one apostrophe throughout what the page shows', async (t) => {
  const file = writeExercise(dir, 'APOSTRO', SHORT, SHORT_SHOWN,
    code({ symbols: true, groups: true, reading: true, tens: 0, consultations: 1, seconds: 9, placed: true }));
  await played(t, file, DESKTOP_800, async (page) => {
    const seen = [];
    const look = async () => seen.push(await page.evaluate(() => document.body.innerText + ' ' +
      Array.from(document.querySelectorAll('[aria-label]'), (e) => e.getAttribute('aria-label')).join(' ')));
    await look();
    await page.keyboard.press('Enter');
    await look();
    await page.locator('#abandonner').click();
    await look();
    await page.locator('#confirmer-oui').click();
    await look();
    for (const text of seen) {
      assert.doesNotMatch(text, /[\u2018\u2019]/);
      assert.doesNotMatch(text, /prêt\b/);
    }
  });
});
