// The page's files, in one browser: the program starts whatever order its files arrive in;
// pages in several tabs each keep what they wrote; a write the browser's storage refuses
// (full, busy, its data cleared) is told as in the terminal and never hangs; each pupil of a
// learning platform keeps files of their own, and outside one the page says where the sheets
// stay and empties them.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const { PAGE_DIR, serve, openPage, useSite, screenText, waitText, mainMenu, startTest } =
  require('./page_support.cjs');
const { launchFirefox, launchBrowser, layOutPlatform, nextQuestion } = require('./scorm_support.cjs');

const ABOUT = "Appuyer sur la Barre d'Espacement";
const WRITING_PROBLEMS = "Problèmes d'Écriture !";

// The About box, or the program's end before it (a start-up fault on the page's console).
async function waitStart(screen) {
  await screen.waitForFunction(about => window.korvaneStatus?.() !== null ||
    window.korvaneScreenText?.().includes(about), { polling: 5, timeout: 30000 }, ABOUT);
  const status = await screen.evaluate(() => window.korvaneStatus());
  const console = await screen.$eval('#korvane-console', e => e.textContent);
  assert.deepStrictEqual({ status, console }, { status: null, console: '' },
    'the program started:\n' + await screenText(screen));
}

// Keys go to page; the screen is read in screen, the page itself or the frame the program runs
// in. To the main menu, every pause as short as can be.
async function toMainMenu(page, screen = page) {
  await waitStart(screen);
  await page.keyboard.press(' ');
  await mainMenu(screen);
  await page.keyboard.press('0');
}

async function quit(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
}

// A test of 75 questions ended by Del at its first question: a score of 0, back on the main
// menu.
async function scoreTest(page, screen = page) {
  await startTest(page, screen);
  await nextQuestion(screen, '');
  await page.keyboard.press('Delete');
  await waitText(screen, 'Ce Test est Terminé !', { row: 12 });
  await page.keyboard.press(' ');
  await waitText(screen, 'Score: 0 points sur 75', { row: 12 });
  await page.keyboard.press(' ');
  await mainMenu(screen);
}

// From the main menu, the record card's Écriture: resolves once the save's announcement is up.
async function startSaving(page, screen = page) {
  await page.keyboard.press('F8');
  await waitText(screen, 'Fichier: KORVANE.SCR', { row: 12 });
  await page.keyboard.press('F9');
  await waitText(screen, 'Sauvegarde de la Fiche', { row: 12 });
}

// A sheet saved, and back on the main menu.
async function saveSheet(page, screen = page) {
  await startSaving(page, screen);
  await waitText(screen, 'Fichier: KORVANE.SCR', { row: 12 });
  await waitText(screen, 'F6  Nom', { row: 24 });
  await page.keyboard.press('F5');
  await mainMenu(screen);
}

// Files as the program's folder holds them, as text (null for a file that is not there).
const folderFiles = (screen, names) => screen.evaluate(names => Object.fromEntries(names.map(n => {
  try {
    return [n, String.fromCharCode(...FS.readFile('/korvane/' + n))];
  } catch (e) {
    return [n, null];
  }
})), names);

// The files that a page opened now finds in the browser's storage.
async function storedFiles(context, url, names) {
  const { page } = await openPage(context, url);
  await waitStart(page);
  const files = await folderFiles(page, names);
  await page.close();
  return files;
}

const sheetsIn = text => (text ?? '').split('\tTest des: ').length - 1;

