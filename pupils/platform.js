// The school's platform, when the page runs inside one: the SCORM 1.2 API
// looked for in the windows around the page, and the pupil's result handed
// to it. No page and no clock of its own: the window is given to findApi,
// and the results to each report, so that tests drive it with a fake API.
(function (root) {
  'use strict';

  function apiOf(win) {
    try {
      const api = win.API;
      return api && typeof api.LMSInitialize === 'function' ? api : null;
    } catch (e) {
      return null;  // a window of another origin
    }
  }

  function parentOf(win) {
    try {
      return win.parent && win.parent !== win ? win.parent : null;
    } catch (e) {
      return null;
    }
  }

  // A window and those around it, innermost first (a platform nests the
  // page a few frames deep; ten is more than any does).
  function searchUp(win) {
    for (let depth = 0; win && depth < 10; ++depth, win = parentOf(win)) {
      const api = apiOf(win);
      if (api) return api;
    }
    return null;
  }

  // The page's own frames up to the top, then the window that opened it
  // (a platform that launches its activities in a new window).
  function findApi(win) {
    const api = searchUp(win);
    if (api) return api;
    let opener = null;
    try {
      opener = win.opener || null;
    } catch (e) {
      opener = null;
    }
    return opener ? searchUp(opener) : null;
  }

  // "HHHH:MM:SS", SCORM 1.2's time span.
  function timeSpan(seconds) {
    const s = Math.max(0, Math.floor(seconds));
    const two = (n) => String(n).padStart(2, '0');
    return String(Math.floor(s / 3600)).padStart(4, '0') + ':' + two(Math.floor(s / 60) % 60) + ':' + two(s % 60);
  }

  // The results table in one line, the platform's comment on the attempt.
  function comments(r) {
    return 'Mots trouvés : ' + r.found + ' sur ' + r.total + ' ; Propositions : ' + r.proposals +
      ' ; Propositions sans résultat : ' + r.misses + ' ; Consultations : ' + r.consultations +
      (r.gaveUp ? ' ; exercice abandonné' : '');
  }

  // The conversation with the platform. api: the SCORM 1.2 API or null.
  // Every call is checked with LMSGetLastError; `failed` tells the page that
  // the platform refused something. Once a result is committed nothing takes
  // it back, and nothing is called after LMSFinish.
  function connect(api) {
    const link = { active: false, reported: false, finished: false, failed: false };
    if (!api) return Object.assign(link, { ended() { return false; }, left() {} });

    function call(name, ...args) {
      let answer;
      let error;
      try {
        answer = api[name](...args);
        error = String(api.LMSGetLastError());
      } catch (e) {
        answer = 'false';
        error = 'exception';
      }
      if (name === 'LMSGetValue') {
        if (error !== '0') link.failed = true;
        return error === '0' ? String(answer) : '';
      }
      const ok = String(answer) === 'true' && error === '0';
      if (!ok) link.failed = true;
      return ok;
    }

    function finish() {
      if (link.finished) return;
      link.finished = true;
      call('LMSFinish', '');
    }

    link.active = call('LMSInitialize', '');
    if (!link.active) {
      link.finished = true;
      return Object.assign(link, { ended() { return false; }, left() {} });
    }
    // An attempt the platform holds as done already (its review) is not
    // reported again.
    const status = call('LMSGetValue', 'cmi.core.lesson_status');
    if (status === 'completed' || status === 'passed') link.reported = true;

    // The end of the exercise (every word found, or given up): the score on
    // 100, the figures, the time, committed at once; then the session ends.
    // True when the platform took all of it.
    link.ended = function (r, score) {
      if (link.finished || link.reported) return false;
      link.reported = true;
      const before = link.failed;
      link.failed = false;
      call('LMSSetValue', 'cmi.core.score.raw', String(score));
      call('LMSSetValue', 'cmi.core.score.min', '0');
      call('LMSSetValue', 'cmi.core.score.max', '100');
      call('LMSSetValue', 'cmi.core.lesson_status', 'completed');
      call('LMSSetValue', 'cmi.core.session_time', timeSpan(r.seconds));
      call('LMSSetValue', 'cmi.comments', comments(r));
      call('LMSCommit', '');
      finish();
      const took = !link.failed;
      link.failed = link.failed || before;
      return took;
    };

    // The page closes: before the end the attempt is incomplete, with its
    // time so far; after it only the session ends.
    link.left = function (r) {
      if (link.finished) return;
      if (!link.reported) {
        link.reported = true;
        call('LMSSetValue', 'cmi.core.lesson_status', 'incomplete');
        call('LMSSetValue', 'cmi.core.session_time', timeSpan(r.seconds));
        call('LMSCommit', '');
      }
      finish();
    };
    return link;
  }

  const api = { findApi, connect, timeSpan, comments };
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.LacunierPlatform = api;
})(this);
