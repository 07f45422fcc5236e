// The page for a pupil who cannot see it, in real headless Chromium: what the browser gives a
// screen reader (its accessibility tree), what the polite live region says after each step of
// a whole visit (the About box, a selection move, a question with its answers, an answer's
// notice, the score, the record card's fields, a page turned, the quit question), axe-core's
// WCAG 2.1 A and AA rules on five screens, and calm mode from the address and from the
// browser's prefers-reduced-motion.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { usePage, screenText, waitText, mainMenu, spaceToMainMenu } = require('./page_support.cjs');
const { checkFocus } = require('./page_focus.cjs');

const site = usePage(test);
const AXE = path.join(require.resolve('axe-core/package.json'), '..', 'axe.min.js');

const rows = async page => (await screenText(page)).split('\n');

// What the live region holds now.
const liveText = page => page.$eval('#korvane-live', live => live.textContent);
const saidCount = page => page.evaluate(() => KorvaneAccess.spoken.length);

// Waits until the live region says something that matches, after the first `from` things it
// said; returns that and everything said since `from`.
async function waitSaid(page, pattern, from) {
  try {
    await page.waitForFunction((source, flags, from) => {
      const re = new RegExp(source, flags);
      return KorvaneAccess.spoken.slice(from).some(text => re.test(text));
    }, { polling: 10, timeout: 20000 }, pattern.source, pattern.flags, from);
  } catch (e) {
    throw new Error(`the live region never said ${pattern}; it said:\n` +
      JSON.stringify(await page.evaluate(f => KorvaneAccess.spoken.slice(f), from), null, 1) +
      '\nscreen:\n' + await screenText(page));
  }
  return page.evaluate(f => KorvaneAccess.spoken.slice(f), from);
}

// A key, then what the live region says of it.
async function press(page, key, pattern) {
  const from = await saidCount(page);
  await page.keyboard.press(key);
  return waitSaid(page, pattern, from);
}

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof axe !== 'undefined'))) await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => axe.run(document, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] } }));
  return result.violations.map(v => `${v.id}: ${v.help} (${v.nodes.map(n => n.target).join(', ')})`);
}

async function expectNoViolations(page, screen) {
  assert.deepStrictEqual(await axeViolations(page), [], `axe-core on ${screen}`);
}

// Every name in the accessibility tree, depth first.
function namesOf(node, out = []) {
  if (node.name) out.push(node.name);
  for (const child of node.children || []) namesOf(child, out);
  return out;
}
function findNode(node, test) {
  if (test(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, test);
    if (found) return found;
  }
  return null;
}

// The keys keep going to the program: the focus stays on the screen's application.
const focusOnScreen = page => page.evaluate(() => document.activeElement.id === 'korvane-frame');