// The storage of the page's site filled up, as far as it takes even the smallest write: in
// the page's own database too, whose free room (Firefox's) would otherwise take a small one.
// The records' keys are none of the page's.
function fillStorage(page) {
  return page.evaluate(async () => {
    const open = () => new Promise((resolve, reject) => {
      const request = indexedDB.open('/korvane');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    let db = await open();
    const put = (key, size) => new Promise(resolve => {
      try {
        const transaction = db.transaction('FILE_DATA', 'readwrite');
        transaction.objectStore('FILE_DATA').put({ filler: new Uint8Array(size).fill(key & 0xFF) },
          'test-filler-' + key);
        transaction.oncomplete = () => resolve(null);
        transaction.onabort = () => resolve(transaction.error?.name);
      } catch (e) {
        resolve(e.name);
      }
    });
    let key = 0, refusal = null;
    for (const size of [1 << 16, 1 << 12, 1 << 8, 16]) {
      for (refusal = null; key < 200000 && !(refusal = await put(key, size)); key++);
      // Firefox no longer lets a connection write once it has overflowed the storage.
      db.close();
      db = await open();
    }
    db.close();
    return refusal;
  });
}

// Another tab of the site that keeps a write transaction on the page's store going: every
// write of the page waits behind it, until it is let go.
async function holdStorage(context, url) {
  const holder = await context.newPage();
  await holder.goto(url + 'FONT-LICENCE.txt');
  await holder.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/korvane');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const store = request.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      window.holding = true;
      const again = () => { if (window.holding) store.get('held').onsuccess = again; };
      again();
      resolve();
    };
  }));
  return { release: () => holder.evaluate(() => { window.holding = false; }) };
}

// Counts in window.storageUses the transactions that the page asks its storage for.
const countStorageUses = page => page.evaluateOnNewDocument(() => {
  const transaction = IDBDatabase.prototype.transaction;
  window.storageUses = 0;
  IDBDatabase.prototype.transaction = function () {
    window.storageUses++;
    return transaction.apply(this, arguments);
  };
});

