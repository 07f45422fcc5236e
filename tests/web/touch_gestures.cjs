// What a finger on an answer row does, in Chromium and in Firefox: a tap (a touch that starts
// and ends on one row without moving) answers; two fingers, a pinch or a swipe answer nothing.
// Each gesture is followed by F6, which shows how many questions have been put: every event
// of the gesture has been taken by then.
'use strict';
const assert = require('node:assert');
const { waitText, screenText, spaceToMainMenu, startTest } = require('./page_support.cjs');
const { cellPoint, touchGesture } = require('./touch_support.cjs');

const ANSWER_COLUMN = 40;
// Fingers as rows of the screen and offsets in CSS pixels from the centre of that row's cell
// in ANSWER_COLUMN: [row, dx, dy] a tick.
const GESTURES = [
  ['a tap on an answer row answers', [{ down: 0, points: [[12, 0, 0]] }], 1],
  ['a tap whose finger trembles by a pixel answers', [{ down: 0, points: [[12, 0, 0], [12, 1, 1]] }], 1],
  ['two taps one after the other answer two questions',
    [{ down: 0, points: [[11, 0, 0]] }, { down: 2, points: [[13, 0, 0]] }], 2],
  ['two fingers on two answer rows answer nothing',
    [{ down: 0, points: [[11, 0, 0], [11, 0, 0], [11, 0, 0]] }, { down: 1, points: [[13, 0, 0], [13, 0, 0]] }], 0],
  ['a second finger on the backdrop cancels the tap',
    [{ down: 0, points: [[12, 0, 0], [12, 0, 0], [12, 0, 0]] }, { down: 1, points: [[20, -30, 0]] }], 0],
  ['a swipe that starts on a row answers nothing',
    [{ down: 0, points: [[12, 0, 0], [12, 15, 0], [12, 30, 0], [12, 45, 0]] }], 0],
  ['a finger that slides away and back answers nothing',
    [{ down: 0, points: [[12, 0, 0], [12, 0, 30], [12, 0, 0]] }], 0],
  ['a pinch over the answers answers nothing',
    [{ down: 0, points: [[11, 0, 0], [11, 0, -10], [11, 0, -20], [11, 0, -30]] },
      { down: 0, points: [[13, 0, 0], [13, 0, 10], [13, 0, 20], [13, 0, 30]] }], 0],
];

// How many questions have been put so far, as F6 shows it; back to the question afterwards.
async function questionsPut(page) {
  await page.keyboard.press('F6');
  await waitText(page, /\d+ +sur +75/, { row: 18 });
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  const count = Number((await screenText(page)).split('\n')[18].match(/(\d+) +sur +75/)[1]);
  await page.keyboard.press(' ');
  await waitText(page, ' Le 2ème ', { row: 24 });
  return count;
}

async function checkGestures(open, device) {
  const { page, errors } = await open({ device });
  await spaceToMainMenu(page);
  await page.keyboard.press('0'); // no pauses: an answer's notice goes at once
  await startTest(page);
  const failures = [];
  let before = await questionsPut(page);
  for (const [what, fingers, answers] of GESTURES) {
    const placed = [];
    for (const f of fingers) {
      const points = [];
      for (const [r, dx, dy] of f.points) points.push(await cellPoint(page, r, ANSWER_COLUMN, dx, dy));
      placed.push({ down: f.down, points });
    }
    await touchGesture(page, placed);
    const after = await questionsPut(page);
    if (after - before !== answers) failures.push(`${what}: ${after - before} answered, not ${answers}`);
    before = after;
  }
  assert.deepStrictEqual(failures, []);
  assert.deepStrictEqual(errors, []);
  await page.close();
}

module.exports = { checkGestures };
