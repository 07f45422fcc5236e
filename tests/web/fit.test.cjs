// The 80x25 screen and the key row in what the pupil sees, on phones and tablets in portrait
// and landscape: the largest crisp scale that fits, again after a rotation, and with room made
// for an on-screen keyboard while a field is edited; and on a computer, the browser's zoom.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { usePage, waitText } = require('./page_support.cjs');
const { emulate, tapKey, tapToNameField, layout, KnownDevices } = require('./touch_support.cjs');
const { checkZoom } = require('./page_zoom.cjs');

const site = usePage(test);

const inside = (rect, view, what) => {
  assert.ok(rect.left >= view.left - 0.5 && rect.top >= view.top - 0.5 &&
    rect.right <= view.left + view.width + 0.5 && rect.bottom <= view.top + view.height + 0.5,
  `${what} ${JSON.stringify(rect)} outside the visual viewport ${JSON.stringify(view)}`);
};

// Everything of the screen and of the key row is in view; the screen keeps its shape, shows
// its pixels sharp, and is not needlessly small: it takes most of the room one way or the other.
async function assertFitted(page, what) {
  const { canvas, keys, view } = await layout(page);
  assert.ok(Math.abs(view.scale - 1) < 0.01, `${what}: the browser zoomed out (${view.scale})`);
  inside(canvas, view, `${what}: the screen`);
  inside(keys, view, `${what}: the key row`);
  assert.ok(Math.abs(canvas.width / canvas.height - 720 / 400) < 0.01, `${what}: shape`);
  assert.ok(canvas.width >= 0.6 * view.width || canvas.height >= 0.6 * view.height,
    `${what}: ${canvas.width}x${canvas.height} in ${view.width}x${view.height}`);
  assert.match(await page.$eval('#korvane-screen', e => getComputedStyle(e).imageRendering),
    /^(pixelated|crisp-edges)$/, what);
}

// The page refits on the resize that follows a change of device; it has once the screen fits
// at the page's own zoom (a browser zooms out, meanwhile, over a page too wide for it) and takes
// most of the room one way or the other (the screen of before may fit the new room, smaller).
async function rotate(page, device) {
  await emulate(page, device);
  await page.waitForFunction(() => {
    const c = document.getElementById('korvane-screen').getBoundingClientRect();
    const k = document.getElementById('korvane-keys').getBoundingClientRect();
    const v = window.visualViewport;
    return Math.abs(v.scale - 1) < 0.01 && c.right <= v.width + 0.5 &&
      c.bottom <= v.height + 0.5 && k.right <= v.width + 0.5 && k.bottom <= v.height + 0.5 &&
      (c.width >= 0.6 * v.width || c.height >= 0.6 * v.height);
  }, { polling: 5, timeout: 5000 });
}

test('phones and tablets, in portrait and in landscape', async () => {
  for (const device of ['Pixel 5', 'Pixel 5 landscape', 'iPhone 13', 'iPhone 13 landscape',
    'Galaxy S9+', 'iPad Mini', 'iPad Mini landscape']) {
    assert.ok(KnownDevices[device], device);
    const { page, errors } = await site.open({ device });
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    await assertFitted(page, device);
    assert.deepStrictEqual(errors, [], device);
    await page.close();
  }
});

test('a rotation refits the screen, and the text field follows its field', async () => {
  const { page, errors } = await site.open({ device: 'Pixel 5' });
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await tapKey(page, 32);
  await waitText(page, 'F6  Guide', { row: 24 });
  await tapToNameField(page);
  for (const device of ['Pixel 5 landscape', 'Pixel 5']) {
    await rotate(page, device);
    await assertFitted(page, device);
    // The field box stands over cells 14-24 of row 18 once more.
    const over = await page.evaluate(() => {
      const c = document.getElementById('korvane-screen').getBoundingClientRect();
      const b = document.getElementById('korvane-field-box').getBoundingClientRect();
      return [(b.left - c.left) / c.width * 80, (b.top - c.top) / c.height * 25,
        b.width / c.width * 80].map(v => Math.round(v * 100) / 100);
    });
    assert.deepStrictEqual(over, [14, 18, 11], device);
  }

  // An on-screen keyboard takes the lower half: the whole screen, its field with it, still shows.
  const full = await layout(page);
  await page.setViewport({ ...KnownDevices['Pixel 5'].viewport, height: 420 });
  await page.waitForFunction(() => document.getElementById('korvane-screen')
    .getBoundingClientRect().bottom <= window.visualViewport.height, { polling: 5, timeout: 5000 });
  await assertFitted(page, 'with the on-screen keyboard');
  const field = await page.$eval('#korvane-field-box', e => e.getBoundingClientRect().toJSON());
  inside(field, (await layout(page)).view, 'the text field');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'korvane-field');
  assert.ok((await layout(page)).canvas.width <= full.canvas.width);
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test("the browser's zoom enlarges the screen up to the window's room", () => checkZoom(site.open));
