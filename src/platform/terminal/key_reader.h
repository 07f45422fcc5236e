// The bytes the terminal sends, with the sequences of its keys and its answers recognised: each
// sequence of the table comes out as its key code, each answer of the terminal's goes to the
// answer sink, every other byte comes out as itself.
//
// Bytes are put in as they come, each read with the moment it was looked for, and whether bytes
// came together is judged from those moments, never from when they are taken out: a sequence
// cut short (a lone Escape, say) comes out as its bytes once a look has found nothing more for
// the escape delay after its last byte. Nothing here waits.
#pragma once

// What key_reader_next gives when no byte or key is complete.
constexpr int reader_none = -1;

// The longest answer passed on whole. Of a longer one nothing is passed on, and the rest of it,
// up to its end, is dropped as it comes: it never turns into keys.
constexpr int answer_longest = 64;

// An answer of the terminal's, whole: ESC ] ... (BEL or ESC \), or a report ESC [ ? ... or
// ESC [ > ... ended by its final byte.
using AnswerSink = void (*)(const unsigned char* bytes, int length);

// How long to wait after a lone Escape (ms), from the user's ESCDELAY (nullptr when unset):
// anything but a plain number of ms counts as unset (25 ms); at most 1000 ms.
int key_reader_escape_delay_ms(const char* value);
// An empty table, nothing read, the escape delay in ms, answers to sink (nullptr: dropped).
void key_reader_start(int escape_delay_ms, AnswerSink sink);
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

// How many more bytes can be put in now.
int key_reader_room();
// count bytes (at most key_reader_room) that one read brought, by a look at look_us (a clock
// that never jumps, in microseconds).
void key_reader_put(const unsigned char* bytes, int count, long long look_us);
// A look at look_us found nothing new.
void key_reader_nothing_came(long long look_us);
// The next byte (0-255) or key code, or reader_none when nothing complete has come.
int key_reader_next();
// The look that brought the first byte of what key_reader_next gave last.
long long key_reader_given_look_us();
// When what is held will be judged, if a look then finds nothing more; -1 when nothing is held
// waiting for its rest.
long long key_reader_due_us();
// The next byte as it came, whatever sequence it begins (the body of a mouse report is raw
// bytes), or reader_none when none has come.
int key_reader_next_byte();
// Bytes already read and not yet given out.
bool key_reader_holds_bytes();
