// The web page's figures, measured in headless Chromium (not run by ctest): navigation to the
// first screen with a configuration present, key event to painted screen (and to the frame
// the browser renders after that paint), the size of what the page transfers, the length of a
// default shuffle, and what the page costs idle (CPU, wakeups and memory of the browser's
// processes). Prints a Markdown table.
//   node bench/web/measure.cjs [PAGE_DIR]    (NODE_PATH must reach puppeteer-core)
'use strict';
const zlib = require('node:zlib');
const fs = require('node:fs');
const path = require('node:path');
const { serve, launch, waitText, spaceToMainMenu, startTest, PAGE_DIR } = require('../../tests/web/page_support.cjs');

const dir = process.argv[2] || PAGE_DIR;
const sorted = a => [...a].sort((x, y) => x - y);
const quantile = (a, q) => sorted(a)[Math.min(a.length - 1, Math.floor(q * a.length))];
const median = a => quantile(a, 0.5);

// Each painted screen is timed by the page's paint hook; these run before the page's script.
function paintWatch() {
  window.korvanePaints = [];
  // Kept cheap: a shuffle paints some 800 times.
  window.korvaneOnPaint = t => {
    const bottom = KorvanePage.rowText(24);
    let bars = '';
    for (let c = 0; c < 80; c++) bars += KorvanePage.screenAttr(0, c) + KorvanePage.screenAttr(24, c);
    const paint = { t, about: bottom.includes("Appuyer sur la Barre d'Espacement"),
      question: bottom.includes(' Le 2ème '), bars };
    window.korvanePaints.push(paint);
    // The canvas shows on the next frame the browser renders: its callback time.
    requestAnimationFrame(() => { paint.frame = performance.now(); });
    if (window.korvanePaints.length > 400) window.korvanePaints.splice(0, 200);
  };
  window.korvaneKeys = [];
  window.addEventListener('keydown', e => window.korvaneKeys.push(e.timeStamp), true);
}

// The selection shows only in the bars' colours.
function barColours() {
  let bars = '';
  for (let c = 0; c < 80; c++) bars += KorvanePage.screenAttr(0, c) + KorvanePage.screenAttr(24, c);
  return bars;
}

async function newPage(browser) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(paintWatch);
  // The next run starts with a test still going: the page's question before leaving it is
  // answered yes.
  page.on('dialog', dialog => dialog.accept());
  return page;
}

// The browser's processes: its own and every one below it.
function processTree(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch (e) { /* gone */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; i++) all.push(...(children.get(all[i]) || []));
  return all;
}

// {process/thread: [CPU ns, context switches]} of every thread of the processes.
function threadCounters(pids) {
  const found = new Map();
  for (const pid of pids) {
    let tasks = [];
    try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const task of tasks) {
      try {
        const cpu = Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        let switches = 0;
        for (const line of fs.readFileSync(`/proc/${pid}/task/${task}/status`, 'utf8').split('\n')) {
          if (/^(non)?voluntary_ctxt_switches/.test(line)) switches += Number(line.split(/\s+/)[1]);
        }
        found.set(`${pid}/${task}`, [cpu, switches]);
      } catch (e) { /* gone */ }
    }
  }
  return found;
}

function pssKiB(pids) {
  let total = 0;
  for (const pid of pids) {
    try {
      const m = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8').match(/^Pss:\s+(\d+)/m);
      if (m) total += Number(m[1]);
    } catch (e) { /* gone */ }
  }
  return total;
}

