// What the pupil achieved, kept beyond the page: the score on 100 and the
// result file (an xAPI statement) that `lacunier --bilans` reads back. No
// page and no clock: the figures, the names and the moment are given.
(function (root) {
  'use strict';

  // The score on 100: the words found over the words to find plus the
  // proposals that revealed nothing. Giving up costs the words not found,
  // nothing more. An exercise with nothing to find scores 100.
  function score(r) {
    const over = r.total + r.misses;
    return over === 0 ? 100 : Math.round((100 * r.found) / over);
  }

  // ISO 8601's duration: "PT1M3S".
  function duration(seconds) {
    const s = Math.max(0, Math.floor(seconds));
    const h = Math.floor(s / 3600);
    const m = Math.floor(s / 60) % 60;
    let out = 'PT';
    if (h > 0) out += h + 'H';
    if (h > 0 || m > 0) out += m + 'M';
    return out + (s % 60) + 'S';
  }

  // The moment in local time with its offset from UTC, as the pupil's clock
  // read it: "2026-01-05T09:03:00+01:00".
  function localTimestamp(date) {
    const two = (n) => String(n).padStart(2, '0');
    const offset = -date.getTimezoneOffset();
    const a = Math.abs(offset);
    return date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + 'T' +
      two(date.getHours()) + ':' + two(date.getMinutes()) + ':' + two(date.getSeconds()) +
      (offset < 0 ? '-' : '+') + two(Math.floor(a / 60)) + ':' + two(a % 60);
  }

  // The exercise's IRI: its page's key (a hash of the text, its gaps and its
  // rules), so that the same exercise has the same id wherever its page is.
  function exerciseId(key) {
    return 'urn:lacunier:exercice:' + (Number(key) >>> 0).toString(16).padStart(8, '0');
  }

  const EXT = 'urn:lacunier:resultat:';
  const VERB = 'http://adlnet.gov/expapi/verbs/answered';

  // The statement: who (the name typed, an account on the page's site), did
  // what (answered), to what (the exercise, a fill-in interaction), and how.
  // m: {name, title, key, homePage, date, completed}.
  function statement(r, m) {
    const raw = score(r);
    return {
      actor: { objectType: 'Agent', name: m.name, account: { homePage: m.homePage, name: m.name } },
      verb: { id: VERB, display: { 'fr-FR': 'a répondu', 'en-US': 'answered' } },
      object: {
        objectType: 'Activity',
        id: exerciseId(m.key),
        definition: {
          name: { 'fr-FR': m.title },
          type: 'http://adlnet.gov/expapi/activities/cmi.interaction',
          interactionType: 'fill-in',
        },
      },
      result: {
        score: { raw, min: 0, max: 100, scaled: raw / 100 },
        completion: m.completed,
        duration: duration(r.seconds),
        extensions: {
          [EXT + 'mots-trouves']: r.found,
          [EXT + 'mots-a-trouver']: r.total,
          [EXT + 'propositions']: r.proposals,
          [EXT + 'propositions-sans-resultat']: r.misses,
          [EXT + 'consultations']: r.consultations,
          [EXT + 'secondes']: r.seconds,
          [EXT + 'abandon']: r.gaveUp,
        },
      },
      context: { platform: 'LACUNIER', language: 'fr-FR' },
      timestamp: localTimestamp(m.date),
    };
  }

  // The name of the downloaded file: "resultat-fable-lea-martin.json".
  function fileName(exercise, name) {
    const part = (s) => String(s).normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase()
      .replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 40);
    return ['resultat', part(exercise), part(name)].filter(Boolean).join('-') + '.json';
  }

  const api = { score, duration, localTimestamp, exerciseId, statement, fileName, EXT, VERB };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.LacunierResults = api;
})(this);
