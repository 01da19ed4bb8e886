// LACUNIER, Copyright (c) 2026 the LACUNIER developers, MIT licence (SPDX-License-Identifier: MIT).
// The page around the exercise: decodes the text, draws it under the rules,
// and turns the pupil's keys, clicks and the clock into calls of the
// exercise (exercise.js); what it says comes from wording.js.
(function () {
  'use strict';
  const X = window.LacunierExercise;
  const W = window.LacunierWording;
  const $ = (id) => document.getElementById(id);

  // The text travels scrambled: base64 of the bytes XORed with a xorshift32
  // stream seeded by data-cle.
  function decode() {
    const el = $('donnees');
    let state = Number(el.dataset.cle) >>> 0;
    const raw = atob(el.textContent.trim());
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) {
      state = (state ^ (state << 13)) >>> 0;
      state = (state ^ (state >>> 17)) >>> 0;
      state = (state ^ (state << 5)) >>> 0;
      bytes[i] = raw.charCodeAt(i) ^ (state & 0xff);
    }
    return JSON.parse(new TextDecoder('utf-8').decode(bytes));
  }

  const data = decode();
  // With the blank, what stands between words in the teacher's files; the
  // program hands them over with the text.
  const SEPARATORS = data.separators;
  const CLASS = SEPARATORS.replace(/[-\\\]^]/g, '\\$&');
  // A run of shown text cut into words and runs of blanks and punctuation.
  const PIECES = new RegExp('[^' + CLASS + ']+|[' + CLASS + ']+', 'g');
  const rules = data.rules;
  const ex = X.createExercise(data);
  const kept = window.LacunierKeep.attach(ex, $('donnees').dataset.cle, announce);
  const texte = $('texte');
  const input = $('proposition');
  const gapParts = data.words.map(() => []);  // the elements of each gap
  let drawnPhase = null;
  let lastStatus = '';
  let announceToggle = false;
  let justChanged = new Set();  // the gaps the last proposal revealed letters in
  let printing = false;         // the text drawn for paper: never a word to find before the end
  const plural = W.plural;
  // No mouse to point with: gaps are tapped.
  const touch = window.matchMedia('(hover: none) and (pointer: coarse)').matches;

  function clock(seconds) {
    const m = Math.floor(seconds / 60);
    const s = seconds % 60;
    return m + ':' + String(s).padStart(2, '0');
  }

  function announce(message) {
    // The same words twice in a row are announced again.
    announceToggle = !announceToggle;
    $('annonce').textContent = message + (announceToggle ? '' : '\u00a0');
  }

  // ---- The text ------------------------------------------------------------

  // A line is its text with "_" for each letter of a gap, and "#" for the
  // letters that go on with the gap the line before cut; gaps come in the
  // order of the text.
  function buildText() {
    const frag = document.createDocumentFragment();
    let g = -1;
    for (const page of data.pages) {
      const pageEl = document.createElement('div');
      pageEl.className = 'page';
      for (const line of page) {
        const lineEl = document.createElement('div');
        lineEl.className = 'ligne';
        for (const run of line.match(/_+|#+|[^_#]+/g) || []) {
          if (run[0] === '_' || run[0] === '#') {
            if (run[0] === '_') ++g;
            const from = run[0] === '_' ? 0 : gapParts[g][gapParts[g].length - 1].to;
            const span = document.createElement('span');
            span.className = 'trou';
            span.dataset.g = g;
            span.from = from;
            span.to = from + run.length;
            span.appendChild(document.createTextNode(''));
            gapParts[g].push(span);
            lineEl.appendChild(span);
            continue;
          }
          // Shown words as text; punctuation apart, for the empty screen.
          for (const piece of run.match(PIECES)) {
            if (SEPARATORS.includes(piece[0]) && piece.trim() !== '') {
              const span = document.createElement('span');
              span.className = 'ponct';
              span.textContent = piece;
              lineEl.appendChild(span);
            } else {
              lineEl.appendChild(document.createTextNode(piece));
            }
          }
        }
        pageEl.appendChild(lineEl);
      }
      frag.appendChild(pageEl);
    }
    texte.appendChild(frag);
    if (data.pages.length > 1) texte.setAttribute('aria-label', "Texte de l'exercice, " + data.pages.length + ' pages');
  }

  const hiddenLetter = rules.symbolScreen ? '_' : '\u00a0';

  // Touches only what changed: a proposal may redraw hundreds of gaps.
  function drawGap(g) {
    const letters = ex.letters(g, printing);
    const atEnd = ex.phase === X.END;
    const found = ex.found[g];
    const working = ex.phase === X.WORK || (printing && !atEnd);
    const placed = rules.placedWord && ex.phase === X.WORK && !found;
    const className = 'trou' + ((atEnd || working) && found ? ' trouve' : '') +
      (atEnd && !found ? ' manque' : '') + (placed && ex.selected === g ? ' choisi' : '') +
      (ex.phase === X.WORK && justChanged.has(g) ? ' nouveau' : '');
    const parts = gapParts[g];
    for (const el of parts) {
      const text = letters.slice(el.from, el.to).map((c) => (c === null ? hiddenLetter : c)).join('');
      // At the end a screen reader is told the missed words too.
      const missed = atEnd && !found && el === parts[parts.length - 1];
      if (el.firstChild.data !== text) el.firstChild.data = text;
      if (el.missed !== missed) {
        el.missed = missed;
        if (missed) {
          const note = document.createElement('span');
          note.className = 'pour-lecteur';
          note.textContent = ' (manqué)';
          el.appendChild(note);
        } else if (el.lastChild !== el.firstChild) {
          el.removeChild(el.lastChild);
        }
      }
      if (el.className !== className) el.className = className;
      // A gap to find is read out as such, not as its symbols.
      const label = ex.phase === X.WORK && !found ? W.gapLabel(rules, g, letters) : null;
      if (el.label !== label) {
        el.label = label;
        if (label === null) {
          el.removeAttribute('role');
          el.removeAttribute('aria-label');
        } else {
          el.setAttribute('role', placed ? 'button' : 'img');
          el.setAttribute('aria-label', label);
        }
      }
      if (el.placed !== placed) {
        el.placed = placed;
        if (placed) el.tabIndex = -1;
        else el.removeAttribute('tabindex');
      }
    }
  }

  // Under "mot placé" the text is one stop of the Tab order: the chosen gap,
  // else the first one to find.
  let tabStop = null;
  function updateTabStop() {
    if (tabStop && tabStop.hasAttribute('role')) tabStop.tabIndex = -1;
    tabStop = null;
    if (!rules.placedWord || ex.phase !== X.WORK) return;
    const g = ex.selected >= 0 ? ex.selected : ex.neighbour(1);
    if (g >= 0 && gapParts[g].length > 0) {
      tabStop = gapParts[g][0];
      tabStop.tabIndex = 0;
    }
  }

  function drawText() {
    const working = ex.phase === X.WORK || (printing && ex.phase !== X.END);
    texte.classList.toggle('vide', !rules.symbolScreen && working);
    for (let g = 0; g < data.words.length; ++g) drawGap(g);
    updateTabStop();
  }

  function drawGaps(gaps) {
    for (const g of gaps) drawGap(g);
    updateTabStop();
  }

  // Scrolls the least that shows el, above the proposal bar kept at the
  // bottom of the view.
  // (Not scrollIntoView with a scroll padding: the browser would apply the
  // padding to the field's caret too, and scroll the page at every letter.)
  function bringIntoView(el) {
    if (!el) return;
    const bar = $('commandes');
    const bottom = getComputedStyle(bar).position === 'sticky' ? bar.getBoundingClientRect().top : window.innerHeight;
    const r = el.getBoundingClientRect();
    const margin = 8;
    if (r.top < margin) window.scrollBy(0, r.top - margin);
    else if (r.bottom > bottom - margin) window.scrollBy(0, Math.min(r.top - margin, r.bottom - bottom + margin));
  }

  function chosenText() {
    return W.chosenGap(rules, ex.selected, ex.letters(ex.selected));
  }

  // focusGap: the arrows move the focus with the choice (read out as the
  // gap's label); otherwise the field keeps it and the choice is announced.
  function choose(g, focusGap) {
    const before = ex.selected;
    if (!ex.select(g)) return false;
    keep();
    drawGaps(before >= 0 && before !== g ? [before, g] : [g]);
    if (focusGap) gapParts[g][0].focus();
    else {
      bringIntoView(gapParts[g][0]);
      announce(chosenText());
    }
    return true;
  }

  // ---- Commands and status -------------------------------------------------

  function statusText(now) {
    const r = ex.results(now);
    const parts = ['Mots trouvés : ' + r.found + ' / ' + r.total, 'Propositions : ' + r.proposals];
    if (rules.consultations > 0) parts.push('Consultations restantes : ' + ex.consultationsLeft());
    parts.push('Temps : ' + clock(r.seconds));
    return parts;
  }

  function drawStatus(now) {
    const parts = statusText(now);
    const joined = parts.join('|');
    if (joined !== lastStatus) {
      lastStatus = joined;
      const etat = $('etat');
      etat.textContent = '';
      for (const p of parts) {
        const span = document.createElement('span');
        span.textContent = p;
        etat.appendChild(span);
      }
    }
    const left = ex.secondsLeft(now);
    if (ex.phase === X.READING) $('lecture-temps').textContent = W.readingLeft(left);
    else if (ex.phase === X.CONSULTING) $('consultation-temps').textContent = W.consultationLeft(left);
    const consulter = $('consulter');
    consulter.hidden = ex.consultationsLeft() === 0;
    consulter.textContent = 'Consulter le texte (' + ex.consultationsLeft() + ')';
    consulter.setAttribute('aria-label', 'Consulter le texte, ' + plural(ex.consultationsLeft(), 'consultation restante', 'consultations restantes'));
  }

  function drawResults(now) {
    // The figures that count are the first try's; a later try is told apart.
    const r = ex.countedResults(now);
    const later = ex.tries > 1;
    const rows = [
      ['Mots trouvés', r.found + ' sur ' + r.total],
      ['Propositions', String(r.proposals)],
      ['Propositions sans résultat', String(r.misses)],
      ['Consultations', String(r.consultations)],
      ['Temps', clock(r.seconds)],
      ['Score', kept.score(r) + ' sur 100'],
    ];
    kept.rows($('resultats'), rows);
    if (later) $('fin-titre').textContent = 'Résultats du premier essai' + (r.gaveUp ? ' (abandonné)' : '');
    else $('fin-titre').textContent = r.gaveUp ? 'Résultats (exercice abandonné)' : 'Bravo ! Résultats';
    const essai = $('essai');
    essai.hidden = !later;
    if (later) {
      essai.textContent = W.laterTry(ex.tries, ex.results(now), clock);
    }
    return r;
  }

  const instructions = () => W.instructions(rules, touch);

  // Shows the commands of the phase; focus goes where the pupil acts next.
  function drawPhase(now) {
    const phase = ex.phase;
    $('lecture').hidden = phase !== X.READING;
    $('travail').hidden = phase !== X.WORK;
    $('consultation').hidden = phase !== X.CONSULTING;
    $('fin').hidden = phase !== X.END;
    document.body.dataset.phase = phase;
    if (phase !== X.WORK) justChanged = new Set();
    if (phase === X.READING) $('retour').textContent = '';
    drawText();
    drawStatus(now);
    if (phase === X.READING) {
      // The text is to be read from its start: focus must not scroll it away.
      $('commencer').focus({ preventScroll: true });
      const left = ex.secondsLeft(now);
      announce(left === null ? 'Lecture du texte.' : 'Lecture du texte : ' + plural(left, 'seconde', 'secondes') + '.');
    } else if (phase === X.WORK) {
      const chosen = rules.placedWord && ex.selected >= 0 ? ' ' + chosenText() : '';
      if (drawnPhase === X.CONSULTING) announce('Fin de la consultation.' + chosen);
      else if (drawnPhase !== null) announce('À vous : ' + instructions() + chosen);
      else if (chosen) announce(chosen.trim());
      // The page stays at its top; the field is in reach at the bottom of the view.
      input.focus({ preventScroll: true });
    } else if (phase === X.CONSULTING) {
      // Not on "Reprendre": an Enter meant for the field must not end it.
      $('consultation').focus({ preventScroll: true });
      announce(W.consultationLeft(ex.secondsLeft(now)));
    } else {
      const r = drawResults(now);
      kept.ended(r, now);
      $('fin').focus();
      announce('Exercice terminé. ' + plural(r.found, 'mot trouvé', 'mots trouvés') + ' sur ' + r.total + '.');
    }
    drawnPhase = phase;
    keep();
  }

  function refresh() {
    const now = Date.now();
    ex.tick(now);
    if (ex.phase !== drawnPhase) drawPhase(now);
    else drawStatus(now);
  }

  // ---- Kept for this page while the tab lives ------------------------------
  // Only in the browser's session storage, for this file: a reload takes up
  // the work where it was. Refused storage: the page works without it.

  const storageKey = 'lacunier ' + location.pathname + ' ' + $('donnees').dataset.cle;
  function storage() {
    try {
      return window.sessionStorage;
    } catch {
      return null;
    }
  }
  function keep() {
    try {
      const s = storage();
      if (s) s.setItem(storageKey, JSON.stringify(ex.snapshot()));
    } catch {
      // Full or refused: nothing kept, nothing else changes.
    }
  }
  function takeUp() {
    try {
      const s = storage();
      const kept = s && s.getItem(storageKey);
      return kept ? ex.restore(JSON.parse(kept)) : false;
    } catch {
      return false;
    }
  }

  // The browser asks before leaving a page with work under way.
  window.addEventListener('beforeunload', (event) => {
    const underWay = (ex.phase === X.WORK || ex.phase === X.CONSULTING) &&
      (ex.proposals > 0 || ex.consultationsUsed > 0);
    if (!underWay) return;
    event.preventDefault();
    event.returnValue = '';
  });

  $('travail').addEventListener('submit', (event) => {
    event.preventDefault();
    const before = ex.selected;
    const result = ex.propose(input.value, Date.now());
    if (result.status === 'vide') return;
    let message = W.proposalAnswer(rules, result);
    if (result.status === 'trouve') input.value = '';
    else input.select();
    const previous = justChanged;
    justChanged = new Set(result.changed);
    drawGaps([...new Set([...previous, ...result.changed, ...(before >= 0 ? [before] : [])])]);
    if (ex.selected >= 0 && ex.selected !== before) {
      drawGaps([ex.selected]);
      message += ' ' + chosenText();
    }
    $('retour').textContent = message;
    if (message) announce(message);
    // What was just found is shown, then the gap chosen next.
    if (result.changed.length > 0) bringIntoView(gapParts[result.changed[0]][0]);
    if (ex.selected >= 0 && ex.selected !== before) bringIntoView(gapParts[ex.selected][0]);
    refresh();
    keep();
  });

  $('commencer').addEventListener('click', () => {
    ex.begin(Date.now());
    refresh();
  });
  // Printed, the text is the work's: the words to find stay hidden until the end.
  window.addEventListener('beforeprint', () => {
    printing = true;
    drawText();
  });
  window.addEventListener('afterprint', () => {
    printing = false;
    drawText();
  });
  $('consulter').addEventListener('click', () => {
    ex.consult(Date.now());
    refresh();
  });
  $('reprendre').addEventListener('click', () => {
    ex.endConsultation(Date.now());
    refresh();
  });
  $('recommencer').addEventListener('click', () => {
    ex.start(Date.now());
    drawnPhase = null;
    $('retour').textContent = '';
    refresh();
    window.scrollTo(0, 0);
  });

  const dialog = $('confirmer');
  function giveUp() {
    ex.giveUp(Date.now());
    refresh();
  }
  $('abandonner').addEventListener('click', () => {
    // A browser without <dialog> asks in its own way.
    if (typeof dialog.showModal !== 'function') {
      if (window.confirm($('confirmer-question').textContent)) giveUp();
      return;
    }
    dialog.showModal();
    $('confirmer-non').focus();
  });
  $('confirmer-non').addEventListener('click', () => dialog.close());
  $('confirmer-oui').addEventListener('click', () => {
    dialog.close();
    giveUp();
  });
  dialog.addEventListener('close', () => {
    if (ex.phase === X.WORK) $('abandonner').focus();
  });

  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && ex.phase === X.CONSULTING) {
      event.preventDefault();
      ex.endConsultation(Date.now());
      refresh();
    }
  });

  // Choosing a gap: a click or a tap, or the arrows in the text.
  texte.addEventListener('click', (event) => {
    const el = event.target.closest('.trou');
    if (!el || !rules.placedWord) return;
    // Focus landing on the gap has chosen it already.
    const g = Number(el.dataset.g);
    if (ex.selected !== g) choose(g, false);
    if (ex.selected === g) input.focus({ preventScroll: true });
  });
  texte.addEventListener('keydown', (event) => {
    const el = event.target.closest('.trou');
    if (!el || !rules.placedWord || ex.phase !== X.WORK) return;
    const g = Number(el.dataset.g);
    let target = -1;
    if (event.key === 'ArrowRight' || event.key === 'ArrowDown') {
      if (ex.selected !== g) ex.select(g);
      target = ex.neighbour(1);
    } else if (event.key === 'ArrowLeft' || event.key === 'ArrowUp') {
      if (ex.selected !== g) ex.select(g);
      target = ex.neighbour(-1);
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      if (ex.selected === g) announce(chosenText());
      else choose(g, false);
      if (ex.selected === g) input.focus({ preventScroll: true });
      return;
    } else {
      return;
    }
    event.preventDefault();
    if (target >= 0) choose(target, true);
  });
  texte.addEventListener('focusin', (event) => {
    const el = event.target.closest('.trou');
    if (el && rules.placedWord && ex.phase === X.WORK && ex.selected !== Number(el.dataset.g)) choose(Number(el.dataset.g), false);
  });

  $('consigne').textContent = instructions();
  buildText();
  ex.start(Date.now());
  const resumed = takeUp();
  refresh();
  if (resumed && ex.phase !== X.END) {
    $('retour').textContent = "Exercice repris là où vous l'aviez laissé.";
    if (rules.placedWord && ex.selected >= 0) bringIntoView(gapParts[ex.selected][0]);
  }
  setInterval(refresh, 250);
})();
