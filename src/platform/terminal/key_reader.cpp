#include "platform/terminal/key_reader.h"

#include <cstring>

namespace {

constexpr int entry_capacity = 160;
constexpr int longest_sequence = 23;
constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;
// How long the rest of an answer may lag behind its start (a terminal over a slow network), once
// its bytes can be nothing else: at least this, and never less than the escape delay.
constexpr long long answer_rest_wait_us = 20000;

struct Entry {
    unsigned char bytes[longest_sequence];
    int length;
    int code;
};

constexpr int pending_capacity = 256;

// An answer too long to pass on is dropped up to its end: a string (ESC ] ...) or a report
// (ESC [ ? ...).
enum Dropping { dropping_nothing, dropping_string, dropping_report };

struct KeyReader {
    Entry entries[entry_capacity];
    int entry_count = 0;
    long long escape_delay_us = 25000;
    int unknown_code = 0;
    AnswerSink answers = nullptr;
    // Read and not yet given out, oldest first. Each byte keeps the look that brought it,
    // whether a read began with it (a person's keys never come in one read, a terminal's
    // sequence for one key does), and how long the input had been seen silent before it.
    unsigned char pending[pending_capacity];
    long long looked_at[pending_capacity];
    bool begins_read[pending_capacity];
    long long silence_before[pending_capacity];
    int pending_count = 0;
    // The look that brought the last bytes, and the last look that found nothing.
    long long last_bytes_look_us = 0;
    long long last_empty_look_us = 0;
    Dropping dropping = dropping_nothing;
    long long given_look_us = 0;
    long long due_us = -1;
};

KeyReader reader;

// How bytes stand to an entry. Compared byte by byte: sequences mostly differ within their
// first three bytes, and a call to compare them cost more than the comparison.
enum Relation { unrelated, same, starts_entry, entry_starts_them };

Relation relation(const Entry& entry, const unsigned char* bytes, int length) {
    const int shorter = entry.length < length ? entry.length : length;
    for (int i = 0; i < shorter; ++i) {
        if (entry.bytes[i] != bytes[i]) {
            return unrelated;
        }
    }
    return entry.length == length ? same : entry.length > length ? starts_entry : entry_starts_them;
}

int find_exact(const unsigned char* bytes, int length) {
    for (int i = 0; i < reader.entry_count; ++i) {
        if (relation(reader.entries[i], bytes, length) == same) {
            return i;
        }
    }
    return -1;
}

bool starts_longer_entry(const unsigned char* bytes, int length) {
    for (int i = 0; i < reader.entry_count; ++i) {
        if (relation(reader.entries[i], bytes, length) == starts_entry) {
            return true;
        }
    }
    return false;
}

// ESC [ (parameters, intermediates) final, or ESC O and one byte: its length once complete,
// 0 while more bytes could complete it, -1 when the bytes cannot be one.
int control_sequence_length(const unsigned char* bytes, int length) {
    if (bytes[0] != escape) {
        return -1;
    }
    if (length < 2) {
        return 0;
    }
    if (bytes[1] == 'O') {
        if (length < 3) {
            return 0;
        }
        return bytes[2] >= 0x40 && bytes[2] <= 0x7E ? 3 : -1;
    }
    if (bytes[1] != '[') {
        return -1;
    }
    for (int i = 2; i < length; ++i) {
        const unsigned char byte = bytes[i];
        if (byte >= 0x40 && byte <= 0x7E) {
            return i + 1;
        }
        if (byte < 0x20 || byte > 0x3F) {
            return -1;
        }
    }
    return 0;
}

// Past where a key's sequence could be going: ESC ] and anything, or ESC [ ? or ESC [ >, which
// only terminals' answers begin with.
bool begins_answer(const unsigned char* bytes, int length) {
    return length >= 3 && bytes[0] == escape &&
           (bytes[1] == ']' || (bytes[1] == '[' && (bytes[2] == '?' || bytes[2] == '>')));
}

// An answer: ESC ] text (BEL | ESC \), the text's bytes from 0x20 on; or ESC [ ? or > with
// parameters, intermediates and a final byte. Its length once complete, 0 while more bytes
// could complete it, -1 when the bytes cannot be one.
int answer_length(const unsigned char* bytes, int length) {
    if (bytes[0] != escape) {
        return -1;
    }
    if (length < 2) {
        return 0;
    }
    if (bytes[1] == ']') {
        for (int i = 2; i < length; ++i) {
            if (bytes[i] == bell) {
                return i + 1;
            }
            if (bytes[i] == escape) {
                return i + 1 == length ? 0 : bytes[i + 1] == '\\' ? i + 2 : -1;
            }
            if (bytes[i] < 0x20) {
                return -1;
            }
        }
        return 0;
    }
    if (bytes[1] != '[') {
        return -1;
    }
    if (length < 3) {
        return 0;
    }
    if (bytes[2] != '?' && bytes[2] != '>') {
        return -1;
    }
    const int control = control_sequence_length(bytes, length);
    return control;
}

long long answer_wait_us() {
    return reader.escape_delay_us > answer_rest_wait_us ? reader.escape_delay_us
                                                        : answer_rest_wait_us;
}

// How long the byte after the first length may lag and still belong to them.
long long rest_wait_us(int length) {
    return begins_answer(reader.pending, length) ? answer_wait_us() : reader.escape_delay_us;
}

// How long a look has found the input silent since the last bytes came.
long long silence_since_last_bytes() {
    return reader.last_empty_look_us > reader.last_bytes_look_us
               ? reader.last_empty_look_us - reader.last_bytes_look_us
               : 0;
}

void drop(int count) {
    const size_t left = static_cast<size_t>(reader.pending_count - count);
    std::memmove(reader.pending, reader.pending + count, left);
    std::memmove(reader.looked_at, reader.looked_at + count, left * sizeof reader.looked_at[0]);
    std::memmove(reader.begins_read, reader.begins_read + count, left);
    std::memmove(reader.silence_before, reader.silence_before + count,
                 left * sizeof reader.silence_before[0]);
    reader.pending_count -= count;
}

// The first count bytes go out as one: the byte or key they make, or an answer.
void give(int count) {
    reader.given_look_us = reader.looked_at[0];
    drop(count);
}

// Alt with a key, sent as an Escape before the key's own sequence (urxvt, and any terminal under
// screen): its length once complete, 0 while more bytes could complete it, -1 when the bytes
// cannot be one. Escape pressed twice is not one: nothing that makes a sequence follows; nor is
// an Escape before an answer, which is the Escape key.
int alt_sequence_length(const unsigned char* bytes, int length) {
    if (length < 2 || bytes[0] != escape || bytes[1] != escape) {
        return -1;
    }
    if (length == 2) {
        return 0;
    }
    const unsigned char* key = bytes + 1;
    const int key_length = length - 1;
    if (begins_answer(key, key_length)) {
        return -1;
    }
    if (find_exact(key, key_length) >= 0) {
        return length;
    }
    const int control = control_sequence_length(key, key_length);
    if (control == key_length) {
        return length;
    }
    return control == 0 || starts_longer_entry(key, key_length) ? 0 : -1;
}

// A key of the terminal's that no entry binds: a control sequence, or one with Alt.
int unbound_key_length(const unsigned char* bytes, int length) {
    const int control = control_sequence_length(bytes, length);
    return control >= 0 ? control : alt_sequence_length(bytes, length);
}

// Alt with a character, sent as an Escape before it (xterm, VTE, kitty, alacritty, screen):
// the two came in one read, which Escape and then a key pressed by a person never do.
bool alt_character_waits() {
    return reader.pending_count >= 2 && reader.pending[0] == escape && reader.pending[1] >= 0x20 &&
           reader.pending[1] < 0x7F && !reader.begins_read[1];
}

// Nothing is given out yet: what is held may go on, until a look finds the input silent for
// wait_us after it.
int hold(long long wait_us) {
    reader.due_us = reader.last_bytes_look_us + wait_us;
    return reader_none;
}

// The rest of an answer too long to pass on, dropped up to its end: BEL or ESC \ after a
// string, the final byte of a report. A pause in the input ends it too, and so does a control
// byte (Ctrl-C must get through), which is kept, as is an Escape that begins something else.
// False while all that came is dropped and more of it may come.
bool drop_rest_of_answer() {
    while (reader.pending_count > 0) {
        if (reader.silence_before[0] >= answer_wait_us()) {
            reader.dropping = dropping_nothing;
            return true;
        }
        const unsigned char byte = reader.pending[0];
        bool ends = false;
        if (reader.dropping == dropping_string) {
            if (byte == escape) {
                if (reader.pending_count == 1) {
                    if (silence_since_last_bytes() < answer_wait_us()) {
                        hold(answer_wait_us());
                        return false;
                    }
                    reader.dropping = dropping_nothing;
                    return true;
                }
                if (reader.pending[1] != '\\' || reader.silence_before[1] >= answer_wait_us()) {
                    reader.dropping = dropping_nothing;
                    return true;
                }
                drop(2);
                reader.dropping = dropping_nothing;
                return true;
            }
            ends = byte == bell;
        } else {
            ends = byte >= 0x40 && byte <= 0x7E;
        }
        if (!ends && (byte < 0x20 || (reader.dropping == dropping_report && byte > 0x7E))) {
            reader.dropping = dropping_nothing;
            return true;
        }
        drop(1);
        if (ends) {
            reader.dropping = dropping_nothing;
            return true;
        }
    }
    return false;
}

// How many bytes from the first came close enough together to be one answer.
int answer_run() {
    int length = 1;
    while (length < reader.pending_count && reader.silence_before[length] < rest_wait_us(length)) {
        ++length;
    }
    return length;
}

enum AnswerOutcome { no_answer, answer_taken, answer_may_go_on };

// An answer at the start of what is held: passed on whole, or, when too long, dropped with the
// rest of it as it comes.
AnswerOutcome take_answer() {
    const int run = answer_run();
    const int length = answer_length(reader.pending, run);
    // A few terminals' keys look like answers (a Wyse's F1 is ESC [ ? 5 i): the table says.
    if ((length > 0 && find_exact(reader.pending, length) >= 0) ||
        (length == 0 && starts_longer_entry(reader.pending, run))) {
        return no_answer;
    }
    if (length > 0) {
        if (reader.answers != nullptr) {
            reader.answers(reader.pending, length);
        }
        give(length);
        return answer_taken;
    }
    if (length < 0) {
        return no_answer;
    }
    if (run >= answer_longest) {
        reader.dropping = reader.pending[1] == ']' ? dropping_string : dropping_report;
        give(run);
        return answer_taken;
    }
    const bool may_go_on =
        run == reader.pending_count && silence_since_last_bytes() < rest_wait_us(run);
    return may_go_on ? answer_may_go_on : no_answer;
}

} // namespace

