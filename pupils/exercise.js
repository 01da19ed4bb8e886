// The exercise as the pupil works it: the rules, the gaps and what is
// revealed, the phases and their clocks, the figures of the end. No page and
// no clock of its own: every call that needs the time is given it (ms), so
// the page and the tests drive it alike.
(function (root) {
  'use strict';

  // Reading before the work, the work, a consultation of the text, the end.
  const READING = 'lecture';
  const WORK = 'travail';
  const CONSULTING = 'consultation';
  const END = 'fin';

  // What a proposal's characters stand for in a text: a text keeps only what
  // its files can, the editor putting the obvious stand-in for the rest
  // (« and » as ", ` as ', å as a ...), and phones type the typographic
  // apostrophe and quotes for the plain ones.
  const STAND_INS = new Map([
    ['\u00ab', '"'], ['\u00bb', '"'], ['\u201c', '"'], ['\u201d', '"'], ['\u201e', '"'],
    ['`', "'"], ['\u2019', "'"], ['\u2018', "'"], ['\u02bc', "'"],
    ['\u00a0', ' '], ['\u202f', ' '],
    ['\u00e5', 'a'], ['\u00ec', 'i'], ['\u00f2', 'o'], ['\u00ff', 'y'],
  ]);
  // A capital of the text may be the stand-in of an accented one (É is kept
  // as E, Ç as C): it takes that letter too.
  const CAPITAL_OF = { E: '\u00e9', C: '\u00e7' };

  // The case of letters does not count (é and É alike), accents do; a
  // proposal typed with combining accents means the same letters.
  function fold(s) {
    return s.normalize('NFC').toLowerCase();
  }

  // The proposal as the text would hold it: folded, its stand-ins replaced,
  // blanks and punctuation around it dropped. word: the one word it is, or
  // "" with parts: the words it holds (none: nothing but punctuation, or
  // nothing at all when typed says so).
  // separators: what stands between words, the blank among them.
  function readProposal(proposal, separators) {
    const text = Array.from(fold(String(proposal)), (c) => STAND_INS.get(c) ?? c).join('');
    const between = (c) => /\s/.test(c) || separators.includes(c);
    let from = 0;
    let to = text.length;
    while (from < to && between(text[from])) ++from;
    while (to > from && between(text[to - 1])) --to;
    const core = text.slice(from, to);
    const parts = [];
    let part = '';
    for (const c of core) {
      if (!between(c)) part += c;
      else if (part !== '') {
        parts.push(part);
        part = '';
      }
    }
    if (part !== '') parts.push(part);
    return { word: parts.length === 1 ? parts[0] : '', parts, typed: text.trim() !== '' };
  }

  // data: {rules, separators, words, pages} as the page carries it.
  function createExercise(data) {
    const rules = data.rules;
    const words = data.words;
    const separators = data.separators;
    const folded = words.map(fold);
    const ex = {
      rules,
      words,
      phase: READING,
      revealed: [],        // per gap, per letter: shown
      found: [],           // per gap
      foundCount: 0,
      selected: -1,        // the gap chosen (principle "mot placé")
      proposals: 0,
      misses: 0,
      consultationsUsed: 0,
      phaseEndsAt: null,   // when the reading or the consultation ends; null: no end
      workStartedAt: 0,
      endedAt: null,
      gaveUp: false,
      tries: 0,            // the tries started, this one among them
      firstTry: null,      // the figures of the first try that ended
    };

    function enterWork(now) {
      ex.phase = WORK;
      ex.phaseEndsAt = null;
      ex.workStartedAt = now;
      // Under "mot placé" a gap is always chosen: the first, to begin with.
      if (rules.placedWord) ex.selected = nextOpenGap(0, 1);
      if (ex.foundCount === words.length) finish(now, false);
    }

    function finish(now, gaveUp) {
      ex.phase = END;
      ex.phaseEndsAt = null;
      ex.endedAt = now;
      ex.gaveUp = gaveUp;
      ex.selected = -1;
      // What counts is the first try: another after it (a given-up one
      // started again) is practice.
      if (ex.firstTry === null) ex.firstTry = ex.results(now);
    }

    // Whether the text's letter t (its folded form f) takes the proposal's p.
    function sameLetter(t, f, p) {
      return f === p || CAPITAL_OF[t] === p;
    }

    // Whether proposal p stands in gap g from letter at on.
    function standsAt(g, p, at) {
      const word = words[g];
      const low = folded[g];
      if (at + p.length > word.length) return false;
      for (let i = 0; i < p.length; ++i) if (!sameLetter(word[at + i], low[at + i], p[i])) return false;
      return true;
    }

    // The first gap not yet found from `from` on, going round; -1 when none.
    function nextOpenGap(from, step) {
      const n = words.length;
      for (let k = 0; k < n; ++k) {
        const g = (((from + step * k) % n) + n) % n;
        if (!ex.found[g]) return g;
      }
      return -1;
    }

    // Reveals in gap g every place where p stands (the whole word only, when
    // groups of letters are not allowed); the number of letters newly shown.
    function revealIn(g, p) {
      const word = words[g];
      const shown = ex.revealed[g];
      let added = 0;
      const show = (from) => {
        for (let i = from; i < from + p.length; ++i) {
          if (!shown[i]) {
            shown[i] = true;
            ++added;
          }
        }
      };
      if (!rules.letterGroups) {
        if (word.length === p.length && standsAt(g, p, 0)) show(0);
      } else {
        for (let at = 0; at + p.length <= word.length; ++at) if (standsAt(g, p, at)) show(at);
      }
      if (added > 0 && shown.every(Boolean)) {
        ex.found[g] = true;
        ++ex.foundCount;
      }
      return added;
    }

    ex.start = function (now) {
      ++ex.tries;
      ex.revealed = words.map((w) => Array.from({ length: w.length }, () => false));
      ex.found = words.map(() => false);
      ex.foundCount = 0;
      ex.selected = -1;
      ex.proposals = 0;
      ex.misses = 0;
      ex.consultationsUsed = 0;
      ex.endedAt = null;
      ex.gaveUp = false;
      if (rules.initialDisplay) {
        ex.phase = READING;
        ex.phaseEndsAt = rules.displayTens > 0 ? now + rules.displayTens * 10000 : null;
      } else {
        enterWork(now);
      }
      return ex;
    };

    // Lets the clock run: a timed reading or a consultation ends when its
    // time is up (the work starting at that moment, not later).
    ex.tick = function (now) {
      if (ex.phaseEndsAt === null || now < ex.phaseEndsAt) return false;
      const at = ex.phaseEndsAt;
      if (ex.phase === READING) enterWork(at);
      else if (ex.phase === CONSULTING) {
        ex.phase = WORK;
        ex.phaseEndsAt = null;
      }
      return true;
    };

    // "Commencer": the reading ends early.
    ex.begin = function (now) {
      ex.tick(now);
      if (ex.phase !== READING) return false;
      enterWork(now);
      return true;
    };

    ex.consultationsLeft = function () {
      return Math.max(0, rules.consultations - ex.consultationsUsed);
    };

    ex.consult = function (now) {
      ex.tick(now);
      if (ex.phase !== WORK || ex.consultationsLeft() === 0) return false;
      ++ex.consultationsUsed;
      ex.phase = CONSULTING;
      ex.phaseEndsAt = now + rules.consultSeconds * 1000;
      return true;
    };

    // Escape, or "Reprendre": back to the work before the time is up.
    ex.endConsultation = function (now) {
      ex.tick(now);
      if (ex.phase !== CONSULTING) return false;
      ex.phase = WORK;
      ex.phaseEndsAt = null;
      return true;
    };

    // Seconds left of the reading or the consultation; null when untimed.
    ex.secondsLeft = function (now) {
      if (ex.phaseEndsAt === null) return null;
      return Math.max(0, Math.ceil((ex.phaseEndsAt - now) / 1000));
    };

    // Seconds of work so far (the reading before it not counted).
    ex.secondsSpent = function (now) {
      if (ex.phase === READING) return 0;
      const until = ex.endedAt === null ? now : ex.endedAt;
      return Math.max(0, Math.floor((until - ex.workStartedAt) / 1000));
    };

    // Chooses gap g for the next proposal (principle "mot placé").
    ex.select = function (g) {
      if (!rules.placedWord || ex.phase !== WORK) return false;
      if (!(g >= 0 && g < words.length) || ex.found[g]) return false;
      ex.selected = g;
      return true;
    };

    // The next (step 1) or previous (-1) gap still to find from the chosen
    // one, for moving with the arrows.
    ex.neighbour = function (step) {
      if (ex.selected < 0) return nextOpenGap(step > 0 ? 0 : words.length - 1, step);
      return nextOpenGap(ex.selected + step, step);
    };

    // A proposal. word: what was looked for; found: the gaps it completed;
    // changed: every gap it revealed letters in; gap: the gap it went to
    // under "mot placé". status: "vide" (nothing typed: nothing happens),
    // "refuse" (not counted, reason: "phase" not now, "ponctuation" no word in
    // it, "plusieurs" more than one word, with parts, "choix" no gap chosen
    // under "mot placé"), "trouve" (something revealed) or "rate" (nothing
    // revealed: a miss).
    ex.propose = function (proposal, now) {
      ex.tick(now);
      const read = readProposal(proposal, separators);
      const answer = (status, more) => ({ status, word: read.word, letters: 0, found: [], changed: [], gap: -1, ...more });
      if (!read.typed) return answer('vide');
      if (ex.phase !== WORK) return answer('refuse', { reason: 'phase' });
      if (read.parts.length === 0) return answer('refuse', { reason: 'ponctuation' });
      if (read.parts.length > 1) return answer('refuse', { reason: 'plusieurs', parts: read.parts });
      if (rules.placedWord && ex.selected < 0) return answer('refuse', { reason: 'choix' });
      const p = read.word;
      const gap = rules.placedWord ? ex.selected : -1;
      ++ex.proposals;
      const targets = rules.placedWord ? [ex.selected] : words.map((_, g) => g);
      let letters = 0;
      const found = [];
      const changed = [];
      for (const g of targets) {
        if (ex.found[g]) continue;
        const added = revealIn(g, p);
        if (added === 0) continue;
        letters += added;
        changed.push(g);
        if (ex.found[g]) found.push(g);
      }
      if (letters === 0) ++ex.misses;
      // Under "mot placé" the next gap to find is chosen at once.
      if (rules.placedWord && found.length > 0) ex.selected = nextOpenGap(ex.selected + 1, 1);
      if (ex.foundCount === words.length) finish(now, false);
      return { status: letters > 0 ? 'trouve' : 'rate', word: p, letters, found, changed, gap };
    };

    // "J'abandonne", once confirmed.
    ex.giveUp = function (now) {
      ex.tick(now);
      if (ex.phase === END) return false;
      if (ex.phase === READING) ex.workStartedAt = now;
      finish(now, true);
      return true;
    };

    ex.results = function (now) {
      return {
        found: ex.foundCount,
        total: words.length,
        proposals: ex.proposals,
        misses: ex.misses,
        consultations: ex.consultationsUsed,
        seconds: ex.secondsSpent(now),
        gaveUp: ex.gaveUp,
      };
    };

    // The figures that count: the first try's once one has ended (a try
    // given up then started again says so), else this one's so far.
    ex.countedResults = function (now) {
      return ex.firstTry === null ? ex.results(now) : ex.firstTry;
    };

    // What gap g shows now: the whole word (reading, consultation, end), or
    // its revealed letters with null in place of the others. asInWork: what
    // the work shows, whatever the phase (the text printed during a reading
    // gives nothing away).
    ex.letters = function (g, asInWork) {
      const w = words[g];
      if (ex.phase !== WORK && !(asInWork && ex.phase !== END)) return Array.from(w);
      return Array.from(w, (c, i) => (ex.revealed[g][i] ? c : null));
    };

    // ---- Kept across a reload ----------------------------------------------

    const KEPT = ['phase', 'found', 'foundCount', 'selected', 'proposals', 'misses', 'consultationsUsed',
      'phaseEndsAt', 'workStartedAt', 'endedAt', 'gaveUp', 'tries', 'firstTry'];

    // Where the pupil is, as plain data (JSON).
    ex.snapshot = function () {
      const s = { words: words.length, revealed: ex.revealed.map((r) => r.map((b) => (b ? 1 : 0)).join('')) };
      for (const k of KEPT) s[k] = ex[k];
      return s;
    };

    // Takes up a snapshot of this exercise again; false (and nothing
    // changed) for one that does not fit it.
    ex.restore = function (s) {
      const fits = s && typeof s === 'object' && s.words === words.length &&
        [READING, WORK, CONSULTING, END].includes(s.phase) &&
        Array.isArray(s.revealed) && s.revealed.length === words.length &&
        s.revealed.every((r, g) => typeof r === 'string' && r.length === words[g].length && /^[01]*$/.test(r)) &&
        Array.isArray(s.found) && s.found.length === words.length &&
        ['proposals', 'misses', 'consultationsUsed', 'workStartedAt', 'tries', 'selected', 'foundCount']
          .every((k) => Number.isInteger(s[k])) &&
        s.selected < words.length && s.foundCount === s.found.filter(Boolean).length &&
        ['phaseEndsAt', 'endedAt'].every((k) => s[k] === null || Number.isFinite(s[k])) &&
        (s.firstTry === null || typeof s.firstTry === 'object');
      if (!fits) return false;
      for (const k of KEPT) ex[k] = s[k];
      ex.found = s.found.map(Boolean);
      ex.revealed = s.revealed.map((r) => Array.from(r, (b) => b === '1'));
      return true;
    };

    return ex;
  }

  const api = { createExercise, readProposal, READING, WORK, CONSULTING, END };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.LacunierExercise = api;
})(this);
