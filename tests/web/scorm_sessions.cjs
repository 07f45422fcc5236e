// The package in a learning platform, session by session, in one browser: what the platform's
// run-time records of a pupil's tests, of a page closed during a test, of the display mode
// carried from one machine to another, and of a platform that fails.
'use strict';
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { usePlatform, calls, events, dataModel, stored, requests, storedInteractions, rows, ctrlEnd,
  readLesson, nextQuestion, startTest, waitText, FORMAT } = require('./scorm_support.cjs');
const { mainMenu } = require('./page_support.cjs');

const setValues = async page => (await calls(page)).filter(c => c.name === 'LMSSetValue');
const interactionsOf = model => Object.values(model.interactions);

// A request well under the thousand fields that a platform's server keeps of one, and none
// of the page's last beacons refused.
const FIELDS_A_REQUEST = 300;
async function assertRequestsKept(page) {
  for (const r of await requests(page)) {
    assert.ok(r.fields <= FIELDS_A_REQUEST && !r.refused, JSON.stringify(r));
  }
}

// Answers `count` questions of the running test with the same digit; resolves once the next
// question is on screen.
async function answerWith(page, frame, count, digit) {
  let previous = '';
  for (let q = 0; q < count; q++) {
    previous = (await nextQuestion(frame, previous)).line;
    await page.keyboard.press(digit);
  }
  await nextQuestion(frame, previous);
}

// The running test ended by Del after `answers` answers (each the first offered), its score
// shown and dismissed; resolves on the main menu. Returns the Score screen's line and points.
async function endTestAfter(page, frame, answers) {
  await answerWith(page, frame, answers, '1');
  await page.keyboard.press('Delete');
  await waitText(frame, 'Ce Test est Terminé !', { row: 12 });
  await page.keyboard.press(' ');
  await waitText(frame, /Score: \d+ points sur \d+/, { row: 12 });
  const line = (await rows(frame))[12];
  await page.keyboard.press(' ');
  await mainMenu(frame);
  return { line, points: Number(line.match(/Score: (\d+) points/)[1]) };
}

// The platform's frame taken elsewhere, as a platform closes the package; resolves once the
// package has finished.
async function closePackage(page) {
  await page.evaluate(() => { document.getElementById('sco').src = 'about:blank'; });
  await page.waitForFunction(() => window.platformEvents.finish > 0, { polling: 5 });
}

// Every value the package set was taken, with no error, and in SCORM 1.2's own formats.
function assertAllAccepted(sets) {
  for (const c of sets) {
    assert.deepStrictEqual([c.result, c.error], ['true', '0'], JSON.stringify(c));
    const [element, value] = c.args;
    if (/\.id$/.test(element)) assert.match(value, FORMAT.identifier, element);
    if (/(latency|session_time)$/.test(element)) assert.match(value, FORMAT.timespan, element);
    if (/\.time$/.test(element)) assert.match(value, FORMAT.time, element);
  }
}

// Answers the test on screen: right for the first `rights` questions (from the Lesson read
// off the screen), wrong for the others; returns the questions as asked and answered.
// previous: the line of the question answered last, when the test has begun already.
async function answerTest(page, frame, count, rights, realToPen, previous = '') {
  const asked = [];
  for (let q = 1; q <= count; q++) {
    const question = await nextQuestion(frame, previous);
    previous = question.line;
    const right = question.offered.indexOf(realToPen.get(question.shown)) + 1;
    assert.ok(right > 0, JSON.stringify(question));
    const digit = q <= rights ? right : right % 3 + 1;
    asked.push({ ...question, answer: question.offered[digit - 1], right: realToPen.get(question.shown) });
    await page.keyboard.press(String(digit));
  }
  return asked;
}

