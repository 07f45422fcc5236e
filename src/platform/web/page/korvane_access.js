// What assistive technology is given of the page. The canvas is only a picture to it; beside
// it stand a heading, the screen's texts as a structure that a screen reader can browse (the
// backdrop, frames and shadows left out), and a polite live region that says, each time the
// pupil's attention moves, what now holds it: the new selection (after the screen's title when
// the screen is new), a question with its answers, a notice, a prompt, the page turned, the
// score. Where the attention is (platform/attention.h) and the cells come from KorvanePage.
'use strict';

var KorvaneAccess = (function () {
  const ROWS = 25, COLUMNS = 80;

  // Calm mode from the page's address, for the program's command line; the browser's own
  // prefers-reduced-motion the program asks for itself.
  const calm = new URLSearchParams(location.search).get('calme');
  if (typeof Module !== 'undefined' && (calm === '1' || calm === '0')) {
    Module.arguments.push(calm === '1' ? '--calme' : '--calme=non');
  }

  // Cells that only draw: blocks, shades, box lines, the Lesson's column filler.
  const drawing = ch => /[\u2500-\u259F\u25A0]/.test(ch);
  // A row's text, shapes made blanks.
  const rowText = r => Array.from(KorvanePage.rowText(r), ch => (drawing(ch) ? ' ' : ch)).join('');
  // Runs of three blanks or more part a row's texts; a rule of dashes is no text.
  const tidy = text => text.replace(/-{3,}/g, ' ').replace(/\s+/g, ' ').trim();
  // Where a row's texts part: a wide gap, or the gap before a key's name ("F3  Noir/Blanc  F4").
  const GAPS = /( {3,}| {2}(?=F\d{1,2} ))/;

  let textBox = null, live = null, frame = null, note = null;
  let lastText = '';
  let textTimer = 0;
  let attention = null, before = null;
  const spoken = [];

  const hiddenStyle = 'position:absolute;width:1px;height:1px;margin:-1px;padding:0;' +
    'overflow:hidden;clip-path:inset(50%);white-space:nowrap;border:0';

  function setUp() {
    const app = document.getElementById('korvane-app');
    frame = document.getElementById('korvane-frame');
    const heading = document.createElement('h1');
    heading.id = 'korvane-heading';
    heading.textContent = 'KORVANE';
    heading.style.cssText = hiddenStyle;
    app.prepend(heading);
    // Keys go to the program: a screen reader passes them on inside an application, the screen,
    // which has the focus; what it says comes from the live region alone (a description of the
    // screen would say it twice). The screen, its key row and its links stand in one application:
    // a screen reader that takes an application for a document of its own says nothing as the
    // focus crosses from one document to another, nor passes the keys on again coming back.
    app.setAttribute('role', 'application');
    app.setAttribute('aria-label', 'KORVANE');
    frame.setAttribute('role', 'application');
    frame.setAttribute('aria-label', 'Écran de KORVANE');
    frame.tabIndex = 0;
    // Its one line of text: a screen reader takes an application with a name and nothing in it
    // for a button of the document, and stays in its browse mode, keeping arrows and digits.
    note = document.createElement('p');
    note.id = 'korvane-note';
    note.textContent = "Les touches vont au programme. Tab : les touches sous l'écran et les liens.";
    note.style.cssText = hiddenStyle;
    frame.prepend(note);
    textBox = document.createElement('section');
    textBox.id = 'korvane-text';
    textBox.setAttribute('aria-label', "Texte de l'écran");
    textBox.style.cssText = hiddenStyle;
    live = document.createElement('div');
    live.id = 'korvane-live';
    live.setAttribute('role', 'status');
    live.setAttribute('aria-live', 'polite');
    live.setAttribute('aria-atomic', 'true');
    // One text, its lines kept: a screen reader says it in one go, in order.
    live.style.cssText = hiddenStyle + ';white-space:pre-line';
    // Outside the applications: texts to browse and read.
    app.after(textBox, live);
    frame.focus({ preventScroll: true });
    // Once the program has ended, the page is a document again: its farewell and its button.
    KorvanePage.onEnd(() => {
      for (const name of ['role', 'aria-label', 'tabindex']) frame.removeAttribute(name);
      for (const name of ['role', 'aria-label']) app.removeAttribute(name);
      note.remove();
      textBox.hidden = true;
    });
    KorvanePage.onAttention(attend);
    KorvanePage.onPaint(textChanged);
    KorvanePage.onEnd(farewell);
    KorvanePage.onFileWritten(fileWritten);
  }

  // What the page itself shows anew, said before what next holds the attention: a score sheet
  // written, as the link to download it now names it.
  let news = [];
  function fileWritten(name) {
    const link = document.getElementById('korvane-download');
    if (link && link.textContent.endsWith('(' + name + ')')) news = [tidy(link.textContent)];
  }

  // The program has ended: what it wrote last, under its screen (the farewell line), is said
  // as the page shows it.
  function farewell() {
    const text = document.getElementById('korvane-console').textContent;
    say(text.split('\n').map(tidy).filter(Boolean));
  }

  // The texts of the cells top..bottom, left..right, a line a row.
  function regionLines(top, left, bottom, right) {
    const lines = [];
    for (let r = Math.max(0, top); r <= Math.min(ROWS - 1, bottom); r++) {
      const text = tidy(rowText(r).slice(Math.max(0, left), right + 1));
      if (text) lines.push(text);
    }
    return lines;
  }

  // What names a selected entry or a field: the words just left of it on its row (its key,
  // its label), up to a wider gap.
  function nameBefore(row, column) {
    const left = rowText(row).slice(0, column).trimEnd();
    return tidy(left.slice(Math.max(0, left.lastIndexOf('  '))));
  }

  const sameRegion = (a, b) => a && b && a.kind === b.kind && a.alsoTop === b.alsoTop &&
    a.alsoLeft === b.alsoLeft && a.alsoBottom === b.alsoBottom && a.alsoRight === b.alsoRight;
  // The text of the region that went with the attention last time.
  let regionBefore = '';

  // What names the screen, said first where the screen was just drawn whole.
  function announcement(a, previous) {
    if (a.kind === 'none') return [];
    const heading = a.headingBottom < a.headingTop ? []
      : regionLines(a.headingTop, a.headingLeft, a.headingBottom, a.headingRight);
    return [...heading, ...placeAnnouncement(a, previous)];
  }

  function placeAnnouncement(a, previous) {
    let main = tidy(rowText(a.row).slice(a.column, a.column + a.width));
    if (a.kind === 'selection' || a.kind === 'field' || a.kind === 'option') {
      const name = nameBefore(a.row, a.column);
      if (a.kind === 'field' && !main) main = '(vide)';
      main = tidy(name + ' ' + main);
    }
    if (a.alsoBottom < a.alsoTop) return main ? [main] : [];
    const also = regionLines(a.alsoTop, a.alsoLeft, a.alsoBottom, a.alsoRight);
    // Along a region that stays as it was (the two options of a choice), only the new place.
    const region = also.join('\n');
    const moved = sameRegion(a, previous) && region === regionBefore;
    regionBefore = region;
    if (moved) return main ? [main] : [];
    const inside = a.row >= a.alsoTop && a.row <= a.alsoBottom && a.column >= a.alsoLeft &&
      a.column <= a.alsoRight;
    const lines = inside ? also : [main, ...also].filter(Boolean);
    // A help page ends with what closes it, the instruction on the bottom row.
    const instruction = tidy(rowText(ROWS - 1));
    if (a.kind === 'prompt' && instruction && !lines.includes(instruction)) lines.push(instruction);
    return lines;
  }

  function say(lines) {
    if (!live || lines.length === 0) return;
    live.textContent = lines.join('\n');
    spoken.push(live.textContent);
  }

  // The screen's texts, row by row; the part that holds the attention marked as current.
  function showText() {
    textTimer = 0;
    if (!textBox) return;
    const rows = [];
    for (let r = 0; r < ROWS; r++) rows.push(rowText(r));
    const key = rows.join('\n') + JSON.stringify(attention);
    if (key === lastText) return;
    lastText = key;
    const items = [];
    rows.forEach((text, r) => {
      let column = 0;
      for (const piece of text.split(GAPS)) {
        const words = tidy(piece);
        const start = column;
        column += piece.length;
        if (!words || /^ +$/.test(piece)) continue;
        const p = document.createElement('p');
        p.textContent = words;
        const a = attention;
        if (a && a.kind !== 'none' && a.row === r && a.column < column && a.column + a.width > start) {
          p.setAttribute('aria-current', 'true');
        }
        items.push(p);
      }
    });
    textBox.replaceChildren(...items);
  }

  // At most a few times a second: a shuffle's names fly by sixty times a second.
  function textChanged() {
    if (!textTimer) textTimer = setTimeout(showText, 150);
  }

  // What now holds the attention, said once the screen that goes with it is painted; a move
  // back to the same cells is a move too.
  // A notice that what comes next covers within this time (an answer's verdict at the shortest
  // pauses, one frame before the next question) would be lost to a screen reader, which says a
  // polite region's last text: it is said again at the head of what covers it.
  const NOTICE_COVERED_MS = 250;
  let notice = null;
  let heard = 0;
  function attend(a, waiting, shown) {
    if (!shown || a.changes === heard) return;
    const { changes, ...place } = a;
    heard = changes;
    before = attention;
    attention = place;
    const lines = [...news, ...announcement(attention, before)];
    const covered = notice && attention.kind !== 'notice' &&
      performance.now() - notice.at < NOTICE_COVERED_MS ? notice.lines : [];
    say([...covered, ...lines]);
    notice = attention.kind === 'notice' ? { lines, at: performance.now() } : null;
    news = [];
    textChanged();
  }

  return {
    setUp,
    // For the page's tests: everything the live region said, in order.
    spoken,
    attention: () => attention,
  };
})();

KorvaneAccess.setUp();
