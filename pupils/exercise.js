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

  // The case of letters does not count (é and É alike), accents do; a
  // proposal typed with combining accents means the same letters.
  function fold(s) {
    return s.normalize('NFC').toLowerCase();
  }

  function clean(proposal) {
    return fold(String(proposal).trim());
  }

  // data: {rules, words, pages} as the page carries it.
  function createExercise(data) {
    const rules = data.rules;
    const words = data.words;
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
    };

    function enterWork(now) {
      ex.phase = WORK;
      ex.phaseEndsAt = null;
      ex.workStartedAt = now;
      if (ex.foundCount === words.length) finish(now, false);
    }

    function finish(now, gaveUp) {
      ex.phase = END;
      ex.phaseEndsAt = null;
      ex.endedAt = now;
      ex.gaveUp = gaveUp;
      ex.selected = -1;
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
      const word = folded[g];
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
        if (word === p) show(0);
      } else {
        for (let at = word.indexOf(p); at >= 0; at = word.indexOf(p, at + 1)) show(at);
      }
      if (added > 0 && shown.every(Boolean)) {
        ex.found[g] = true;
        ++ex.foundCount;
      }
      return added;
    }

    ex.start = function (now) {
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

    // A proposal. found: the gaps it completed; changed: every gap it
    // revealed letters in. status: "vide" (nothing typed: nothing happens), "refuse"
    // (not now, or no gap chosen under "mot placé": not counted), "trouve"
    // (something revealed) or "rate" (nothing revealed: a miss).
    ex.propose = function (proposal, now) {
      ex.tick(now);
      const p = clean(proposal);
      if (p === '') return { status: 'vide', letters: 0, found: [], changed: [] };
      if (ex.phase !== WORK || (rules.placedWord && ex.selected < 0)) {
        return { status: 'refuse', letters: 0, found: [], changed: [] };
      }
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
      return { status: letters > 0 ? 'trouve' : 'rate', letters, found, changed };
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

    // What gap g shows now: the whole word (reading, consultation, end), or
    // its revealed letters with null in place of the others.
    ex.letters = function (g) {
      const w = words[g];
      if (ex.phase !== WORK) return Array.from(w);
      return Array.from(w, (c, i) => (ex.revealed[g][i] ? c : null));
    };

    return ex;
  }

  const api = { createExercise, clean, READING, WORK, CONSULTING, END };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.LacunierExercise = api;
})(this);