// A fresh browser on the page: a key first when asked (Space on the About box, then an arrow on
// the main menu, whose click is the last sound), settle ms later the threads of all its
// processes looked at every 100 ms for the given seconds (a thread that comes or goes counts
// for the time it was seen).
async function idleCost(url, key, settle, seconds) {
  const browser = await launch();
  const page = await newPage(browser);
  await page.goto(url);
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  if (key) {
    await page.keyboard.press('Space');
    await waitText(page, 'F6  Guide', { row: 24 });
    await page.keyboard.press('ArrowRight');
  }
  await new Promise(resolve => setTimeout(resolve, settle || 300));
  const root = browser.process().pid;
  let pids = processTree(root);
  const first = threadCounters(pids), last = new Map(first);
  const t0 = performance.now();
  while (performance.now() - t0 < seconds * 1000) {
    await new Promise(resolve => setTimeout(resolve, 100));
    pids = processTree(root);
    for (const [id, counters] of threadCounters(pids)) last.set(id, counters);
  }
  const elapsed = (performance.now() - t0) / 1000;
  let cpu = 0, switches = 0;
  for (const [id, [c, w]] of last) {
    const [c0, w0] = first.get(id) || [0, 0];
    cpu += c - c0;
    switches += w - w0;
  }
  const result = { cpu: cpu / 1e9 / elapsed * 100, wakeups: switches / elapsed,
    pssMiB: pssKiB(pids) / 1024, processes: pids.length };
  await browser.close();
  return result;
}

