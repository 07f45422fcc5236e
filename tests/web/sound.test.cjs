// The speaker through WebAudio, checked on the samples that reach the output: a tap between the
// speaker's gain and the output (the page's audiotap switch) keeps every sample with its time.
// A right answer's tone is 495 Hz for 500 ms; the shuffle's 1 ms key clicks are all heard; the
// audio context, none in a quiet mode, is suspended after 3 s of silence and heard again after.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { usePage, screenText, waitText, spaceToMainMenu } = require('./page_support.cjs');
const { checkQuietMode, checkSoundSuspends } = require('./audio_idle.cjs');

const site = usePage(test, ['--autoplay-policy=no-user-gesture-required']);

// Runs in the page: the speaker's (start, stop) pairs from its log, from entry `from` on, and
// what the tap heard over each once the audio clock has passed it: the share of its samples
// that sound, and the longest run of rising zero crossings one period of the asked frequency
// apart (searched from 50 ms before to 50 ms after, but not into the changes before and after:
// a key click of a near frequency just before would run on into it), as a length and a
// frequency.
function heardSpans(from) {
  const log = KorvanePage.soundLog, ctx = KorvanePage.audio();
  const rate = ctx.sampleRate;
  // The tap gets whole render quanta of 128 frames, each starting at a multiple of 128.
  const quanta = new Map(KorvanePage.tap.chunks);
  const sample = f => quanta.get(f - (f % 128))?.[f % 128] ?? 0;
  const spans = [];
  for (let i = from; i + 1 < log.length; i++) {
    if (log[i][1] <= 0) continue;
    const start = log[i][0], stop = log[i + 1][0];
    if (stop + 0.1 > ctx.currentTime) break;
    let sounding = 0, count = 0;
    for (let f = Math.ceil(start * rate); f < Math.floor(stop * rate); f++) {
      count++;
      if (Math.abs(sample(f)) > 0.02) sounding++;
    }
    const period = rate / log[i][1];
    let run = [], best = [], before = 0;
    const after = Math.max(start - 0.05, i > 0 ? log[i - 1][0] : 0);
    const to = Math.min(stop + 0.05, i + 2 < log.length ? log[i + 2][0] : Infinity);
    for (let f = Math.floor(after * rate); f <= Math.ceil(to * rate); f++) {
      const x = sample(f);
      if (before < 0 && x >= 0) {
        if (run.length && Math.abs(f - run[run.length - 1] - period) > 2) run = [];
        run.push(f);
        if (run.length > best.length) best = run;
      }
      before = x;
    }
    spans.push({ asked: log[i][1], wanted: stop - start, sounding: count ? sounding / count : 1,
      toneLength: best.length > 1 ? (best[best.length - 1] - best[0] + period) / rate : 0,
      frequency: best.length > 2 ? (best.length - 1) * rate / (best[best.length - 1] - best[0]) : 0 });
  }
  return spans;
}

// Polls the page until what it heard from log entry `from` on satisfies done. The analysis runs
// on the page's main thread, which the program needs too: it runs again only once the audio
// clock has moved on by a tenth of a second.
async function untilHeard(page, done, from, timeout = 30000) {
  for (const deadline = Date.now() + timeout; ;) {
    const spans = await page.evaluate(`(${heardSpans})(${from})`);
    if (done(spans)) return spans;
    assert.ok(Date.now() < deadline, 'the speaker was never heard as expected');
    const now = await page.evaluate(() => KorvanePage.audio().currentTime);
    await page.waitForFunction(t => KorvanePage.audio().currentTime > t + 0.1, { polling: 20 },
      now);
  }
}