void key_reader_start(int escape_delay_ms, AnswerSink sink) {
    reader.escape_delay_us = escape_delay_ms * 1000LL;
    reader.answers = sink;
    reader.entry_count = 0;
    reader.pending_count = 0;
    reader.unknown_code = 0;
    reader.last_bytes_look_us = 0;
    reader.last_empty_look_us = 0;
    reader.dropping = dropping_nothing;
    reader.given_look_us = 0;
    reader.due_us = -1;
}

bool key_reader_bind(const char* sequence, int code) {
    const int length = static_cast<int>(std::strlen(sequence));
    if (length == 0 || length > longest_sequence) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(sequence);
    const int found = find_exact(bytes, length);
    if (found >= 0) {
        reader.entries[found].code = code;
        return true;
    }
    if (reader.entry_count == entry_capacity) {
        return false;
    }
    Entry& entry = reader.entries[reader.entry_count++];
    std::memcpy(entry.bytes, bytes, static_cast<size_t>(length));
    entry.length = length;
    entry.code = code;
    return true;
}

void key_reader_unbind(const char* sequence) {
    const int found = find_exact(reinterpret_cast<const unsigned char*>(sequence),
                                 static_cast<int>(std::strlen(sequence)));
    if (found >= 0) {
        reader.entries[found] = reader.entries[--reader.entry_count];
    }
}

