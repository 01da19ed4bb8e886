// The page's platform link and result file as pure modules under Node: a
// fake SCORM 1.2 API records the conversation; the statements go through an
// xAPI validator.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const P = require('../../pupils/platform.js');
const R = require('../../pupils/results.js');

let validate = null;
try {
  validate = require('@learninglocker/xapi-validation').default;
} catch {
  validate = null;
}

// An API that answers as told: `refuse` names the calls that fail, with the
// error code they leave.
function fakeApi({ refuse = {}, status = 'not attempted' } = {}) {
  const calls = [];
  let error = '0';
  const api = { calls };
  for (const name of ['LMSInitialize', 'LMSFinish', 'LMSSetValue', 'LMSCommit']) {
    api[name] = (...args) => {
      calls.push([name, ...args]);
      const key = name === 'LMSSetValue' ? args[0] : name;
      error = refuse[key] || '0';
      return error === '0' ? 'true' : 'false';
    };
  }
  api.LMSGetValue = (element) => {
    calls.push(['LMSGetValue', element]);
    error = '0';
    return element === 'cmi.core.lesson_status' ? status : '';
  };
  api.LMSGetLastError = () => error;
  return api;
}

const RESULTS = { found: 3, total: 4, proposals: 5, misses: 2, consultations: 1, seconds: 3725, gaveUp: true };

test('the API is found in the page\'s frames, then in its opener; a window of another origin is passed over', () => {
  const api = fakeApi();
  const top = { API: api };
  top.parent = top;
  const foreign = {};
  Object.defineProperty(foreign, 'API', { get() { throw new Error('SecurityError'); } });
  foreign.parent = top;
  const frame = { parent: foreign };
  assert.equal(P.findApi(frame), api);
  const opener = { API: api };
  opener.parent = opener;
  const alone = { opener };
  alone.parent = alone;
  assert.equal(P.findApi(alone), api);
  const nothing = { opener: null };
  nothing.parent = nothing;
  assert.equal(P.findApi(nothing), null);
  // Something called API that is not one.
  const impostor = { API: { LMSInitialize: 'yes' } };
  impostor.parent = impostor;
  assert.equal(P.findApi(impostor), null);
});

test('at the end: score, bounds, status, time and figures set, committed at once, then finished; nothing after', () => {
  const api = fakeApi();
  const link = P.connect(api);
  assert.equal(link.active, true);
  assert.equal(link.ended(RESULTS, R.score(RESULTS)), true);
  link.ended(RESULTS, 10);  // Recommencer, a second end
  link.left(RESULTS);       // then the page closes
  assert.deepEqual(api.calls, [
    ['LMSInitialize', ''],
    ['LMSGetValue', 'cmi.core.lesson_status'],
    ['LMSSetValue', 'cmi.core.score.raw', '50'],
    ['LMSSetValue', 'cmi.core.score.min', '0'],
    ['LMSSetValue', 'cmi.core.score.max', '100'],
    ['LMSSetValue', 'cmi.core.lesson_status', 'completed'],
    ['LMSSetValue', 'cmi.core.session_time', '0001:02:05'],
    ['LMSSetValue', 'cmi.comments',
      'Mots trouvés : 3 sur 4 ; Propositions : 5 ; Propositions sans résultat : 2 ; Consultations : 1 ; exercice abandonné'],
    ['LMSCommit', ''],
    ['LMSFinish', ''],
  ]);
  assert.equal(link.failed, false);
});

test('leaving before the end: incomplete with the time so far, committed, finished once', () => {
  const api = fakeApi();
  const link = P.connect(api);
  link.left({ ...RESULTS, seconds: 59 });
  link.left(RESULTS);
  assert.equal(link.ended(RESULTS, 50), false);
  assert.deepEqual(api.calls.slice(2), [
    ['LMSSetValue', 'cmi.core.lesson_status', 'incomplete'],
    ['LMSSetValue', 'cmi.core.session_time', '0000:00:59'],
    ['LMSCommit', ''],
    ['LMSFinish', ''],
  ]);
});

