// The package's figures in the test platform (not run by ctest): its size, and the time from
// the platform's page being asked for to the program's first screen painted in the frame,
// without a configuration (a first start: the program buzzes first) and with the one the
// platform keeps in suspend_data, the package served as Moodle serves it (korvane.wasm as
// document/unknown: fetched twice). Prints a Markdown table.
//   node bench/web/measure_scorm.cjs [PACKAGE.zip]   (NODE_PATH must reach puppeteer-core and
//   scorm-again; make scorm builds the package)
'use strict';
const fs = require('node:fs');
const { execFileSync } = require('node:child_process');
const { launch } = require('../../tests/web/page_support.cjs');
const support = require('../../tests/web/scorm_support.cjs');

const RUNS = Number(process.env.BENCH_RUNS || 10);
const KEPT = JSON.stringify({ v: 1, files: { 'KORVANE.CFG': '%20' } });
const median = a => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];

// The About box waits for a key: the page's last paint, once it shows, is the one that drew it.
async function launchToFirstScreen(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  const frame = page.frames().find(f => f.url().includes('/package/'));
  await frame.waitForFunction(() => window.korvaneScreenText?.().includes("Barre d'Espacement"),
    { polling: 5, timeout: 20000 });
  const first = await frame.evaluate(() => performance.timeOrigin + KorvanePage.lastPaint);
  const origin = await page.evaluate(() => performance.timeOrigin);
  await context.close();
  return first - origin;
}

async function main() {
  const zip = process.argv[2] || support.ZIP;
  const dir = support.layOutPlatform(zip);
  const server = await support.servePlatform(dir);
  const listing = execFileSync('python3', ['-m', 'zipfile', '-l', zip], { encoding: 'utf8' });
  const unpacked = listing.split('\n').slice(1).filter(Boolean)
    .reduce((sum, line) => sum + Number(line.trim().split(/\s+/).pop()), 0);
  const size = fs.statSync(zip).size;
  console.log(`| Package | ${(size / 1024).toFixed(1)} KiB zipped (${size} bytes; ${(unpacked / 1024).toFixed(1)} KiB unzipped) |`);
  for (const name of ['chromium', 'firefox']) {
    const browser = name === 'firefox' ? await support.launchFirefox() : await launch();
    for (const [what, query] of [['no configuration', 'name=Martin%2C%20Paul'],
      ['configuration in suspend_data', 'name=Martin%2C%20Paul&suspend=' + encodeURIComponent(KEPT)]]) {
      const times = [];
      for (let i = 0; i < RUNS; i++) times.push(await launchToFirstScreen(browser, server.url + 'platform.html?' + query));
      console.log(`| ${name}, ${what}: launch to first screen, ${RUNS} runs | median ${median(times).toFixed(0)} ms, ${Math.min(...times).toFixed(0)}–${Math.max(...times).toFixed(0)} ms |`);
    }
    await browser.close();
  }
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
}

main().catch(e => { console.error(e); process.exit(1); });
