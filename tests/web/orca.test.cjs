// The page with a real screen reader, as a pupil meets it: Orca, on a session bus of its own with
// the accessibility bus, under a virtual X server, with Chromium showing the page, and every key
// a real X key event (xdotool) that passes through Orca first: the address typed into the
// browser's own address bar, then the program's keys. Orca's debug log names what it speaks.
// The screen puts Orca in its focus mode by itself (arrows and digits reach the program, not
// Orca's own caret and heading keys), each message is said once, and Tab and Shift+Tab go to the
// key row and back to the screen, which takes the keys again. What it says: the main menu named
// and its entry, the question's sentence and its three answers as the screen shows them, every
// answer's verdict at pause factor 0 too, the farewell line. Skipped where Orca, Xvfb, xdotool or
// the accessibility bus are missing (scripts/install-deps.sh test installs them).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const { serve, screenText, waitText } = require('./page_support.cjs');

const BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher';
const programs = ['orca', 'Xvfb', 'dbus-daemon', 'chromium', 'script', 'xdotool'];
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
  const re = /SPEECH OUTPUT: '([^]*?)' ?(?:\{|\[)/g;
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

const tidy = text => text.replace(/[\u2580-\u259F]/g, ' ').replace(/\s+/g, ' ').trim();

test('with Orca and real keys: focus mode by itself, each message once, Tab to the key row and ' +
  'back', { skip: missing.length ? 'missing: ' + missing.join(', ') +
  ' (scripts/install-deps.sh test installs them)' : false }, async () => {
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
    server = await serve();
    browser = await puppeteer.launch({ executablePath: onPath('chromium'), headless: false, env,
      userDataDir: path.join(home, 'chromium'),
      args: ['--no-sandbox', '--force-renderer-accessibility', '--no-first-run', '--disable-gpu',
        '--disable-features=Translate,TranslateUI', '--disable-dev-shm-usage', '--mute-audio',
        '--window-size=1000,750', '--window-position=0,0'] });
    const page = (await browser.pages())[0] || await browser.newPage();

    // Real key events to the browser's window, which has the keyboard's focus (no window manager).
    const xdotool = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();
    const window = await until('the browser window', () =>
      xdotool('search', '--onlyvisible', '--class', 'chromium').split('\n')[0]);
    xdotool('windowfocus', '--sync', window);
    // The address typed as a pupil types it: the page then has the focus, not the address bar.
    xdotool('key', 'ctrl+l');
    xdotool('type', '--delay', '2', server.url + 'index.html?noprint=1&calme=1');
    xdotool('key', 'Return');
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    await until('Orca to read the About box', () => spokenByOrca(log).some(s => s.startsWith('KORVANE V. 1.00')));

    // Each step: keys, then what Orca must say of them; the start of each step in what it said.
    // Each message is said once: from its step's keys to the end of what the next step brought
    // (or all that it said, when the next step's message never came).
    const steps = [];
    const match = expected => s => (expected instanceof RegExp ? expected.test(s)
      : typeof expected === 'function' ? expected(s) : s === expected);
    const checkOnce = (i, to) => {
      const { from, expected, what } = steps[i];
      const times = spokenByOrca(log).slice(from, to).filter(match(expected)).length;
      assert.strictEqual(times, 1, `${what} said ${times} times:\n` + spokenByOrca(log).slice(from).join('\n'));
    };
    async function step(keys, expected, what = String(expected)) {
      const from = spokenByOrca(log).length;
      steps.push({ from, expected, what });
      xdotool('key', '--delay', '60', ...keys);
      await until(`Orca to say ${what} after ${keys.join(' ')}`,
        () => spokenByOrca(log).slice(from).some(match(expected))).catch(e => {
        if (steps.length > 1) checkOnce(steps.length - 2);
        throw new Error(e.message + '\nOrca said:\n' + spokenByOrca(log).slice(from).join('\n'));
      });
      if (steps.length > 2) checkOnce(steps.length - 3, from);
    }
    const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);

    // The menu named by its title and date line, then its selected entry.
    await step(['space'], /^KORVANE V\. 1\.00 Date: \d\d\/\d\d\/\d{4} F1 Aide$/,
      'the menu named and its entry');
    await waitText(page, 'F6  Guide', { row: 24 });
    // An arrow reaches the program: in browse mode it would move Orca's caret instead.
    await step(['Right'], 'F2 Calme');
    await step(['F9'], 'Test portant sur: 1 Les Pseudonymes 2 Les Vrais Noms');
    // A digit reaches the program: in browse mode "1" is Orca's key for the first heading.
    await step(['1'], 'Longueur du Test: 1 75 Questions 2 150 Questions');
    await step(['1'], 'Mélange des Noms ...');
    // (A notice covered at once by what follows is said at its head: the shuffle's by the
    // question, an answer's by the next question.)
    const unled = s => s.replace(/^(Mélange des Noms \.\.\.|Bonne Réponse !|Réponse Fausse !) /, '');
    await step(['Escape'], s => /^Le Pseudonyme d.+ est: 1 .+ 2 .+ 3 .+$/.test(unled(s)),
      'the first question');
    await waitText(page, 'est:', { row: 6 });
    // The question as the screen shows it is what Orca says.
    const rows = (await screenText(page)).split('\n');
    const first = [tidy(rows[6]), ...[11, 12, 13].map(r => tidy(rows[r].slice(26, 55)))].join(' ');
    assert.ok(spokenByOrca(log).slice(steps.at(-1).from).map(unled).includes(first),
      `Orca never said the question as shown: ${first}`);
    Object.assign(steps.at(-1), { expected: s => unled(s) === first });
    // An answer: the next question is said (the answer's notice before it may be cut short).
    const nextQuestion = shown => s => unled(s).startsWith('Le Pseudonyme d') &&
      !unled(s).startsWith(shown);
    await step(['2'], nextQuestion(tidy(rows[6])), 'the second question');

    // Tab leaves the screen for the key row; Shift+Tab comes back, and the keys reach the program.
    await step(['Tab'], /^Échap push button/, 'the key row');
    assert.strictEqual(await focused(), 'Échap');
    await step(['shift+Tab'], /^Écran de KORVANE/, 'the screen');
    assert.strictEqual(await focused(), 'korvane-frame');
    const second = tidy((await screenText(page)).split('\n')[6]);
    await step(['3'], nextQuestion(second), 'the third question');
    await step(['Right'], 'F9 Le 3ème');

    for (const i of [steps.length - 3, steps.length - 2]) checkOnce(i);

    // At pause factor 0 the next question follows an answer's notice at once: Orca still says
    // each answer's verdict. (The test abandoned, "0" on the menu, then a test again.)
    const keys = async (...names) => { for (const n of names) xdotool('key', n); };
    await keys('Escape');
    await waitText(page, 'Abandonner ce Test', { row: 12 });
    await keys('o');
    await waitText(page, 'F6  Guide', { row: 24 });
    await keys('0', 'F9');
    await waitText(page, 'Test portant sur:', { row: 11 });
    await keys('1');
    await waitText(page, 'Longueur du Test:', { row: 11 });
    await keys('1');
    await waitText(page, 'est:', { row: 6 });
    for (const key of ['1', '3', '2']) {
      const before = spokenByOrca(log).length;
      await keys(key);
      await until(`Orca to say the verdict of ${key} at pause factor 0`, () => spokenByOrca(log)
        .slice(before).some(s => /^(Bonne Réponse|Réponse Fausse) !/.test(s)))
        .catch(e => { throw new Error(e.message + '\nOrca said:\n' + spokenByOrca(log).slice(before).join('\n')); });
    }

    // The test abandoned, then the program left: Orca says the farewell line.
    await keys('Escape');
    await waitText(page, 'Abandonner ce Test', { row: 12 });
    await keys('o');
    await waitText(page, 'F6  Guide', { row: 24 });
    await keys('Escape');
    await waitText(page, 'Retourner au Syst', { row: 12 });
    await keys('o');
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
