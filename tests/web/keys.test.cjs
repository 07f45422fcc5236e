// The page's keys where a terminal's once went wrong: in a quiet mode an extended key's screen
// is painted at once, and a key typed right after it follows (its click holds nothing back); a
// letter with a combining accent is the accented letter.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { usePage, waitText, spaceToMainMenu } = require('./page_support.cjs');

const site = usePage(test);

// Runs in the page: the key as the browser gives it to the page's listener.
const press = (page, ...keys) => page.evaluate(ks => {
  for (const key of ks) window.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true }));
}, keys);

test('quiet mode: a page turned by F6 is painted, and a key typed right after it follows', async () => {
  const { page, errors } = await site.open({ query: 'noprint=1&noblink=1&args=c' });
  await spaceToMainMenu(page);
  await page.keyboard.press('F6');
  await waitText(page, /Page: +1 sur 10/);
  // Every page number painted, looked at far more often than a click's 100 ms.
  await page.evaluate(() => {
    window.pagesSeen = new Set();
    window.pageWatch = setInterval(() => {
      const m = window.korvaneScreenText().match(/Page: +(\d+) sur 10/);
      if (m) window.pagesSeen.add(Number(m[1]));
    }, 2);
  });
  // F6, and Space 30 ms later, as a quick pupil types them: page 2 is painted, then page 3.
  await page.evaluate(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'F6', cancelable: true }));
    setTimeout(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', cancelable: true })), 30);
  });
  await waitText(page, /Page: +3 sur 10/);
  const seen = await page.evaluate(() => { clearInterval(window.pageWatch); return [...window.pagesSeen]; });
  assert.ok(seen.includes(2), 'page 2 was never painted: pages seen ' + JSON.stringify(seen));
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test('a letter and a combining accent in one key are the accented letter', async () => {
  const { page, errors } = await site.open();
  await spaceToMainMenu(page);
  await page.keyboard.press('F8');
  await waitText(page, 'Fichier: KORVANE.SCR', { row: 12 });
  await page.keyboard.press('F6');
  await waitText(page, 'Saisir le Nom');
  await press(page, 'L', 'e\u0301', 'a\u0300', 'c\u0327', 'Enter');
  await waitText(page, /Nom: *Léàç/);
  assert.deepStrictEqual(errors, []);
  await page.close();
});
