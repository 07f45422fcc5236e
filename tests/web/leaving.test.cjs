// What a pupil keeps when the page goes: the mode chosen with F3 and F2 is kept at once, across
// a reload with no quit; the browser asks before the page is left during a test, and no longer
// once the program has ended.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { usePage, waitText } = require('./page_support.cjs');

const site = usePage(test);

const mainMenu = page => waitText(page, 'F6  Guide', { row: 24 });

async function start(page) {
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await page.keyboard.press('Space');
  await mainMenu(page);
}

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

test('F3 and F2 are kept at once: a reload without quitting shows the same mode', async () => {
  const { page, errors } = await site.open();
  await start(page);
  await page.keyboard.press('F3');
  await waitText(page, 'F3  Couleurs', { row: 0 });
  await page.keyboard.press('F2');
  await waitText(page, 'F2  Bruit', { row: 0 });
  // In the browser's storage, then the page reloaded as a pupil would, with no quit.
  await page.waitForFunction(() => KorvanePage.filesSaved(), { polling: 5 });
  assert.strictEqual(await reloadAsked(page), false, 'no test: no question');
  await start(page);
  await waitText(page, 'F2  Bruit', { row: 0 });
  await waitText(page, 'F3  Couleurs', { row: 0 });
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test('the program ended in the middle of a test: leaving asks nothing', async () => {
  const { page, errors } = await site.open({ query: 'noprint=1&noblink=1&args=c' });
  await start(page);
  await page.keyboard.press('F9');
  await waitText(page, 'Test portant sur:');
  await page.keyboard.press('1');
  await waitText(page, 'Longueur du Test:');
  await page.keyboard.press('1');
  await page.keyboard.press('Escape');
  await waitText(page, ' Le 2ème ', { row: 24 });
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
  assert.strictEqual(await reloadAsked(page), false);
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  assert.deepStrictEqual(errors, []);
  await page.close();
});
