// The page in Debian's Firefox ESR, driven through WebDriver BiDi: the screen fitted to a phone's
// width, the name typed into the record card through the text field (text inserted, as an
// on-screen keyboard does), taps and the gestures that are none, Tab to the key row and back, the
// audio context (none in a quiet mode, suspended after 3 s of silence; Firefox sounds through a
// sound server of its own here), the browser's zoom, and the page opened from a file, which
// Firefox allows.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { PAGE_DIR, usePage, waitText } = require('./page_support.cjs');
const { tapKey, tapToNameField } = require('./touch_support.cjs');
const { checkGestures } = require('./touch_gestures.cjs');
const { checkFocus } = require('./page_focus.cjs');
const { checkQuietMode, checkSoundSuspends } = require('./audio_idle.cjs');
const { checkZoom } = require('./page_zoom.cjs');

const site = usePage(test, [], 'firefox');

test('a phone-sized window: the screen fits, and the name is typed through the text field',
  async () => {
    const { page, errors } = await site.open({ before: p => p.setViewport({ width: 393, height: 851 }) });
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    const fitted = await page.evaluate(() => {
      const inside = r => r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
      const canvas = document.getElementById('korvane-screen').getBoundingClientRect();
      return { canvas: inside(canvas), keys: inside(document.getElementById('korvane-keys')
        .getBoundingClientRect()), width: canvas.width };
    });
    assert.deepStrictEqual({ ...fitted, wide: fitted.width >= 0.9 * 393 - 16 },
      { canvas: true, keys: true, width: fitted.width, wide: true });

    await tapKey(page, 32);
    await waitText(page, 'F6  Guide', { row: 24 });
    await tapToNameField(page);
    assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'korvane-field');
    for (const ch of 'Dupré') await page.keyboard.sendCharacter(ch);
    await waitText(page, 'Nom: Dupré ', { row: 18 });
    await tapKey(page, 13);
    await waitText(page, 'F9  Écriture', { row: 24 });
    assert.strictEqual(await page.evaluate(() => KorvaneTouch.state().open), false);
    assert.deepStrictEqual(errors, []);
    await page.close();
  });

test('a tap on an answer row answers; two fingers, a pinch or a swipe do not',
  () => checkGestures(site.open, 'Pixel 5'));

test('Tab leaves the screen for the key row and the links and comes back; at the end the ' +
  'screen is no longer a stop', () => checkFocus(site.open));

test('a quiet mode makes no audio context; F2 and the next key make one', () =>
  checkQuietMode(site.open));

test('after 3 s of silence the audio context is suspended, and runs again for the next key',
  () => checkSoundSuspends(site.open));

test("the browser's zoom enlarges the screen up to the window's room", () => checkZoom(site.open));

test('opened from a file, the program runs', async () => {
  const { page } = await site.open({ query: null });
  await page.goto(pathToFileURL(path.join(PAGE_DIR, 'index.html')).href);
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  assert.strictEqual(await page.$('#korvane-refused'), null);
  await page.close();
});
