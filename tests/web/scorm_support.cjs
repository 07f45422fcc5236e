// The package in a learning platform, as the tests play it: the zip that make scorm builds,
// unzipped beside a test platform (scorm_platform.html: the scorm-again run-time with its data
// model in the top page, the package in a frame), served on 127.0.0.1, in a real browser.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { SOURCE_DIR, launch, useSite, waitText, readLesson, startTest } = require('./page_support.cjs');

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

// The platform's file server, serving the package as Moodle does: korvane.wasm as
// document/unknown, a type that keeps the browser from compiling it as it arrives. Counts the
// requests for each path (a commit's POST is answered 404: a platform that fails).
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.txt': 'text/plain', '.xml': 'text/xml' };
function servePlatform(dir) {
  const requested = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://platform').pathname);
    requested.set(name, (requested.get(name) ?? 0) + 1);
    const file = path.join(dir, path.normalize(name));
    if (request.method !== 'GET' || !file.startsWith(dir + path.sep)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'document/unknown' });
      response.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    fetches: name => requested.get(name) ?? 0,
    close: () => { server.closeAllConnections(); server.close(); },
  })));
}

async function launchFirefox(prefs = {}) {
  const firefox = ['/usr/bin/firefox-esr', '/usr/bin/firefox'].find(f => fs.existsSync(f));
  if (!firefox) throw new Error('firefox-esr is not installed');
  return puppeteer.launch({ browser: 'firefox', executablePath: firefox, headless: true,
    protocol: 'webDriverBiDi', extraPrefsFirefox: { 'media.autoplay.default': 0, ...prefs } });
}

// Debian's chromium, or Firefox when browserName is 'firefox', as launched above.
const launchBrowser = browserName => (browserName === 'firefox' ? launchFirefox() : launch());

// A browser for a test file, on a platform of its own: { open(query) } opens a session in a
// storage of its own (another machine, as far as the page can tell).
function usePlatform(test, browserName) {
  const site = useSite(test, () => launchBrowser(browserName), async () => {
    const dir = layOutPlatform();
    const server = await servePlatform(dir);
    return { ...server, close: () => {
      server.close();
      fs.rmSync(dir, { recursive: true, force: true });
    } };
  });
  return {
    // How often the platform's server was asked for a path ('/package/korvane.wasm').
    fetches: name => site.server.fetches(name),
    // stored: what an earlier session of the same attempt left on the platform's server
    // (element -> value), for the package to resume.
    async open(query = {}, { stored } = {}) {
      const context = await site.browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: 1040, height: 700 });
      const errors = [];
      page.on('pageerror', e => errors.push('page error: ' + e.message));
      const started = Date.now();
      await page.goto(site.server.url + 'platform.html?' + new URLSearchParams(stored ? { ...query, hold: '1' } : query));
      if (stored) await page.evaluate(stored => window.platformStart(stored), stored);
      const frame = await page.waitForFrame(f => f.url().includes('/package/index.html'),
        { timeout: 20000 });
      await waitText(frame, "Appuyer sur la Barre d'Espacement", { row: 24 });
      const firstScreenMs = Date.now() - started;
      await page.focus('iframe');
      // Another tab of the same window brought to the front: this one is hidden.
      const hide = async () => (await context.newPage()).bringToFront();
      return { page, frame, errors, firstScreenMs, hide, close: () => context.close() };
    },
  };
}

const calls = page => page.evaluate(() => window.platformCalls);
const events = page => page.evaluate(() => ({ ...window.platformEvents }));
const dataModel = page => page.evaluate(() => window.platformData().cmi);
// What reached the platform's server, and the requests that carried it.
const stored = page => page.evaluate(() => ({ ...window.platformStored }));
const requests = page => page.evaluate(() => window.platformRequests.map(r => ({ ...r })));
// The interactions kept on the server, in order: n -> { id, type, result, ... }.
function storedInteractions(flat) {
  const list = [];
  for (const [element, value] of Object.entries(flat)) {
    const m = element.match(/^cmi\.interactions\.(\d+)\.(.+)$/);
    if (m) (list[Number(m[1])] ??= {})[m[2]] = value;
  }
  return list;
}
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

// SCORM 1.2's own formats, strictly (the run-time accepts more).
const FORMAT = {
  identifier: /^[A-Za-z0-9_-]{1,255}$/,
  timespan: /^\d{2,4}:\d{2}:\d{2}(\.\d{1,2})?$/,
  time: /^([01]\d|2[0-3]):[0-5]\d:[0-5]\d(\.\d{1,2})?$/,
};

module.exports = { ZIP, layOutPlatform, servePlatform, launchFirefox, launchBrowser, usePlatform, calls, events, dataModel, stored, requests,
  storedInteractions, rows, ctrlEnd, readLesson, nextQuestion,
  startTest, waitText, FORMAT };
