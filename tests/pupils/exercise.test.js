// The exercise logic of the pupils' page, on its own: matching, letter
// groups, both principles, both screens, the clocks (given, never read) and
// the end with its figures.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const X = require(path.join(__dirname, '..', '..', 'pupils', 'exercise.js'));

// What the program hands over as standing between words (the blank first).
const SEPARATORS = ' "\'(-)%,;:!?\u00bf\u00a1.';

// The rules of an empty code, with changes.
function rulesWith(changes = {}) {
  return {
    symbolScreen: false, letterGroups: false, placedWord: false, initialDisplay: false,
    displayTens: 0, consultations: 0, consultSeconds: 1, ...changes,
  };
}

// An exercise over these gap words, started at time 0.
function started(words, changes, now = 0) {
  const ex = X.createExercise({ rules: rulesWith(changes), separators: SEPARATORS, words, pages: [[words.map((_, g) => g)]] });
  return ex.start(now);
}

function shown(ex, g) {
  return ex.letters(g).map((c) => (c === null ? '_' : c)).join('');
}

test('whole words: case ignored, accents kept, blanks around ignored', () => {
  const cases = [
    // [gap word, proposal, found]
    ['chat', 'chat', true],
    ['chat', 'CHAT', true],
    ['Chat', 'chAt', true],
    ['été', 'ÉTÉ', true],
    ['été', 'Été', true],
    ['été', 'ete', false],
    ['ete', 'été', false],
    ['été', 'e\u0301te\u0301', true],  // typed with combining accents
    ['chat', '  chat\t', true],
    ['chat', 'cha', false],
    ['chat', 'chats', false],
    ['naïf', 'NAÏF', true],
    ['garçon', 'GARÇON', true],
    ['ñandú', 'ÑANDÚ', true],
    ['1789', '1789', true],
  ];
  for (const [word, proposal, found] of cases) {
    const ex = started([word]);
    const r = ex.propose(proposal, 0);
    assert.equal(r.status, found ? 'trouve' : 'rate', `${word} / ${proposal}`);
    assert.equal(ex.found[0], found, `${word} / ${proposal}`);
    // Revealed letters keep the text's own case.
    if (found) assert.equal(shown(ex, 0), word);
  }
});

test('an empty proposal does nothing; a proposal that reveals nothing is a miss', () => {
  const ex = started(['chat', 'chien']);
  for (const p of ['', '   ', '\t']) assert.equal(ex.propose(p, 0).status, 'vide');
  assert.equal(ex.proposals, 0);
  assert.equal(ex.propose('loup', 0).status, 'rate');
  assert.equal(ex.propose('chat', 0).status, 'trouve');
  // Already found: nothing new, a miss.
  assert.equal(ex.propose('chat', 0).status, 'rate');
  assert.deepEqual([ex.proposals, ex.misses, ex.foundCount], [3, 2, 1]);
});

test('découverte reveals every gap the proposal matches at once', () => {
  const ex = started(['le', 'chat', 'Le', 'chien', 'le']);
  const r = ex.propose('LE', 0);
  assert.deepEqual(r.found, [0, 2, 4]);
  assert.deepEqual(ex.found, [true, false, true, false, true]);
  assert.equal(shown(ex, 2), 'Le');
});

test('letter groups reveal the group wherever it stands inside gaps', () => {
  const cases = [
    // [words, proposal, shown afterwards, letters, found]
    [['chat', 'chien', 'niche'], 'ch', ['ch__', 'ch___', '__ch_'], 6, []],
    [['banana'], 'ana', ['_anana'], 5, []],               // overlapping places
    [['Rose', 'rosée'], 'RO', ['Ro__', 'ro___'], 4, []],
    [['été', 'tête'], 'ê', ['___', '_ê__'], 1, []],        // accents kept: ê is not é
    [['chat'], 'chat', ['chat'], 4, [0]],
    [['chat'], 'cha t', ['____'], 0, []],
    [['a', 'ma'], 'a', ['a', '_a'], 2, [0]],
  ];
  for (const [words, proposal, after, letters, found] of cases) {
    const ex = started(words, { letterGroups: true });
    const r = ex.propose(proposal, 0);
    assert.deepEqual(words.map((_, g) => shown(ex, g)), after, `${words} / ${proposal}`);
    assert.equal(r.letters, letters, `${words} / ${proposal}`);
    assert.deepEqual(r.found, found, `${words} / ${proposal}`);
  }
});