function defineSessions(test, browserName) {
  const platform = usePlatform(test, browserName);
  // A session opened and taken to the first question of a test (subjectKey 1: the pen names,
  // 2: the real names; 75 questions), every pause as short as can be.
  async function openAtTest(query, subjectKey, options) {
    const s = await platform.open(query, options);
    await s.page.keyboard.press(' ');
    await mainMenu(s.frame);
    await s.page.keyboard.press('0');
    await startTest(s.page, s.frame, subjectKey);
    return s;
  }
  const figures = [];
  test.after(() => {
    const file = path.join(os.tmpdir(), `korvane-scorm-figures-${browserName}.json`);
    fs.writeFileSync(file, JSON.stringify(figures, null, 2));
  });

  test(`${browserName}: a pupil's tests as the platform records them`, async t => {
    const wasmFetches = platform.fetches('/package/korvane.wasm');
    const s = await platform.open({ name: 'Dupré-Lajoinie, Élodie' });
    const { page, frame } = s;
    // Served with a type the browser cannot compile as it arrives, the program is fetched
    // again whole, and starts all the same.
    assert.strictEqual(platform.fetches('/package/korvane.wasm') - wasmFetches, 2);
    figures.push({ firstScreenMs: s.firstScreenMs, configuration: 'none (first start: buzz)' });
    const { initialize, finish } = await events(page);
    assert.deepStrictEqual([initialize, finish], [1, 0]);
    assert.strictEqual((await stored(page))['cmi.core.lesson_status'], 'incomplete');
    // The card's names start as the platform gave them, cut to the fields' widths.
    await page.keyboard.press(' ');
    await mainMenu(frame);
    await waitText(frame, 'Nom: Dupré-Lajoi ', { row: 18 });
    await waitText(frame, 'Prénom: Élodie ', { row: 18 });
    await page.keyboard.press('0'); // every sound and pause as short as can be
    const realToPen = await readLesson(page, frame);
    assert.strictEqual(realToPen.size, 150);

    // 40 right answers of 75: "Moyen", passed.
    await startTest(page, frame, '1');
    const asked = await answerTest(page, frame, 75, 40, realToPen);
    await waitText(frame, 'Ce Test est Terminé !', { row: 12 });
    assert.strictEqual((await stored(page))['cmi.core.score.raw'], '53.33',
      'recorded as soon as the test is over');
    await page.keyboard.press(' ');
    await waitText(frame, 'Score: 40 points sur 75, Moyen !', { row: 12 });
    await page.keyboard.press(' ');
    await mainMenu(frame);
    let kept = await stored(page);
    assert.deepStrictEqual([kept['cmi.core.score.raw'], kept['cmi.core.score.min'],
      kept['cmi.core.score.max'], kept['cmi.core.lesson_status']],
    [String(Math.round(10000 * 40 / 75) / 100), '0', '100', 'passed']);
    let interactions = storedInteractions(kept);
    assert.strictEqual(interactions.length, 75);
    assert.strictEqual(interactions.filter(i => i.result === 'correct').length, 40);
    const ids = new Set();
    interactions.forEach((i, k) => {
      const q = asked[k];
      assert.strictEqual(i.type, 'choice');
      assert.match(i.id, /^pseudonyme-\d{3}-[A-Za-z0-9-]+$/);
      assert.ok(i.id.endsWith(q.shown.normalize('NFKD').replace(/\p{M}/gu, '')
        .replace(/[^A-Za-z0-9]+/g, '-').replace(/-+$/, '')), `${i.id} names ${q.shown}`);
      ids.add(i.id);
      assert.strictEqual(i.student_response, q.answer);
      assert.strictEqual(i['correct_responses.0.pattern'], q.right);
      assert.strictEqual(i.result, k < 40 ? 'correct' : 'wrong');
    });
    assert.strictEqual(ids.size, 75, 'one id a question');

    // A second test on the real names, ended by Del after three answers: failed, as the Score
    // screen says, out of the whole test's length.
    await startTest(page, frame, '2');
    const { line, points } = await endTestAfter(page, frame, 3);
    assert.match(line, /Score: [0-3] points sur 75, Hyper Nul !/);
    kept = await stored(page);
    assert.deepStrictEqual([kept['cmi.core.score.raw'], kept['cmi.core.lesson_status']],
      [String(Math.round(10000 * points / 75) / 100), 'failed']);
    interactions = storedInteractions(kept);
    assert.strictEqual(interactions.length, 78);
    assert.strictEqual(interactions.slice(75).filter(i => i.result === 'correct').length, points);
    assert.ok(interactions.slice(75).every(i => i.id.startsWith('vrai-nom-')));

    // A third, abandoned after one answer: the answer is kept, the score is not touched.
    await startTest(page, frame, '1');
    await answerWith(page, frame, 1, '2');
    await page.keyboard.press('Escape');
    await waitText(frame, 'pour OUI');
    await page.keyboard.press('o');
    await mainMenu(frame);
    kept = await stored(page);
    assert.deepStrictEqual([kept['cmi.core.score.raw'], kept['cmi.core.lesson_status'],
      storedInteractions(kept).length], [String(Math.round(10000 * points / 75) / 100), 'failed', 79]);

    await ctrlEnd(page, frame);
    assert.strictEqual((await events(page)).finish, 1);
    assert.match((await stored(page))['cmi.core.session_time'], FORMAT.timespan);
    // The page goes after the program's end: no second finish.
    await page.evaluate(() => { document.getElementById('sco').src = 'about:blank'; });
    await page.waitForFunction(() => !document.getElementById('sco').contentWindow.KorvanePage);
    const all = await calls(page);
    assert.deepStrictEqual(all.filter(c => /Initialize|Finish/.test(c.name)).map(c => c.name),
      ['LMSInitialize', 'LMSFinish']);
    assertAllAccepted(all.filter(c => c.name === 'LMSSetValue'));
    assert.ok(all.filter(c => c.name === 'LMSCommit').every(c => c.result === 'true'));
    await assertRequestsKept(page);
    assert.deepStrictEqual(s.errors, []);
    const dump = path.join(os.tmpdir(), `korvane-scorm-datamodel-${browserName}.json`);
    fs.writeFileSync(dump, JSON.stringify(await page.evaluate(() => window.platformData()), null, 2));
    t.diagnostic(`first screen ${s.firstScreenMs} ms after the platform's page was asked for; data model in ${dump}`);
    await s.close();
  });

  test(`${browserName}: answers reach the platform as the test goes, all of them when the page goes late in a test`, async () => {
    const s = await platform.open({ name: 'Martin, Paul' });
    const { page, frame } = s;
    assert.strictEqual((await stored(page))['cmi.core.lesson_status'], 'incomplete',
      'the attempt is begun on the server from the start');
    await page.keyboard.press(' ');
    await mainMenu(frame);
    await page.keyboard.press('0');
    const realToPen = await readLesson(page, frame);
    await startTest(page, frame, '1', '2');
    const asked = await answerTest(page, frame, 10, 10, realToPen);
    await nextQuestion(frame, asked.at(-1).line);
    assert.strictEqual(storedInteractions(await stored(page)).length, 10,
      'ten answers are on the server before the test ends');
    // Late in a 150-question test the page goes: every answer given is kept.
    asked.push(...await answerTest(page, frame, 135, 90, realToPen, asked.at(-1).line));
    await nextQuestion(frame, asked.at(-1).line);
    page.on('dialog', dialog => dialog.accept());
    await closePackage(page);
    const kept = await stored(page);
    const interactions = storedInteractions(kept);
    assert.strictEqual(interactions.length, 145);
    interactions.forEach((i, k) => {
      assert.deepStrictEqual([i.student_response, i['correct_responses.0.pattern'], i.result],
        [asked[k].answer, asked[k].right, k < 100 ? 'correct' : 'wrong'], `answer ${k}`);
      assert.match(i.latency, FORMAT.timespan);
    });
    assert.deepStrictEqual([kept['cmi.core.lesson_status'], kept['cmi.core.score.raw']],
      ['incomplete', undefined]);
    assert.match(kept['cmi.core.session_time'], FORMAT.timespan);
    await assertRequestsKept(page);
    assert.deepStrictEqual(s.errors, []);
    await s.close();
  });

  test(`${browserName}: a page hidden in the middle of a test gives the platform its answers`, async () => {
    const s = await openAtTest({ name: 'Martin, Paul' }, '1');
    const { page, frame } = s;
    await answerWith(page, frame, 3, '2');
    assert.strictEqual(storedInteractions(await stored(page)).length, 0, 'fewer than ten: not yet');
    // A tablet's pupil turns to another application, which may never give the page back.
    await s.hide();
    await page.waitForFunction(() => Object.keys(window.platformStored)
      .filter(k => /^cmi\.interactions\.\d+\.result$/.test(k)).length === 3, { polling: 5 });
    assert.deepStrictEqual(s.errors, []);
    await s.close();
  });

  test(`${browserName}: a re-entered attempt adds to its answers`, async () => {
    const first = await openAtTest({ name: 'Martin, Paul' }, '1');
    await endTestAfter(first.page, first.frame, 3);
    first.page.on('dialog', dialog => dialog.accept());
    await closePackage(first.page);
    const kept = await stored(first.page);
    assert.strictEqual(storedInteractions(kept).length, 3);
    await first.close();

    // The same attempt entered again: the platform counts its interactions (as a number), and
    // the next test's answers come after them.
    const second = await openAtTest({ name: 'Martin, Paul' }, '2', { stored: kept });
    const { page, frame } = second;
    await endTestAfter(page, frame, 2);
    const again = storedInteractions(await stored(page));
    assert.strictEqual(again.length, 5);
    assert.deepStrictEqual(again.slice(0, 3), storedInteractions(kept), 'the earlier answers are untouched');
    assert.ok(again.slice(3).every(i => i.id.startsWith('vrai-nom-')), JSON.stringify(again));
    assert.deepStrictEqual(second.errors, []);
    await second.close();
  });

  test(`${browserName}: the page closed in the middle of a test`, async () => {
    const s = await openAtTest({ name: 'Martin, Paul' }, '1');
    const { page, frame } = s;
    await answerWith(page, frame, 2, '3');
    // The platform closes the package as it does, by taking its frame elsewhere. In the middle
    // of a test the page asks first; the pupil leaves all the same.
    const asked = [];
    page.on('dialog', dialog => { asked.push(dialog.type()); dialog.accept(); });
    await closePackage(page);
    assert.deepStrictEqual(asked, ['beforeunload'], 'the pupil is asked once before leaving a test');
    const kept = await stored(page);
    assert.deepStrictEqual([kept['cmi.core.lesson_status'], kept['cmi.core.score.raw'],
      storedInteractions(kept).length], ['incomplete', undefined, 2], 'no score from an unfinished test');
    assert.match(kept['cmi.core.session_time'], FORMAT.timespan);
    assert.notStrictEqual(kept['cmi.core.session_time'], '0000:00:00.00');
    const all = await calls(page);
    assert.strictEqual(all.filter(c => c.name === 'LMSFinish').length, 1);
    assertAllAccepted(all.filter(c => c.name === 'LMSSetValue'));
    assert.deepStrictEqual(s.errors, []);
    await s.close();
  });

  test(`${browserName}: the display mode follows the pupil to another machine`, async () => {
    const first = await platform.open({ name: 'Martin, Paul' });
    await first.page.keyboard.press(' ');
    await mainMenu(first.frame);
    await first.page.keyboard.press('F3');
    await waitText(first.frame, 'F3  Couleurs', { row: 0 });
    await ctrlEnd(first.page, first.frame);
    const kept = (await dataModel(first.page)).suspend_data;
    assert.deepStrictEqual(JSON.parse(kept), { v: 1, files: { 'KORVANE.CFG': 'N' } });
    assertAllAccepted(await setValues(first.page));
    await first.close();

    // Another storage: only the platform carries the mode there.
    const second = await platform.open({ name: 'Martin, Paul', suspend: kept });
    figures.push({ firstScreenMs: second.firstScreenMs, configuration: 'from suspend_data' });
    await second.page.keyboard.press(' ');
    await mainMenu(second.frame);
    await waitText(second.frame, 'F3  Couleurs', { row: 0 });
    await second.close();

    // Without it, the colours of a first start.
    const third = await platform.open({ name: 'Martin, Paul' });
    await third.page.keyboard.press(' ');
    await mainMenu(third.frame);
    await waitText(third.frame, 'F3  Noir/Blanc', { row: 0 });
    await third.close();
  });

  test(`${browserName}: a platform that fails to commit and throws leaves the pupil going`, async () => {
    const s = await platform.open({ name: 'Martin, Paul', commit: 'fail',
      throw: 'cmi.interactions.0.result,cmi.core.student_name' });
    const { page, frame } = s;
    await page.keyboard.press(' ');
    await mainMenu(frame);
    await waitText(frame, 'Nom:' + ' '.repeat(13) + '█', { row: 18 }); // none rather than a wrong one
    await page.keyboard.press('0');
    await startTest(page, frame, '1');
    assert.match((await endTestAfter(page, frame, 1)).line, /Score: [01] points sur 75/);
    // The commit of the session's start failed, and was tried again at the score, and again
    // when the test ended.
    const commits = (await calls(page)).filter(c => c.name === 'LMSCommit');
    assert.deepStrictEqual(commits.map(c => c.result), ['false', 'false', 'false']);
    const model = await dataModel(page);
    assert.strictEqual(interactionsOf(model)[0].result, '', 'the value that threw is not there');
    assert.strictEqual(interactionsOf(model)[0].latency.length > 0, true, 'the next ones are');
    // Nothing alarming on the page: only the program's screen.
    assert.strictEqual(await frame.$eval('#korvane-end', e => e.hidden), true);
    await page.keyboard.press('F7');
    await waitText(frame, 'Page:  1 sur 15');
    await page.keyboard.press('F5');
    await mainMenu(frame);
    await ctrlEnd(page, frame);
    assert.strictEqual((await events(page)).finish, 1);
    assert.deepStrictEqual(s.errors, []);
    await s.close();
  });

  test(`${browserName}: names without a code page 437 form`, async () => {
    const s = await platform.open({ name: 'Nguyễn-Łukasiewicz, Ève' });
    const { page, frame } = s;
    await page.keyboard.press(' ');
    await mainMenu(frame);
    await waitText(frame, 'Nom: Nguyen-Luka ', { row: 18 });
    await waitText(frame, 'Prénom: Eve ', { row: 18 });
    const cases = [
      ['Élodie Çaglar', 'Élodie Çaglar'], // in code page 437 as they are
      ['Ève Ôtez', 'Eve Otez'], // capitals with no accented form there
      ['Œuvre, œil', 'OEuvre, oeil'],
      ['Łucja Øster Đorđe', 'Lucja Oster Dorde'],
      ['E\u0301lise', 'Élise'], // an accent typed apart
      ['ﬁne Ａ', 'fine A'],
      ['王 €', '? ?'],
      ['a\tb\nc\u0007d', 'a b cd'],
    ];
    const converted = await frame.evaluate(cases => cases.map(([from]) =>
      KorvanePage.cp437Text(KorvanePage.cp437Bytes(from))), cases);
    assert.deepStrictEqual(converted, cases.map(c => c[1]));
    assert.deepStrictEqual(s.errors, []);
    await s.close();
  });
}

module.exports = { defineSessions };
