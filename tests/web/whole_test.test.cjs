// A pupil at the page from start to finish: the Lesson read off the screen, a name with accents
// typed on the record card through key events, the line editor's cursor on the canvas, a whole
// test of 75 questions answered from what was read (two of them by a tap, three on the key row
// under the screen), the score and its rating, the score sheet saved, downloaded and compared
// byte for byte with what the program writes on the scripted backend, then printed, and the
// configuration and the sheet still there after a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { SOURCE_DIR, usePage, screenText, waitText, mainMenu, spaceToMainMenu, typeChar, readLesson } =
  require('./page_support.cjs');

const MARCH_5 = Date.UTC(2026, 2, 5, 10, 0, 0);
const SHEET_NAME = 'Élève.scr';

const site = usePage(test);
let downloads;
test.before(() => {
  downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-downloads-'));
});
test.after(() => {
  fs.rmSync(downloads, { recursive: true, force: true });
});

// The centre of a cell of the screen, in page coordinates.
async function cellPoint(page, row, column) {
  const box = await (await page.$('#korvane-screen')).boundingBox();
  return { x: box.x + (column + 0.5) * box.width / 80, y: box.y + (row + 0.5) * box.height / 25 };
}

async function tapCell(page, row, column) {
  const p = await cellPoint(page, row, column);
  await page.touchscreen.tap(p.x, p.y);
}

// A key of the row under the screen, as a tablet's user presses it.
const keyRow = (page, code) => page.click(`#korvane-keys button[data-key="${code}"]`);

// Where the cursor overlay stands, in cells of the screen: its column, the row its top is on
// (with the fraction of a cell), and its height in cells.
async function cursorPlace(page) {
  const box = await (await page.$('#korvane-screen')).boundingBox();
  const r = await page.$eval('#korvane-cursor', e => e.getBoundingClientRect().toJSON());
  const w = box.width / 80, h = box.height / 25;
  // To the screen's own pixels: ninths of a cell across, sixteenths down.
  const across = x => Math.round(x * 9) / 9, down = y => Math.round(y * 16) / 16;
  return { column: across((r.left - box.x) / w), top: down((r.top - box.y) / h),
    height: down(r.height / h), width: across(r.width / w) };
}

async function typeText(page, text) {
  for (const ch of text) await typeChar(page, ch);
}