async function main() {
  const server = await serve(dir);
  const browser = await launch();
  const url = server.url + 'index.html?noblink=1';
  const rows = [];

  // A first run writes KORVANE.CFG (the end of the program writes it).
  let page = await newPage(browser);
  await page.goto(url);
  await spaceToMainMenu(page);
  await page.keyboard.down('Control'); await page.keyboard.press('End'); await page.keyboard.up('Control');
  await page.waitForFunction(() => window.korvaneStatus() !== null, { polling: 5 });

  // Navigation to the first screen: from the navigation's start (the page's time origin) to
  // the paint that shows the About box; ten loads.
  const firsts = [], firstFrames = [];
  for (let i = 0; i < 10; i++) {
    await page.goto(url);
    await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
    const [paint, frame] = await page.waitForFunction(() => {
      const p = window.korvanePaints.find(p => p.about);
      return p && p.frame !== undefined && [p.t, p.frame];
    }, { polling: 2 }).then(h => h.jsonValue());
    firsts.push(paint);
    firstFrames.push(frame);
  }
  rows.push(['Navigation to the first screen (About box painted), KORVANE.CFG present, 10 loads',
    `median ${median(firsts).toFixed(0)} ms, worst ${Math.max(...firsts).toFixed(0)} ms; ` +
    `its frame: median ${median(firstFrames).toFixed(0)} ms, worst ${Math.max(...firstFrames).toFixed(0)} ms`,
    '≤ 150 ms']);

  // What the page transfers: every response of a load, as sent and as gzip -6 would send it.
  const bodies = new Map();
  const onResponse = async r => {
    try { bodies.set(r.url(), await r.buffer()); } catch (e) { /* no body */ }
  };
  page.on('response', onResponse);
  await page.goto(url);
  await waitText(page, "Appuyer sur la Barre d'Espacement", { row: 24 });
  await page.waitForFunction(() => document.readyState === 'complete');
  page.off('response', onResponse);
  let raw = 0, gz = 0;
  const names = [];
  for (const [u, b] of bodies) {
    raw += b.length;
    gz += zlib.gzipSync(b, { level: 6 }).length;
    names.push(path.basename(new URL(u).pathname));
  }
  rows.push([`Transferred by a load (${names.sort().join(', ')})`,
    `${(raw / 1024).toFixed(1)} KiB as served, ${(gz / 1024).toFixed(1)} KiB gzip`, '≤ 150 KB gzip']);

  // Key event to painted screen: moves of the main menu's selection, from the key event's time
  // to the paint whose bars show the new selection; at the default pause factor (the key click
  // sounds on while the screen answers) and at pause factor 0 (the menu polls the keyboard in
  // a busy loop).
  await page.keyboard.press('Space');
  await waitText(page, 'F6  Guide', { row: 24 });
  async function keyToPaint(count) {
    const delays = [], frames = [];
    for (let i = 0; i < count; i++) {
      const before = await page.evaluate(barColours);
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction((f, b) => eval('(' + f + ')')() !== b, { polling: 2 },
        barColours.toString(), before);
      const [paint, frame] = await page.waitForFunction(before => {
        const key = window.korvaneKeys[window.korvaneKeys.length - 1];
        const p = window.korvanePaints.find(p => p.t > key && p.bars !== before);
        return p && p.frame !== undefined && [p.t - key, p.frame - key];
      }, { polling: 2 }, before).then(h => h.jsonValue());
      delays.push(paint);
      frames.push(frame);
    }
    return [delays, frames];
  }
  const stats = a => `median ${median(a).toFixed(1)} ms, 95th percentile ` +
    `${quantile(a, 0.95).toFixed(1)} ms, worst ${Math.max(...a).toFixed(1)} ms`;
  const [clicked, clickedFrames] = await keyToPaint(100);
  rows.push(['Key event to canvas painted, default pause factor (100 keys)', stats(clicked),
    '≤ 16.7 ms at the 95th percentile']);
  rows.push(['Key event to the frame that shows it, default pause factor (100 keys)',
    stats(clickedFrames), '≤ 16.7 ms at the 95th percentile']);
  await page.keyboard.press('0');
  await page.waitForFunction(() => true);
  const [direct, directFrames] = await keyToPaint(100);
  rows.push(['Key event to canvas painted, pause factor 0 (100 keys)', stats(direct),
    '≤ 16.7 ms at the 95th percentile']);
  rows.push(['Key event to the frame that shows it, pause factor 0 (100 keys)',
    stats(directFrames), '≤ 16.7 ms at the 95th percentile']);

  // A default shuffle: a new run (pause factor 5), from the key that chooses the length to
  // the paint of the first question.
  const shuffles = [];
  for (let i = 0; i < 3; i++) {
    await page.goto(url);
    await spaceToMainMenu(page);
    await startTest(page);
    shuffles.push(await page.evaluate(() => {
      const key = window.korvaneKeys[window.korvaneKeys.length - 1];
      return (window.korvanePaints.find(p => p.question && p.t > key).t - key) / 1000;
    }));
  }
  rows.push(['A default shuffle (5001 swaps, pause factor 5), 3 runs',
    shuffles.map(s => s.toFixed(2) + ' s').join(', '), 'within 5 % of the terminal\'s']);

  await browser.close();

  // The page idle, in a browser of its own each time: CPU and wakeups of all the browser's
  // processes over 10 s, and their memory (PSS) then; before any key, on the main menu in a
  // quiet mode (with its banners, and in calm mode without them), and in a sound mode while the
  // audio runs after a key and once it is suspended.
  const idle = [
    ['before any key (About box)', 'noblink=1', false, 4000],
    ['on the main menu, quiet mode (korvane c)', 'noblink=1&args=c', true, 4000],
    ['on the main menu, quiet and calm mode (no banners)', 'noblink=1&args=c&calme=1', true, 4000],
    ['on the main menu, sound mode, the 3 s after a key (audio running)', 'noblink=1', true, 0],
    ['on the main menu, sound mode, from 4 s after a key (audio suspended)', 'noblink=1', true, 4000],
  ];
  for (const [what, query, key, settle] of idle) {
    const runs = [];
    for (let i = 0; i < 3; i++) runs.push(await idleCost(server.url + 'index.html?' + query, key, settle,
      settle === 0 && key ? 2.5 : 10));
    const mid = f => median(runs.map(f));
    rows.push([`Idle ${what}, all the browser's processes, 3 runs`,
      `${mid(r => r.cpu).toFixed(2)} % of a core, ${mid(r => r.wakeups).toFixed(0)} wakeups/s ` +
      `(${runs.map(r => r.wakeups.toFixed(0)).join(', ')}), ${mid(r => r.pssMiB).toFixed(1)} MiB PSS, ` +
      `${mid(r => r.processes)} processes`, '—']);
  }

  server.close();
  console.log('| Figure | Measured | Goal |\n|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
}

main().catch(e => { console.error(e); process.exit(1); });
