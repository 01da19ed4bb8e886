// What the page says to the pupil, in French: the instructions, the answer
// to each proposal, how a gap is read out. No page of its own: given the
// rules and the exercise's answers, it gives the words.
(function (root) {
  'use strict';

  function plural(n, one, many) {
    return n + ' ' + (n === 1 ? one : many);
  }

  function quoted(word) {
    return '« ' + word + ' »';
  }

  // "« a », « b » et « c »".
  function listed(words) {
    const q = words.map(quoted);
    return q.length < 2 ? q.join('') : q.slice(0, -1).join(', ') + ' et ' + q[q.length - 1];
  }

  // touch: a screen without a mouse, where gaps are tapped.
  function instructions(rules, touch) {
    let s;
    if (!rules.placedWord) {
      s = 'Proposez un mot : il apparaît partout où il manque.';
    } else if (touch) {
      s = 'Le trou choisi est encadré : proposez le mot qui y manque. Pour choisir un autre trou, touchez-le.';
    } else {
      s = 'Le trou choisi est encadré : proposez le mot qui y manque. Pour choisir un autre trou : un clic, ou Maj+Tab depuis le champ puis les flèches.';
    }
    if (rules.letterGroups) s += ' Vous pouvez aussi proposer un groupe de lettres.';
    return s;
  }

  // "Trou 3 de 5 lettres : c h - - -": its number where gaps are chosen, its
  // length where the screen shows it, the letters found so far.
  function gapLabel(rules, g, letters) {
    let s = rules.placedWord ? 'Trou ' + (g + 1) : 'Trou';
    if (rules.symbolScreen) s += ' de ' + plural(letters.length, 'lettre', 'lettres');
    if (letters.some((c) => c !== null)) s += ' : ' + letters.map((c) => (c === null ? '-' : c)).join(' ');
    return s;
  }

  // The answer to a proposal (the result of the exercise's propose), shown
  // by the field until the next one; "" when there is nothing to say.
  function proposalAnswer(rules, r) {
    if (r.status === 'refuse') {
      switch (r.reason) {
        case 'ponctuation': return 'Aucun mot dans votre proposition : tapez un mot.';
        case 'plusieurs': return 'Proposez un seul mot à la fois : ' + listed(r.parts) + ' font ' + r.parts.length + ' mots dans le texte.';
        case 'choix': return "Choisissez d'abord un trou.";
        default: return '';
      }
    }
    if (r.status === 'vide') return '';
    const shown = quoted(r.word) + ' : ';
    const here = rules.placedWord ? ' dans ce trou' : ' dans le texte';
    if (r.status === 'rate') return shown + 'rien de nouveau' + here + '.';
    if (!rules.letterGroups) {
      return shown + (rules.placedWord ? 'trouvé.' : 'trouvé à ' + plural(r.found.length, 'endroit', 'endroits') + '.');
    }
    let s = shown + plural(r.letters, 'lettre découverte', 'lettres découvertes');
    if (!rules.placedWord) s += ' dans ' + plural(r.changed.length, 'trou', 'trous');
    if (r.found.length > 0) s += ', ' + (rules.placedWord ? 'mot trouvé' : plural(r.found.length, 'mot trouvé', 'mots trouvés'));
    return s + '.';
  }

  // Told when a gap is chosen for the pupil (at the start, after a find).
  function chosenGap(rules, g, letters) {
    let s = 'Trou ' + (g + 1) + ' choisi';
    if (rules.symbolScreen) s += ', ' + plural(letters.length, 'lettre', 'lettres');
    if (letters.some((c) => c !== null)) s += ' : ' + letters.map((c) => (c === null ? '-' : c)).join(' ');
    return s + '.';
  }

  function readingLeft(seconds) {
    return seconds === null ? 'Lisez le texte, puis commencez quand vous le souhaitez.'
      : 'Lecture du texte : encore ' + plural(seconds, 'seconde', 'secondes') + '.';
  }

  function consultationLeft(seconds) {
    return 'Consultation du texte : encore ' + plural(seconds, 'seconde', 'secondes') + '. Échap ou « Reprendre » pour revenir.';
  }

  // The figures of a try after the first (try: its number), which do not
  // count; clock writes seconds as the page shows them.
  function laterTry(tryNumber, r, clock) {
    return 'Cet essai (le ' + tryNumber + 'e) : ' + r.found + ' sur ' + r.total + ', ' +
      plural(r.proposals, 'proposition', 'propositions') + ', ' + r.misses + ' sans résultat, ' + clock(r.seconds) +
      '. Seul le premier essai compte.';
  }

  const api = { plural, laterTry, instructions, gapLabel, proposalAnswer, chosenGap, readingLeft, consultationLeft };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.LacunierWording = api;
})(this);
