// What outlives the page: the result handed to the school's platform when
// one is around (platform.js), and at the end the pupil's name, the printed
// results sheet and the result file (results.js).
(function () {
  'use strict';
  const P = window.LacunierPlatform;
  const R = window.LacunierResults;
  const $ = (id) => document.getElementById(id);

  // ex: the exercise; key: the page's key; announce: tells a screen reader.
  function attach(ex, key, announce) {
    const platform = P.connect(P.findApi(window));
    const title = $('feuille-titre').textContent;
    let last = null;  // the results of the latest end, and when it came

    // The platform is told when the pupil leaves (before the end: an
    // incomplete attempt); unload is not reliable, so the end itself commits.
    window.addEventListener('pagehide', () => platform.left(ex.results(Date.now())));

    function rows(dl, pairs) {
      dl.textContent = '';
      for (const [name, value] of pairs) {
        const dt = document.createElement('dt');
        dt.textContent = name;
        const dd = document.createElement('dd');
        dd.textContent = value;
        dl.append(dt, dd);
      }
    }

    function fillSheet() {
      const name = $('nom').value.trim();
      const date = last.date.toLocaleString('fr-FR', { dateStyle: 'long', timeStyle: 'short' });
      rows($('feuille-eleve'), [['Nom', name || '\u00a0'], ['Date', date]]);
      const figures = $('resultats');
      const pairs = [];
      for (const dt of figures.querySelectorAll('dt')) pairs.push([dt.textContent, dt.nextElementSibling.textContent]);
      rows($('feuille-resultats'), pairs);
      document.body.classList.add('feuille-resultats');
    }

    function save() {
      const name = $('nom').value.trim();
      if (name === '') {
        announce("Tapez d'abord votre nom.");
        $('nom').focus();
        return;
      }
      const statement = R.statement(last.r, {
        name, title, key, homePage: location.href.split(/[?#]/)[0], date: last.date, completed: true,
      });
      const file = R.fileName(title, name);
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([JSON.stringify(statement, null, 2) + '\n'], { type: 'application/json' }));
      link.download = file;
      document.body.appendChild(link);
      link.click();
      link.remove();
      announce('Résultat enregistré : ' + file + '.');
    }

    // Only "Imprimer" prints the sheet; the browser's own printing prints the
    // page as it stands.
    $('imprimer').addEventListener('click', () => {
      fillSheet();
      window.print();
    });
    $('enregistrer').addEventListener('click', save);
    window.addEventListener('afterprint', () => document.body.classList.remove('feuille-resultats'));

    // The end: the first one goes to the platform; the others stay on the page.
    function ended(r, now) {
      // The figures are the first try's, and so is their date.
      last = { r, date: last ? last.date : new Date(now) };
      const told = $('transmission');
      told.hidden = !platform.active;
      if (!platform.active) return;
      if (platform.ended(r, R.score(r))) told.textContent = 'Votre résultat a été transmis à la plateforme.';
      else if (platform.failed) told.textContent = "La plateforme n'a pas pris votre résultat : imprimez-le ou enregistrez-le.";
      else told.textContent = 'La plateforme garde le résultat du premier essai.';
    }

    return { ended, score: R.score, rows };
  }

  window.LacunierKeep = { attach };
})();
