// The page inside a school's learning platform (SCORM 1.2): the platform's API object is
// looked for as a package must look for it, and what the program tells of the pupil's progress
// goes into the platform's data model. Without a platform, nothing here does anything.
// A platform that refuses a value, throws or fails a commit never stops the pupil: nothing is
// shown, and a failed commit is tried again at the next occasion.
// What is set is committed as it comes, a few answers at a time: a platform's server may keep
// only the first thousand fields of one request, and when the page goes, what is left is sent
// in a beacon, which the browser refuses past 64 KiB.
'use strict';

(function () {
  // The files that follow the pupil from one session to the next, through cmi.suspend_data.
  const CARRIED_FILES = ['KORVANE.CFG'];
  // suspend_data: {"v":1,"files":{"KORVANE.CFG":"NC"}}, each file's bytes percent-encoded.
  const SUSPEND_VERSION = 1;

  // SCORM 1.2 run-time: an object API on this window or a parent, up to the top; then on the
  // window that opened this one and its parents. A frame of another site cannot be looked into.
  function apiAbove(win) {
    for (let hops = 0; win && hops < 500; hops++) {
      try {
        if (win.API) return win.API;
        if (!win.parent || win.parent === win) return null;
      } catch (e) {
        return null;
      }
      win = win.parent;
    }
    return null;
  }

  function findPlatform() {
    const found = apiAbove(window);
    if (found) return found;
    try {
      return window.opener ? apiAbove(window.opener) : null;
    } catch (e) {
      return null;
    }
  }

  const api = findPlatform();
  if (!api) return;

  // Every call to the platform goes through here: a throw counts as a refusal.
  function call(name, ...args) {
    try {
      return api[name](...args);
    } catch (e) {
      return null;
    }
  }
  const accepted = result => result === true || String(result) === 'true';

  if (!accepted(call('LMSInitialize', ''))) return; // a platform that will not open a session
  const startedAt = performance.now();
  let finished = false;
  let uncommitted = false;
  // Seven fields an answer: ten answers make a request of some seventy.
  const ANSWERS_A_COMMIT = 10;
  let answersUncommitted = 0;

  // Platforms answer with numbers too (a count, where SCORM says a text): every value is read
  // as the text it stands for.
  function get(element) {
    const value = call('LMSGetValue', element);
    return value === null || value === undefined ? '' : String(value);
  }

  function set(element, value) {
    if (finished) return;
    if (accepted(call('LMSSetValue', element, String(value)))) uncommitted = true;
  }

  // At each occasion (the session begun, every tenth answer, a score, the end of a test, a
  // carried file written, the page hidden) while something is still to be committed: a commit
  // that failed is so tried again at the next one.
  function commit() {
    if (finished || !uncommitted) return;
    answersUncommitted = 0;
    if (accepted(call('LMSCommit', ''))) uncommitted = false;
  }

  // ---- Formats of SCORM 1.2 --------------------------------------------------------------

  const two = n => String(n).padStart(2, '0');
  // CMITimespan, HHHH:MM:SS.SS.
  function timespan(ms) {
    const hundredths = Math.max(0, Math.round(ms / 10));
    const hours = Math.min(9999, Math.floor(hundredths / 360000));
    const minutes = Math.floor(hundredths / 6000) % 60;
    const seconds = Math.floor(hundredths / 100) % 60;
    return String(hours).padStart(4, '0') + ':' + two(minutes) + ':' + two(seconds) + '.' +
      two(hundredths % 100);
  }
  // CMITime, HH:MM:SS, the pupil's own clock.
  const clockTime = date => two(date.getHours()) + ':' + two(date.getMinutes()) + ':' +
    two(date.getSeconds());
  // CMIIdentifier: letters, digits and hyphens only, at most 255.
  function identifier(text) {
    return text.normalize('NFKD').replace(/\p{M}/gu, '').replace(/[^A-Za-z0-9]+/g, '-')
      .replace(/^-+|-+$/g, '').slice(0, 255);
  }
  // The id of a question: what was asked for, the Lesson entry and the name shown, so that the
  // same question has the same id for every pupil: "pseudonyme-017-Francois-Marie-Arouet".
  function questionId(subject, entry, shownName) {
    const asked = subject === 2 ? 'pseudonyme' : 'vrai-nom';
    return identifier(asked + '-' + String(entry).padStart(3, '0') + '-' + shownName);
  }
  // 100 x points / questions, with at most two decimals.
  const percentage = (points, questions) =>
    String(Math.round(10000 * points / questions) / 100);

  // ---- suspend_data and the files it carries ----------------------------------------------

  function encodeBytes(bytes) {
    return Array.from(bytes, b => /[A-Za-z0-9._-]/.test(String.fromCharCode(b))
      ? String.fromCharCode(b) : '%' + b.toString(16).toUpperCase().padStart(2, '0')).join('');
  }

  function decodeBytes(text) {
    const bytes = [];
    for (let i = 0; i < text.length; i++) {
      if (text[i] !== '%') {
        const code = text.charCodeAt(i);
        if (code < 0x20 || code > 0x7E) return null;
        bytes.push(code);
      } else {
        const hex = text.slice(i + 1, i + 3);
        if (!/^[0-9A-Fa-f]{2}$/.test(hex)) return null;
        bytes.push(parseInt(hex, 16));
        i += 2;
      }
    }
    return Uint8Array.from(bytes);
  }

  // The carried files that the platform kept; anything else in it is ignored.
  function readSuspendData(text) {
    const files = {};
    let data;
    try {
      data = JSON.parse(text);
    } catch (e) {
      return files;
    }
    if (!data || data.v !== SUSPEND_VERSION || typeof data.files !== 'object' || !data.files) {
      return files;
    }
    for (const name of CARRIED_FILES) {
      if (typeof data.files[name] !== 'string') continue;
      const bytes = decodeBytes(data.files[name]);
      if (bytes) files[name] = bytes;
    }
    return files;
  }

  const carried = readSuspendData(get('cmi.suspend_data'));

  // The platform's copies take the place of this browser's before the program reads them.
  KorvanePage.onFilesReady(home => {
    for (const name of Object.keys(carried)) FS.writeFile(home + '/' + name, carried[name]);
  });

  KorvanePage.onFileWritten((name, path) => {
    if (!CARRIED_FILES.includes(name)) return;
    try {
      carried[name] = FS.readFile(path);
    } catch (e) {
      return;
    }
    const files = {};
    for (const carriedName of Object.keys(carried)) files[carriedName] = encodeBytes(carried[carriedName]);
    set('cmi.suspend_data', JSON.stringify({ v: SUSPEND_VERSION, files }));
    commit();
  });

  // ---- The session ---------------------------------------------------------------------------

  const status = get('cmi.core.lesson_status');
  if (status === 'not attempted' || status === '') set('cmi.core.lesson_status', 'incomplete');

  // The pupil's files are kept under the pupil's own identifier, apart from other pupils'.
  KorvanePage.setPupilId(get('cmi.core.student_id'));

  // "Nom, Prénom": the family name first.
  const fullName = get('cmi.core.student_name');
  const comma = fullName.indexOf(',');
  if (comma >= 0) KorvanePage.setPupilName(fullName.slice(0, comma).trim(), fullName.slice(comma + 1).trim());
  else KorvanePage.setPupilName(fullName.trim(), '');

  let nextInteraction = parseInt(get('cmi.interactions._count'), 10) || 0;
  commit();

  function recordAnswer(subject, entry, answer) {
    const at = 'cmi.interactions.' + nextInteraction++ + '.';
    set(at + 'id', questionId(subject, entry, answer.question));
    set(at + 'type', 'choice');
    set(at + 'student_response', answer.answer.trim());
    set(at + 'correct_responses.0.pattern', answer.rightAnswer.trim());
    set(at + 'result', answer.right ? 'correct' : 'wrong');
    set(at + 'latency', timespan(answer.latencyMs));
    set(at + 'time', clockTime(new Date()));
    if (++answersUncommitted >= ANSWERS_A_COMMIT) commit();
  }

  function recordScore(points, questions, result) {
    set('cmi.core.score.min', '0');
    set('cmi.core.score.max', '100');
    set('cmi.core.score.raw', percentage(points, questions));
    set('cmi.core.lesson_status', result.passed ? 'passed' : 'failed');
    commit();
  }

  KorvanePage.onProgress((event, a, b, detail) => {
    if (event === 'question-answered') recordAnswer(a, b, detail);
    else if (event === 'test-scored') recordScore(a, b, detail);
    else if (event === 'test-ended') commit();
  });

  // Once, at the program's end or when the page goes (the platform closes it), whichever
  // comes first.
  function finish() {
    if (finished) return;
    set('cmi.core.session_time', timespan(performance.now() - startedAt));
    finished = true;
    call('LMSFinish', '');
  }
  KorvanePage.onEnd(finish);
  window.addEventListener('pagehide', finish);
  // A tablet's pupil who turns to another application may never come back to the page.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') commit();
  });
})();
