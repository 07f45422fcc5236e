// What the page's touch tests share: a phone or a tablet emulated (its viewport, touch events),
// taps on the screen's cells and on the key row's buttons (the way to the Nom field), an on-screen keyboard's typing into
// the text field, and a count of the key events the page has seen.
'use strict';
const { KnownDevices } = require('puppeteer-core');
const { screenText, waitText, isFirefox } = require('./page_support.cjs');

// Before the page's own scripts: every keydown the page will ever see is counted.
async function countKeyEvents(page) {
  await page.evaluateOnNewDocument(() => {
    window.korvaneKeyEvents = 0;
    window.addEventListener('keydown', () => { window.korvaneKeyEvents++; }, true);
  });
}

const emulate = (page, device) => page.emulate(KnownDevices[device]);

async function tapAt(page, box, x, y) {
  await page.touchscreen.tap(box.x + x, box.y + y);
}

// The centre of a cell of the screen.
async function tapCell(page, row, column) {
  const box = await (await page.$('#korvane-screen')).boundingBox();
  await tapAt(page, box, (column + 0.5) * box.width / 80, (row + 0.5) * box.height / 25);
}

// A button of the key row, by the key it types.
async function tapKey(page, code) {
  const box = await (await page.$(`#korvane-keys button[data-key="${code}"]`)).boundingBox();
  await tapAt(page, box, box.width / 2, box.height / 2);
}

// From the main menu, by taps on its bar and the record card's, to the Nom field being edited.
async function tapToNameField(page) {
  await tapCell(page, 24, 38); // F8 Fiche
  await waitText(page, 'Fichier: KORVANE.SCR', { row: 12 });
  await tapCell(page, 24, 6); // F6 Nom
  await waitText(page, 'Saisir le Nom  F1 Aide', { row: 24 });
}

// The page point at the centre of a cell, moved by (dx, dy) CSS pixels.
async function cellPoint(page, row, column, dx = 0, dy = 0) {
  const box = await (await page.$('#korvane-screen')).boundingBox();
  return [box.x + (column + 0.5) * box.width / 80 + dx, box.y + (row + 0.5) * box.height / 25 + dy];
}

// Fingers on the touch screen, tick by tick: each finger lands at tick `down` on the first of
// its points, is at the next point on each following tick, and lifts on the tick after its last.
// Chromium is given every finger on the screen in each event (its protocol takes a finger left
// out as lifted); Firefox the fingers' actions side by side, one a tick.
async function touchGesture(page, fingers) {
  const up = f => f.down + f.points.length;
  const ticks = Math.max(...fingers.map(up)) + 1;
  if (isFirefox(page)) {
    // Two steps a tick, the same for every finger: where it is, then whether it lands or lifts.
    const pause = { type: 'pause' };
    const steps = f => {
      const list = [];
      for (let t = 0; t < ticks; t++) {
        const point = f.points[t - f.down];
        if (point) {
          list.push({ type: 'pointerMove', x: Math.round(point[0]), y: Math.round(point[1]) },
            t === f.down ? { type: 'pointerDown', button: 0 } : pause);
        } else {
          list.push(pause, t === up(f) ? { type: 'pointerUp', button: 0 } : pause);
        }
      }
      return list;
    };
    await page.mainFrame().browsingContext.performActions(fingers.map((f, i) => ({
      type: 'pointer', id: 'korvane-finger-' + i, parameters: { pointerType: 'touch' },
      actions: steps(f) })));
    return;
  }
  const cdp = await page.createCDPSession();
  const at = (f, t) => f.points[t - f.down];
  const active = t => fingers.filter(f => t >= f.down && t < up(f))
    .map(f => ({ id: fingers.indexOf(f), x: Math.round(at(f, t)[0]), y: Math.round(at(f, t)[1]),
      radiusX: 5, radiusY: 5, force: 0.5 }));
  for (let t = 0; t < ticks; t++) {
    const now = active(t);
    const landing = fingers.some(f => f.down === t);
    if (now.length === 0) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    else await cdp.send('Input.dispatchTouchEvent', { type: landing ? 'touchStart' : 'touchMove', touchPoints: now });
  }
  await cdp.detach();
}

// What an on-screen keyboard sends to the focused text field: plain text inserted, or a word
// composed (each step of the composition, then its commit).
async function insertText(page, text) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
}

async function compose(page, steps) {
  const cdp = await page.createCDPSession();
  for (const text of steps) {
    await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length,
      selectionEnd: text.length });
  }
  await cdp.send('Input.insertText', { text: steps[steps.length - 1] });
  await cdp.detach();
}

const fieldState = page => page.evaluate(() => KorvaneTouch.state());
const row = async (page, r) => (await screenText(page)).split('\n')[r];

// Where the canvas and the key row stand in the visual viewport (CSS pixels).
function layout(page) {
  return page.evaluate(() => {
    const rect = id => document.getElementById(id).getBoundingClientRect().toJSON();
    const v = window.visualViewport;
    return { canvas: rect('korvane-screen'), keys: rect('korvane-keys'),
      view: { left: v.offsetLeft, top: v.offsetTop, width: v.width, height: v.height, scale: v.scale },
      scroll: { x: window.scrollX, y: window.scrollY }, dpr: window.devicePixelRatio };
  });
}

module.exports = { countKeyEvents, emulate, cellPoint, touchGesture, tapCell, tapKey, tapToNameField, insertText, compose,
  fieldState, row, layout, KnownDevices };
