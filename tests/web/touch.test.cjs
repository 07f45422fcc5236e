// A pupil with only a touch screen, in headless Chromium emulating a phone: no key event ever
// reaches the page. The Guide, the Lesson, the record card filled in through the text field as
// an on-screen keyboard types (text inserted, an accent composed), a whole test, the sheet saved,
// every prompt answered, and the program left; then the prompts' answers by their words, a test
// abandoned, and the browser asking before the page is left during a test, and only then; taps,
// and the gestures that are no taps; and the text field beside a keyboard.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const os = require('node:os');
const path = require('node:path');
const { usePage, waitText, mainMenu, typeChar } = require('./page_support.cjs');
const { countKeyEvents, tapCell, tapKey, tapToNameField, insertText, compose, fieldState, row } =
  require('./touch_support.cjs');
const { checkGestures } = require('./touch_gestures.cjs');

const site = usePage(test);

// 5 March 2026, 10:00 in the browser's zone.
const MARCH_5 = Date.UTC(2026, 2, 5, 10, 0, 0);
const SHEET = 'Élève.scr';
const SPACE = 32, ENTER = 13, ESCAPE = 27, YES = 79, NO = 78;
const pressSpace = page => waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
const keyEvents = page => page.evaluate(() => window.korvaneKeyEvents);
const status = page => page.evaluate(() => window.korvaneStatus());

// The text field's box and the cells it stands over, in CSS pixels.
async function fieldBox(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('korvane-screen').getBoundingClientRect();
    const box = document.getElementById('korvane-field-box').getBoundingClientRect();
    const w = canvas.width / 80, h = canvas.height / 25;
    return { column: (box.left - canvas.left) / w, row: (box.top - canvas.top) / h,
      width: box.width / w, height: box.height / h };
  });
}

const near = (actual, expected, what) =>
  assert.ok(Math.abs(actual - expected) < 0.05, `${what}: ${actual}, not ${expected}`);

// The next question of a test once its sentence and its three answers are drawn.
async function nextQuestion(page, previous) {
  await page.waitForFunction(previous => {
    const lines = window.korvaneScreenText().split('\n');
    return / est:/.test(lines[6]) && lines[6] !== previous &&
      [11, 12, 13].every(r => lines[r].slice(28, 54).trim() !== '');
  }, { polling: 5, timeout: 20000 }, previous);
  return row(page, 6);
}

