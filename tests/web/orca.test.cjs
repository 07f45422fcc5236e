// A question of the test read by a real screen reader: Orca, on a session bus of its own with
// the accessibility bus, under a virtual X server, with Chromium showing the page. Orca's debug
// log names what it speaks: the main menu named and its entry, the question's sentence and its
// three answers as the screen shows them, the answer's notice, the farewell line. Skipped where Orca, Xvfb or the accessibility bus are missing
// (scripts/install-deps.sh test installs them).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve, screenText, waitText } = require('./page_support.cjs');

const BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';
const programs = ['orca', 'Xvfb', 'dbus-daemon', 'chromium', 'script'];
const onPath = name => (process.env.PATH || '').split(':').map(d => path.join(d, name))
  .find(file => fs.existsSync(file));
const missing = programs.filter(p => !onPath(p)).concat(fs.existsSync(BUS_LAUNCHER) ? [] : [BUS_LAUNCHER]);

// Starts a program in a process group of its own (so that whatever it starts ends with it),
// and resolves with it and the first line it writes on its output.
function startWithLine(command, args, env) {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'ignore'], detached: true });
    let text = '';
    child.stdout.on('data', chunk => {
      text += chunk;
      const end = text.indexOf('\n');
      if (end >= 0) resolve({ child, line: text.slice(0, end).trim() });
    });
    child.on('exit', code => reject(new Error(`${command} ended with ${code}`)));
  });
}