test('letter groups: a gap whose letters are all revealed is found', () => {
  const ex = started(['chat', 'chien'], { letterGroups: true });
  ex.propose('ch', 0);
  assert.equal(ex.foundCount, 0);
  assert.deepEqual(ex.propose('at', 0).found, [0]);
  // The same group again reveals nothing new: a miss.
  assert.equal(ex.propose('ch', 0).status, 'rate');
  assert.deepEqual(ex.propose('ien', 0).found, [1]);
  assert.equal(ex.phase, X.END);
  assert.deepEqual(ex.results(0), { found: 2, total: 2, proposals: 4, misses: 1, consultations: 0, seconds: 0, gaveUp: false });
});

test('whole words: a group of letters finds nothing', () => {
  const ex = started(['chat'], { letterGroups: false });
  assert.equal(ex.propose('ch', 0).status, 'rate');
  assert.equal(shown(ex, 0), '____');
});

test('mot placé: the first gap is chosen as the work starts, then only the chosen gap', () => {
  const ex = started(['le', 'chat', 'le'], { placedWord: true });
  assert.equal(ex.selected, 0);
  assert.ok(ex.select(2));
  assert.equal(ex.propose('chat', 0).status, 'rate');  // chat stands elsewhere
  assert.equal(ex.found[1], false);
  const r = ex.propose('le', 0);
  assert.deepEqual([r.found, r.gap], [[2], 2]);        // only the chosen "le"
  assert.deepEqual(ex.found, [false, false, true]);
  // The next gap to find is chosen at once, going round; found gaps cannot be chosen.
  assert.equal(ex.selected, 0);
  assert.equal(ex.select(2), false);
  assert.ok(ex.select(1));
  assert.equal(ex.neighbour(1), 0);
  assert.equal(ex.neighbour(-1), 0);
  // Without a gap chosen (none is, once the work is under way) a proposal is refused.
  ex.selected = -1;
  assert.deepEqual([ex.propose('le', 0).status, ex.propose('le', 0).reason, ex.proposals], ['refuse', 'choix', 2]);
  // After a reading, and again after "Recommencer", the first gap is chosen.
  const read = started(['le', 'chat'], { placedWord: true, initialDisplay: true, displayTens: 1 });
  assert.equal(read.selected, -1);
  read.tick(10000);
  assert.equal(read.selected, 0);
  read.select(1);
  read.giveUp(11000);
  read.start(12000);
  read.begin(12000);
  assert.equal(read.selected, 0);
});

test('mot placé with letter groups reveals inside the chosen gap only', () => {
  const ex = started(['chat', 'chien'], { placedWord: true, letterGroups: true });
  ex.select(1);
  const r = ex.propose('ch', 0);
  assert.deepEqual([shown(ex, 0), shown(ex, 1)], ['____', 'ch___']);
  assert.deepEqual(r.changed, [1]);
});

test('découverte: choosing a gap is no part of it', () => {
  const ex = started(['chat'], { placedWord: false });
  assert.equal(ex.select(0), false);
});

test('both screens: the logic shows the same letters; the whole text outside the work', () => {
  for (const symbolScreen of [false, true]) {
    const ex = started(['chat', 'souris'], { symbolScreen, letterGroups: true, consultations: 1, consultSeconds: 3 });
    ex.propose('s', 0);
    assert.deepEqual([ex.letters(0), ex.letters(1)],
      [[null, null, null, null], ['s', null, null, null, null, 's']]);
    ex.consult(0);
    assert.deepEqual(ex.letters(0), ['c', 'h', 'a', 't']);
  }
});