test('a right answer sounds 495 Hz for 500 ms and every 1 ms click is heard', async () => {
  const { page, errors } = await site.open({ query: 'noblink=1&audiotap=1' });
  // Space, the first key, starts the sound.
  await spaceToMainMenu(page);
  await page.evaluate(() => KorvanePage.tap.ready);

  // The shuffle's clicks: 1 to 4 ms each at the default pause factor. Twenty of 1 ms, then
  // Escape ends the shuffle.
  await page.keyboard.press('F9');
  await waitText(page, 'Test portant sur:');
  await page.keyboard.press('1');
  await waitText(page, 'Longueur du Test:');
  const shuffleFrom = await page.evaluate(() => KorvanePage.soundLog.length);
  await page.keyboard.press('1');
  const isOneUnit = s => s.wanted > 0.0008 && s.wanted < 0.0016;
  const clicks = await untilHeard(page, spans => spans.filter(isOneUnit).length >= 20,
    shuffleFrom);
  await page.keyboard.press('Escape');
  const ones = clicks.filter(isOneUnit).slice(0, 20);
  assert.strictEqual(ones.length, 20);
  // Back to back, each click sounds over the whole of its time: none is lost.
  for (const c of clicks) {
    assert.ok(c.sounding >= 0.8, `a click of ${(c.wanted * 1000).toFixed(2)} ms at ` +
      `${c.asked.toFixed(0)} Hz sounds over ${(c.sounding * 100).toFixed(0)} % of it`);
  }

  // The first question, answered right: its pen name comes from the Lesson file.
  const lesson = await page.evaluate(() => KorvanePage.cp437Text(FS.readFile('/korvane/KORVANE.LCN')));
  const penOf = new Map();
  // Drawn as code page 437 glyphs, LF is ◙ and CR ♪.
  for (const line of lesson.replace(/♪/g, '').split('◙').slice(1)) {
    const field = (from, to) => line.slice(from, to).split('■')[0];
    if (line.length > 49) penOf.set(field(22, 49), field(0, 22));
  }
  await waitText(page, ' est:', { row: 6 });
  const question = await page.waitForFunction(penOf => {
    const lines = window.korvaneScreenText().split('\n');
    const m = lines[6].match(/Le Pseudonyme (?:d'|de )(.+?) est:/);
    const offered = [11, 12, 13].map(r => lines[r].slice(28, 54).trim());
    if (!m || !penOf[m[1]] || offered.some(a => !a)) return false;
    return offered.indexOf(penOf[m[1]]) + 1;
  }, { polling: 5 }, Object.fromEntries(penOf)).then(h => h.jsonValue(), async e => {
    throw new Error('no question from the Lesson on the screen:\n' + await screenText(page));
  });
  assert.ok(question > 0);
  const logged = await page.evaluate(() => KorvanePage.soundLog.length);
  await page.keyboard.press(String(question));
  // The key's own click (100 ms) may happen to be at 495 Hz too.
  const isAnswerTone = s => Math.abs(s.asked - 495) < 1 && s.wanted > 0.2;
  const tone = (await untilHeard(page, spans => spans.some(isAnswerTone), logged))
    .find(isAnswerTone);
  assert.ok(Math.abs(tone.frequency - 495) < 1, `the tone is ${tone.frequency} Hz`);
  // The program's 500 ms as the speaker was given them (longer only when a loaded machine
  // wakes the program late), and the sound lasts as long as it was given.
  assert.ok(tone.wanted >= 0.499 && tone.wanted < 0.56, `the tone was given ${tone.wanted * 1000} ms`);
  assert.ok(Math.abs(tone.toneLength - tone.wanted) < 0.005,
    `the tone lasts ${tone.toneLength * 1000} ms for ${tone.wanted * 1000} ms given`);
  assert.deepStrictEqual(errors, []);
  await page.close();
});

test('a quiet mode makes no audio context; F2 and the next key make one', () =>
  checkQuietMode(site.open));

test('after 3 s of silence the audio context is suspended, and runs again for the next key',
  () => checkSoundSuspends(site.open));

test('the first click after the audio was suspended is heard', async () => {
  const { page, errors } = await site.open({ query: 'noblink=1&audiotap=1' });
  await spaceToMainMenu(page);
  await page.evaluate(() => KorvanePage.tap.ready);
  await page.waitForFunction(() => KorvanePage.audio().state === 'suspended', { polling: 50,
    timeout: 10000 });
  const logged = await page.evaluate(() => KorvanePage.soundLog.length);
  // A key of one byte: an extended key's click ends at once, cut short by its scan code.
  await page.keyboard.press('-');
  // The key's click, 100 ms at the default pause factor, from the moment the audio runs again.
  const click = (await untilHeard(page, spans => spans.some(s => s.wanted > 0.05), logged))
    .find(s => s.wanted > 0.05);
  assert.ok(click.sounding >= 0.8, `the click sounds over ${(click.sounding * 100).toFixed(0)} % ` +
    `of its ${(click.wanted * 1000).toFixed(0)} ms`);
  assert.deepStrictEqual(errors, []);
  await page.close();
});