test('on a phone in portrait, by touch alone: read, fill in the card, take a test, save, leave',
  async () => {
    const { page, errors } = await site.open({ device: 'Pixel 5', before: countKeyEvents,
      date: MARCH_5 });
    await pressSpace(page);
    await tapKey(page, SPACE);
    await mainMenu(page);
    // The pause keys of the menu: a refused key would have opened the help instead.
    for (const key of [43, 45, 48]) await tapKey(page, key); // +, −, 0: no pause at all
    await tapCell(page, 24, 6); // F6 Guide
    await waitText(page, /Page: +1 sur 10/);
    await tapCell(page, 24, 8); // F6 Suivante
    await waitText(page, /Page: +2 sur 10/);
    await tapCell(page, 0, 70); // F5 Retour
    await mainMenu(page);
    await tapCell(page, 24, 22); // F7 Leçon
    await waitText(page, /Page: +1 sur 15/);
    await tapCell(page, 24, 8);
    await waitText(page, /Page: +2 sur 15/);
    await tapCell(page, 0, 70);
    await mainMenu(page);

    // The record card: the text field lies over Nom and has the focus.
    await tapToNameField(page);
    assert.deepStrictEqual(await fieldState(page),
      { open: true, value: '', focused: true, composing: false, cursor: 0 });
    const box = await fieldBox(page);
    near(box.row, 18, 'row'); near(box.column, 14, 'column');
    near(box.width, 11, 'width'); near(box.height, 1, 'height');
    // "Dupr" inserted, then an é composed from an e, as an on-screen keyboard's suggestion.
    await insertText(page, 'Dupr');
    await waitText(page, 'Nom: Dupr ', { row: 18 });
    await compose(page, ['e', 'é']);
    await waitText(page, 'Nom: Dupré ', { row: 18 });
    assert.strictEqual((await fieldState(page)).value, 'Dupré');
    // The page on the phone, the screen and the key row above the fold (doc/screenshots).
    await page.screenshot({ path: path.join(os.tmpdir(), 'korvane-web-phone.png'),
      clip: { x: 0, y: 0, width: 393, height: 422 } });
    // A character that code page 437 lacks is refused as in the terminal: a buzz and the
    // editor's help; the field keeps what it had.
    await insertText(page, '€');
    await pressSpace(page);
    await tapKey(page, SPACE);
    await waitText(page, 'Saisir le Nom  F1 Aide', { row: 24 });
    await waitText(page, 'Nom: Dupré ', { row: 18 });
    assert.deepStrictEqual(await fieldState(page),
      { open: true, value: 'Dupré', focused: true, composing: false, cursor: 5 });
    await tapKey(page, ENTER);
    await waitText(page, 'F9  Écriture', { row: 24 });
    assert.strictEqual((await fieldState(page)).open, false);
    assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), 'korvane-field',
      'the on-screen keyboard is let go');

    // Prénom: "La", the caret moved back by one (as a keyboard's cursor keys or a tap in the
    // field move it), "é" there, and the keyboard's Enter as a submission of the field.
    await tapCell(page, 24, 22); // F7 Prénom
    await waitText(page, 'Saisir le Prénom  F1 Aide', { row: 24 });
    assert.deepStrictEqual(await fieldBox(page).then(b => [Math.round(b.row), Math.round(b.column),
      Math.round(b.width)]), [18, 63, 8]);
    await insertText(page, 'La');
    await waitText(page, 'Prénom: La ', { row: 18 });
    await page.evaluate(() => document.getElementById('korvane-field').setSelectionRange(1, 1));
    await page.waitForFunction(() => KorvanePage.cursor().column === 64, { polling: 5 });
    await insertText(page, 'é');
    await waitText(page, 'Prénom: Léa ', { row: 18 });
    await page.evaluate(() => document.getElementById('korvane-field-box').requestSubmit());
    await waitText(page, 'F9  Écriture', { row: 24 });

    // Fichier: the caret put after KORVANE.SCR, XY typed there to fill all 13 cells, then the
    // whole text chosen and replaced, as a keyboard replaces a selection.
    await tapCell(page, 24, 40); // F8 Fichier
    await waitText(page, 'Saisir le Fichier  F1 Aide', { row: 24 });
    await page.waitForFunction(() => KorvaneTouch.state().value === 'KORVANE.SCR', { polling: 5 });
    await page.evaluate(() => document.getElementById('korvane-field').setSelectionRange(11, 11));
    await page.waitForFunction(() => KorvanePage.cursor().column === 38 + 11, { polling: 5 });
    await insertText(page, 'XY');
    await waitText(page, 'Fichier: KORVANE.SCRXY', { row: 12 });
    await page.evaluate(() => document.getElementById('korvane-field').setSelectionRange(0, 13));
    await insertText(page, SHEET);
    await waitText(page, `Fichier: ${SHEET}     `, { row: 12 });
    await tapKey(page, ENTER);
    await waitText(page, 'F9  Écriture', { row: 24 });
    await tapCell(page, 0, 70); // F5 Retour
    await mainMenu(page);
    await waitText(page, 'Nom: Dupré', { row: 18 });
    await waitText(page, 'Prénom: Léa', { row: 18 });

    // A whole test of 75 questions on the pen names, each answered by a tap on a row.
    await tapCell(page, 24, 52); // F9 Tests
    await waitText(page, 'Test portant sur:');
    await tapKey(page, 49);
    await waitText(page, 'Longueur du Test:');
    await tapKey(page, 49);
    let previous = '';
    for (let q = 1; q <= 75; q++) {
      previous = await nextQuestion(page, previous);
      await tapCell(page, 10 + 1 + (q % 3), 35);
    }
    await waitText(page, 'Ce Test est Terminé !', { row: 12 });
    await pressSpace(page);
    await tapKey(page, SPACE);
    await waitText(page, /Score: +\d+ points sur 75/, { row: 12 });
    await tapKey(page, SPACE);
    await mainMenu(page);

    // The sheet saved from the card, in code page 437.
    await tapCell(page, 24, 38);
    await waitText(page, 'Fichier: ' + SHEET, { row: 12 });
    await tapCell(page, 24, 52); // F9 Écriture
    await waitText(page, 'Sauvegarde de la Fiche', { row: 12 });
    await waitText(page, 'F6  Nom', { row: 24 });
    const sheet = Buffer.from(await page.evaluate(name => Array.from(FS.readFile('/korvane/' + name)),
      SHEET));
    assert.ok(sheet.includes(Buffer.from('\tNom: Dupr\x82', 'latin1')), sheet.toString('latin1'));
    assert.ok(sheet.includes(Buffer.from('\tPr\x82nom: L\x82a', 'latin1')), sheet.toString('latin1'));
    assert.ok(sheet.includes(Buffer.from('sur: 75', 'latin1')), sheet.toString('latin1'));

    // Leaving: F5 on the card, then F5 on the menu and O on the key row.
    await tapCell(page, 0, 70);
    await mainMenu(page);
    await tapCell(page, 0, 70);
    await waitText(page, 'pour OUI', { row: 24 });
    await tapKey(page, YES);
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
    assert.strictEqual(await status(page), 11);
    assert.strictEqual(await keyEvents(page), 0, 'not one key event: touch alone');
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

