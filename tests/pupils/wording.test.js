// What the pupils' page says, with the exercise's own answers: each kind of
// proposal gets words a pupil understands, under each principle.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const X = require(path.join(__dirname, '..', '..', 'pupils', 'exercise.js'));
const W = require(path.join(__dirname, '..', '..', 'pupils', 'wording.js'));

function rulesWith(changes = {}) {
  return {
    symbolScreen: true, letterGroups: false, placedWord: false, initialDisplay: false,
    displayTens: 0, consultations: 0, consultSeconds: 1, ...changes,
  };
}

// What the pupil reads after each proposal, in turn, on a fresh exercise.
function answers(words, changes, proposals) {
  const rules = rulesWith(changes);
  const ex = X.createExercise({ rules, separators: ' "\'(-)%,;:!?\u00bf\u00a1.', words, pages: [] }).start(0);
  return proposals.map((p) => W.proposalAnswer(rules, ex.propose(p, 0)));
}

test('every proposal gets an answer in French: found where, a miss, or why it is refused', () => {
  const words = ['le', 'chat', 'Le', 'journée', 'éveille', 's'];
  const cases = [
    // [rules, proposal, answer]
    [{}, 'LE', '« le » : trouvé à 2 endroits.'],
    [{}, 'chat', '« chat » : trouvé à 1 endroit.'],
    [{}, 'journée.', '« journée » : trouvé à 1 endroit.'],
    [{}, 'xyzzy', '« xyzzy » : rien de nouveau dans le texte.'],
    [{}, 's’éveille', 'Proposez un seul mot à la fois : « s » et « éveille » font 2 mots dans le texte.'],
    [{}, 'le petit chat', 'Proposez un seul mot à la fois : « le », « petit » et « chat » font 3 mots dans le texte.'],
    [{}, '?!', 'Aucun mot dans votre proposition : tapez un mot.'],
    [{}, '  ', ''],
    [{ letterGroups: true }, 'e', '« e » : 5 lettres découvertes dans 4 trous.'],
    [{ letterGroups: true }, 'le', '« le » : 6 lettres découvertes dans 3 trous, 2 mots trouvés.'],
    [{ placedWord: true }, 'le', '« le » : trouvé.'],
    [{ placedWord: true }, 'chat', '« chat » : rien de nouveau dans ce trou.'],
    [{ placedWord: true, letterGroups: true }, 'l', '« l » : 1 lettre découverte.'],
  ];
  for (const [changes, proposal, expected] of cases) {
    assert.equal(answers(words, changes, [proposal])[0], expected, `${JSON.stringify(changes)} ${proposal}`);
  }
  // The same group twice: the second reveals nothing.
  assert.deepEqual(answers(['chat'], { letterGroups: true }, ['ch', 'ch', 'at']),
    ['« ch » : 2 lettres découvertes dans 1 trou.', '« ch » : rien de nouveau dans le texte.',
      '« at » : 2 lettres découvertes dans 1 trou, 1 mot trouvé.']);
  // Without a gap chosen under "mot placé".
  assert.equal(W.proposalAnswer(rulesWith({ placedWord: true }), { status: 'refuse', reason: 'choix' }),
    "Choisissez d'abord un trou.");
});

test('the instructions fit the principle and the device; a gap is read out by number and letters', () => {
  const placed = rulesWith({ placedWord: true });
  assert.match(W.instructions(placed, false), /un clic, ou Maj\+Tab depuis le champ puis les flèches/);
  assert.doesNotMatch(W.instructions(placed, true), /clic|Tab|flèches/);
  assert.match(W.instructions(placed, true), /touchez-le/);
  assert.match(W.instructions(rulesWith({ letterGroups: true }), false), /^Proposez un mot : il apparaît partout.*groupe de lettres\.$/);
  assert.equal(W.gapLabel(placed, 2, ['c', null, null]), 'Trou 3 de 3 lettres : c - -');
  assert.equal(W.chosenGap(placed, 2, ['c', null, null]), 'Trou 3 choisi, 3 lettres : c - -.');
  assert.equal(W.chosenGap({ ...placed, symbolScreen: false }, 0, [null, null]), 'Trou 1 choisi.');
  assert.equal(W.readingLeft(null), 'Lisez le texte, puis commencez quand vous le souhaitez.');
  assert.equal(W.readingLeft(1), 'Lecture du texte : encore 1 seconde.');
  assert.equal(W.laterTry(2, { found: 4, total: 4, proposals: 1, misses: 0, seconds: 75 }, (n) => `${n} s`),
    'Cet essai (le 2e) : 4 sur 4, 1 proposition, 0 sans résultat, 75 s. Seul le premier essai compte.');
});

test('one apostrophe throughout: the straight one of the program\'s own texts', () => {
  const rules = rulesWith({ placedWord: true, letterGroups: true });
  const texts = [W.instructions(rules, false), W.instructions(rules, true), W.consultationLeft(3), W.readingLeft(null),
    W.proposalAnswer(rules, { status: 'refuse', reason: 'choix' }), W.proposalAnswer(rules, { status: 'refuse', reason: 'ponctuation' })];
  for (const t of texts) assert.doesNotMatch(t, /[\u2018\u2019]/, t);
});
