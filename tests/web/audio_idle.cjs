// What the page's sound costs while nothing sounds, in Chromium and in Firefox: a quiet mode
// makes no audio context at all, and a sound mode's context is suspended after 3 s of silence,
// as the terminal closes its device, and runs again for the next tone.
'use strict';
const assert = require('node:assert');
const { waitText, spaceToMainMenu } = require('./page_support.cjs');

// Before the page's scripts: every audio context made, and when each changed state.
function watchContexts() {
  window.korvaneContexts = [];
  window.korvaneKeyTimes = [];
  window.addEventListener('keydown', () => window.korvaneKeyTimes.push(performance.now()), true);
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Real = window[name];
    if (!Real) continue;
    window[name] = class extends Real {
      constructor(...args) {
        super(...args);
        const states = [[this.state, performance.now()]];
        window.korvaneContexts.push(states);
        this.addEventListener('statechange', () => states.push([this.state, performance.now()]));
      }
    };
  }
}

const contexts = page => page.evaluate(() => window.korvaneContexts.length);
const state = page => page.evaluate(() => KorvanePage.audio()?.state ?? null);

// The bottom bar's selection as its colours show it.
const bars = page => page.evaluate(() => {
  let colours = '';
  for (let c = 0; c < 80; c++) colours += window.korvaneScreenAttr(24, c) + ',' + window.korvaneScreenAttr(0, c);
  return colours;
});

async function moveSelection(page) {
  const before = await bars(page);
  await page.keyboard.press('ArrowRight');
  await page.waitForFunction(b => {
    let colours = '';
    for (let c = 0; c < 80; c++) colours += window.korvaneScreenAttr(24, c) + ',' + window.korvaneScreenAttr(0, c);
    return colours !== b;
  }, { polling: 10 }, before);
}

// In a quiet mode keys make no audio context; F2 (sound) and the next key's click make one.
async function checkQuietMode(open) {
  const { page, errors } = await open({ query: 'noprint=1&noblink=1&args=c', before: p =>
    p.evaluateOnNewDocument(watchContexts) });
  await spaceToMainMenu(page);
  for (let i = 0; i < 3; i++) await moveSelection(page);
  await page.keyboard.press('F2');
  await waitText(page, 'F2  Calme', { row: 0 });
  assert.strictEqual(await contexts(page), 0, 'an audio context in a quiet mode');
  await moveSelection(page);
  await page.waitForFunction(() => KorvanePage.audio()?.state === 'running', { polling: 10 });
  assert.strictEqual(await contexts(page), 1);
  assert.deepStrictEqual(errors, []);
  await page.close();
}

// In a sound mode the context runs for the key's click, is suspended after 3 s of silence (not
// sooner), and runs again for the next key's click.
async function checkSoundSuspends(open) {
  const { page, errors } = await open({ query: 'noprint=1&noblink=1', before: p =>
    p.evaluateOnNewDocument(watchContexts) });
  await spaceToMainMenu(page);
  for (let round = 0; round < 2; round++) {
    await moveSelection(page);
    await page.waitForFunction(() => KorvanePage.audio()?.state === 'running', { polling: 10 });
    await page.waitForFunction(() => KorvanePage.audio().state === 'suspended',
      { polling: 50, timeout: 10000 });
    const [key, suspended] = await page.evaluate(() => [window.korvaneKeyTimes.at(-1),
      window.korvaneContexts[0].filter(([s]) => s === 'suspended').at(-1)[1]]);
    // The click lasts 100 ms at the default pause factor, and silence follows it.
    assert.ok(suspended - key >= 3000 && suspended - key < 5000,
      `suspended ${(suspended - key).toFixed(0)} ms after the key`);
  }
  assert.strictEqual(await contexts(page), 1, 'one audio context, suspended and run again');
  assert.strictEqual(await state(page), 'suspended');
  assert.deepStrictEqual(errors, []);
  await page.close();
}

module.exports = { checkQuietMode, checkSoundSuspends };