test('the Lesson, the record card, a whole test, the score sheet and a reload', async () => {
  const { page, errors } = await site.open({ date: MARCH_5 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

  await spaceToMainMenu(page);
  for (let i = 0; i < 4; i++) await page.keyboard.press('-'); // pause factor 1

  const realToPen = await readLesson(page);
  assert.strictEqual(realToPen.size, 150, 'the Lesson holds 150 entries');
  const penNames = new Set(realToPen.values());

  // The record card: name and first name with accents, a file name with one.
  await page.keyboard.press('F8');
  await waitText(page, 'Fichier: KORVANE.SCR', { row: 12 });
  await page.keyboard.press('F6');
  await waitText(page, 'Saisir le Nom  F1 Aide', { row: 24 });
  await typeText(page, 'Dupré');
  await waitText(page, 'Dupré', { row: 18 });
  // The line editor's cursor: an underline after the text in insert mode, a block in
  // overwrite mode.
  let cursor = await page.evaluate(() => KorvanePage.cursor());
  assert.deepStrictEqual(cursor, { row: 18, column: 19, shape: 1, visible: true });
  assert.strictEqual(await page.$eval('#korvane-cursor', e => e.dataset.shape), 'underline');
  // The bottom two of the cell's 16 pixel rows, eight pixels of its nine wide.
  assert.deepStrictEqual(await cursorPlace(page),
    { column: 19, top: 18 + 14 / 16, height: 2 / 16, width: 8 / 9 });
  await page.keyboard.press('Insert');
  await page.waitForFunction(() => KorvanePage.cursor().shape === 2, { polling: 5 });
  assert.strictEqual(await page.$eval('#korvane-cursor', e => e.dataset.shape), 'block');
  assert.deepStrictEqual(await cursorPlace(page), { column: 19, top: 18, height: 1, width: 8 / 9 });
  await keyRow(page, 338); // Inser, from the key row
  await page.waitForFunction(() => KorvanePage.cursor().shape === 1, { polling: 5 });
  await keyRow(page, 13); // Entrée
  await waitText(page, 'Écriture', { row: 24 });
  cursor = await page.evaluate(() => KorvanePage.cursor());
  assert.strictEqual(cursor.visible, false, 'hidden once the editor returns');
  await page.keyboard.press('F7');
  await waitText(page, 'Saisir le Prénom  F1 Aide', { row: 24 });
  await typeText(page, 'Léa');
  await page.keyboard.press('Enter');
  await waitText(page, 'Écriture', { row: 24 });
  await page.keyboard.press('F8');
  await waitText(page, 'Saisir le Fichier  F1 Aide', { row: 24 });
  for (let i = 0; i < 11; i++) await keyRow(page, 339); // Suppr
  await typeText(page, SHEET_NAME);
  await page.keyboard.press('Enter');
  await waitText(page, 'Fichier: ' + SHEET_NAME, { row: 12 });
  await page.screenshot({ path: path.join(os.tmpdir(), 'korvane-web-card.png') });
  await page.keyboard.press('F5');
  await mainMenu(page);
  await waitText(page, 'Nom: Dupré', { row: 18 });
  await waitText(page, 'Prénom: Léa', { row: 18 });

  // The test, chosen by a tap on its bar entry: 75 questions on the pen names.
  await tapCell(page, 24, 52);
  await waitText(page, 'Test portant sur:');
  await page.keyboard.press('1');
  await waitText(page, 'Longueur du Test:');
  await page.keyboard.press('1');
  await waitText(page, ' Le 2ème ', { row: 24, timeout: 60000 }); // the shuffle is over

  let previous = '';
  const asked = new Set();
  for (let q = 1; q <= 75; q++) {
    // The next question once its three answers are drawn.
    const found = await page.waitForFunction((previous, penNames, realToPen) => {
      const lines = window.korvaneScreenText().split('\n');
      const m = lines[6].match(/Le Pseudonyme (?:d'|de )(.+?) est:/);
      if (!m || lines[6] === previous) return false;
      const pen = realToPen[m[1]];
      if (!pen) return false;
      const offered = [11, 12, 13].map(r => lines[r].slice(28, 54).trim());
      if (!offered.every(a => penNames.includes(a))) return false;
      return { line: lines[6], real: m[1], digit: offered.indexOf(pen) + 1, offered };
    }, { polling: 5, timeout: 20000 }, previous, [...penNames],
    Object.fromEntries(realToPen)).then(h => h.jsonValue(), async () => {
      throw new Error(`question ${q} never came:\n${await screenText(page)}`);
    });
    assert.ok(found.digit > 0, `the right answer is offered: ${JSON.stringify(found)}`);
    assert.strictEqual(new Set(found.offered).size, 3, found.line);
    assert.ok(!asked.has(found.real), 'asked twice: ' + found.real);
    asked.add(found.real);
    if (q === 1) await page.screenshot({ path: path.join(os.tmpdir(), 'korvane-web-question.png') });
    previous = found.line;
    // Two answers by a tap on their row, three by the key row's digits, the others by the
    // keyboard's.
    if (q <= 2) await tapCell(page, 10 + found.digit, 35);
    else if (q <= 5) await keyRow(page, 48 + found.digit);
    else await page.keyboard.press(String(found.digit));
  }
  await waitText(page, 'Ce Test est Terminé !', { row: 12 });
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await page.keyboard.press('Space');
  await waitText(page, 'Score: 75 points sur 75, Très Bien !', { row: 12 });
  await page.keyboard.press('Space');
  await mainMenu(page);

  // The score sheet saved from the record card, then downloaded from the page's link.
  await page.keyboard.press('F8');
  await waitText(page, 'Fichier: ' + SHEET_NAME, { row: 12 });
  await page.keyboard.press('F9');
  await waitText(page, 'Sauvegarde de la Fiche', { row: 12 });
  await page.waitForFunction(n => document.getElementById('korvane-download').textContent.includes(n),
    { polling: 10 }, SHEET_NAME);
  await waitText(page, 'F6  Nom', { row: 24 });
  // The sheet printed too: it becomes the page's print page, as the printer gets it.
  await page.keyboard.press('F10');
  await page.waitForFunction(() => KorvanePage.printouts.length === 1, { polling: 10 });
  const printed = await page.evaluate(() => KorvanePage.printouts[0]);
  assert.match(printed, /\tNom: Dupré +\n\tPrénom: Léa +\n/);
  assert.match(printed, /\tScore: 75 points sur: 75\n\n\t\tTrès Bien !/);
  await waitText(page, 'F6  Nom', { row: 24 });
  await page.click('#korvane-download');
  const downloaded = path.join(downloads, SHEET_NAME);
  await page.waitForFunction(() => true); // a round trip, then poll the folder
  for (const deadline = Date.now() + 10000; !fs.existsSync(downloaded);) {
    assert.ok(Date.now() < deadline, 'the sheet was never downloaded');
    await new Promise(r => setImmediate(r));
    await page.evaluate(() => 0);
  }

  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-sheet-'));
  for (const name of ['KORVANE.GDE', 'KORVANE.AID', 'KORVANE.LCN']) {
    fs.copyFileSync(path.join(SOURCE_DIR, 'data', name), path.join(folder, name));
  }
  fs.writeFileSync(path.join(folder, 'korvane'), '');
  execFileSync(process.env.KORVANE_SHEET_WRITER,
    [folder, '5', '3', '2026', '1', '75', '75', 'Dupré', 'Léa', SHEET_NAME]);
  const expected = fs.readFileSync(path.join(folder, SHEET_NAME));
  fs.rmSync(folder, { recursive: true, force: true });
  assert.ok(expected.includes(Buffer.from('\tNom: Dupr\x82', 'latin1')), 'code page 437 bytes');
  assert.deepStrictEqual(fs.readFileSync(downloaded), expected);

  // Black and white, then the end: the configuration is written, and kept across a reload.
  await page.keyboard.press('F5');
  await mainMenu(page);
  await page.keyboard.press('F3');
  await waitText(page, 'F3  Couleurs', { row: 0 });
  await page.keyboard.press('Escape');
  await waitText(page, 'pour OUI');
  await page.keyboard.press('o');
  await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
  const status = await page.evaluate(() => window.korvaneStatus());
  await page.reload();
  await spaceToMainMenu(page);
  await waitText(page, 'F3  Couleurs', { row: 0 });
  assert.match(await page.$eval('#korvane-download', e => e.textContent), /Élève\.scr/);
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
  assert.strictEqual(await page.evaluate(() => window.korvaneStatus()), status,
    'the same mode after the reload');
  assert.deepStrictEqual(errors, []);
  await page.close();
});
