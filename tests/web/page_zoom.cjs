// The browser's zoom on a computer's window, in Chromium and in Firefox: each step enlarges the
// screen (its cells in the display's pixels), up to the room the window has, and the screen and
// the key row stay in view. A zoom of z on a window of W x H display pixels is what the page
// sees then: W/z x H/z CSS pixels, z display pixels to one.
'use strict';
const assert = require('node:assert');
const { waitText } = require('./page_support.cjs');

const WINDOW = { width: 1280, height: 900 };
const ZOOMS = [1, 1.1, 1.25, 1.5, 2, 3, 4];

// The screen's cell in display pixels, whether it and the key row are in view, and how much of
// the window they take.
function measure(page) {
  return page.evaluate(() => {
    const c = document.getElementById('korvane-screen').getBoundingClientRect();
    const k = document.getElementById('korvane-keys').getBoundingClientRect();
    const w = document.documentElement.clientWidth, h = window.innerHeight;
    const inView = r => r.left >= -0.5 && r.top >= -0.5 && r.right <= w + 0.5 && r.bottom <= h + 0.5;
    return { cell: c.height / 25 * window.devicePixelRatio, screen: inView(c), keys: inView(k),
      across: Math.max(c.right, k.right) - Math.min(c.left, k.left), w, h,
      down: Math.max(c.bottom, k.bottom) - Math.min(c.top, k.top) };
  });
}

async function checkZoom(open) {
  const { page, errors } = await open();
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  const seen = [];
  for (const zoom of ZOOMS) {
    await page.setViewport({ width: Math.round(WINDOW.width / zoom),
      height: Math.round(WINDOW.height / zoom), deviceScaleFactor: zoom });
    // Refitted once the screen's size follows the new ratio (the page hears of it by a resize).
    await page.waitForFunction(z => Math.abs(window.devicePixelRatio - z) < 0.01, { polling: 10 }, zoom);
    let m = await measure(page);
    for (const end = Date.now() + 5000; ;) {
      await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
      const again = await measure(page);
      if (JSON.stringify(again) === JSON.stringify(m)) break;
      m = again;
      assert.ok(Date.now() < end, 'the page never settled');
    }
    seen.push({ zoom, ...m });
  }
  const label = s => `${Math.round(s.zoom * 100)} %`;
  const table = seen.map(s => `${label(s)}: cell ${s.cell.toFixed(1)} px, ` +
    `screen ${s.screen ? 'in' : 'out of'} view, key row ${s.keys ? 'in' : 'out of'} view`).join('\n');
  for (const s of seen) {
    assert.ok(s.screen && s.keys, `at ${label(s)} the screen and the key row are in view:\n` + table);
  }
  const [first] = seen;
  for (let i = 1; i < seen.length; i++) {
    const s = seen[i];
    // Larger with each step, or as large as the window lets it be: the screen and the key row
    // then take its width or its height, margins aside.
    const full = s.across >= 0.9 * s.w || s.down >= 0.85 * s.h;
    // (The screen is a whole number of CSS pixels wide: a display pixel's difference is none.)
    assert.ok(s.cell >= seen[i - 1].cell - 0.1 || full, `at ${label(s)} the screen shrank:\n` + table);
    if (s.zoom >= 1.5) assert.ok(s.cell > first.cell, `at ${label(s)} no larger than at 100 %:\n` + table);
  }
  assert.deepStrictEqual(errors, []);
  await page.close();
  return seen;
}

module.exports = { checkZoom };
