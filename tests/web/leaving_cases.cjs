// What a pupil keeps when the page goes: the mode chosen with F3 and F2 is kept at once, across
// a reload with no quit; the browser asks before the page is left while work would go with it
// (a test running, a score sheet on its way, a score that no saved sheet holds), and no longer
// once the program has ended. Run in each browser by its own test file.
'use strict';
const assert = require('node:assert');
const { useSite, waitText, mainMenu, spaceToMainMenu, startTest } = require('./page_support.cjs');
const { launchBrowser } = require('./scorm_support.cjs');

// Reloads; true when the browser asked first (the question is accepted: the page reloads).
async function reloadAsked(page) {
  let asked = false;
  const onDialog = dialog => { asked = dialog.type() === 'beforeunload'; dialog.accept(); };
  page.on('dialog', onDialog);
  try {
    await page.reload();
  } finally {
    page.off('dialog', onDialog);
  }
  return asked;
}

// Tries to leave (how: 'reload', or 'link': the licence link under the screen followed); true
// when the browser asks first, and the pupil, asked, stays. Without a question the page goes.
async function staysWhenAsked(page, how) {
  const going = new AbortController();
  // The question's answer once it has come (keys sent before the question is gone are lost,
  // in Firefox).
  let answered = null;
  let seen;
  const asked = new Promise(resolve => { seen = resolve; });
  const onDialog = dialog => {
    answered = dialog.dismiss().then(() => dialog.type() === 'beforeunload');
    seen();
  };
  page.on('dialog', onDialog);
  try {
    const left = page.waitForNavigation({ signal: going.signal }).catch(() => null);
    if (how === 'link') await page.click('a[href="FONT-LICENCE.txt"]');
    else await page.evaluate(() => { setTimeout(() => location.reload()); });
    // The navigation given up once the question is answered may end this wait first.
    await Promise.race([asked, left]);
    return answered ? await answered : false;
  } finally {
    going.abort();
    page.off('dialog', onDialog);
  }
}

// From the main menu: a 75-question test on the pen names, every pause as short as can be;
// resolves on its first question.
async function startShortTest(page) {
  await page.keyboard.press('0');
  await startTest(page);
}

function defineLeaving(test, browserName) {
  const site = useSite(test, () => launchBrowser(browserName));

  test(`${browserName}: F3 and F2 are kept at once: a reload without quitting shows the same mode`, async () => {
    const { page, errors } = await site.open();
    await spaceToMainMenu(page);
    await page.keyboard.press('F3');
    await waitText(page, 'F3  Couleurs', { row: 0 });
    await page.keyboard.press('F2');
    await waitText(page, 'F2  Bruit', { row: 0 });
    // In the browser's storage, then the page reloaded as a pupil would, with no quit.
    await page.waitForFunction(() => KorvanePage.filesSaved(), { polling: 5 });
    assert.strictEqual(await reloadAsked(page), false, 'no test: no question');
    await spaceToMainMenu(page);
    await waitText(page, 'F2  Bruit', { row: 0 });
    await waitText(page, 'F3  Couleurs', { row: 0 });
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

  test(`${browserName}: the program ended in the middle of a test: leaving asks nothing`, async () => {
    const { page, errors } = await site.open({ query: 'noprint=1&noblink=1&args=c' });
    await spaceToMainMenu(page);
    await startShortTest(page);
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
    assert.strictEqual(await reloadAsked(page), false);
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

  test(`${browserName}: a score and its sheet: leaving asks until the sheet is saved and stored`, async () => {
    const { page, errors } = await site.open({ query: 'noprint=1&noblink=1&args=c' });
    await spaceToMainMenu(page);
    // An abandoned test leaves no score: nothing to lose.
    await startShortTest(page);
    await page.keyboard.press('Escape');
    await waitText(page, 'pour OUI');
    await page.keyboard.press('o');
    await mainMenu(page);
    assert.strictEqual(await reloadAsked(page), false, 'no score after an abandon');
    await spaceToMainMenu(page);

    // A test ended by Del: its score, shown and dismissed, is in no sheet yet.
    await startShortTest(page);
    await page.keyboard.press('Delete');
    await waitText(page, 'Ce Test est Terminé !', { row: 12 });
    await page.keyboard.press(' ');
    await waitText(page, /Score: [01] points sur 75/, { row: 12 });
    await page.keyboard.press(' ');
    await mainMenu(page);
    assert.strictEqual(await staysWhenAsked(page, 'link'), true, 'a link followed asks first');
    assert.strictEqual(await staysWhenAsked(page, 'reload'), true, 'a reload asks first');

    // Saved from the record card: then a second save, whose second of notice still asks.
    const saved = () => page.waitForFunction(() => KorvanePage.filesSaved() &&
      /^Télécharger la fiche de notes \(KORVANE\.SCR\)/.test(
        document.getElementById('korvane-download').textContent), { polling: 5 });
    await page.keyboard.press('F8');
    await waitText(page, 'F9  Écriture', { row: 24 });
    await page.keyboard.press('F9');
    await waitText(page, 'Sauvegarde de la Fiche', { row: 12 });
    await waitText(page, 'F9  Écriture', { row: 24 });
    await saved();
    await page.keyboard.press('F9');
    await waitText(page, 'Sauvegarde de la Fiche', { row: 12 });
    assert.strictEqual(await staysWhenAsked(page, 'reload'), true, 'asked during the notice');
    await waitText(page, 'F9  Écriture', { row: 24 });
    await saved();
    assert.strictEqual(await reloadAsked(page), false, 'the sheet saved and stored: no question');
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    assert.deepStrictEqual(errors, []);
    await page.close();
  });
}

module.exports = { defineLeaving };
