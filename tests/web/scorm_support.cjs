// The package in a learning platform, as the tests play it: the zip that make scorm builds,
// unzipped beside a test platform (scorm_platform.html: the scorm-again run-time with its data
// model in the top page, the package in a frame), served on 127.0.0.1, in a real browser.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { SOURCE_DIR, serve, launch, waitText, readLesson } = require('./page_support.cjs');

const ZIP = process.env.KORVANE_SCORM_ZIP || path.join(SOURCE_DIR, 'build/korvane-scorm.zip');

// The folder a platform would make: the package unzipped, the run-time, the platform's page.
function layOutPlatform(zip = ZIP) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-platform-'));
  execFileSync('python3', ['-m', 'zipfile', '-e', zip, path.join(dir, 'package')]);
  fs.copyFileSync(path.join(path.dirname(require.resolve('scorm-again')), 'scorm12.js'),
    path.join(dir, 'scorm12.js'));
  fs.copyFileSync(path.join(__dirname, 'scorm_platform.html'), path.join(dir, 'platform.html'));
  return dir;
}

async function launchFirefox(prefs = {}) {
  const firefox = ['/usr/bin/firefox-esr', '/usr/bin/firefox'].find(f => fs.existsSync(f));
  if (!firefox) throw new Error('firefox-esr is not installed');
  return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true,
    protocol: 'webDriverBiDi', extraPrefsFirefox: { 'media.autoplay.default': 0, ...prefs } });
}

// A browser for a test file, on a platform of its own: { open(query) } opens a session in a
// storage of its own (another machine, as far as the page can tell).
function usePlatform(test, browserName) {
  let server, browser, dir;
  test.before(async () => {
    dir = layOutPlatform();
    server = await serve(dir);
    browser = browserName === 'firefox' ? await launchFirefox() : await launch();
  });
  test.after(async () => {
    await browser?.close();
    server?.close();
    if (dir) fs.rmSync(dir, { recursive: true, force: true });
  });
  return {
    async open(query = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1040, height: 700 });
      const errors = [];
      page.on('pageerror', e => errors.push('page error: ' + e.message));
      const started = Date.now();
      await page.goto(server.url + 'platform.html?' + new URLSearchParams(query));
      const frame = page.frames().find(f => f.url().includes('/package/index.html'));
      if (!frame) throw new Error('the package is not in the frame');
      await waitText(frame, "Appuyer sur la Barre d'Espacement", { row: 24 });
      const firstScreenMs = Date.now() - started;
      await page.focus('iframe');
      return { page, frame, errors, firstScreenMs, close: () => context.close() };
    },
  };
}

const calls = page => page.evaluate(() => window.platformCalls);
const events = page => page.evaluate(() => ({ ...window.platformEvents }));
const dataModel = page => page.evaluate(() => window.platformData().cmi);
const rows = async frame => (await frame.evaluate(() => window.korvaneScreenText())).split('\n');

async function ctrlEnd(page, frame) {
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await frame.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });
}

// The next question once its three answers are drawn: the name shown and the answers offered.
async function nextQuestion(frame, previous) {
  const handle = await frame.waitForFunction(previous => {
    const lines = window.korvaneScreenText().split('\n');
    const m = lines[6].match(/Le (Pseudonyme|Vrai Nom) (?:d'|de )(.+?) est:/);
    if (!m || lines[6] === previous) return false;
    const offered = [11, 12, 13].map(r => lines[r].slice(28, 54).trim());
    if (offered.some(a => !a || /[▒░]/.test(a) || a.includes('Réponse'))) return false;
    return { line: lines[6], shown: m[2], offered };
  }, { polling: 5, timeout: 20000 }, previous);
  return handle.jsonValue();
}

// From the main menu: F9, the subject (1 pen names, 2 real names), 75 questions; returns once
// the first question is on screen.
async function startTest(page, frame, subjectKey) {
  await page.keyboard.press('F9');
  await waitText(frame, 'Test portant sur:');
  await page.keyboard.press(subjectKey);
  await waitText(frame, 'Longueur du Test:');
  await page.keyboard.press('1');
  await waitText(frame, ' Le 2ème ', { row: 24, timeout: 60000 });
}

// SCORM 1.2's own formats, strictly (the run-time accepts more).
const FORMAT = {
  identifier: /^[A-Za-z0-9_-]{1,255}$/,
  timespan: /^\d{2,4}:\d{2}:\d{2}(\.\d{1,2})?$/,
  time: /^([01]\d|2[0-3]):[0-5]\d:[0-5]\d(\.\d{1,2})?$/,
};

module.exports = { ZIP, layOutPlatform, launchFirefox, usePlatform, calls, events, dataModel, rows, ctrlEnd, readLesson, nextQuestion,
  startTest, waitText, FORMAT };
