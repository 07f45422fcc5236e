// The page's half of KORVANE's web backend: it paints the 80x25 screen, queues keys, clicks and
// taps, plays the speaker, prints, keeps the files in the browser's storage and shows the end.
// The program (korvane.js, korvane.wasm) calls the functions of KorvanePage; everything the
// page needs from the program's memory it reads through the pointers handed to it.
'use strict';

var KorvanePage = (function () {
  const params = new URLSearchParams(location.search);
  // Test switches: no print dialog (it blocks printing to PDF), no blinking, a tap on the
  // sound's samples.
  const noPrintDialog = params.get('noprint') === '1';
  let blinking = params.get('noblink') !== '1';
  const audioTap = params.get('audiotap') === '1';

  const COLUMNS = 80, ROWS = 25, CELL_W = 9, CELL_H = 16;
  // The VGA text-mode colours, as ImageData words (A B G R from the high byte down).
  const RGB = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
  const PIX = RGB.map(c => (0xFF000000 | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16)) >>> 0);
  const CSS = RGB.map(c => '#' + c.toString(16).padStart(6, '0'));

  // Code page 437 as Unicode, and back (for the keys typed).
  const CP437 = ' \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C' +
    '\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC' +
    ' !"#$%&\'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\u2302' +
    'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥\u20A7\u0192áíóúñÑªº¿\u2310¬½¼¡«»' +
    '\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510' +
    '\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567' +
    '\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580' +
    '\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229' +
    '\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0';
  const FROM_UNICODE = new Map();
  for (let b = 255; b >= 32; b--) FROM_UNICODE.set(CP437[b], b);
  const toText = bytes => Array.from(bytes, b => CP437[b]).join('');
  // Letters that code page 437 lacks and that have no accent to drop.
  const NEAREST = { 'Œ': 'OE', 'œ': 'oe', 'Ł': 'L', 'ł': 'l', 'Ø': 'O', 'ø': 'o', 'Đ': 'D', 'đ': 'd',
    'ı': 'i', 'Þ': 'Th', 'þ': 'th' };
  // A text from elsewhere (a name the platform gives) as code page 437: a character it lacks
  // becomes its letter without the accent (È E, ő o) or the nearest letters (Œ OE), else "?";
  // white space becomes a blank; control characters and lone accents are dropped.
  function toBytes(text) {
    const bytes = [];
    for (const c of String(text).normalize('NFC')) {
      if (/\s/u.test(c)) { bytes.push(32); continue; }
      if (/\p{Cc}/u.test(c)) continue;
      const byte = FROM_UNICODE.get(c);
      if (byte !== undefined) { bytes.push(byte); continue; }
      const plain = c.normalize('NFKD').replace(/\p{M}/gu, '');
      if (!plain) continue;
      const near = Array.from(plain).every(p => FROM_UNICODE.has(p)) ? plain : NEAREST[c] ?? '?';
      for (const p of near) bytes.push(FROM_UNICODE.get(p));
    }
    return Uint8Array.from(bytes);
  }

  const $ = id => document.getElementById(id);
  let canvas, ctx, image, words, cursorBox;
  let font = null;
  const shown = new Uint8Array(ROWS * COLUMNS * 2);
  let cellsPtr = 0;
  let cursor = { row: 0, column: 0, shape: 0 };
  let blinkOn = true;
  let status = null;
  let running = false;

  // ---- Screen -------------------------------------------------------------------------------

  function paintCell(i, ch, at) {
    const hidden = (at & 0x80) && blinking && !blinkOn;
    const bg = PIX[(at >> 4) & 7];
    const fg = hidden ? bg : PIX[at & 15];
    const x0 = (i % COLUMNS) * CELL_W, y0 = ((i / COLUMNS) | 0) * CELL_H;
    const ninth = ch >= 0xC0 && ch <= 0xDF; // line-drawing glyphs run on into the 9th column
    for (let r = 0; r < CELL_H; r++) {
      const bits = font ? font[ch * CELL_H + r] : 0;
      let p = (y0 + r) * 720 + x0;
      for (let k = 0; k < 8; k++) words[p++] = (bits & (0x80 >> k)) ? fg : bg;
      words[p] = ninth && (bits & 1) ? fg : bg;
    }
  }

  // Paints the cells that differ from what is shown (all of them when forced).
  function paint(force) {
    if (!cellsPtr || !ctx) return;
    const cells = HEAPU8.subarray(cellsPtr, cellsPtr + ROWS * COLUMNS * 2);
    let top = ROWS, bottom = -1;
    for (let i = 0; i < ROWS * COLUMNS; i++) {
      const ch = cells[2 * i], at = cells[2 * i + 1];
      if (!force && ch === shown[2 * i] && at === shown[2 * i + 1]) continue;
      shown[2 * i] = ch; shown[2 * i + 1] = at;
      paintCell(i, ch, at);
      const row = (i / COLUMNS) | 0;
      if (row < top) top = row;
      bottom = row;
    }
    if (bottom >= 0) ctx.putImageData(image, 0, 0, 0, top * CELL_H, 720, (bottom - top + 1) * CELL_H);
    page.lastPaint = performance.now();
  }

  function placeCursor() {
    if (!cursorBox) return;
    if (cursor.shape === 0 || !running) { cursorBox.hidden = true; return; }
    const scale = canvas.clientWidth / 720;
    const at = shown[2 * (cursor.row * COLUMNS + cursor.column) + 1];
    const top = cursor.shape === 2 ? 0 : 14; // block, or the underline of VGA text mode
    cursorBox.style.left = (cursor.column * CELL_W * scale) + 'px';
    cursorBox.style.top = ((cursor.row * CELL_H + top) * scale) + 'px';
    cursorBox.style.width = (8 * scale) + 'px';
    cursorBox.style.height = ((CELL_H - top) * scale) + 'px';
    cursorBox.style.background = CSS[at & 15];
    cursorBox.dataset.shape = cursor.shape === 2 ? 'block' : 'underline';
    cursorBox.hidden = false;
  }

  function blinkTick() {
    if (!blinking) return;
    blinkOn = !blinkOn;
    let top = ROWS, bottom = -1;
    for (let i = 0; i < ROWS * COLUMNS; i++) {
      if (!(shown[2 * i + 1] & 0x80)) continue;
      paintCell(i, shown[2 * i], shown[2 * i + 1]);
      const row = (i / COLUMNS) | 0;
      if (row < top) top = row;
      bottom = row;
    }
    if (bottom >= 0) ctx.putImageData(image, 0, 0, 0, top * CELL_H, 720, (bottom - top + 1) * CELL_H);
  }

  // The screen's size. With a mouse, a cell of the screen is as tall as a line of the page's text
  // (16 CSS pixels at the browser's text size), so that the browser's zoom enlarges the screen as
  // it enlarges text, up to the room the window has; on a touch screen, whose browser zooms with a
  // pinch, the screen takes all the room. The room is what the pupil sees (the visual viewport at
  // the page's own zoom: a pinch leaves the screen as it is, an on-screen keyboard takes its room
  // from it) with the key row in view under the screen or beside it, whichever gives the larger
  // screen (beside: a phone held sideways), and with a mouse its keys smaller where that gives a
  // larger screen (a high zoom; a finger needs them as they are). The reminder and the links
  // below may go out of view. Each pixel of the screen is a whole number of the display's pixels
  // where there is room: at the screen's own size the nearest number (a zoom of 110 % leaves it
  // as it was, one of 200 % doubles it), filling the room the number below, unless that loses
  // more than 10 % of the size; else a fraction, still sharp (pixelated), a few a pixel wider.
  const PAD = 8;
  const touchScreen = matchMedia('(pointer: coarse)');
  function fit() {
    if (!canvas) return;
    const view = window.visualViewport;
    const client = document.documentElement.clientWidth;
    const width = view ? Math.min(client, view.width * view.scale) : client;
    const height = view ? view.height * view.scale : window.innerHeight;
    const dpr = window.devicePixelRatio || 1;
    const main = $('korvane-main'), app = $('korvane-app'), frame = $('korvane-frame'),
      keys = $('korvane-keys');
    const own = touchScreen.matches ? Infinity
      : parseFloat(getComputedStyle(document.documentElement).fontSize) / 16;
    const sharp = room => {
      if (own <= room) {
        const near = Math.round(own * dpr) / dpr;
        if (near > 0 && near <= room) return near;
      }
      const target = Math.min(own, room);
      const below = Math.floor(target * dpr) / dpr;
      return below >= 0.9 * target ? below : target;
    };
    // The smallest screen: 30 % of its own size, or one display pixel to each of its own.
    const least = Math.min(0.3, 1 / dpr);
    let best = null;
    for (const tight of touchScreen.matches ? [false] : [false, true]) {
      for (const beside of [false, true]) {
        main.classList.toggle('korvane-side', beside);
        main.classList.toggle('korvane-tight', tight);
        const f = frame.getBoundingClientRect(), k = keys.getBoundingClientRect();
        // What stands beside or under the screen, whatever the screen's size.
        const across = beside ? k.width + parseFloat(getComputedStyle(app).columnGap) : 0;
        const down = beside ? 0 : k.bottom - f.bottom;
        const room = Math.min((width - 2 * PAD - across) / 720, (height - 2 * PAD - down) / 400);
        const fits = room >= least && (!beside || k.height <= height - 2 * PAD);
        const scale = Math.max(least, sharp(room));
        // A later layout only for a larger screen, or where the one before does not fit.
        if (!best || (fits && !best.fits) || (fits === best.fits && scale > best.scale * 1.02)) {
          best = { beside, tight, scale, fits };
        }
      }
    }
    main.classList.toggle('korvane-side', best.beside);
    main.classList.toggle('korvane-tight', best.tight);
    canvas.style.width = Math.floor(720 * best.scale) + 'px';
    canvas.style.height = Math.floor(400 * best.scale) + 'px';
    placeCursor();
  }

  // ---- Events -------------------------------------------------------------------------------

  const events = [];
  let wakeOnEvent = null;
  // A key as the program numbers it: an ordinary key as its byte, an extended key as 256 + its
  // scan code, by the name of its scan code.
  const EXT = 256;
  const SCAN = /* platform/keyboard.h */ {};
  function extended(name) {
    if (!(name in SCAN)) throw new Error(`no scan code named ${name} in platform/keyboard.h`);
    return EXT + SCAN[name];
  }
  const NAMED = {
    F1: extended('f1'), F2: extended('f2'), F3: extended('f3'), F4: extended('f4'),
    F5: extended('f5'), F6: extended('f6'), F7: extended('f7'), F8: extended('f8'),
    F9: extended('f9'), F10: extended('f10'), Home: extended('home'), ArrowUp: extended('up'),
    PageUp: extended('page_up'), ArrowLeft: extended('left'), ArrowRight: extended('right'),
    End: extended('end'), ArrowDown: extended('down'), PageDown: extended('page_down'),
    Insert: extended('insert'), Delete: extended('delete'),
    Enter: 13, Escape: 27, Backspace: 8,
  };
  const CTRL_END = extended('ctrl_end');
  // Control keys the program reads: Ctrl-C (break) and Ctrl+J (Enter in the line editor).
  const CTRL_LETTERS = { c: 3, j: 10 };

  function keyFor(e) {
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process' || e.key === 'Unidentified') return null;
    // AltGr is reported by some systems as Ctrl+Alt: those keys are characters, not controls.
    const ctrl = e.ctrlKey && !e.altKey;
    if (ctrl && e.key === 'End') return CTRL_END;
    if (ctrl) return CTRL_LETTERS[e.key.toLowerCase()] ?? null;
    if (e.altKey && !e.ctrlKey) return null;
    if (e.metaKey) return null;
    if (e.key in NAMED) return NAMED[e.key];
    if (e.key === ' ') return 32;
    // A letter and a combining accent in one key (decomposed text) are the accented letter.
    const chars = Array.from(e.key.normalize('NFC'));
    if (chars.length !== 1) return null;
    return FROM_UNICODE.get(chars[0]) ?? null;
  }

  // Several events go in together before the program wakes: it then answers them all before it
  // next waits for one.
  function queue(...list) {
    events.push(...list);
    if (wakeOnEvent) wakeOnEvent();
  }

  // The keys that belong to the page itself: Tab and Shift+Tab go from the screen to the key row
  // and the links and back (no screen of the program takes Tab), Enter and Space work the key row's
  // button and Enter the link that has the focus. Once the program has ended, every key is the
  // browser's.
  function pageKey(e) {
    if (status !== null || e.key === 'Tab') return true;
    const tag = e.target && e.target.tagName;
    return (e.key === 'Enter' && (tag === 'BUTTON' || tag === 'A')) || (e.key === ' ' && tag === 'BUTTON');
  }

  function onKeyDown(e) {
    if (pageKey(e)) return;
    allowSound();
    const key = keyFor(e);
    if (key === null) return;
    e.preventDefault();
    page.lastKeyTime = e.timeStamp;
    queue(key);
  }

  function cellAt(e) {
    const box = canvas.getBoundingClientRect();
    const column = Math.floor((e.clientX - box.left) / box.width * COLUMNS);
    const row = Math.floor((e.clientY - box.top) / box.height * ROWS);
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) return -1;
    return row * COLUMNS + column;
  }

  // A mouse acts when pressed, as in a terminal. A finger or a pen acts when it lifts, and only
  // after a tap: a touch that starts and ends on one zone without moving (the program compares
  // the zones of the two cells). A second finger on the screen, a move, or the browser taking the
  // gesture for itself (a pinch, a scroll) cancels it.
  const PRESS = 0x10000, TAP = 0x40000, TAP_DOWN_SHIFT = 20;
  // How far a finger may tremble, in CSS pixels, and still tap.
  const TAP_SLOP = 10;
  const touching = new Set();
  let touch = null; // the touch that may yet be a tap: { id, x, y, cell }

  function onPointerDown(e) {
    allowSound();
    if (e.pointerType === 'mouse') {
      if (e.button !== 0) return;
      const cell = cellAt(e);
      if (cell < 0) return;
      e.preventDefault();
      queue(PRESS + cell);
      return;
    }
    // The first finger down is the primary one: none is left from before.
    if (e.isPrimary) touching.clear();
    touching.add(e.pointerId);
    if (touching.size > 1) {
      touch = null;
      return;
    }
    const cell = cellAt(e);
    if (cell < 0) {
      touch = null;
      return;
    }
    e.preventDefault(); // no mouse events after it, which would move the focus
    touch = { id: e.pointerId, x: e.clientX, y: e.clientY, cell };
  }

  function onPointerMove(e) {
    if (touch && e.pointerId === touch.id &&
      Math.hypot(e.clientX - touch.x, e.clientY - touch.y) > TAP_SLOP) touch = null;
  }

  function onPointerUp(e) {
    touching.delete(e.pointerId);
    if (!touch || e.pointerId !== touch.id) return;
    onPointerMove(e);
    const cell = touch ? cellAt(e) : -1;
    if (cell >= 0) queue(TAP + (touch.cell << TAP_DOWN_SHIFT) + cell);
    touch = null;
  }

  function onPointerCancel(e) {
    touching.delete(e.pointerId);
    if (touch && e.pointerId === touch.id) touch = null;
  }

  function onWheel(e) {
    const cell = cellAt(e);
    if (cell < 0 || e.deltaY === 0) return;
    e.preventDefault();
    queue((e.deltaY < 0 ? 0x20000 : 0x30000) + cell);
  }

  function onKeyButton(e) {
    allowSound();
    e.preventDefault();
    queue(Number(e.currentTarget.dataset.key));
  }

  // ---- Waiting ------------------------------------------------------------------------------

  // Short waits yield through a message port: a timer could not come back sooner than 4 ms.
  const channel = new MessageChannel();
  let onPortMessage = null;
  channel.port1.onmessage = () => { if (onPortMessage) onPortMessage(); };

  // How late the timed waits have ended in all: the program's own clock is the page's less
  // this, so that a tone keeps its length when the browser wakes the program late.
  let lateness = 0;

  function wait(ms, wakeOnKey, wakeUp) {
    let timer = 0, done = false;
    const deadline = performance.now() + ms;
    const finish = value => {
      if (done) return;
      done = true;
      if (timer) clearTimeout(timer);
      onPortMessage = null;
      wakeOnEvent = null;
      if (ms >= 0 && !value) lateness += Math.max(0, performance.now() - deadline);
      try {
        wakeUp(value);
      } catch (e) {
        // The program's exit() comes out here when an event woke it to its end.
        if (!(e && e.name === 'ExitStatus')) throw e;
      }
    };
    if (wakeOnKey) wakeOnEvent = () => finish(1);
    if (ms < 0) return;
    // The last few milliseconds go through the port, whose turns come back in 0.1 ms.
    const spin = () => {
      onPortMessage = () => {
        if (performance.now() >= deadline) finish(0);
        else channel.port2.postMessage(0);
      };
      channel.port2.postMessage(0);
    };
    if (ms >= 8) timer = setTimeout(() => { timer = 0; spin(); }, ms - 4);
    else spin();
  }

  // ---- Sound --------------------------------------------------------------------------------

  const GAIN = 0.15;
  // After this long without a tone the audio context is suspended, as the terminal closes its
  // device: a running one keeps the browser's audio thread awake, and a quiet mode makes none.
  const SUSPEND_AFTER_MS = 3000;
  let audio = null, oscillator = null, gain = null;
  let lastAudioTime = 0, lastWallTime = 0;
  let suspendTimer = 0, suspending = false;
  // What the speaker was asked while the context was not running (a frequency, 0 for off): it
  // is heard from the moment the context runs, for what is left of it.
  let pending = null;
  // Browsers let a page sound only once a key or a tap has come.
  let activated = false;
  const soundLog = [];

  function allowSound() {
    activated = true;
  }

  function makeAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain);
    if (audioTap) connectTap();
    else gain.connect(audio.destination);
    oscillator.start();
    audio.addEventListener('statechange', () => {
      if (audio.state !== 'running' || pending === null) return;
      const frequency = pending;
      pending = null;
      change(frequency);
    });
    return true;
  }

  function speaker(frequency) {
    // Before the first key or tap the browser would not play it; silence needs no context.
    if (!audio && (!activated || frequency <= 0 || !makeAudio())) return;
    clearTimeout(suspendTimer);
    suspendTimer = 0;
    if (audio.state === 'running' && !suspending) {
      change(frequency);
      return;
    }
    pending = frequency;
    if (audio.state === 'suspended' && !suspending) audio.resume();
  }

  // The context is suspended once the silence has lasted; a change asked for meanwhile runs it
  // again as soon as it is.
  function suspendAudio() {
    suspendTimer = 0;
    if (audio.state !== 'running') return;
    suspending = true;
    audio.suspend().then(() => {
      suspending = false;
      if (pending !== null) audio.resume();
    });
  }

  // Changes keep the spacing they had in the program's time: each is placed that long after
  // the one before, a little ahead of the audio clock, so that 1 ms clicks are heard.
  function change(frequency) {
    const wall = performance.now() - lateness;
    const now = audio.currentTime;
    let at = lastAudioTime + (wall - lastWallTime) / 1000;
    // Too late (the program was held up longer than the lead) or too far ahead: a start
    // leaves room for the next change, a stop comes as soon as it can.
    if (!(at >= now + 0.015 && at <= now + 0.06)) at = now + (frequency > 0 ? 0.03 : 0.015);
    if (frequency > 0) {
      oscillator.frequency.setValueAtTime(frequency, at);
      gain.gain.setValueAtTime(GAIN, at);
    } else {
      gain.gain.setValueAtTime(0, at);
      suspendTimer = setTimeout(suspendAudio, SUSPEND_AFTER_MS);
    }
    lastAudioTime = at;
    lastWallTime = wall;
    if (audioTap) soundLog.push([at, frequency]);
  }

  // Tests: a worklet between the gain and the output keeps every sample with its frame.
  const tap = { node: null, chunks: [], ready: null };
  function connectTap() {
    const code = `class Tap extends AudioWorkletProcessor {
      process(inputs, outputs) {
        const input = inputs[0][0];
        if (input) { outputs[0][0].set(input); this.port.postMessage([currentFrame, input.slice()]); }
        return true; } }
      registerProcessor('korvane-tap', Tap);`;
    const url = URL.createObjectURL(new Blob([code], { type: 'application/javascript' }));
    tap.ready = audio.audioWorklet.addModule(url).then(() => {
      tap.node = new AudioWorkletNode(audio, 'korvane-tap');
      tap.node.port.onmessage = m => tap.chunks.push(m.data);
      gain.connect(tap.node);
      tap.node.connect(audio.destination);
    });
  }

  // ---- Printing -----------------------------------------------------------------------------

  let printBytes = [];
  const printouts = [];

  function printByte(byte) { printBytes.push(byte); }

  // A finished printout becomes the page that the print dialog prints: its lines and paper
  // feeds kept, carriage returns and the end-of-file byte dropped.
  function printEnd(keep) {
    const bytes = printBytes;
    printBytes = [];
    if (!keep) return;
    const sheets = [[]];
    for (const b of bytes) {
      if (b === 13 || b === 26) continue;
      if (b === 12) sheets.push([]);
      else sheets[sheets.length - 1].push(b === 10 || b === 9 ? String.fromCharCode(b) : CP437[b]);
    }
    if (sheets.length > 1 && sheets[sheets.length - 1].length === 0) sheets.pop();
    const box = $('korvane-printout');
    box.textContent = '';
    for (const sheet of sheets) {
      const div = document.createElement('div');
      div.textContent = sheet.join('');
      box.appendChild(div);
    }
    printouts.push(box.textContent);
    if (!noPrintDialog) setTimeout(() => window.print(), 0);
  }

  // ---- Files --------------------------------------------------------------------------------

  // The program's folder is in the page's memory. The browser's storage (IndexedDB) keeps each
  // file the program writes as a record of its own, so that pages open in several tabs write
  // only what each changed: a file written whole takes the stored one's place, and bytes
  // appended to a score file are appended to it as it is stored then, whoever wrote the rest.
  // A write counts as done once the storage has it (the program waits for it at the file's
  // close). The database, store and record keys are those that earlier pages used.
  const HOME = '/korvane';
  const DB_NAME = '/korvane', DB_VERSION = 21, DB_STORE = 'FILE_DATA';
  const FILE_MODE = 0o100644;
  // The files of whoever uses this browser; each pupil's own, when a learning platform says
  // who the pupil is.
  const SHARED_KEYS = HOME + '/';
  const pupilKeys = id => '/korvane-eleves/' + encodeURIComponent(id) + '/';
  const NOT_SHEETS = new Set(['KORVANE.CFG', 'KORVANE.CLM', 'KORVANE.GDE', 'KORVANE.AID',
    'KORVANE.LCN', 'korvane']);
  // A replacement is written into a temporary file beside the file, its name and a suffix.
  const isTemporary = name => name.startsWith('KORVANE.CFG.') || name.startsWith('KORVANE.CLM.');
  const isSheet = name => !NOT_SHEETS.has(name) && !isTemporary(name);
  // What comes back from the storage at the start: the program's own files (the data files
  // come with the page, and earlier pages kept them there too).
  const isProgramFile = name => isSheet(name) || name === 'KORVANE.CFG' || name === 'KORVANE.CLM';
  // A storage that has not answered by then (at the start, or for a write) has failed.
  const STORAGE_LIMIT_MS = 10000;
  let pupilId = null, storageKeys = SHARED_KEYS, lastSheet = null;

  // The parts of the page that listen (SCORM, touch, assistive technology) are told of events
  // by name: 'files-ready', 'file-written', 'end', 'progress', 'attention', 'paint'.
  const listeners = {};
  const listen = (event, listener) => (listeners[event] ??= []).push(listener);
  const tell = (event, ...args) => { for (const listener of listeners[event] ?? []) listener(...args); };

  // The data files' package (make_data_package.py), asked for as the page loads: its index,
  // then the files' bytes. A package that cannot be had lays no file, and the program names
  // the first one missing.
  const dataFiles = fetch('korvane.data').then(response => {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  }).then(unpackData).catch(e => {
    console.warn('KORVANE: korvane.data: ' + e.message);
    return [];
  });

  function unpackData(buffer) {
    const bytes = new Uint8Array(buffer);
    let at = 0;
    const line = () => {
      const end = bytes.indexOf(10, at);
      if (end < 0) throw new Error('damaged package');
      const text = String.fromCharCode(...bytes.subarray(at, end));
      at = end + 1;
      return text;
    };
    if (line() !== 'KORVANE-DATA 1') throw new Error('not a data package');
    const index = [];
    for (let entry = line(); entry !== ''; entry = line()) {
      const m = /^(\S+) (\d+)$/.exec(entry);
      if (!m) throw new Error('damaged package');
      index.push([m[1], Number(m[2])]);
    }
    return index.map(([name, size]) => {
      if (at + size > bytes.length) throw new Error('damaged package');
      at += size;
      return { name, bytes: bytes.slice(at - size, at) };
    });
  }

  // ---- The browser's storage ----

  let connection = null; // the open database, as a promise
  function database() {
    if (connection) return connection;
    const opening = new Promise((resolve, reject) => {
      const request = indexedDB.open(DB_NAME, DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        const store = db.objectStoreNames.contains(DB_STORE)
          ? request.transaction.objectStore(DB_STORE) : db.createObjectStore(DB_STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp');
      };
      request.onsuccess = () => {
        const db = request.result;
        // Another page's upgrade, or the site's data cleared: the next write opens it anew.
        db.onversionchange = () => { db.close(); forgetDatabase(opening); };
        db.onclose = () => forgetDatabase(opening);
        resolve(db);
      };
      request.onerror = () => reject(request.error);
    });
    opening.catch(() => forgetDatabase(opening));
    connection = opening;
    return opening;
  }
  function forgetDatabase(which) {
    if (connection === which) connection = null;
  }

  // One transaction on the store: work(store) makes its requests. Resolves to { ok } once it
  // has ended, ok when it was committed; false when the storage refused it (full, cleared,
  // closed). job.transaction is the transaction, for a write given up.
  function transact(db, mode, work, job) {
    return new Promise(resolve => {
      let transaction = null;
      try {
        transaction = db.transaction(DB_STORE, mode);
        work(transaction.objectStore(DB_STORE));
      } catch (e) {
        try { transaction?.abort(); } catch (ignored) { /* it had ended */ }
        resolve({ ok: false, error: e });
        return;
      }
      if (job) job.transaction = transaction;
      transaction.oncomplete = () => resolve({ ok: true });
      transaction.onabort = () => resolve({ ok: false, error: transaction.error });
    });
  }

  // A transaction that failed on a connection the browser had closed (the site's data cleared
  // while the page was open) is tried once more, on a new one.
  async function withStorage(mode, work, job) {
    let result;
    for (let attempt = 0; attempt < 2; attempt++) {
      if (job?.givenUp) return { ok: false };
      const opening = database();
      let db;
      try {
        db = await opening;
      } catch (e) {
        return { ok: false, error: e };
      }
      result = await transact(db, mode, work, job);
      if (result.ok || result.error?.name === 'QuotaExceededError') return result;
      db.close();
      forgetDatabase(opening);
    }
    return result;
  }

  // This page's storage work, one piece after the other; a write given up no longer holds back
  // the next (its database may never have answered).
  let storageWork = Promise.resolve();
  let storageJobs = 0;
  function queueStorage(work, job) {
    storageJobs++;
    const done = storageWork.then(() => (job ? Promise.race([work(), job.abandoned]) : work()))
      .finally(() => { storageJobs--; });
    storageWork = done.catch(() => {});
    return done;
  }

  const record = contents => ({ timestamp: new Date(), mode: FILE_MODE, contents });
  const storedBytes = value => value && ArrayBuffer.isView(value.contents)
    ? new Uint8Array(value.contents.buffer, value.contents.byteOffset, value.contents.byteLength)
    : null;

  // The stored files of this browser's user or of this pupil, [] when the storage fails.
  async function loadStored(keys) {
    const files = [];
    const range = IDBKeyRange.bound(keys, keys + '\uffff');
    const result = await withStorage('readonly', store => {
      files.length = 0; // a second try reads them all again
      const request = store.openCursor(range);
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        const name = String(cursor.key).slice(keys.length);
        const bytes = storedBytes(cursor.value);
        if (!name.includes('/') && isProgramFile(name) && bytes) {
          files.push({ name, bytes, time: cursor.value.timestamp });
        }
        cursor.continue();
      };
    });
    if (!result.ok) {
      console.warn('KORVANE: the browser storage cannot be read: ' + (result.error?.message ?? ''));
      return [];
    }
    return files;
  }

  // Writes one file to the storage: whole, or its new bytes after what is stored. Resolves to
  // { ok, contents }: the file as stored.
  function storeFile(job, name, bytes, appended) {
    let contents = bytes;
    return withStorage('readwrite', store => {
      const key = storageKeys + name;
      if (!appended) {
        store.put(record(bytes), key);
        return;
      }
      const request = store.get(key);
      request.onsuccess = () => {
        const before = storedBytes(request.result) ?? new Uint8Array(0);
        contents = new Uint8Array(before.length + bytes.length);
        contents.set(before);
        contents.set(bytes, before.length);
        store.put(record(contents), key);
      };
    }, job).then(result => ({ ...result, contents }));
  }

  // ---- Files the program writes ----

  const KEEP_PENDING = 0, KEEP_DONE = 1, KEEP_FAILED = 2;
  const keeping = new Map();
  let nextTicket = 1;

  // The name of a file right in the program's folder, from its path; '' for any other.
  function nameInHome(path) {
    const parts = [];
    for (const part of ((path.startsWith('/') ? '' : FS.cwd() + '/') + path).split('/')) {
      if (part === '..') parts.pop();
      else if (part !== '' && part !== '.') parts.push(part);
    }
    return parts.length === 2 && '/' + parts[0] === HOME ? parts[1] : '';
  }

  // Called at the close of a file that the program wrote (web_files.cpp): the bytes written to
  // fd go to the storage as the file path, appended after its first kept bytes or whole.
  // Returns a ticket whose state keepState tells, or -1 when the file cannot be kept.
  function keepFile(fd, path, appended, kept) {
    const name = nameInHome(path);
    let stream = null, bytes = null;
    try {
      stream = FS.getStream(fd);
      bytes = stream ? FS.readFile(stream.path) : null;
    } catch (e) {
      bytes = null;
    }
    if (!name || !bytes) return -1;
    const job = { state: KEEP_PENDING, transaction: null, givenUp: false, abandon: null };
    job.abandoned = new Promise(resolve => { job.abandon = () => resolve({ ok: false }); });
    const ticket = nextTicket++;
    keeping.set(ticket, job);
    const limit = setTimeout(() => keepGiveUp(ticket), STORAGE_LIMIT_MS);
    queueStorage(() => storeFile(job, name, appended ? bytes.slice(kept) : bytes, appended), job)
      .then(result => {
        clearTimeout(limit);
        if (job.state !== KEEP_PENDING) return;
        if (!result.ok) {
          console.warn('KORVANE: ' + name + ' was not kept: ' + (result.error?.message ?? ''));
        }
        job.state = result.ok ? KEEP_DONE : KEEP_FAILED;
        // An append closes with the file as stored, with what other pages appended to it.
        if (result.ok && appended) stream.korvaneStored = result.contents;
        if (wakeOnEvent) wakeOnEvent();
      });
    return ticket;
  }

  function keepState(ticket) {
    const job = keeping.get(ticket);
    if (!job) return KEEP_FAILED;
    if (job.state !== KEEP_PENDING) keeping.delete(ticket);
    return job.state;
  }

  // Escape, or no answer in time: the write has failed. A transaction not yet committed is
  // taken back.
  function keepGiveUp(ticket) {
    const job = keeping.get(ticket);
    if (!job || job.state !== KEEP_PENDING) return;
    job.givenUp = true;
    job.state = KEEP_FAILED;
    try { job.transaction?.abort(); } catch (e) { /* it had ended */ }
    job.abandon();
    if (wakeOnEvent) wakeOnEvent();
  }

  // The program's folder: the stored files, then the data files and the empty file named as
  // the program, which its start-up check looks for. The program starts once the storage has
  // answered and the data have come, in whichever order.
  function mountFiles() {
    FS.mkdir(HOME);
    addRunDependency('korvane-files');
    storageKeys = pupilId !== null ? pupilKeys(pupilId) : SHARED_KEYS;
    const stored = Promise.race([loadStored(storageKeys),
      new Promise(resolve => setTimeout(() => resolve([]), STORAGE_LIMIT_MS))]);
    Promise.all([dataFiles, stored]).then(([data, kept]) => {
      for (const file of kept) {
        const path = HOME + '/' + file.name;
        FS.writeFile(path, file.bytes);
        if (file.time instanceof Date) FS.utime(path, file.time.getTime(), file.time.getTime());
      }
      for (const file of data) FS.writeFile(HOME + '/' + file.name, file.bytes);
      FS.writeFile(HOME + '/korvane', new Uint8Array(0));
      FS.chdir(HOME);
      tell('files-ready', HOME);
      watchWrites();
      lastSheet = newestSheet();
      showSheetLink();
      showStorageNote();
    }).catch(e => console.error(e)).finally(() => removeRunDependency('korvane-files'));
  }

  function watchWrites() {
    const close = FS.close, rename = FS.rename;
    FS.close = function (stream) {
      const result = close.apply(this, arguments);
      const stored = stream.korvaneStored;
      if (stored) {
        stream.korvaneStored = null;
        FS.writeFile(stream.path, stored);
        const name = stream.path.split('/').pop();
        if (isSheet(name)) { lastSheet = name; showSheetLink(); }
        fileWritten(name);
      }
      return result;
    };
    // A replacement takes the file's place once it is stored.
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      fileWritten(String(to).split('/').pop());
      return result;
    };
  }

  // Parts of the page that keep files elsewhere too are told when the files are laid out,
  // before the program reads any, and of each file written whole.
  function fileWritten(name) {
    tell('file-written', name, HOME + '/' + name);
  }

  function newestSheet() {
    let best = null, bestTime = -1;
    for (const name of FS.readdir(HOME)) {
      if (name === '.' || name === '..' || !isSheet(name)) continue;
      const st = FS.stat(HOME + '/' + name);
      if (FS.isFile(st.mode) && st.mtime.getTime() > bestTime) { best = name; bestTime = st.mtime.getTime(); }
    }
    return best;
  }

  function showSheetLink() {
    const link = $('korvane-download');
    if (!link) return;
    link.textContent = lastSheet ? 'Télécharger la fiche de notes (' + lastSheet + ')'
      : 'Télécharger la fiche de notes (aucune fiche enregistrée)';
  }

  // The score sheet as the program wrote it, byte for byte (code page 437, CR LF).
  function downloadSheet(e) {
    e.preventDefault();
    if (!lastSheet) return;
    const bytes = FS.readFile(HOME + '/' + lastSheet);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = lastSheet;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // Outside a learning platform the sheets are this browser's, whoever uses it next: the page
  // says so and offers to empty them.
  function showStorageNote() {
    const note = $('korvane-storage');
    if (note) note.hidden = pupilId !== null;
  }

  function emptySheets() {
    const range = IDBKeyRange.bound(storageKeys, storageKeys + '\uffff');
    return queueStorage(() => withStorage('readwrite', store => {
      const request = store.openCursor(range);
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return;
        const name = String(cursor.key).slice(storageKeys.length);
        if (!name.includes('/') && isSheet(name)) cursor.delete();
        cursor.continue();
      };
    })).then(result => {
      if (!result.ok) return false;
      for (const name of FS.readdir(HOME)) {
        if (name !== '.' && name !== '..' && isSheet(name)) FS.unlink(HOME + '/' + name);
      }
      lastSheet = null;
      showSheetLink();
      return true;
    });
  }

  function onEmptySheets() {
    if (!window.confirm('Effacer toutes les fiches de notes enregistrées dans ce navigateur ?')) return;
    emptySheets().then(done => {
      $('korvane-storage-said').textContent = done ? 'Les fiches de notes de ce navigateur sont effacées.'
        : 'Les fiches de notes n\u2019ont pas pu être effacées.';
    });
  }

  // ---- Console and the end ------------------------------------------------------------------

  // The console flow after the screen is given back: lines of text, a column within the last.
  const consoleLines = [''];
  let consoleCol = 0;
  function consoleWrite(bytes) {
    for (const b of bytes) {
      const last = consoleLines.length - 1;
      if (b === 10) { consoleLines.push(''); consoleCol = 0; continue; }
      if (b === 13) { consoleCol = 0; continue; }
      const line = consoleLines[last].padEnd(consoleCol, ' ');
      consoleLines[last] = line.slice(0, consoleCol) + CP437[b] + line.slice(consoleCol + 1);
      consoleCol++;
    }
    $('korvane-console').textContent = consoleLines.join('\n').replace(/^\n+|\n+$/g, '');
  }

  function consoleColumn(column) {
    consoleCol = Math.max(0, column - 1);
  }

  function memoryReport() {
    const gib = navigator.deviceMemory ? navigator.deviceMemory + ' Go' : 'inconnue';
    consoleWrite(Array.from('M\u00e9moire de cet appareil : ' + gib + '\n',
      c => c === '\n' ? 10 : FROM_UNICODE.get(c) ?? 63));
  }

  function giveBack() {
    running = false;
    placeCursor();
  }

  function end(code) {
    tell('end', code);
    status = code;
    running = false;
    speaker(0);
    placeCursor();
    $('korvane-end').hidden = false;
    $('korvane-restart').focus();
  }

  // ---- Start --------------------------------------------------------------------------------

  function start() {
    running = true;
  }

  function setUp() {
    canvas = $('korvane-screen');
    ctx = canvas.getContext('2d', { alpha: false });
    image = ctx.createImageData(720, 400);
    words = new Uint32Array(image.data.buffer);
    cursorBox = $('korvane-cursor');
    fit();
    window.addEventListener('resize', fit);
    touchScreen.addEventListener('change', fit);
    if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
    // A change of zoom or of display changes the device pixel ratio without a resize.
    const watchRatio = () => matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
      .addEventListener('change', () => { fit(); watchRatio(); }, { once: true });
    watchRatio();
    window.addEventListener('keydown', onKeyDown);
    canvas.addEventListener('pointerdown', onPointerDown);
    canvas.addEventListener('pointermove', onPointerMove);
    canvas.addEventListener('pointerup', onPointerUp);
    canvas.addEventListener('pointercancel', onPointerCancel);
    canvas.addEventListener('wheel', onWheel, { passive: false });
    // The key row's extended keys are named by their scan code.
    for (const b of document.querySelectorAll('#korvane-keys button[data-scan]')) {
      b.dataset.key = extended(b.dataset.scan);
    }
    for (const b of document.querySelectorAll('#korvane-keys button')) {
      b.addEventListener('pointerdown', e => e.preventDefault()); // keep the keyboard's focus
      b.addEventListener('click', onKeyButton);
    }
    // Clicked, the link and the button below the screen leave the keyboard's focus where it was,
    // as the key row does, so that the next Space or Enter goes to the program and not to them
    // again; reached with Tab, they take it as any link or button does.
    for (const id of ['korvane-download', 'korvane-empty']) {
      $(id).addEventListener('pointerdown', e => { if (e.pointerType === 'mouse') e.preventDefault(); });
    }
    $('korvane-download').addEventListener('click', downloadSheet);
    $('korvane-empty').addEventListener('click', onEmptySheets);
    $('korvane-restart').addEventListener('click', () => location.reload());
    setInterval(blinkTick, 267);
  }

  // The pupil's name as a learning platform knows it: empty without one.
  let pupil = { name: '', firstName: '' };

  const page = {
    // Called by the program.
    start, wait, speaker, printByte, printEnd, consoleWrite, consoleColumn, memoryReport,
    giveBack, end,
    // What the program tells of the pupil's progress (platform/progress.h).
    progress: (event, a, b, detail) => tell('progress', event, a, b, detail),
    pupilName: () => pupil,
    // Who the pupil is, as a learning platform knows it: the pupil's files are kept apart.
    setPupilId(id) { pupilId = String(id ?? '') || null; },
    keepFile, keepState, keepGiveUp,
    // For the parts of the page that speak to what is around it.
    onProgress: listener => listen('progress', listener),
    onFilesReady: listener => listen('files-ready', listener),
    onFileWritten: listener => listen('file-written', listener),
    onEnd: listener => listen('end', listener),
    setPupilName(name, firstName) { pupil = { name: String(name), firstName: String(firstName) }; },
    // The attention: kind by name ('field'...), row, column, width, the region that goes with
    // it (alsoTop, alsoLeft, alsoBottom, alsoRight; none when alsoBottom < alsoTop) and changes,
    // which goes up at every move, even back to the same cells. waiting: the program now waits
    // for a key with none on its way; shown: the screen that goes with it is painted.
    attention: (a, waiting, shown) => tell('attention', a, waiting, shown),
    onAttention: listener => listen('attention', listener),
    onPaint: listener => listen('paint', listener),
    // Calm mode: nothing blinks, neither the alert notices nor the editor's cursor.
    holdStill() {
      page.setBlinking(false);
      if (cursorBox) cursorBox.style.animation = 'none';
    },
    // Keys typed from elsewhere on the page (its text field): bytes, or 256 + a scan code.
    typeKeys(keys) {
      allowSound();
      if (keys.length) queue(...keys);
    },
    cp437Byte: ch => FROM_UNICODE.get(ch) ?? -1,
    // An extended key by the name of its scan code (platform/keyboard.h): 'left', 'rejected'.
    extended,
    takeEvent: () => (events.length ? events.shift() : -1),
    present(ptr, row, column, shape) {
      cellsPtr = ptr;
      paint(false);
      cursor = { row, column, shape };
      placeCursor();
      tell('paint');
      // Measurements hook here (bench/): told the time of each screen painted.
      if (window.korvaneOnPaint) window.korvaneOnPaint(performance.now());
    },
    // For the page and its tests.
    mountFiles, setUp, emptySheets, printouts, soundLog, tap, cp437Text: toText, cp437Bytes: toBytes,
    fontReady: fetch('font.bin').then(r => r.arrayBuffer()).then(b => {
      font = new Uint8Array(b);
      paint(true);
    }),
    lastPaint: 0, lastKeyTime: 0,
    // No write of this page waits for the browser's storage.
    filesSaved: () => storageJobs === 0,
    rowText: r => toText(shown.subarray(r * COLUMNS * 2, (r + 1) * COLUMNS * 2).filter((_, i) => !(i & 1))),
    screenText() {
      const lines = [];
      for (let r = 0; r < ROWS; r++) lines.push(page.rowText(r));
      return lines.join('\n');
    },
    screenAttr: (row, column) => shown[2 * (row * COLUMNS + column) + 1],
    status: () => status,
    cursor: () => ({ ...cursor, visible: !cursorBox.hidden }),
    setBlinking(on) { blinking = on; blinkOn = true; paint(true); },
    audio: () => audio,
  };
  return page;
})();

window.korvaneScreenText = () => KorvanePage.screenText();
window.korvaneScreenAttr = (row, column) => KorvanePage.screenAttr(row, column);
window.korvaneStatus = () => KorvanePage.status();

var Module = {
  arguments: (new URLSearchParams(location.search).get('args') || '').split(' ').filter(Boolean),
  preRun: [() => KorvanePage.mountFiles()],
  print: text => console.log(text),
  printErr: text => console.warn(text),
};

// The page's elements stand before its scripts.
KorvanePage.setUp();
