// What the page's tests share: the page served on 127.0.0.1 by the project's own server at a
// free port, Debian's chromium driven headless by puppeteer-core, and waits that poll the
// page's text (never fixed sleeps).
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { KnownDevices } = puppeteer;

const SOURCE_DIR = process.env.KORVANE_SOURCE_DIR || path.resolve(__dirname, '../..');
const PAGE_DIR = process.env.KORVANE_WEB_DIR || path.join(SOURCE_DIR, 'build/web');

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir, 'chromium');
    if (fs.existsSync(file)) return file;
  }
  throw new Error('chromium is not on PATH');
}

// The server prints the address it chose on its first line. With delays ({ 'korvane.data': 300 }),
// a server that answers each of those files that many milliseconds late (slow_server.py).
function serve(dir = PAGE_DIR, { delays } = {}) {
  const command = delays
    ? [path.join(__dirname, 'slow_server.py'), dir, ...Object.entries(delays).map(([n, ms]) => `${n}=${ms}`)]
    : [path.join(SOURCE_DIR, 'scripts/serve-web.py'), dir];
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', ...command], { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', chunk => {
      text += chunk;
      const m = text.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ url: m[0], close: () => child.kill() });
    });
    child.on('exit', code => reject(new Error('the page server ended with ' + code)));
  });
}

async function launch(extraArgs = []) {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-chromium-'));
  const args = ['--disable-dev-shm-usage', '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-default-apps', '--mute-audio', ...extraArgs];
  // Chromium refuses to start as root inside its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    userDataDir });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

// A sound server of its own with a null sink (a clocked device that plays into nothing), for a
// browser that sounds only through one; null where PulseAudio is not installed.
async function startSoundServer() {
  const onPath = name => (process.env.PATH || '').split(':').some(d => fs.existsSync(path.join(d, name)));
  if (!onPath('pulseaudio') || !onPath('pactl')) return null;
  const runtime = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-pulse-'));
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, HOME: runtime };
  const child = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1',
    '--use-pid-file=no', '-L', 'module-native-protocol-unix', '-L', 'module-null-sink'],
  { env, stdio: 'ignore' });
  const stop = () => {
    child.kill();
    fs.rmSync(runtime, { recursive: true, force: true });
  };
  for (const end = Date.now() + 10000; Date.now() < end;) {
    try {
      execFileSync('pactl', ['info'], { env, stdio: 'ignore' });
      return { server: 'unix:' + path.join(runtime, 'pulse', 'native'), stop };
    } catch (e) {
      await new Promise(resolve => setTimeout(resolve, 50));
    }
  }
  stop();
  return null;
}

// Debian's Firefox ESR, driven through WebDriver BiDi, with a sound server of its own (it has no
// other sound output here); sound allowed before a gesture only when asked, as Chromium's
// autoplay switch does.
async function launchFirefox({ autoplay = false } = {}) {
  const executablePath = process.env.KORVANE_FIREFOX || '/usr/bin/firefox-esr';
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-firefox-'));
  const sound = await startSoundServer();
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath, headless: true,
    protocol: 'webDriverBiDi', userDataDir,
    env: sound ? { ...process.env, PULSE_SERVER: sound.server } : process.env,
    extraPrefsFirefox: autoplay ? { 'media.autoplay.default': 0 } : {} });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    sound?.stop();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

const isFirefox = page => page.browser().protocol === 'webDriverBiDi';

// A page of the program with its error watch; Date frozen at the given instant, so that the
// menu's date and the program's seed are known. On a device (a name of puppeteer's
// KnownDevices) the page has its viewport and touch events; before(page) runs ahead of the load.
async function openPage(browser, base, { query = 'noprint=1&noblink=1', date, device, before } = {}) {
  const page = await browser.newPage();
  // Firefox takes a device's viewport and pixel ratio, not its touch screen or user agent.
  if (device && isFirefox(page)) {
    const { width, height, deviceScaleFactor } = KnownDevices[device].viewport;
    await page.setViewport({ width, height, deviceScaleFactor });
  } else if (device) await page.emulate(KnownDevices[device]);
  else await page.setViewport({ width: 1000, height: 700 });
  const errors = [];
  page.on('pageerror', e => errors.push('page error: ' + e.message));
  page.on('console', m => { if (m.type() === 'error') errors.push('console error: ' + m.text()); });
  page.on('requestfailed', r => errors.push('request failed: ' + r.url()));
  if (date !== undefined) {
    await page.evaluateOnNewDocument(ms => {
      const RealDate = Date;
      // eslint-disable-next-line no-global-assign
      Date = class extends RealDate {
        constructor(...a) { if (a.length) super(...a); else super(ms); }
        static now() { return ms; }
      };
    }, date);
  }
  if (before) await before(page);
  await page.goto(base + 'index.html' + (query ? '?' + query : ''));
  return { page, errors };
}

