// The page opened from a file (index.html double-clicked): where the browser refuses it the
// files beside it, the page says so in French and says what to do; where it allows them, the
// program runs.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { PAGE_DIR, launch, spaceToMainMenu } = require('./page_support.cjs');

const PAGE = pathToFileURL(path.join(PAGE_DIR, 'index.html')).href;

test('Chromium refuses the files beside a page opened from a file: the page says what to do',
  async () => {
    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(PAGE);
      const notice = await page.waitForSelector('#korvane-refused', { timeout: 10000 });
      const text = await notice.evaluate(e => e.innerText);
      assert.match(text, /KORVANE ne peut pas démarrer depuis un fichier/);
      assert.match(text, /make web-run/);
      assert.match(text, /serveur web local/);
      assert.strictEqual(await notice.evaluate(e => e.getAttribute('role')), 'alert');
      assert.strictEqual(await page.$eval('#korvane-frame', e => e.offsetParent), null,
        'the black screen is not shown');
    } finally {
      await browser.close();
    }
  });

test('a browser that lets a page read the files beside it runs the program from a file',
  async () => {
    const browser = await launch(['--allow-file-access-from-files']);
    try {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', e => errors.push(e.message));
      await page.goto(PAGE);
      await spaceToMainMenu(page);
      assert.strictEqual(await page.$('#korvane-refused'), null);
      assert.deepStrictEqual(errors, []);
    } finally {
      await browser.close();
    }
  });