int key_reader_code(const char* sequence) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(sequence);
    const int length = static_cast<int>(std::strlen(sequence));
    bool overlaps = false;
    for (int i = 0; i < reader.entry_count; ++i) {
        const Relation found = relation(reader.entries[i], bytes, length);
        if (found == same) {
            return reader.entries[i].code;
        }
        overlaps = overlaps || found != unrelated;
    }
    return overlaps ? -1 : 0;
}

void key_reader_set_unknown_code(int code) {
    reader.unknown_code = code;
}

int key_reader_room() {
    return pending_capacity - reader.pending_count;
}

void key_reader_put(const unsigned char* bytes, int count, long long look_us) {
    if (count > key_reader_room()) {
        count = key_reader_room();
    }
    const long long silence = silence_since_last_bytes();
    for (int i = 0; i < count; ++i) {
        const int at = reader.pending_count++;
        reader.pending[at] = bytes[i];
        reader.looked_at[at] = look_us;
        reader.begins_read[at] = i == 0;
        reader.silence_before[at] = i == 0 ? silence : 0;
    }
    if (count > 0) {
        reader.last_bytes_look_us = look_us;
    }
}

void key_reader_nothing_came(long long look_us) {
    if (look_us > reader.last_empty_look_us) {
        reader.last_empty_look_us = look_us;
    }
}