function defineFileTests(test, browserName) {
  const site = useSite(test, () => launchBrowser(browserName));

  // Each test on a computer of its own: a browser storage that no other test shares.
  async function onNewComputer(body) {
    const context = await site.browser.createBrowserContext();
    try {
      await body(context);
    } finally {
      await context.close();
    }
  }

  // A school's slow network or a platform's file server: the data or the program comes late,
  // after the browser's storage has answered.
  test(`${browserName}: the program starts whatever order its files arrive in`, async () => {
    for (const delays of [{ 'korvane.data': 50 }, { 'korvane.data': 300 }, { 'korvane.data': 2000 },
      { 'korvane.wasm': 300 }, { 'korvane.wasm': 2000, 'font.bin': 1000 }]) {
      const slow = await serve(PAGE_DIR, { delays });
      try {
        await onNewComputer(async context => {
          const { page, errors } = await openPage(context, slow.url);
          await waitStart(page);
          // Started again, with files now in the browser's storage.
          await quit(page);
          await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
          await Promise.all([page.waitForNavigation(), page.click('#korvane-restart')]);
          await waitStart(page);
          assert.deepStrictEqual(errors, []);
        });
      } catch (e) {
        e.message = JSON.stringify(delays) + ': ' + e.message;
        throw e;
      } finally {
        slow.close();
      }
    }
  });

  test(`${browserName}: two tabs keep each other's files`, () => onNewComputer(async context => {
    const older = (await openPage(context, site.server.url)).page;
    await toMainMenu(older);
    const newer = (await openPage(context, site.server.url)).page;
    await toMainMenu(newer);
    // The later tab changes the mode and saves a sheet...
    await newer.keyboard.press('F3');
    await waitText(newer, 'F3  Couleurs', { row: 0 });
    await scoreTest(newer);
    await saveSheet(newer);
    // ...the older one saves a sheet of its own, to the same file: the two stay, and the
    // mode the older tab never changed stays the later tab's.
    await older.bringToFront();
    await scoreTest(older);
    await saveSheet(older);
    let files = await storedFiles(context, site.server.url, ['KORVANE.CFG', 'KORVANE.SCR']);
    assert.deepStrictEqual({ cfg: files['KORVANE.CFG'], sheets: sheetsIn(files['KORVANE.SCR']) },
      { cfg: 'N', sheets: 2 });
    // The older tab's own folder now holds the file as stored, for its download link.
    assert.strictEqual(sheetsIn((await folderFiles(older, ['KORVANE.SCR']))['KORVANE.SCR']), 2);
    // Its mode changed and the program quit: the mode is its own, the sheets still there.
    await older.bringToFront();
    await older.keyboard.press('F2');
    await waitText(older, 'F2  Bruit', { row: 0 });
    await quit(older);
    await older.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
    files = await storedFiles(context, site.server.url, ['KORVANE.CFG', 'KORVANE.SCR']);
    assert.deepStrictEqual({ cfg: files['KORVANE.CFG'], sheets: sheetsIn(files['KORVANE.SCR']) },
      { cfg: 'C', sheets: 2 });
  }));

  test(`${browserName}: a full storage: the save, F3 and the quit say so and go on`, async () => {
    // Firefox's storage is made small for the site; Chromium's is given a small quota.
    const small = browserName === 'firefox'
      ? await launchFirefox({ 'dom.quotaManager.temporaryStorage.fixedLimit': 5120 }) : site.browser;
    const context = await small.createBrowserContext();
    try {
      const { page, errors } = await openPage(context, site.server.url);
      await toMainMenu(page);
      if (browserName !== 'firefox') {
        const cdp = await page.createCDPSession();
        await cdp.send('Storage.overrideQuotaForOrigin',
          { origin: new URL(site.server.url).origin, quotaSize: 1 << 20 });
      }
      assert.match(await fillStorage(page), /QuotaExceededError|InvalidStateError/);
      await scoreTest(page);
      await startSaving(page);
      await waitText(page, WRITING_PROBLEMS, { row: 12, timeout: 15000 });
      await page.keyboard.press(' ');
      await waitText(page, 'F6  Nom', { row: 24 });
      await page.keyboard.press('F5');
      await mainMenu(page);
      await page.keyboard.press('F3');
      await waitText(page, 'F3  Couleurs', { row: 0, timeout: 15000 });
      // The quit writes the mode: told when the storage refuses it (a change of one letter
      // may still fit where the file was), and the program ends either way.
      await quit(page);
      const outcome = await page.waitForFunction(problems => (window.korvaneStatus() !== null
        ? 'ended' : window.korvaneScreenText().split('\n')[12].includes(problems) && 'told'),
      { polling: 5, timeout: 15000 }, WRITING_PROBLEMS).then(h => h.jsonValue());
      if (outcome === 'told') await page.keyboard.press(' ');
      await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
      assert.strictEqual(await page.evaluate(() => window.korvaneStatus()), 1);
      assert.deepStrictEqual((await folderFiles(page, ['KORVANE.SCR']))['KORVANE.SCR'], null,
        'nothing of the sheet that was not kept');
      assert.deepStrictEqual(errors, []);
    } finally {
      await context.close();
      if (small !== site.browser) await small.close();
    }
  });

  test(`${browserName}: a storage that does not answer: Escape gives the save up`, () =>
    onNewComputer(async context => {
      const { page, errors } = await openPage(context, site.server.url, { before: countStorageUses });
      await toMainMenu(page);
      await scoreTest(page);
      const held = await holdStorage(context, site.server.url);
      await page.bringToFront();
      const uses = await page.evaluate(() => window.storageUses);
      await startSaving(page);
      // The announcement is over: the sheet waits for the storage.
      await page.waitForFunction(n => window.storageUses > n, { polling: 5, timeout: 10000 }, uses);
      await page.keyboard.press('Escape');
      await waitText(page, WRITING_PROBLEMS, { row: 12, timeout: 5000 });
      await page.keyboard.press(' ');
      await waitText(page, 'F6  Nom', { row: 24 });
      await held.release();
      // The storage free again, the next save is kept.
      await page.keyboard.press('F5');
      await mainMenu(page);
      await saveSheet(page);
      const files = await storedFiles(context, site.server.url, ['KORVANE.SCR']);
      assert.strictEqual(sheetsIn(files['KORVANE.SCR']), 1);
      assert.deepStrictEqual(errors, []);
    }));

  test(`${browserName}: the site's data cleared while the page is open: later saves are kept`, async () => {
    // The server that has the address which clears the site's data.
    const clearing = await serve(PAGE_DIR, { delays: {} });
    try {
      await onNewComputer(async context => {
        const { page, errors } = await openPage(context, clearing.url);
        await toMainMenu(page);
        await scoreTest(page);
        await saveSheet(page);
        // As the browser's "clear the site's data" does: the storage emptied, the page's
        // connection to it closed.
        assert.strictEqual(await page.evaluate(() => fetch('clear-site-data').then(r => r.ok)), true);
        assert.deepStrictEqual(await storedFiles(context, clearing.url, ['KORVANE.SCR']),
          { 'KORVANE.SCR': null }, 'the storage was cleared');
        await saveSheet(page);
        const files = await storedFiles(context, clearing.url, ['KORVANE.SCR']);
        assert.strictEqual(sheetsIn(files['KORVANE.SCR']), 1, 'the sheet saved since');
        // Chromium reports the clearing request as failed, its answer taken by the browser.
        assert.deepStrictEqual(errors.filter(e => !e.endsWith('/clear-site-data')), []);
      });
    } finally {
      clearing.close();
    }
  });

  test(`${browserName}: in a learning platform each pupil keeps sheets of their own`, async () => {
    const dir = layOutPlatform();
    const platform = await serve(dir);
    try {
      await onNewComputer(async context => {
        // One pupil after the other, in one browser.
        async function session(id, name) {
          const page = await context.newPage();
          await page.setViewport({ width: 1040, height: 700 });
          await page.goto(platform.url + 'platform.html?' + new URLSearchParams({ id, name }));
          const frame = page.frames().find(f => f.url().includes('/package/index.html'));
          await page.focus('iframe');
          await toMainMenu(page, frame);
          const link = () => frame.$eval('#korvane-download', e => e.textContent);
          return { page, frame, link };
        }
        const first = await session('eleve-001', 'Martin, Paul');
        await scoreTest(first.page, first.frame);
        await saveSheet(first.page, first.frame);
        assert.match(await first.link(), /\(KORVANE\.SCR\)/);
        await first.page.close();

        const second = await session('eleve-002', 'Durand, Léa');
        assert.match(await second.link(), /aucune fiche/);
        assert.deepStrictEqual(await folderFiles(second.frame, ['KORVANE.SCR']), { 'KORVANE.SCR': null });
        await second.page.close();

        const again = await session('eleve-001', 'Martin, Paul');
        assert.match(await again.link(), /\(KORVANE\.SCR\)/);
        assert.strictEqual(sheetsIn((await folderFiles(again.frame, ['KORVANE.SCR']))['KORVANE.SCR']), 1);
        assert.strictEqual(await again.frame.$eval('#korvane-storage', e => e.hidden), true,
          'no word of a shared browser');
        await again.page.close();
      });
    } finally {
      platform.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  test(`${browserName}: outside a platform the page says the sheets stay, and empties them`, () =>
    onNewComputer(async context => {
      const { page, errors } = await openPage(context, site.server.url);
      await toMainMenu(page);
      const note = await page.$eval('#korvane-storage', e => ({ shown: !e.hidden, text: e.textContent }));
      assert.strictEqual(note.shown, true);
      assert.match(note.text, /restent dans ce navigateur/);
      await page.keyboard.press('F3');
      await waitText(page, 'F3  Couleurs', { row: 0 });
      await scoreTest(page);
      await saveSheet(page);
      assert.match(await page.$eval('#korvane-download', e => e.textContent), /\(KORVANE\.SCR\)/);

      // Asked first: refused, nothing goes; accepted, the sheets go, the mode stays.
      for (const accept of [false, true]) {
        const asked = new Promise(resolve => page.once('dialog', async dialog => {
          resolve(dialog.type());
          if (accept) await dialog.accept(); else await dialog.dismiss();
        }));
        await page.click('#korvane-empty');
        assert.strictEqual(await asked, 'confirm');
        if (!accept) {
          assert.match(await page.$eval('#korvane-download', e => e.textContent), /\(KORVANE\.SCR\)/);
        }
      }
      await page.waitForFunction(() => document.getElementById('korvane-download').textContent
        .includes('aucune fiche'), { polling: 10 });
      assert.match(await page.$eval('#korvane-storage-said', e => e.textContent), /effacées/);
      const files = await storedFiles(context, site.server.url, ['KORVANE.SCR', 'KORVANE.CFG']);
      assert.deepStrictEqual(files, { 'KORVANE.SCR': null, 'KORVANE.CFG': 'N' });
      // The program goes on, and a new save starts a new file.
      await scoreTest(page);
      await saveSheet(page);
      assert.strictEqual(sheetsIn((await storedFiles(context, site.server.url, ['KORVANE.SCR']))['KORVANE.SCR']), 1);
      assert.deepStrictEqual(errors, []);
    }));
}

module.exports = { defineFileTests };