test('initial reading: timed, untimed, and started early', () => {
  const timed = started(['chat'], { initialDisplay: true, displayTens: 4 }, 1000);
  assert.equal(timed.phase, X.READING);
  assert.deepEqual(timed.letters(0), ['c', 'h', 'a', 't']);
  assert.equal(timed.secondsLeft(1000), 40);
  assert.equal(timed.secondsLeft(1001), 40);
  assert.equal(timed.secondsLeft(39500), 2);
  assert.equal(timed.propose('chat', 2000).status, 'refuse');
  assert.equal(timed.tick(40999), false);
  assert.equal(timed.phase, X.READING);
  assert.equal(timed.tick(41000), true);
  assert.equal(timed.phase, X.WORK);
  // The work starts when the reading ends, even if the clock is seen late.
  const late = started(['chat'], { initialDisplay: true, displayTens: 1 }, 0);
  late.propose('x', 15000);
  assert.equal(late.secondsSpent(15000), 5);

  const free = started(['chat'], { initialDisplay: true, displayTens: 0 });
  assert.equal(free.secondsLeft(0), null);
  free.tick(10 * 60 * 1000);
  assert.equal(free.phase, X.READING);
  assert.ok(free.begin(600000));
  assert.equal(free.phase, X.WORK);
  assert.equal(free.begin(600001), false);

  const early = started(['chat'], { initialDisplay: true, displayTens: 9 });
  assert.ok(early.begin(3000));
  assert.equal(early.secondsSpent(8000), 5);

  const none = started(['chat'], { initialDisplay: false, displayTens: 9 });
  assert.equal(none.phase, X.WORK);
});

test('consultations: counted, timed, left early, and gone at 0', () => {
  const ex = started(['chat', 'chien'], { consultations: 2, consultSeconds: 5 });
  assert.equal(ex.consultationsLeft(), 2);
  assert.ok(ex.consult(1000));
  assert.equal(ex.phase, X.CONSULTING);
  assert.equal(ex.secondsLeft(1000), 5);
  assert.equal(ex.secondsLeft(5500), 1);
  assert.equal(ex.propose('chat', 2000).status, 'refuse');   // no proposal meanwhile
  assert.equal(ex.consult(2000), false);                     // not twice at once
  ex.tick(5999);
  assert.equal(ex.phase, X.CONSULTING);
  ex.tick(6000);
  assert.equal(ex.phase, X.WORK);
  assert.ok(ex.consult(7000));
  assert.ok(ex.endConsultation(8000));                        // Escape
  assert.equal(ex.phase, X.WORK);
  assert.equal(ex.consultationsLeft(), 0);
  assert.equal(ex.consult(9000), false);
  assert.equal(ex.propose('chat', 9000).status, 'trouve');
  assert.equal(ex.results(9000).consultations, 2);

  const never = started(['chat'], { consultations: 0 });
  assert.equal(never.consult(0), false);
});

test('the end: every gap found, with its figures', () => {
  const ex = started(['le', 'chat', 'le'], { consultations: 1, consultSeconds: 2 }, 0);
  ex.propose('chien', 1000);
  ex.consult(2000);
  ex.tick(4000);
  ex.propose('le', 5000);
  assert.equal(ex.phase, X.WORK);
  ex.propose(' Chat ', 65500);
  assert.equal(ex.phase, X.END);
  assert.deepEqual(ex.results(99999), { found: 3, total: 3, proposals: 3, misses: 1, consultations: 1, seconds: 65, gaveUp: false });
  // Nothing counts after the end.
  assert.equal(ex.propose('le', 70000).status, 'refuse');
  assert.equal(ex.consult(70000), false);
  assert.equal(ex.giveUp(70000), false);
});

