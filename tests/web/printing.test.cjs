// Printing from the page: the Guide becomes an A4 text page (printed here to PDF, the print
// dialog being skipped by the page's test switch, and read back with pdftotext), and Escape
// during the Lesson's printout cancels it as in the terminal.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { usePage, waitText, spaceToMainMenu, pdfText } = require('./page_support.cjs');

const site = usePage(test);

const printouts = page => page.evaluate(() => KorvanePage.printouts.length);

test('the Guide to an A4 page of text; Escape cancels the Lesson', async () => {
  const { page, errors } = await site.open();
  await spaceToMainMenu(page);

  // The Lesson's printout, stopped at once: nothing reaches the print page.
  await page.keyboard.press('F7');
  await waitText(page, /Page: +1 sur 15/);
  await page.keyboard.press('F10');
  await waitText(page, 'Appuyer sur Échappe pour Annuler');
  await page.keyboard.press('Escape');
  await waitText(page, 'F10  Impression', { row: 24 });
  await waitText(page, /Page: +1 sur 15/);
  assert.strictEqual(await printouts(page), 0, 'the cancelled printout is not printed');
  await page.keyboard.press('F5');
  await waitText(page, 'F6  Guide', { row: 24 });

  // The Guide, printed to its end.
  await page.keyboard.press('F6');
  await waitText(page, /Page: +1 sur 10/);
  await page.keyboard.press('F10');
  await page.waitForFunction(() => KorvanePage.printouts.length === 1, { polling: 10, timeout: 60000 });
  await waitText(page, /Page: +1 sur 10/);
  const printed = await page.evaluate(() => KorvanePage.printouts[0]);
  assert.match(printed, /QU'EST-CE QU'UN PSEUDONYME \?/);
  assert.doesNotMatch(printed, /\r/, 'no carriage returns on the page');

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'korvane-print-'));
  const pdf = path.join(dir, 'guide.pdf');
  await page.pdf({ path: pdf, preferCSSPageSize: true, printBackground: false });
  const info = execFileSync('pdfinfo', [pdf], { encoding: 'utf8' });
  assert.match(info, /Page size: .* pts \(A4\)/);
  const text = pdfText(pdf);
  fs.rmSync(dir, { recursive: true, force: true });
  assert.match(text, /QU'EST-CE QU'UN PSEUDONYME \?/);
  assert.match(text, /« pseudês »/);
  assert.doesNotMatch(text, /Télécharger la fiche|Recommencer|Ctrl\+Fin : quitter/,
    'only the printout is printed');
  const pages = text.split('\f').filter(p => p.trim()).length;
  assert.ok(pages >= 2, `the Guide fills more than one page (${pages})`);
  // Every printed line is on the page, in order.
  let at = 0;
  for (const line of printed.split('\n').map(l => l.trim()).filter(Boolean)) {
    const found = text.indexOf(line.split(/\s+/)[0], at);
    assert.ok(found >= 0, 'printed line missing from the PDF: ' + line);
    at = found;
  }
  assert.deepStrictEqual(errors, []);
  await page.close();
});