// What Orca's debug output says it spoke, each utterance with its blanks run together.
function spokenByOrca(log) {
  const said = [];
  const re = /SPEECH OUTPUT: '([^]*?)'(?:\{|\[)/g;
  for (const m of log.text.matchAll(re)) said.push(m[1].replace(/\s+/g, ' ').trim());
  return said;
}

async function until(what, test, timeout = 30000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise(r => setTimeout(r, 50));
  }
}

test('Orca reads a question and its three answers', { skip: missing.length ? 'missing: ' +
  missing.join(', ') + ' (scripts/install-deps.sh test installs them)' : false }, async () => {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-orca-'));
  const log = { text: '' };
  const started = [];
  let server, browser;
  try {
    const display = await startWithLine('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24',
      '-nolisten', 'tcp'], process.env);
    started.push(display.child);
    const env = { ...process.env, DISPLAY: ':' + display.line, HOME: home, NO_AT_BRIDGE: '0',
      GTK_A11Y: 'atspi' };
    const bus = await startWithLine('dbus-daemon', ['--session', '--nofork', '--print-address=1'], env);
    started.push(bus.child);
    env.DBUS_SESSION_BUS_ADDRESS = bus.line;
    started.push(spawn(BUS_LAUNCHER, ['--launch-immediately'], { env, stdio: 'ignore', detached: true }));
    // Orca's debug output on a terminal of its own (script), so that it comes a line at a time
    // rather than in blocks.
    const orca = spawn('script', ['-qfec', `orca --replace -u ${path.join(home, 'orca')} ` +
      '--debug-file=/dev/stdout', '/dev/null'], { env, stdio: ['ignore', 'pipe', 'ignore'], detached: true });
    orca.stdout.on('data', chunk => { log.text += chunk; });
    started.push(orca);
    await until('Orca to start', () => spokenByOrca(log).includes('Screen reader on.'));
    // Orca finishes starting only once an application shows up on the accessibility bus.
    server = await serve();
    browser = await puppeteer.launch({ executablePath: onPath('chromium'), headless: false, env,
      userDataDir: path.join(home, 'chromium'),
      args: ['--no-sandbox', '--force-renderer-accessibility', '--no-first-run', '--disable-gpu',
        '--disable-features=Translate,TranslateUI', '--disable-dev-shm-usage', '--mute-audio',
        '--window-size=1000,750'] });
    const page = (await browser.pages())[0] || await browser.newPage();
    await page.goto(server.url + 'index.html?noprint=1&calme=1');
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    await until('Orca to read the About box', () => spokenByOrca(log).some(s => s.startsWith('KORVANE V. 1.00')));
    await page.keyboard.press('Space');
    await waitText(page, 'F6  Guide', { row: 24 });
    // The menu named by its title and date line, then its selected entry.
    await until('Orca to name the menu and say the selected entry', () => spokenByOrca(log)
      .some(s => /^KORVANE V\. 1\.00 Date: \d\d\/\d\d\/\d{4} F1 Aide$/.test(s)))
      .catch(e => { throw new Error(e.message + '\nOrca said:\n' + spokenByOrca(log).slice(-6).join('\n')); });
    await page.keyboard.press('F9');
    await waitText(page, 'Test portant sur:', { row: 11 });
    await page.keyboard.press('1');
    await waitText(page, 'Longueur du Test:', { row: 11 });
    await page.keyboard.press('1');
    await waitText(page, 'Mélange des Noms', { row: 12 });
    await page.keyboard.press('Escape'); // the shuffle cut short
    await waitText(page, 'est:', { row: 6 });

    // The question as the screen shows it, and as Orca must say it.
    const rows = (await screenText(page)).split('\n');
    const tidy = text => text.replace(/[\u2580-\u259F]/g, ' ').replace(/\s+/g, ' ').trim();
    const expected = [tidy(rows[6]), ...[11, 12, 13].map(r => tidy(rows[r].slice(26, 55)))].join(' ');
    assert.match(expected, /^Le Pseudonyme d.+ est: 1 .+ 2 .+ 3 .+$/);
    // (The shuffle's notice, covered at once by the question when Escape cuts the shuffle short,
    // is said at its head.)
    const said = await until('Orca to read the question', () => spokenByOrca(log)
      .map(s => s.replace(/^Mélange des Noms \.\.\. /, '')).find(s => s === expected))
      .catch(e => { throw new Error(e.message + '\nexpected: ' + expected + '\nOrca said:\n' +
        spokenByOrca(log).slice(-12).join('\n')); });
    assert.strictEqual(said, expected);

    // An answer: Orca says its notice.
    await page.keyboard.press('2');
    await until('Orca to say the answer\'s notice',
      () => spokenByOrca(log).some(s => s === 'Bonne Réponse !' || s === 'Réponse Fausse !'))
      .catch(e => { throw new Error(e.message + '\nOrca said:\n' + spokenByOrca(log).slice(-6).join('\n')); });

    // At pause factor 0 the next question follows an answer's notice at once: Orca still says
    // each answer's verdict. (The test abandoned, "0" on the menu, then a test again.)
    await page.keyboard.press('Escape');
    await waitText(page, 'Abandonner ce Test', { row: 12 });
    await page.keyboard.press('o');
    await waitText(page, 'F6  Guide', { row: 24 });
    await page.keyboard.press('0');
    await page.keyboard.press('F9');
    await waitText(page, 'Test portant sur:', { row: 11 });
    await page.keyboard.press('1');
    await waitText(page, 'Longueur du Test:', { row: 11 });
    await page.keyboard.press('1');
    await waitText(page, 'est:', { row: 6 });
    for (const key of ['1', '3', '2']) {
      const before = spokenByOrca(log).length;
      await page.keyboard.press(key);
      await until(`Orca to say the verdict of ${key} at pause factor 0`, () => spokenByOrca(log)
        .slice(before).some(s => /^(Bonne Réponse|Réponse Fausse) !/.test(s)))
        .catch(e => { throw new Error(e.message + '\nOrca said:\n' + spokenByOrca(log).slice(before).join('\n')); });
    }

    // The test abandoned, then the program left: Orca says the farewell line.
    await page.keyboard.press('Escape');
    await waitText(page, 'Abandonner ce Test', { row: 12 });
    await page.keyboard.press('o');
    await waitText(page, 'F6  Guide', { row: 24 });
    await page.keyboard.press('Escape');
    await waitText(page, 'Retourner au Syst', { row: 12 });
    await page.keyboard.press('o');
    await until('Orca to say the farewell line', () => spokenByOrca(log)
      .includes("Les auteurs vous remercient d'avoir utilisé ce programme."))
      .catch(e => { throw new Error(e.message + '\nOrca said:\n' + spokenByOrca(log).slice(-6).join('\n')); });
  } finally {
    await browser?.close();
    server?.close();
    for (const child of started.reverse()) {
      try { process.kill(-child.pid, 'SIGTERM'); } catch (e) { /* already gone */ }
    }
    fs.rmSync(home, { recursive: true, force: true });
  }
});
