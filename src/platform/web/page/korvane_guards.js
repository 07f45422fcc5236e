// What keeps the page from losing work or failing without a word: the browser asks before the
// page is left while the pupil's work would go with it, and a page opened from a file, in a
// browser that refuses to let it read the files beside it, says so and what to do.
'use strict';

(function () {
  const page = KorvanePage;

  // ---- Leaving with work unsaved ------------------------------------------------------------

  // A reload, a step back in the history, a link followed or a closed tab would lose it: the
  // browser asks first, until the program has ended, while a test runs, while a score sheet is
  // on its way (its announcement's second, its writing, until its file is in the browser's
  // storage), and while the last test's score is one that no saved sheet holds.
  const work = { test: false, sheet: false, sheetStoring: false, score: false };
  function workAtRisk() {
    if (work.sheetStoring && page.filesSaved()) work.sheetStoring = false;
    return work.test || work.sheet || work.sheetStoring || work.score;
  }
  function askBeforeLeaving(e) {
    if (!workAtRisk() || page.status() !== null) return;
    e.preventDefault();
    e.returnValue = '';
  }
  // The question is listened for only while there is work to lose: a page without the
  // listener is one the browser may keep whole in its history.
  let listening = false;
  function listenWhileAtRisk() {
    const atRisk = workAtRisk();
    if (atRisk === listening) return;
    listening = atRisk;
    if (atRisk) window.addEventListener('beforeunload', askBeforeLeaving);
    else window.removeEventListener('beforeunload', askBeforeLeaving);
  }
  page.onProgress((event, a) => {
    if (event === 'test-started') work.test = true;
    else if (event === 'test-ended') work.test = false;
    else if (event === 'score-unsaved') work.score = a !== 0;
    else if (event === 'sheet-output') {
      work.sheet = a !== 0;
      if (!work.sheet) work.sheetStoring = true;
    } else return;
    listenWhileAtRisk();
  });
  page.onPaint(listenWhileAtRisk);

  // ---- Opened from a file -------------------------------------------------------------------

  if (location.protocol !== 'file:') return;

  let told = false;
  function tellRefused() {
    if (told) return;
    told = true;
    const box = document.createElement('div');
    box.id = 'korvane-refused';
    box.setAttribute('role', 'alert');
    const add = (tag, parts) => {
      const element = document.createElement(tag);
      for (const part of parts) {
        if (typeof part === 'string') element.append(part);
        else {
          const code = document.createElement('code');
          code.textContent = part.code;
          element.append(code);
        }
      }
      box.append(element);
    };
    add('h1', ['KORVANE ne peut pas démarrer depuis un fichier']);
    add('p', ['Ce navigateur refuse à une page ouverte depuis un fichier de lire les fichiers ' +
      'qui l\u2019accompagnent : le programme (', { code: 'korvane.wasm' }, '), ses données (',
      { code: 'korvane.data' }, ') et la police de l\u2019écran (', { code: 'font.bin' }, ').']);
    add('p', ['Servez ce dossier par un serveur web, puis ouvrez l\u2019adresse qu\u2019il indique : ',
      'depuis les sources de KORVANE, ', { code: 'make web-run' }, ' ; ou tout serveur web local ' +
      'lancé dans ce dossier, par exemple ', { code: 'python3 -m http.server' }, '.']);
    add('p', ['D\u2019autres navigateurs, comme Firefox, ouvrent la page depuis un fichier.']);
    const main = document.getElementById('korvane-main');
    main.insertBefore(box, main.firstChild);
    for (const id of ['korvane-frame', 'korvane-reminder', 'korvane-keys']) {
      document.getElementById(id).hidden = true;
    }
  }

  // The page's font, the program and its data are all read from beside the page: any of them
  // refused before the first screen shows means the browser keeps the page from its files.
  page.fontReady.catch(tellRefused);
  const beforeFirstScreen = () => { if (!page.lastPaint && page.status() === null) tellRefused(); };
  window.addEventListener('error', beforeFirstScreen);
  window.addEventListener('unhandledrejection', beforeFirstScreen);
})();
