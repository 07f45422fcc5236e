// The page on a tablet or a phone: while the line editor edits a field, a real text field lies
// over it, so that an on-screen keyboard opens there and what it types reaches the editor as
// keys. Its text is kept as the screen shows the field; what changes in it (a letter, a deletion,
// a suggestion taken, a composed accent) is sent as the keys that make the same change, so that
// nothing is sent twice. A keyboard's keys still go straight to the program (korvane_page.js).
'use strict';

var KorvaneTouch = (function () {
  const page = KorvanePage;
  const COLUMNS = 80, ROWS = 25;
  const BACKSPACE = 8, ENTER = 13;
  const LEFT = page.extended('left'), RIGHT = page.extended('right');
  const DELETE = page.extended('delete');
  // A character that code page 437 lacks is a key the editor refuses (a buzz and its help), as
  // in the terminal.
  const REFUSED = page.extended('rejected');

  const canvas = document.getElementById('korvane-screen');
  const box = document.createElement('form');
  const input = document.createElement('input');
  box.id = 'korvane-field-box';
  box.hidden = true;
  input.id = 'korvane-field';
  input.type = 'text';
  input.setAttribute('aria-label', 'Champ en cours de saisie');
  for (const [name, value] of [['autocomplete', 'off'], ['autocorrect', 'off'],
    ['autocapitalize', 'off'], ['spellcheck', 'false'], ['enterkeyhint', 'done']]) {
    input.setAttribute(name, value);
  }
  box.append(input);
  canvas.parentNode.append(box);

  let field = null;  // the field being edited: { row, column, width }
  // The text field's characters as last seen, each with whether the editor holds it (a refused
  // one stays in the text field only until it is tidied).
  let typed = [];
  let cursor = 0;    // the editor's cursor, in cells from the field's first
  let composing = false;
  let focusBefore = null; // what had the focus before the field took it

  const chars = text => Array.from(text);
  // How many of the first `end` characters the editor holds: a place in the editor's field.
  const heldBefore = end => typed.slice(0, end).filter(t => t.held).length;

  function showText(text, at) {
    input.value = text;
    typed = chars(text).map(ch => ({ ch, held: true }));
    cursor = at;
    if (document.activeElement === input) input.setSelectionRange(at, at);
  }

  function moveCursor(to, keys) {
    to = Math.max(0, Math.min(field.width - 1, to));
    for (; cursor < to; cursor++) keys.push(RIGHT);
    for (; cursor > to; cursor--) keys.push(LEFT);
  }

  // What changed since the last look: the characters from `start` on, `removed` of them gone,
  // `inserted` in their place. The change ends where the caret now stands, which tells apart
  // the places a letter typed among letters like it could have gone.
  function difference(before, after, caret) {
    let end = 0;
    while (end < before.length && end < after.length - caret &&
      before[before.length - 1 - end] === after[after.length - 1 - end]) end++;
    let start = 0;
    while (start < before.length - end && start < after.length - end &&
      before[start] === after[start]) start++;
    return { start, removed: before.length - end - start, inserted: after.slice(start, after.length - end) };
  }

  function onInput() {
    if (!field) return;
    const caret = chars(input.value.slice(0, input.selectionEnd ?? input.value.length)).length;
    const { start, removed, inserted } = difference(typed.map(t => t.ch), chars(input.value), caret);
    if (removed === 0 && inserted.length === 0) return;
    const keys = [];
    // To the end of what went, rub it out, then type what came. The editor's cursor stands on
    // the last cell at most: what is in that cell goes from under it.
    const end = heldBefore(start + removed);
    let gone = end - heldBefore(start);
    moveCursor(end, keys);
    if (gone > 0 && end >= field.width) {
      keys.push(DELETE);
      gone--;
    }
    for (; gone > 0; gone--) {
      keys.push(BACKSPACE);
      if (cursor > 0) cursor--;
    }
    const added = inserted.map(ch => {
      const byte = page.cp437Byte(ch);
      const held = byte >= 32;
      keys.push(held ? byte : REFUSED);
      if (held && cursor < field.width - 1) cursor++;
      return { ch, held };
    });
    typed.splice(start, removed, ...added);
    if (!composing) tidy();
    page.typeKeys(keys);
  }

  // The refused characters leave the text field once no composition needs them.
  function tidy() {
    if (typed.every(t => t.held)) return;
    showText(typed.filter(t => t.held).map(t => t.ch).join(''), cursor);
  }

  // A caret placed by a tap, or moved by an on-screen keyboard, moves the editor's cursor.
  function onSelectionChange() {
    if (!field || composing || document.activeElement !== input) return;
    if (input.selectionStart !== input.selectionEnd) return;
    const at = heldBefore(chars(input.value.slice(0, input.selectionStart)).length);
    const keys = [];
    moveCursor(at, keys);
    page.typeKeys(keys);
  }

  // When the program waits for a key with none on its way, the field as the screen shows it is
  // the truth: the keyboard's own keys, overwrite mode, Suppr from the key row all changed it
  // without the text field.
  function follow() {
    if (composing) return;
    const shown = page.cursor();
    if (!shown.visible || shown.row !== field.row) return;
    const at = shown.column - field.column;
    if (at < 0 || at >= field.width) return;
    const text = page.rowText(field.row).slice(field.column, field.column + field.width)
      .replace(/ +$/, '').padEnd(at, ' ');
    if (text !== input.value || at !== cursor || !typed.every(t => t.held)) showText(text, at);
  }

  // Over the field's cells, in a font whose letters are as wide as the cells, so that a tap
  // puts the caret where the screen shows it.
  function place() {
    if (!field) return;
    const w = canvas.clientWidth / COLUMNS, h = canvas.clientHeight / ROWS;
    Object.assign(box.style, { left: field.column * w + 'px', top: field.row * h + 'px',
      width: field.width * w + 'px', height: h + 'px' });
    const size = h * 0.8;
    const measure = document.createElement('canvas').getContext('2d');
    measure.font = size + 'px monospace';
    input.style.fontSize = size + 'px';
    input.style.letterSpacing = (w - measure.measureText('M').width) + 'px';
  }

  function open(row, column, width) {
    // Where the keys went before (the screen's own element, for assistive technology): they go
    // there again once the field closes.
    if (document.activeElement !== input) focusBefore = document.activeElement;
    field = { row, column, width };
    typed = [];
    input.value = '';
    cursor = 0;
    box.hidden = false;
    place();
    input.focus({ preventScroll: true });
  }

  function close() {
    field = null;
    composing = false;
    if (document.activeElement === input) {
      if (focusBefore && focusBefore !== document.body && focusBefore.isConnected) {
        focusBefore.focus({ preventScroll: true });
      } else {
        input.blur();
      }
    }
    focusBefore = null;
    box.hidden = true;
  }

  page.onAttention((a, waiting) => {
    if (a.kind !== 'field') {
      if (field) close();
      return;
    }
    if (!field || field.row !== a.row || field.column !== a.column || field.width !== a.width) {
      open(a.row, a.column, a.width);
    }
    if (waiting) follow();
  });

  input.addEventListener('input', onInput);
  input.addEventListener('compositionstart', () => { composing = true; });
  input.addEventListener('compositionend', () => {
    composing = false;
    onInput();
    tidy();
  });
  document.addEventListener('selectionchange', onSelectionChange);
  // An on-screen keyboard's Enter, where it comes as no key of its own.
  box.addEventListener('submit', e => {
    e.preventDefault();
    page.typeKeys([ENTER]);
  });
  // A tap on the screen while a field is edited keeps the on-screen keyboard open.
  canvas.addEventListener('pointerdown', () => {
    if (field) input.focus({ preventScroll: true });
  });
  new ResizeObserver(place).observe(canvas);

  return {
    // For tests: the text field as it stands.
    state: () => ({ open: !!field, value: input.value, focused: document.activeElement === input,
      composing, cursor }),
  };
})();
