#include "platform/terminal/key_reader.h"

#include <cstring>

namespace {

constexpr int entry_capacity = 160;
constexpr int longest_sequence = 23;

struct Entry {
    unsigned char bytes[longest_sequence];
    int length;
    int code;
};

constexpr int pending_capacity = 256;

struct KeyReader {
    Entry entries[entry_capacity];
    int entry_count = 0;
    KeyByteSource source = nullptr;
    int escape_delay = 25;
    int unknown_code = 0;
    // Read and not yet given out, oldest first, each marked where a read began with it: a
    // person's keys never come in one read, a terminal's sequence for one key does.
    unsigned char pending[pending_capacity];
    bool begins_read[pending_capacity];
    int pending_count = 0;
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
    if (bytes[0] != 0x1B) {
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

// Alt with a key, sent as an Escape before the key's own sequence (urxvt, and any terminal under
// screen): its length once complete, 0 while more bytes could complete it, -1 when the bytes
// cannot be one. Escape pressed twice is not one: nothing that makes a sequence follows.
int alt_sequence_length(const unsigned char* bytes, int length) {
    if (length < 2 || bytes[0] != 0x1B || bytes[1] != 0x1B) {
        return -1;
    }
    if (length == 2) {
        return 0;
    }
    const unsigned char* key = bytes + 1;
    const int key_length = length - 1;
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

// More bytes from the source, waiting at most wait_ms for the first; false when none came.
bool fill(int wait_ms) {
    if (reader.source == nullptr || reader.pending_count == pending_capacity) {
        return false;
    }
    const int got = reader.source(reader.pending + reader.pending_count,
                                  pending_capacity - reader.pending_count, wait_ms);
    if (got <= 0) {
        return false;
    }
    for (int i = 0; i < got; ++i) {
        reader.begins_read[reader.pending_count + i] = i == 0;
    }
    reader.pending_count += got;
    return true;
}

void drop(int count) {
    const size_t left = static_cast<size_t>(reader.pending_count - count);
    std::memmove(reader.pending, reader.pending + count, left);
    std::memmove(reader.begins_read, reader.begins_read + count, left);
    reader.pending_count -= count;
}

// Alt with a character, sent as an Escape before it (xterm, VTE, kitty, alacritty, screen):
// the two came in one read, which Escape and then a key pressed by a person never do.
bool alt_character_waits() {
    return reader.pending_count >= 2 && reader.pending[0] == 0x1B && reader.pending[1] >= 0x20 &&
           reader.pending[1] < 0x7F && !reader.begins_read[1];
}

} // namespace

void key_reader_start(KeyByteSource bytes, int escape_delay_ms) {
    reader.source = bytes;
    reader.escape_delay = escape_delay_ms;
    reader.entry_count = 0;
    reader.pending_count = 0;
    reader.unknown_code = 0;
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

int key_reader_next() {
    if (reader.pending_count == 0 && !fill(0)) {
        return reader_none;
    }
    int length = 1;
    for (;;) {
        const int found = find_exact(reader.pending, length);
        if (found >= 0) {
            const int code = reader.entries[found].code;
            drop(length);
            return code;
        }
        if (!starts_longer_entry(reader.pending, length)) {
            const int control =
                reader.unknown_code != 0 ? unbound_key_length(reader.pending, length) : -1;
            if (control == length) {
                drop(length);
                return reader
                    .unknown_code; // a key of the terminal's that the program has no use for
            }
            if (control != 0) {
                break;
            }
        }
        // It may go on: the next byte, waited for at most the escape delay.
        if (length == reader.pending_count && !fill(reader.escape_delay)) {
            break;
        }
        ++length;
    }
    if (reader.unknown_code != 0 && alt_character_waits()) {
        drop(2);
        return reader.unknown_code;
    }
    const int byte = reader.pending[0];
    drop(1);
    return byte;
}

int key_reader_next_byte() {
    if (reader.pending_count == 0 && !fill(0)) {
        return reader_none;
    }
    const int byte = reader.pending[0];
    drop(1);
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