test('the end: giving up, with what was found and missed told apart', () => {
  const ex = started(['le', 'chat', 'chien'], { letterGroups: true }, 0);
  ex.propose('le', 0);
  ex.propose('ch', 0);
  assert.ok(ex.giveUp(30000));
  assert.equal(ex.phase, X.END);
  assert.deepEqual(ex.found, [true, false, false]);
  assert.deepEqual(ex.letters(1), ['c', 'h', 'a', 't']);      // the whole text again
  assert.deepEqual(ex.results(40000), { found: 1, total: 3, proposals: 2, misses: 0, consultations: 0, seconds: 30, gaveUp: true });
  // Giving up during the reading: no time spent.
  const reading = started(['chat'], { initialDisplay: true, displayTens: 3 }, 0);
  reading.giveUp(10000);
  assert.equal(reading.results(10000).seconds, 0);
});

test('Recommencer starts the same exercise again from the initial reading', () => {
  const ex = started(['chat', 'chien'], { initialDisplay: true, displayTens: 2, consultations: 1 }, 0);
  ex.begin(1000);
  ex.propose('chat', 2000);
  ex.consult(3000);
  ex.giveUp(4000);
  ex.start(10000);
  assert.equal(ex.phase, X.READING);
  assert.equal(ex.secondsLeft(10000), 20);
  assert.deepEqual(ex.results(10000), { found: 0, total: 2, proposals: 0, misses: 0, consultations: 0, seconds: 0, gaveUp: false });
  assert.equal(ex.consultationsLeft(), 1);
  ex.tick(30000);
  assert.deepEqual(ex.letters(0), [null, null, null, null]);
});

test('an exercise with no gap ends as soon as the work starts', () => {
  const ex = started([], { initialDisplay: true, displayTens: 1 });
  assert.equal(ex.phase, X.READING);
  ex.tick(10000);
  assert.equal(ex.phase, X.END);
  assert.deepEqual(ex.results(10000), { found: 0, total: 0, proposals: 0, misses: 0, consultations: 0, seconds: 0, gaveUp: false });
});

test('a proposal as the pupil types it: punctuation, stand-ins, several words', () => {
  const words = ['journée', 'éveille', 's', 'Ecole', 'école', 'Ca', 'naïve', 'aujourd'];
  const cases = [
    // [proposal, status, what: the word looked for, or the reason]
    ['journée.', 'trouve', 'journée'],
    ['Journée!', 'trouve', 'journée'],
    ['« journée »', 'trouve', 'journée'],
    ['  journée\u00a0!', 'trouve', 'journée'],      // a no-break space before "!", as French keyboards put it
    ['(journée),', 'trouve', 'journée'],
    ['…journée', 'rate', '…journée'],                // not a character of the files: no separator
    ['É', 'rate', 'é'],
    ['École', 'trouve', 'école'],                    // É is kept as E: "Ecole" and "école" both
    ['eveille', 'rate', 'eveille'],                  // accents still count
    ['ÇA', 'trouve', 'ça'],                          // Ç kept as C
    ['NAÏVE', 'trouve', 'naïve'],
    ['s’éveille', 'refuse', 'plusieurs'],            // the curly apostrophe parts words as the straight one
    ["s'éveille", 'refuse', 'plusieurs'],
    ['s`éveille', 'refuse', 'plusieurs'],
    ['le chat', 'refuse', 'plusieurs'],
    ['peut-être', 'refuse', 'plusieurs'],
    ['aujourd’', 'trouve', 'aujourd'],
    ['...', 'refuse', 'ponctuation'],
    ['« »', 'refuse', 'ponctuation'],
    ['   ', 'vide', ''],
    ['', 'vide', ''],
  ];
  for (const [proposal, status, what] of cases) {
    const ex = started(words);
    const r = ex.propose(proposal, 0);
    assert.equal(r.status, status, proposal);
    assert.equal(status === 'refuse' ? r.reason : r.word, what, proposal);
    // Only a proposal of one word counts.
    assert.equal(ex.proposals, status === 'trouve' || status === 'rate' ? 1 : 0, proposal);
  }
  assert.deepEqual(started(words).propose('s’éveille', 0).parts, ['s', 'éveille']);
  // The separators are the ones the exercise carries.
  const own = X.createExercise({ rules: rulesWith(), words: ['a-b'], separators: ' .', pages: [] }).start(0);
  assert.equal(own.propose('a-b.', 0).status, 'trouve');
});

