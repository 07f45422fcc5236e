// The bytes the terminal sends, with the sequences of its keys recognised: each sequence of
// the table comes out as its key code, every other byte as itself. A sequence cut short (a
// lone Escape, say) waits for its next byte at most the escape delay, then comes out as its
// bytes.
#pragma once

// Where the bytes come from: at most capacity of them, waiting at most wait_ms for the first
// (0: only those already there). Returns how many came (0: none).
using KeyByteSource = int (*)(unsigned char* bytes, int capacity, int wait_ms);

// What key_reader_next gives when no byte or key is complete.
constexpr int reader_none = -1;

// How long to wait after a lone Escape (ms), from the user's ESCDELAY (nullptr when unset):
// anything but a plain number of ms counts as unset (25 ms); at most 1000 ms.
int key_reader_escape_delay_ms(const char* value);
// An empty table, bytes from source, the escape delay in ms.
void key_reader_start(KeyByteSource source, int escape_delay_ms);
// Binds a sequence (of at least two bytes, or one that is not a printable character) to a key
// code, in place of what it was bound to. False when the table is full or the sequence too
// long.
bool key_reader_bind(const char* sequence, int code);
void key_reader_unbind(const char* sequence);
// The code bound to a sequence; 0 when none is; -1 when it is the start of a longer bound
// sequence or a longer one of a bound sequence (binding it would hide the other).
int key_reader_code(const char* sequence);
// Where a control sequence (ESC [ ... final, ESC O x) that no entry binds, any key's sequence
// after an Escape, or an Escape and a printable character that came in one read (Alt as
// terminals send it) is one key: this code. 0: such a sequence comes out as its bytes.
void key_reader_set_unknown_code(int code);
// The next byte (0-255) or key code, or reader_none when nothing complete has come.
int key_reader_next();
// The next byte as it came, whatever sequence it begins (the body of a mouse report is raw
// bytes), or reader_none when none has come.
int key_reader_next_byte();
// Bytes already read and not yet given out.
bool key_reader_holds_bytes();