test('an attempt the platform holds as done is not reported again; a refused call is told', () => {
  const done = fakeApi({ status: 'completed' });
  const link = P.connect(done);
  assert.equal(link.ended(RESULTS, 50), false);
  link.left(RESULTS);
  assert.deepEqual(done.calls.map((c) => c[0]), ['LMSInitialize', 'LMSGetValue', 'LMSFinish']);

  const picky = fakeApi({ refuse: { 'cmi.comments': '405' } });
  const told = P.connect(picky);
  assert.equal(told.ended(RESULTS, 50), false, 'one refusal is a failure');
  assert.equal(told.failed, true);
  assert.equal(picky.calls.at(-1)[0], 'LMSFinish', 'still committed and finished');
  assert.ok(picky.calls.some((c) => c[0] === 'LMSCommit'));

  // No session: the page goes on as without a platform, and calls nothing more.
  const closed = fakeApi({ refuse: { LMSInitialize: '101' } });
  const none = P.connect(closed);
  assert.equal(none.active, false);
  none.ended(RESULTS, 50);
  none.left(RESULTS);
  assert.deepEqual(closed.calls, [['LMSInitialize', '']]);

  // An API that throws does not take the page down.
  const broken = fakeApi();
  broken.LMSCommit = () => { throw new Error('gone'); };
  const brave = P.connect(broken);
  assert.equal(brave.ended(RESULTS, 50), false);
  assert.equal(broken.calls.at(-1)[0], 'LMSFinish');
});

test('the score on 100: found over words to find plus misses; giving up costs the words left', () => {
  const cases = [
    [{ found: 4, total: 4, misses: 0 }, 100],
    [{ found: 4, total: 4, misses: 1 }, 80],
    [{ found: 2, total: 4, misses: 0 }, 50],
    [{ found: 0, total: 4, misses: 9 }, 0],
    [{ found: 1, total: 3, misses: 0 }, 33],
    [{ found: 2, total: 3, misses: 0 }, 67],
    [{ found: 0, total: 0, misses: 0 }, 100],
  ];
  for (const [r, score] of cases) assert.equal(R.score(r), score, JSON.stringify(r));
  assert.deepEqual([0, 59, 60, 63, 3600, 3725].map(R.duration), ['PT0S', 'PT59S', 'PT1M0S', 'PT1M3S', 'PT1H0M0S', 'PT1H2M5S']);
  assert.deepEqual([0, 63, 3725, 360000].map(P.timeSpan), ['0000:00:00', '0000:01:03', '0001:02:05', '0100:00:00']);
  assert.equal(R.exerciseId(305419896), 'urn:lacunier:exercice:12345678');
  assert.equal(R.exerciseId('1'), 'urn:lacunier:exercice:00000001');
  assert.equal(R.fileName('fable', 'Léa  Martin-Dupré'), 'resultat-fable-lea-martin-dupre.json');
  assert.match(R.localTimestamp(new Date(2026, 0, 5, 9, 3, 7)), /^2026-01-05T09:03:07[+-]\d\d:\d\d$/);
});

test('the result file is a statement an xAPI validator accepts; broken ones are refused', (t) => {
  if (!validate) {
    if (process.env.CI || process.env.LACUNIER_CI) assert.fail('@learninglocker/xapi-validation is not installed (npm ci in tests/pupils)');
    t.skip('@learninglocker/xapi-validation is not installed (npm ci in tests/pupils)');
    return;
  }
  const meta = { name: 'Léa', title: 'FABLE.LXX (FABLE.LXO)', key: 3735928559, homePage: 'file:///home/classe/fable.html',
    date: new Date(2026, 0, 5, 9, 3, 7), completed: true };
  const s = R.statement(RESULTS, meta);
  assert.deepEqual(validate(s), []);
  assert.deepEqual(validate(R.statement(RESULTS, { ...meta, homePage: 'http://127.0.0.1:8000/site/fable.html', completed: false })), []);
  assert.equal(s.object.id, 'urn:lacunier:exercice:deadbeef');
  assert.equal(s.object.definition.interactionType, 'fill-in');
  assert.deepEqual(s.result.score, { raw: 50, min: 0, max: 100, scaled: 0.5 });
  assert.equal(s.result.duration, 'PT1H2M5S');
  assert.equal(s.result.extensions['urn:lacunier:resultat:propositions-sans-resultat'], 2);
  // Each of these breaks one rule of the statement.
  const broken = [
    (b) => { b.actor.account.homePage = 'la classe'; },
    (b) => { b.object.id = 'fable'; },
    (b) => { b.result.score.scaled = 50; },
    (b) => { b.result.duration = '1:03'; },
    (b) => { b.verb = { display: { fr: 'a répondu' } }; },
  ];
  for (const spoil of broken) {
    const b = structuredClone(s);
    spoil(b);
    assert.notDeepEqual(validate(b), [], spoil.toString());
  }
});