test('what a screen reader is given and told, from the About box to the quit question',
  async () => {
    const { page, errors } = await site.open({ query: 'noprint=1&calme=1' });
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    const about = await waitSaid(page, /Appuyer sur la Barre d'Espacement/, 0);
    assert.match(about.at(-1), /^KORVANE V\. 1\.00\nPseudonymes et Vrais Noms\n/);
    assert.match(about.at(-1), /article L\. 122-4\nAppuyer sur la Barre d'Espacement$/);

    // The tree: a heading, the language, the canvas left out, the screen as an application
    // that has the focus, its texts without the frames' glyphs, the live region.
    await page.waitForFunction(() => /Ventoria/.test(document.getElementById('korvane-text').textContent),
      { polling: 10 });
    const tree = await page.accessibility.snapshot({ interestingOnly: false });
    assert.ok(findNode(tree, n => n.role === 'heading' && n.name === 'KORVANE' && n.level === 1));
    assert.strictEqual(await page.evaluate(() => document.documentElement.lang), 'fr');
    assert.ok(!findNode(tree, n => n.role === 'canvas' || n.role === 'image' || n.role === 'img'),
      'the canvas is hidden from assistive technology');
    const application = findNode(tree, n => n.role === 'application' && n.focused);
    assert.ok(application, 'the screen has the focus');
    // What holds the attention is said by the live region, not again as the screen's description.
    assert.strictEqual(application.description, undefined);
    const text = findNode(tree, n => n.role === 'region' && n.name === "Texte de l'écran");
    const texts = namesOf(text);
    assert.ok(texts.includes('Pseudonymes et Vrais Noms'), texts.join(' | '));
    assert.ok(texts.includes("Appuyer sur la Barre d'Espacement"));
    assert.ok(!texts.some(t => /[\u2500-\u259F]/.test(t)), 'no block or shade glyph is text');
    // The live region; the storage's note under the screen has a status of its own, silent here.
    const status = findNode(tree, n => n.role === 'status' && namesOf(n).length > 0);
    assert.ok(status, 'the live region says something');
    assert.match(namesOf(status).join('\n'), /Conception, textes et programme : Ventoria, Rennes/);
    // The key row's buttons have names.
    for (const name of ['Échap', 'Entrée', 'Espace', '1', '2', '3', 'Inser', 'Suppr']) {
      assert.ok(findNode(tree, n => n.role === 'button' && n.name === name), name);
    }
    await expectNoViolations(page, 'the About box');

    // The main menu, named by its title and date line, and the selection moving along the ring
    // of ten entries.
    const menu = 'KORVANE V\\. 1\\.00 Date: \\d\\d/\\d\\d/\\d{4}\\n';
    const card = 'Fichier: KORVANE\\.SCR\\n';
    const named = (heading, entry) => new RegExp('^' + heading + entry + '$');
    let said = await press(page, 'Space', named(menu, 'F1 Aide'));
    await mainMenu(page);
    await expectNoViolations(page, 'the main menu');
    said = await press(page, 'ArrowRight', /^F2 Calme$/);
    said = await press(page, 'ArrowLeft', /^F1 Aide$/);
    said = await press(page, 'ArrowLeft', /^F10 Score$/);
    said = await press(page, 'ArrowUp', /^F5 Retour$/);
    assert.deepStrictEqual(said, ['F5 Retour'], 'a move says the new entry, nothing else');
    assert.ok(await focusOnScreen(page));
    // The screen's texts mark the selected entry as current.
    await page.waitForFunction(() => {
      const current = document.querySelector('#korvane-text [aria-current="true"]');
      return current && current.textContent === 'F5 Retour';
    }, { polling: 10 });

    // A test: the choices, the shuffle's notice, then a question with its three answers.
    said = await press(page, 'F9', /^Test portant sur:\n1 Les Pseudonymes\n2 Les Vrais Noms$/);
    said = await press(page, 'ArrowDown', /^2 Les Vrais Noms$/);
    said = await press(page, 'ArrowUp', /^1 Les Pseudonymes$/);
    said = await press(page, '1', /^Longueur du Test:\n1 75 Questions\n2 150 Questions$/);
    said = await press(page, '1', /^Mélange des Noms \.\.\.$/);
    // Escape cuts the shuffle short: its notice, covered at once, is said again at the head of
    // the question.
    await page.keyboard.press('Escape');
    said = await waitSaid(page, /^(Mélange des Noms \.\.\.\n)?Le Pseudonyme d/, 0);
    const question = said.at(-1).split('\n').filter(line => line !== 'Mélange des Noms ...');
    let screen = await rows(page);
    assert.deepStrictEqual(question, [
      screen[6].replace(/[^ -~À-ÿ]/g, ' ').replace(/\s+/g, ' ').trim(),
      ...[11, 12, 13].map(r => screen[r].slice(26, 55).replace(/\s+/g, ' ').trim())],
    'the sentence, then the answers with their digits');
    assert.match(question[1], /^1 \S/);
    assert.match(question[3], /^3 \S/);
    await expectNoViolations(page, 'a question');

    // An answer says its notice; the next question follows.
    let from = await saidCount(page);
    await page.keyboard.press('2');
    said = await waitSaid(page, /^Le Pseudonyme d/m, from);
    assert.match(said[0], /^(Bonne Réponse !|Réponse Fausse !)$/, said.join(' | '));
    assert.ok(await focusOnScreen(page));

    // Del ends the test: its notice, then the score line, each with the prompt.
    said = await press(page, 'Delete', /^Ce Test est Terminé !\nAppuyer sur la Barre d'Espacement$/);
    said = await press(page, 'Space',
      /^Score: [01] points sur 75, Hyper Nul !\nAppuyer sur la Barre d'Espacement$/);
    await expectNoViolations(page, 'the Score screen');
    said = await press(page, 'Space', named(menu, 'F5 Retour'));

    // The record card: the selection, then each field with its label and what it holds.
    said = await press(page, 'F8', named(card, 'F1 Aide'));
    await waitText(page, 'Fichier: KORVANE.SCR', { row: 12 });
    await expectNoViolations(page, 'the record card');
    said = await press(page, 'F6', /^Nom: \(vide\)$/);
    for (const ch of 'Dupont') await page.keyboard.press(ch);
    await waitText(page, 'Dupont', { row: 18 });
    said = await press(page, 'Enter', named(card, 'F1 Aide'));
    said = await press(page, 'F6', /^Nom: Dupont$/);
    said = await press(page, 'Enter', named(card, 'F1 Aide'));
    said = await press(page, 'F8', /^Fichier: KORVANE\.SCR$/);
    said = await press(page, 'Escape', named(card, 'F1 Aide'));
    // The score sheet saved: its notice, then the card again, after the link that now names it.
    said = await press(page, 'F9',
      named('Télécharger la fiche de notes \\(KORVANE\\.SCR\\)\\n' + card, 'F1 Aide'));
    assert.ok(said.some(text => /^Sauvegarde de la Fiche$/.test(text)), said.join(' | '));
    said = await press(page, 'F5', named(menu, 'F5 Retour'));

    // The Guide: its first page, then the page turned, each whole.
    said = await press(page, 'F6', /^GUIDE Page: 1 sur 10\n/);
    assert.match(said.at(-1), /\nQU'EST-CE QU'UN PSEUDONYME \?\n/);
    said = await press(page, 'Space', /^GUIDE Page: 2 sur 10\nLANCER LE PROGRAMME\n/);
    said = await press(page, 'Escape', named(menu, 'F5 Retour'));

    // The quit question, refused.
    said = await press(page, 'Escape', /^Retourner au Système \?\n.*pour OUI.*pour NON$/);
    said = await press(page, 'n', named(menu, 'F5 Retour'));
    assert.ok(await focusOnScreen(page));
    assert.match(await liveText(page), named(menu, 'F5 Retour'));
    assert.deepStrictEqual(errors, []);
  });

test('Tab leaves the screen for the key row and the links and comes back; at the end the ' +
  'screen is no longer a stop', () => checkFocus(site.open));

// A help page is said line by line, as it stands: each line names its keys in order, and the
// page as a whole names them from F1 to F10.
test('a help page names its keys in order', async () => {
  const { page, errors } = await site.open({ query: 'noprint=1&calme=1' });
  await spaceToMainMenu(page);
  const said = await press(page, 'F1', /^MENU PRINCIPAL\n/);
  const keys = said.at(-1).match(/\bF\d+\b/g);
  assert.deepStrictEqual(keys, ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F5'],
    said.at(-1));
  assert.deepStrictEqual(errors, []);
});

// At pause factor 0 an answer's tone takes no time, and the next question follows at once: its
// verdict is still said first, and again at the head of the question that covers it (a screen
// reader says a polite region's last text).
test('every verdict reaches the live region, at pause factor 0 too', async () => {
  const { page, errors } = await site.open({ query: 'noprint=1&calme=1' });
  await spaceToMainMenu(page);
  await page.keyboard.press('0');
  await press(page, 'F9', /^Test portant sur:/);
  await press(page, '1', /^Longueur du Test:/);
  await press(page, '1', /^Le Pseudonyme d/m);
  for (const key of ['1', '2', '3', '2']) {
    const from = await saidCount(page);
    await page.keyboard.press(key);
    const said = await waitSaid(page, /^Le Pseudonyme d/m, from);
    assert.match(said[0], /^(Bonne Réponse !|Réponse Fausse !)$/, said.join(' | '));
    assert.match(said.at(-1), /^(Bonne Réponse !|Réponse Fausse !)\nLe Pseudonyme d/,
      said.join(' | '));
  }
  assert.deepStrictEqual(errors, []);
});

// How many different looks one cell of the canvas takes over a little more than a second.
async function looksOfCell(page, row, column) {
  return page.evaluate((row, column) => new Promise(resolve => {
    const canvas = document.getElementById('korvane-screen');
    const context = canvas.getContext('2d');
    const looks = new Set();
    const timer = setInterval(() => {
      looks.add(context.getImageData(column * 9, row * 16, 9, 16).data.join(','));
    }, 50);
    setTimeout(() => { clearInterval(timer); resolve(looks.size); }, 1200);
  }), row, column);
}

// Frames painted on the canvas while nothing is pressed, over a little more than a second.
async function paintsWhileIdle(page) {
  return page.evaluate(() => new Promise(resolve => {
    let paints = 0;
    const before = window.korvaneOnPaint;
    window.korvaneOnPaint = () => { paints++; };
    setTimeout(() => { window.korvaneOnPaint = before; resolve(paints); }, 1200);
  }));
}

const storedFiles = page => page.evaluate(() => FS.readdir('/korvane'));

test('calm mode: from the address (saved) and from prefers-reduced-motion (this visit only)',
  async () => {
    // Without calm mode, the idle main menu shows its banners and the quit question blinks;
    // calme=1 holds them still, and is kept for the next visits.
    let { page, errors } = await site.open({ query: 'noprint=1' });
    await spaceToMainMenu(page);
    assert.ok(await paintsWhileIdle(page) > 0, 'the banners are painted');
    await page.keyboard.press('Escape');
    await waitText(page, 'Retourner au Système ?', { row: 12 });
    assert.ok(await looksOfCell(page, 12, 29) > 1, 'the question blinks');
    await page.close();

    ({ page, errors } = await site.open({ query: 'noprint=1&calme=1' }));
    await spaceToMainMenu(page);
    assert.strictEqual(await paintsWhileIdle(page), 0, 'nothing is painted while nothing is pressed');
    await page.keyboard.press('Escape');
    await waitText(page, 'Retourner au Système ?', { row: 12 });
    const alert = await page.evaluate(() => window.korvaneScreenAttr(12, 29));
    assert.ok(alert & 0x80, 'the question has the blink bit');
    assert.strictEqual(await looksOfCell(page, 12, 29), 1, 'and still it does not blink');
    // The quit question answered: the farewell line under the screen is said.
    await press(page, 'o', /^Les auteurs vous remercient d'avoir utilisé ce programme\.$/);
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 10 });
    await page.waitForFunction(() => FS.readdir('/korvane').includes('KORVANE.CLM'), { polling: 10 });
    assert.strictEqual(await page.evaluate(() => FS.readFile('/korvane/KORVANE.CLM',
      { encoding: 'utf8' })), '1');
    assert.doesNotMatch(await page.$eval('#korvane-download', a => a.textContent), /CLM/,
      'KORVANE.CLM is no score sheet');
    assert.deepStrictEqual(errors, []);
    await page.close();

    // The next visit without the switch is calm still; calme=0 leaves calm mode.
    ({ page, errors } = await site.open({ query: 'noprint=1' }));
    await spaceToMainMenu(page);
    assert.strictEqual(await paintsWhileIdle(page), 0, 'calm mode was kept');
    await page.close();
    ({ page, errors } = await site.open({ query: 'noprint=1&calme=0' }));
    await spaceToMainMenu(page);
    assert.ok(await paintsWhileIdle(page) > 0, 'calme=0 brings the banners back');
    await page.keyboard.press('Escape');
    await waitText(page, 'Retourner au Système ?', { row: 12 });
    await page.keyboard.press('o');
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 10 });
    await page.waitForFunction(() => FS.readFile('/korvane/KORVANE.CLM', { encoding: 'utf8' }) === '0',
      { polling: 10 });
    await page.close();

    // The browser's prefers-reduced-motion: calm for the visit, the saved choice unchanged.
    page = (await site.open({ query: 'noprint=1&args=c' })).page;
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.reload();
    await spaceToMainMenu(page);
    assert.strictEqual(await paintsWhileIdle(page), 0, 'reduced motion holds the menu still');
    await page.keyboard.press('Escape');
    await waitText(page, 'Retourner au Système ?', { row: 12 });
    await page.keyboard.press('o');
    await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 10 });
    assert.strictEqual(await page.evaluate(() => FS.readFile('/korvane/KORVANE.CLM',
      { encoding: 'utf8' })), '0', 'the saved choice stays');
    assert.ok((await storedFiles(page)).includes('KORVANE.CFG'));
    await page.close();
  });
