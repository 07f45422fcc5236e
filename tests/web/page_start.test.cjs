// The page's own start and the main menu in real headless Chromium: the About box, the menu
// with today's date, every function key of the menu, F2, F3 and L, and the three ends.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { usePage, screenText, waitText, mainMenu, spaceToMainMenu } = require('./page_support.cjs');

const site = usePage(test);

// 5 March 2026, 10:00 in the browser's zone (UTC here and in CI).
const MARCH_5 = Date.UTC(2026, 2, 5, 10, 0, 0);

const row = async (page, r) => (await screenText(page)).split('\n')[r];
const attr = (page, r, c) => page.evaluate((r, c) => window.korvaneScreenAttr(r, c), r, c);

test('About box, then the main menu with the date, its function keys and its ends',
  async () => {
    const { page, errors } = await site.open({ date: MARCH_5 });
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    await waitText(page, 'KORVANE  V. ');
    assert.strictEqual(await page.title(), 'KORVANE — le français pas à pas');
    assert.strictEqual(await page.evaluate(() => window.korvaneStatus()), null);

    await page.keyboard.press('Space');
    await mainMenu(page);
    await waitText(page, 'Date: 05/03/2026');
    assert.match(await row(page, 0), /F1 {2}Aide {7}F2 {2}Calme {5}F3 {2}Noir\/Blanc {2}F4 {2}A Propos {3}F5 {2}Retour/);

    // F1 help and F4 About, each closed by Space.
    await page.keyboard.press('F1');
    await spaceToMainMenu(page);
    await page.keyboard.press('F4');
    await waitText(page, 'KORVANE  V. ');
    await page.keyboard.press('Space');
    await mainMenu(page);

    // F2 names the other sound mode; F3 and L change the palette.
    await page.keyboard.press('F2');
    await waitText(page, 'F2  Bruit', { row: 0 });
    await page.keyboard.press('F2');
    await waitText(page, 'F2  Calme', { row: 0 });
    const colour = await attr(page, 24, 4);
    await page.keyboard.press('F3');
    await waitText(page, 'F3  Couleurs', { row: 0 });
    assert.notStrictEqual(await attr(page, 24, 4), colour, 'F3 changes the bar colours');
    await page.keyboard.press('F3');
    await waitText(page, 'F3  Noir/Blanc', { row: 0 });
    assert.strictEqual(await attr(page, 24, 4), colour, 'a second F3 gives them back');
    await page.keyboard.press('l');
    await page.waitForFunction(a => window.korvaneScreenAttr(24, 4) !== a, { polling: 5 }, colour);
    await page.keyboard.press('F3');
    await waitText(page, 'F3  Couleurs', { row: 0 });
    await page.keyboard.press('F3');
    await waitText(page, 'F3  Noir/Blanc', { row: 0 });

    // The bottom bar: the Guide and the Lesson viewers, the record card, the test selection
    // and the Score screen, each left again.
    await page.keyboard.press('F6');
    await waitText(page, /Page: +1 sur 10/);
    await page.keyboard.press('F6');
    await waitText(page, /Page: +2 sur 10/);
    // The wheel over the page turns it, as in a terminal.
    const box = await (await page.$('#korvane-screen')).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel({ deltaY: 100 });
    await waitText(page, /Page: +3 sur 10/);
    await page.mouse.wheel({ deltaY: -100 });
    await waitText(page, /Page: +2 sur 10/);
    await page.keyboard.press('Escape');
    await mainMenu(page);
    await page.keyboard.press('F7');
    await waitText(page, /Page: +1 sur 15/);
    await page.keyboard.press('F5');
    await mainMenu(page);
    await page.keyboard.press('F8');
    await waitText(page, 'Fichier: KORVANE.SCR', { row: 12 });
    await page.keyboard.press('F5');
    await mainMenu(page);
    await page.keyboard.press('F9');
    await waitText(page, 'Test portant sur:');
    await page.keyboard.press('Escape');
    await mainMenu(page);
    await page.keyboard.press('F10');
    await spaceToMainMenu(page);

    // F5 asks before leaving; N stays, O leaves with the farewell and a way to start again.
    await page.keyboard.press('F5');
    await waitText(page, 'pour OUI');
    await page.keyboard.press('n');
    await mainMenu(page);
    await page.keyboard.press('F5');
    await waitText(page, 'pour OUI');
    await page.keyboard.press('o');
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
    assert.strictEqual(await page.evaluate(() => window.korvaneStatus()), 11);
    const farewell = await page.$eval('#korvane-console', e => e.textContent);
    assert.match(farewell, /^ {11}Les auteurs vous remercient d'avoir utilisé ce programme\.$/);
    assert.ok(await page.$eval('#korvane-restart', e => e.offsetParent !== null),
      'the restart button shows');

    // Starting again: a new run, the About box once more.
    await Promise.all([page.waitForNavigation(), page.click('#korvane-restart')]);
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    assert.strictEqual(await page.evaluate(() => window.korvaneStatus()), null);
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

test('Ctrl+End and Ctrl-C end the program in the orderly way', async () => {
  for (const keys of [['Control', 'End'], ['Control', 'c']]) {
    const { page, errors } = await site.open();
    await spaceToMainMenu(page);
    await page.keyboard.down(keys[0]);
    await page.keyboard.press(keys[1]);
    await page.keyboard.up(keys[0]);
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
    assert.strictEqual(await page.evaluate(() => window.korvaneStatus()), 11, keys.join('+'));
    assert.match(await page.$eval('#korvane-console', e => e.textContent),
      /Les auteurs vous remercient/);
    // Keys after the end reach nothing and raise nothing.
    await page.keyboard.press('Space');
    assert.deepStrictEqual(errors, [], keys.join('+'));
    await page.close();
  }
});

// Runs in the page: a hash of the canvas pixels of ten cells from (row, column).
function cellPixels(row, column) {
  const data = document.getElementById('korvane-screen').getContext('2d')
    .getImageData(column * 9, row * 16, 9 * 10, 16).data;
  let sum = 0;
  for (let i = 0; i < data.length; i += 4) sum = (sum * 31 + data[i] + data[i + 1] * 7) >>> 0;
  return sum;
}

test('the key row under the screen types its keys; blinking text blinks', async () => {
  const { page, errors } = await site.open({ query: 'noprint=1' });
  const key = name => page.click(`#korvane-keys button[data-key="${name}"]`);
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await key(32); // Espace
  await mainMenu(page);
  await key(27); // Échap
  await waitText(page, 'Retourner au Système ?', { row: 12 });
  const blinking = await attr(page, 12, 31);
  assert.ok(blinking & 0x80, 'the question is drawn blinking');
  assert.ok(!(await attr(page, 24, 4) & 0x80), 'the bar is not');
  // The question's letters come and go on the canvas; the bar's stay.
  const [question, bar] = [await page.evaluate(cellPixels, 12, 31), await page.evaluate(cellPixels, 24, 4)];
  await page.waitForFunction((f, q) => eval('(' + f + ')')(12, 31) !== q, { polling: 20, timeout: 3000 },
    cellPixels.toString(), question);
  assert.strictEqual(await page.evaluate(cellPixels, 24, 4), bar);
  await page.keyboard.press('n');
  await mainMenu(page);
  await key(338); // Inser: not a main-menu key, it opens the menu's help
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await key(32);
  await mainMenu(page);
  assert.deepStrictEqual(errors, []);
  await page.close();
});