const screenText = page => page.evaluate(() => window.korvaneScreenText());

// Steps every visit begins or takes again. Keys go to page; the screen is read in screen, the
// page itself or the frame the program runs in.
const mainMenu = screen => waitText(screen, 'F6  Guide', { row: 24 });

// The prompt to press Space answered (the About box, a help page, the Score screen), back on the
// main menu.
async function spaceToMainMenu(page, screen = page) {
  await waitText(screen, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await page.keyboard.press(' ');
  await mainMenu(screen);
}

// From the main menu: F9, the subject (1 pen names, 2 real names), the length (1: 75
// questions, 2: 150); returns once the first question is on screen.
async function startTest(page, screen = page, subjectKey = '1', lengthKey = '1') {
  await page.keyboard.press('F9');
  await waitText(screen, 'Test portant sur:');
  await page.keyboard.press(subjectKey);
  await waitText(screen, 'Longueur du Test:');
  await page.keyboard.press(lengthKey);
  await waitText(screen, ' Le 2ème ', { row: 24, timeout: 60000 }); // the shuffle is over
}

// Polls until the screen shows the text or matches the RegExp (on one row, when row is given).
async function waitText(page, text, { row, timeout = 20000 } = {}) {
  const pattern = text instanceof RegExp ? [text.source, text.flags] : null;
  try {
    await page.waitForFunction((t, p, r) => {
      const s = window.korvaneScreenText ? window.korvaneScreenText() : '';
      const where = r === null ? s : (s.split('\n')[r] || '');
      return p ? new RegExp(p[0], p[1]).test(where) : where.includes(t);
    }, { polling: 5, timeout }, pattern ? '' : text, pattern, row === undefined ? null : row);
  } catch (e) {
    throw new Error('the screen never showed ' + (pattern ? String(text) : JSON.stringify(text)) +
      (row === undefined ? '' : ' on row ' + row) + ':\n' + await screenText(page) +
      '\nprogram status: ' + await page.evaluate(() => window.korvaneStatus()) +
      ', console: ' + await page.$eval('#korvane-console', e => JSON.stringify(e.textContent)));
  }
}

async function waitGone(page, text, { timeout = 20000 } = {}) {
  await page.waitForFunction(t => !window.korvaneScreenText().includes(t),
    { polling: 5, timeout }, text);
}

// The key through a real key event (CDP), with its text as a French keyboard would send it.
async function typeChar(page, ch) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch, unmodifiedText: ch });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
  await cdp.detach();
}

// The Lesson's 150 entries, read off its viewer from the main menu and back: real name to pen
// name. The keys go to page; the screen is read in screen, the page itself or the frame the
// program runs in.
async function readLesson(page, screen = page) {
  const realToPen = new Map();
  await page.keyboard.press('F7');
  let before = [];
  for (let p = 1; p <= 15; p++) {
    // The page once its counter and every one of its ten rows have been drawn.
    await screen.waitForFunction((p, before) => {
      const lines = window.korvaneScreenText().split('\n');
      return new RegExp(`Page: +${p} sur 15`).test(lines[5]) &&
        lines.slice(11, 21).every((line, i) => line !== before[i]);
    }, { polling: 5 }, p, before);
    before = (await screenText(screen)).split('\n').slice(11, 21);
    for (const line of before) {
      const pen = line.slice(9, 31).trim(), real = line.slice(31, 72).trim();
      if (pen && real) realToPen.set(real, pen);
    }
    await page.keyboard.press('F6');
  }
  await page.keyboard.press('F5');
  await mainMenu(screen);
  return realToPen;
}

function pdfText(pdfFile) {
  return execFileSync('pdftotext', ['-layout', pdfFile, '-'], { encoding: 'utf8' });
}

// Serves the page (or what startServer serves) and starts the browser that startBrowser
// launches before a file's tests, stops both after them, and opens pages on them: what every
// test file of the page needs. site.browser and site.server once started.
function useSite(test, startBrowser, startServer = () => serve()) {
  const site = { open: options => openPage(site.browser, site.server.url, options) };
  test.before(async () => {
    site.server = await startServer();
    site.browser = await startBrowser();
  });
  test.after(async () => {
    await site.browser?.close();
    site.server?.close();
  });
  return site;
}

// The page served, in Firefox when browserName is 'firefox'; launchArgs are Chromium's.
function usePage(test, launchArgs = [], browserName = 'chromium') {
  return useSite(test, () => (browserName === 'firefox'
    ? launchFirefox({ autoplay: launchArgs.includes('--autoplay-policy=no-user-gesture-required') })
    : launch(launchArgs)));
}

module.exports = { SOURCE_DIR, PAGE_DIR, serve, launch, launchFirefox, isFirefox, openPage, useSite, usePage, screenText, waitText, waitGone,
  mainMenu, spaceToMainMenu, startTest, typeChar, readLesson, pdfText };
