// LACUNIER, Copyright (c) 2026 the LACUNIER developers, MIT licence (SPDX-License-Identifier: MIT).
// The page around the exercise: decodes the text, draws it under the rules,
// and turns the pupil's keys, clicks and the clock into calls of the
// exercise (exercise.js).
(function () {
  'use strict';
  const X = window.LacunierExercise;
  const $ = (id) => document.getElementById(id);
  // With the blank, what stands between words in the teacher's files.
  const SEPARATORS = ' "\'(-)%,;:!?\u00bf\u00a1.';
  const CLASS = SEPARATORS.replace(/[-\\\]^]/g, '\\$&');
  // A run of shown text cut into words and runs of blanks and punctuation.
  const PIECES = new RegExp('[^' + CLASS + ']+|[' + CLASS + ']+', 'g');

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
  const rules = data.rules;
  const ex = X.createExercise(data);
  const texte = $('texte');
  const input = $('proposition');
  const gapParts = data.words.map(() => []);  // the elements of each gap
  let drawnPhase = null;
  let lastStatus = '';
  let announceToggle = false;

  function plural(n, one, many) {
    return n + ' ' + (n === 1 ? one : many);
  }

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
    if (data.pages.length > 1) texte.setAttribute('aria-label', 'Texte de l\u2019exercice, ' + data.pages.length + ' pages');
  }

  const hiddenLetter = rules.symbolScreen ? '_' : '\u00a0';

  // "Trou 3 de 5 lettres : c h - - -": its number where gaps are chosen, its
  // length where the screen shows it, the letters found so far.
  function gapLabel(g, letters) {
    let s = rules.placedWord ? 'Trou ' + (g + 1) : 'Trou';
    if (rules.symbolScreen) s += ' de ' + plural(letters.length, 'lettre', 'lettres');
    if (letters.some((c) => c !== null)) s += ' : ' + letters.map((c) => (c === null ? '-' : c)).join(' ');
    return s;
  }

  // Touches only what changed: a proposal may redraw hundreds of gaps.
  function drawGap(g) {
    const letters = ex.letters(g);
    const atEnd = ex.phase === X.END;
    const found = ex.found[g];
    const placed = rules.placedWord && ex.phase === X.WORK && !found;
    const className = 'trou' + ((atEnd || ex.phase === X.WORK) && found ? ' trouve' : '') +
      (atEnd && !found ? ' manque' : '') + (placed && ex.selected === g ? ' choisi' : '');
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
      const label = ex.phase === X.WORK && !found ? gapLabel(g, letters) : null;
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
    texte.classList.toggle('vide', !rules.symbolScreen && ex.phase === X.WORK);
    for (let g = 0; g < data.words.length; ++g) drawGap(g);
    updateTabStop();
  }

  function drawGaps(gaps) {
    for (const g of gaps) drawGap(g);
    updateTabStop();
  }

  function choose(g, focusGap) {
    const before = ex.selected;
    if (!ex.select(g)) return false;
    drawGaps(before >= 0 && before !== g ? [before, g] : [g]);
    if (focusGap) gapParts[g][0].focus();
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
    if (ex.phase === X.READING) {
      $('lecture-temps').textContent = left === null ? 'Lisez le texte, puis commencez quand vous êtes prêt.' : 'Lecture du texte : encore ' + plural(left, 'seconde', 'secondes') + '.';
    } else if (ex.phase === X.CONSULTING) {
      $('consultation-temps').textContent = 'Consultation du texte : encore ' + plural(left, 'seconde', 'secondes') + '.';
    }
    const consulter = $('consulter');
    consulter.hidden = ex.consultationsLeft() === 0;
    consulter.textContent = 'Consulter le texte (' + ex.consultationsLeft() + ')';
    consulter.setAttribute('aria-label', 'Consulter le texte, ' + plural(ex.consultationsLeft(), 'consultation restante', 'consultations restantes'));
  }

  function drawResults(now) {
    const r = ex.results(now);
    const rows = [
      ['Mots trouvés', r.found + ' sur ' + r.total],
      ['Propositions', String(r.proposals)],
      ['Propositions sans résultat', String(r.misses)],
      ['Consultations', String(r.consultations)],
      ['Temps', clock(r.seconds)],
    ];
    const dl = $('resultats');
    dl.textContent = '';
    for (const [name, value] of rows) {
      const dt = document.createElement('dt');
      dt.textContent = name;
      const dd = document.createElement('dd');
      dd.textContent = value;
      dl.append(dt, dd);
    }
    $('fin-titre').textContent = r.gaveUp ? 'Résultats (exercice abandonné)' : 'Bravo ! Résultats';
    return r;
  }

  function instructions() {
    let s = rules.placedWord
      ? 'Choisissez un trou (clic, ou Tab puis les flèches), puis proposez le mot qui y manque.'
      : 'Proposez un mot : il apparaît partout où il manque.';
    if (rules.letterGroups) s += ' Vous pouvez aussi proposer un groupe de lettres.';
    return s;
  }

  // Shows the commands of the phase; focus goes where the pupil acts next.
  function drawPhase(now) {
    const phase = ex.phase;
    $('lecture').hidden = phase !== X.READING;
    $('travail').hidden = phase !== X.WORK;
    $('consultation').hidden = phase !== X.CONSULTING;
    $('fin').hidden = phase !== X.END;
    drawText();
    drawStatus(now);
    if (phase === X.READING) {
      // The text is to be read from its start: focus must not scroll it away.
      $('commencer').focus({ preventScroll: true });
      const left = ex.secondsLeft(now);
      announce(left === null ? 'Lecture du texte.' : 'Lecture du texte : ' + plural(left, 'seconde', 'secondes') + '.');
    } else if (phase === X.WORK) {
      if (drawnPhase === X.CONSULTING) announce('Fin de la consultation.');
      else if (drawnPhase !== null) announce('À vous : ' + instructions());
      input.focus();
    } else if (phase === X.CONSULTING) {
      $('reprendre').focus({ preventScroll: true });
      announce('Consultation du texte : ' + plural(rules.consultSeconds, 'seconde', 'secondes') + '. Échap pour reprendre.');
    } else {
      const r = drawResults(now);
      $('fin').focus();
      announce('Exercice terminé. ' + plural(r.found, 'mot trouvé', 'mots trouvés') + ' sur ' + r.total + '.');
    }
    drawnPhase = phase;
  }

  function refresh() {
    const now = Date.now();
    ex.tick(now);
    if (ex.phase !== drawnPhase) drawPhase(now);
    else drawStatus(now);
  }

  function proposed(p, result) {
    const shown = '« ' + X.clean(p) + ' »';
    if (result.status === 'refuse') return rules.placedWord ? 'Choisissez d\u2019abord un trou.' : '';
    if (result.status === 'rate') return shown + ' : rien de nouveau.';
    let s = shown + ' : ';
    if (rules.letterGroups) s += plural(result.letters, 'lettre découverte', 'lettres découvertes') + ', ';
    s += plural(result.found.length, 'mot trouvé', 'mots trouvés') + '.';
    return s;
  }

  $('travail').addEventListener('submit', (event) => {
    event.preventDefault();
    const p = input.value;
    const before = ex.selected;
    const result = ex.propose(p, Date.now());
    if (result.status === 'vide') return;
    const message = proposed(p, result);
    if (result.status === 'trouve') input.value = '';
    else input.select();
    drawGaps(before >= 0 ? result.changed.concat([before]) : result.changed);
    if (ex.selected >= 0 && ex.selected !== before) drawGaps([ex.selected]);
    if (message) announce(message);
    refresh();
  });

  $('commencer').addEventListener('click', () => {
    ex.begin(Date.now());
    refresh();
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
    refresh();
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
    if (choose(Number(el.dataset.g), false)) input.focus();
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
      if (choose(g, false)) input.focus();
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
  refresh();
  setInterval(refresh, 250);
})();