test('on a phone, a tap on an answer row answers; two fingers, a pinch or a swipe do not',
  () => checkGestures(site.open, 'Pixel 5'));

// Reloads or steps back in the history from the page's own script and reports whether the
// browser asked first (the question is dismissed: the page stays).
async function leaveAndSeeIfAsked(page, how) {
  let asked = null;
  const onDialog = dialog => { asked = dialog.type(); dialog.dismiss(); };
  page.on('dialog', onDialog);
  try {
    await page.evaluate(how === 'reload' ? () => location.reload() : () => history.back());
    // The page is still there once a round trip to it works.
    await page.waitForFunction(() => true, { polling: 5 });
  } finally {
    page.off('dialog', onDialog);
  }
  return asked;
}

test('on a phone held sideways: O and N by their words and the key row, a test abandoned, ' +
  'and leaving asked about during the test only', async () => {
  const { page, errors } = await site.open({ device: 'Pixel 5 landscape', before: countKeyEvents });
  await pressSpace(page);
  await tapKey(page, SPACE);
  await mainMenu(page);
  // F5, then the words "N ou n ou Échappe pour NON"; Échap, then N on the key row.
  await tapCell(page, 0, 70);
  await waitText(page, 'Retourner au Système ?', { row: 12 });
  await tapCell(page, 24, 50);
  await mainMenu(page);
  await tapKey(page, ESCAPE);
  await waitText(page, 'Retourner au Système ?', { row: 12 });
  await tapKey(page, NO);
  await mainMenu(page);

  // A test: the browser asks before a reload or a step back, and the test goes on.
  await tapCell(page, 24, 52);
  await waitText(page, 'Test portant sur:');
  await tapKey(page, 50); // the real names
  await waitText(page, 'Longueur du Test:');
  await tapKey(page, 49);
  await tapKey(page, ESCAPE); // the shuffle cut short
  await nextQuestion(page, '');
  const question = await row(page, 6);
  assert.strictEqual(await leaveAndSeeIfAsked(page, 'reload'), 'beforeunload');
  assert.strictEqual(await leaveAndSeeIfAsked(page, 'back'), 'beforeunload');
  assert.strictEqual(await row(page, 6), question, 'the same question still waits');
  // F5 asks whether to abandon; a tap on "O ou o pour OUI" does.
  await tapCell(page, 0, 70);
  await waitText(page, 'Abandonner ce Test ?', { row: 12 });
  await tapCell(page, 24, 25);
  await mainMenu(page);
  assert.strictEqual(await keyEvents(page), 0, 'not one key event: touch alone');
  assert.deepStrictEqual(errors, []);

  // No test now: a reload goes through at once.
  let asked = false;
  page.on('dialog', dialog => { asked = true; dialog.accept(); });
  await page.reload();
  await pressSpace(page);
  assert.strictEqual(asked, false);
  await page.close();
});

test('with a keyboard as well: its keys go to the program once, its arrows move the text ' +
  "field's caret with the editor's cursor, and a composition types at the caret", async () => {
  const { page, errors } = await site.open();
  await pressSpace(page);
  await page.keyboard.press('Space');
  await mainMenu(page);
  await page.keyboard.press('F8');
  await waitText(page, 'Fichier: KORVANE.SCR', { row: 12 });
  await page.keyboard.press('F6');
  await waitText(page, 'Saisir le Nom  F1 Aide', { row: 24 });
  for (const ch of 'Dpré') await typeChar(page, ch);
  await waitText(page, 'Nom: Dpré ', { row: 18 });
  for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowLeft');
  await page.waitForFunction(() => {
    const f = document.getElementById('korvane-field');
    return KorvanePage.cursor().column === 15 && f.value === 'Dpré' && f.selectionStart === 1;
  }, { polling: 5 });
  await compose(page, ['u']);
  await waitText(page, 'Nom: Dupré ', { row: 18 });
  await page.keyboard.press('Enter');
  await waitText(page, 'F9  Écriture', { row: 24 });
  assert.deepStrictEqual(errors, []);
  await page.close();
});