test('a stand-in capital takes its accented letter inside letter groups too', () => {
  const ex = started(['Etait', 'été'], { letterGroups: true });
  const r = ex.propose('é', 0);
  assert.deepEqual([shown(ex, 0), shown(ex, 1)], ['E____', 'é_é']);
  assert.equal(r.letters, 3);
});

test('a snapshot taken up again: where the pupil was, consultations used still used', () => {
  const rules = { placedWord: true, letterGroups: true, consultations: 2, consultSeconds: 5 };
  const ex = started(['chat', 'chien', 'le'], rules, 0);
  ex.propose('ch', 1000);
  ex.select(2);
  ex.propose('le', 2000);
  ex.consult(3000);
  // Through JSON, as the browser keeps it.
  const kept = JSON.parse(JSON.stringify(ex.snapshot()));
  const again = started(['chat', 'chien', 'le'], rules, 4000);
  assert.ok(again.restore(kept));
  assert.equal(again.phase, X.CONSULTING);
  assert.equal(again.consultationsLeft(), 1);
  assert.equal(again.secondsLeft(4000), 4);           // the consultation runs on, not again
  again.tick(8000);
  assert.equal(again.phase, X.WORK);
  assert.deepEqual([shown(again, 0), shown(again, 1), shown(again, 2)], ['ch__', '_____', 'le']);
  assert.equal(again.selected, 0);
  assert.deepEqual(again.results(8000), ex.results(8000));
  // A snapshot of another exercise, or a damaged one, is not taken up.
  const other = started(['chat', 'chien'], rules, 0);
  const damaged = { ...kept, revealed: ['1111', '11', '00'] };
  for (const bad of [null, 'texte', {}, { ...kept, phase: 'ailleurs' }, damaged, { ...kept, foundCount: 3 },
    { ...kept, phaseEndsAt: 'demain' }]) {
    const fresh = started(['chat', 'chien', 'le'], rules, 0);
    assert.equal(fresh.restore(bad), false);
    assert.equal(fresh.proposals, 0);
  }
  assert.equal(other.restore(kept), false);
});

test('after giving up, the first try is what counts; the text printed in a reading shows no word', () => {
  const ex = started(['le', 'chat'], { initialDisplay: true, displayTens: 1 }, 0);
  ex.tick(10000);
  ex.propose('le', 11000);
  ex.propose('loup', 12000);
  ex.giveUp(20000);
  const first = { found: 1, total: 2, proposals: 2, misses: 1, consultations: 0, seconds: 10, gaveUp: true };
  assert.deepEqual(ex.countedResults(20000), first);
  ex.start(30000);
  assert.equal(ex.tries, 2);
  // In the reading the page shows the words; printed, the work's gaps.
  assert.deepEqual(ex.letters(1), ['c', 'h', 'a', 't']);
  assert.deepEqual(ex.letters(1, true), [null, null, null, null]);
  ex.begin(31000);
  ex.propose('le', 32000);
  ex.propose('chat', 33000);
  assert.equal(ex.phase, X.END);
  assert.deepEqual(ex.results(33000), { found: 2, total: 2, proposals: 2, misses: 0, consultations: 0, seconds: 2, gaveUp: false });
  assert.deepEqual(ex.countedResults(40000), first);
  // At the end the whole text, printed too.
  assert.deepEqual(ex.letters(1, true), ['c', 'h', 'a', 't']);
  // Kept across a reload with the rest.
  const again = started(['le', 'chat'], {}, 0);
  assert.ok(again.restore(JSON.parse(JSON.stringify(ex.snapshot()))));
  assert.deepEqual(again.countedResults(50000), first);
});
