// The page in Debian's Firefox ESR, driven through WebDriver BiDi: the screen fitted to a phone's
// width, the name typed into the record card through the text field (text inserted, as an
// on-screen keyboard does), and the page opened from a file, which Firefox allows.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');
const { PAGE_DIR, serve, waitText } = require('./page_support.cjs');
const { tapKey, tapToNameField } = require('./touch_support.cjs');

const FIREFOX = process.env.KORVANE_FIREFOX || '/usr/bin/firefox-esr';

let server, browser, profile;
test.before(async () => {
  server = await serve();
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-firefox-'));
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true,
    userDataDir: profile });
});
test.after(async () => {
  await browser?.close();
  server?.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

test('a phone-sized window: the screen fits, and the name is typed through the text field',
  async () => {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.setViewport({ width: 393, height: 851 });
    await page.goto(server.url + 'index.html?noprint=1&noblink=1');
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

test('opened from a file, the program runs', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(PAGE_DIR, 'index.html')).href);
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  assert.strictEqual(await page.$('#korvane-refused'), null);
  await page.close();
});
