// Where the keyboard's focus goes, in Chromium and in Firefox: Tab and Shift+Tab leave the screen
// for the key row and the links and come back, every one of them works from the keyboard, and
// once the program has ended Enter on the button starts the program again, and the screen is no
// stop of Tab's, no application and no label.
'use strict';
const assert = require('node:assert');
const { waitText, spaceToMainMenu } = require('./page_support.cjs');

// The focused element by its words (a button, a link), else by its id.
const focused = page => page.evaluate(() => {
  const e = document.activeElement;
  return ['A', 'BUTTON'].includes(e.tagName) ? e.textContent.trim() : e.id || e.tagName;
});

// Tab (Shift+Tab when back) until the element named by what focused() gives has the focus;
// the names passed on the way.
async function tabTo(page, name, back = false) {
  const passed = [];
  for (let i = 0; i < 30; i++) {
    if (back) await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    if (back) await page.keyboard.up('Shift');
    const now = await focused(page);
    passed.push(now);
    if (now === name || (name instanceof RegExp && name.test(now))) return passed;
  }
  throw new Error(`Tab never reached ${name}: ${passed.join(' | ')}`);
}

async function quit(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 10 });
}

async function checkFocus(open) {
  const { page, errors } = await open();
  await spaceToMainMenu(page);
  assert.strictEqual(await focused(page), 'korvane-frame');

  // Tab: the key row's first key, whose Enter is the program's Escape; a letter there still
  // goes to the program.
  assert.deepStrictEqual(await tabTo(page, 'Échap'), ['Échap']);
  await page.keyboard.press('Enter');
  await waitText(page, 'Retourner au Système ?', { row: 12 });
  await page.keyboard.press('n');
  await waitText(page, 'F6  Guide', { row: 24 });
  // On to the links, past every key of the row; back to the screen, which takes the keys again.
  const passed = await tabTo(page, /^Police de l'écran/);
  assert.ok(passed.some(name => name.startsWith('Télécharger la fiche')), passed.join(' | '));
  assert.deepStrictEqual(passed.slice(0, 3), ['Entrée', 'Espace', 'O']);
  const back = await tabTo(page, 'korvane-frame', true);
  assert.strictEqual(back.at(-2), 'Échap', back.join(' | '));
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('F1'); // F1 at once, not the selected F2: the keys reach the program
  await waitText(page, 'MENU PRINCIPAL');
  await page.keyboard.press('Escape');
  await waitText(page, 'F6  Guide', { row: 24 });

  // The end: the button to start again has the focus and works from the keyboard.
  await quit(page);
  assert.strictEqual(await focused(page), 'Recommencer');
  // A new page: the mark left on this one is gone.
  await page.evaluate(() => { window.korvaneBeforeRestart = true; });
  await page.keyboard.press('Enter');
  // Polled from here: a wait inside the page may not outlive it in every browser.
  const restarted = () => page.evaluate(() => !window.korvaneBeforeRestart &&
    !!window.korvaneScreenText?.().includes("Appuyer sur la Barre d'Espacement")).catch(() => false);
  for (const end = Date.now() + 20000; !(await restarted());) {
    assert.ok(Date.now() < end, 'the page never started again');
    await new Promise(resolve => setTimeout(resolve, 20));
  }
  // Ended again: the screen is a picture, no stop of Shift+Tab's before the button.
  await page.keyboard.press(' ');
  await waitText(page, 'F6  Guide', { row: 24 });
  await quit(page);
  assert.deepStrictEqual(await page.$eval('#korvane-frame', f => ['tabindex', 'role', 'aria-label',
    'aria-describedby'].filter(a => f.hasAttribute(a))), [], 'the screen keeps none of its attributes');
  assert.strictEqual(await page.$eval('#korvane-text', t => t.hidden), true, "the screen's texts are gone");
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.notStrictEqual(await focused(page), 'korvane-frame');
  assert.deepStrictEqual(errors, []);
  await page.close();
}

module.exports = { checkFocus };