int key_reader_next() {
    reader.due_us = -1;
    for (;;) {
        if (reader.pending_count == 0) {
            return reader_none;
        }
        if (reader.dropping != dropping_nothing) {
            if (!drop_rest_of_answer()) {
                return reader_none;
            }
            continue;
        }
        const AnswerOutcome answer = take_answer();
        if (answer == answer_taken) {
            continue;
        }
        if (answer == answer_may_go_on) {
            return hold(rest_wait_us(reader.pending_count));
        }
        break;
    }
    int length = 1;
    for (;;) {
        const int found = find_exact(reader.pending, length);
        if (found >= 0) {
            const int code = reader.entries[found].code;
            give(length);
            return code;
        }
        if (!starts_longer_entry(reader.pending, length)) {
            const int control =
                reader.unknown_code != 0 ? unbound_key_length(reader.pending, length) : -1;
            if (control == length) {
                // A key of the terminal's that the program has no use for.
                give(length);
                return reader.unknown_code;
            }
            if (control != 0) {
                break;
            }
        }
        // It may go on, with a byte that came within the escape delay.
        if (length == reader.pending_count) {
            if (silence_since_last_bytes() < reader.escape_delay_us) {
                return hold(reader.escape_delay_us);
            }
            break;
        }
        if (reader.silence_before[length] >= reader.escape_delay_us) {
            break;
        }
        ++length;
    }
    if (reader.unknown_code != 0 && alt_character_waits()) {
        give(2);
        return reader.unknown_code;
    }
    const int byte = reader.pending[0];
    give(1);
    return byte;
}

long long key_reader_given_look_us() {
    return reader.given_look_us;
}

long long key_reader_due_us() {
    return reader.due_us;
}

int key_reader_next_byte() {
    if (reader.pending_count == 0) {
        return reader_none;
    }
    const int byte = reader.pending[0];
    give(1);
    return byte;
}

bool key_reader_holds_bytes() {
    return reader.pending_count > 0;
}

int key_reader_escape_delay_ms(const char* value) {
    constexpr int absent = 25;
    constexpr int longest = 1000;
    if (value == nullptr || value[0] == 0) {
        return absent;
    }
    int ms = 0;
    for (const char* c = value; *c != 0; ++c) {
        if (*c < '0' || *c > '9') {
            return absent;
        }
        ms = ms * 10 + (*c - '0');
        if (ms > longest) {
            ms = longest + 1; // kept small: digits may go on
        }
    }
    return ms > longest ? longest : ms;
}
