// The key decoder two ways. First on a stream of what the key reader may give: characters (any
// code point, valid or not) and key codes (bound, unbound, the program's own), with the table a
// terminal gives plus bindings taken from the input. Then on the same bytes as a terminal sends
// them, read as the keyboard service reads them: through the key reader, sequences and mouse
// reports taken apart, characters put together from their UTF-8 bytes.
#include "platform/cp437.h"
#include "platform/terminal/composed_letters.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"
#include "platform/terminal/pointer_report.h"
#include "platform/terminal/terminal_keys.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <term.h>
#include <vector>

namespace {

KeyTable terminal_table;
// The terminal's input: the burst being read, and whether a terminal description is there.
const std::uint8_t* burst = nullptr;
std::size_t burst_left = 0;
bool terminal_ready = false;
int pointer_x10_code = 0;
int pointer_sgr_code = 0;

void require(bool good, const char* what) {
    if (!good) {
        std::fprintf(stderr, "key decoder: %s\n", what);
        std::abort();
    }
}

// The burst comes whole, in reads of what the key reader has room for: once it is read,
// nothing more comes, however long one looks. False when nothing more came.
bool read_burst() {
    const std::size_t room = static_cast<std::size_t>(key_reader_room());
    const std::size_t count = burst_left < room ? burst_left : room;
    if (count == 0) {
        key_reader_nothing_came(1000000000);
        return false;
    }
    key_reader_put(burst, static_cast<int>(count), 0);
    burst += count;
    burst_left -= count;
    return true;
}

// An xterm's keys as the terminal backend sets them up (its description, the known sequences,
// the mouse). Without a terminal description, the standard codes alone.
void prepare_terminal() {
    key_table_clear(&terminal_table);
    key_table_add_standard(&terminal_table);
    std::setlocale(LC_ALL, "C.UTF-8");
    int error = 0;
    if (setupterm("xterm-256color", -1, &error) != 0) {
        std::fprintf(stderr, "key decoder: no xterm terminal description, keys from codes only\n");
        return;
    }
    // Every burst is whole before it is read: no need to wait for the rest of one.
    key_reader_start(0, nullptr);
    terminal_keys_bind();
    terminal_keys_bind_pointer_reports(&pointer_x10_code, &pointer_sgr_code);
    terminal_ready = true;
}

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return next_ >= size_; }
    unsigned byte() { return next_ < size_ ? data_[next_++] : 0; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

bool is_key(int key) {
    return (key >= 1 && key <= 0xFF) || (key >= 0x100 && key <= 0x1FF);
}

// Decodes a key code and checks what it gives.
void check_decoded_code(const KeyTable& table, int code) {
    unsigned char out[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    const int count = decode_key_code(&table, code, out);
    require(out[2] == 0xA5 && out[3] == 0xA5, "bytes written past the key");
    const bool not_a_key = code == key_code_pointer_x10 || code == key_code_pointer_sgr;
    require((count == decoded_nothing) == not_a_key, "a mouse report taken for a key");
    if (not_a_key) {
        return;
    }
    const int bound = key_table_find(&table, code);
    const int key = bound >= 0 ? bound : extended_key(scan_rejected);
    require(count == (key >= 0x100 ? 2 : 1), "a key code gives the wrong length");
    require(out[0] == (key >= 0x100 ? 0 : key), "a key code gives another key");
    if (count == 2) {
        require(out[1] == (key & 0xFF), "a key code gives another scan code");
    }
}

// Decodes a character (any value, valid or not) and checks what it gives.
void check_decoded_character(char32_t value) {
    unsigned char out[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    const int count = decode_character(value, out);
    require(out[2] == 0xA5 && out[3] == 0xA5, "bytes written past the key");
    require(count != decoded_nothing, "a character is lost");
    require((count == decoded_break) == (value == 3), "Ctrl-C and the break are not one");
    if (count == decoded_break) {
        return;
    }
    require(count == 1 || count == 2, "a character gives no key");
    if (count == 1) {
        // A lone 0 would be taken for the first byte of an extended key.
        require(out[0] != 0, "a character gives a 0 byte");
        if (value >= 0x80) {
            require(out[0] >= 0x80 && cp437_to_unicode[out[0]] == value,
                    "a character shows as another");
        } else if (value != 8 && value != 127 && value != 10 && value != 13) {
            require(out[0] == value, "an ASCII character changes");
        }
    } else {
        require(out[0] == 0, "an extended key without its 0");
        require(out[1] == scan_rejected || out[1] == scan_ctrl_at,
                "a character gives a function key");
        if (out[1] == scan_ctrl_at) {
            require(value == 0, "a character gives Ctrl+Space");
        } else {
            require(value >= 0x80, "an ASCII character is rejected");
            for (int byte = 0x80; byte < 0x100; ++byte) {
                require(cp437_to_unicode[byte] != value,
                        "a character that code page 437 has is rejected");
            }
        }
    }
}

bool is_key_or_break(int key) {
    return key == key_break || is_key(key);
}

// What a burst without Escape (so without a sequence or a mouse report) must give: each
// character its key, Ctrl-C a break, a letter and a combining accent after it their accented
// letter; each character that code page 437 lacks one rejected key, and the bad bytes (never
// taking a good character along) at least one.
struct Expected {
    std::vector<int> keys; // without the rejected ones
    int rejected_least = 0;
    int rejected_most = 0;
};

Expected expected_keys(const std::uint8_t* data, std::size_t size) {
    Expected expected;
    int bad_bytes = 0;
    const char* text = reinterpret_cast<const char*>(data);
    // The characters, with each letter and the accent after it composed. A byte bound to a key
    // (Backspace's 0x7F) or a bad one comes between them.
    std::vector<char32_t> codes;
    bool follows_letter = false;
    for (int index = 0; index < static_cast<int>(size);) {
        const char32_t code = utf8_decode(text, static_cast<int>(size), &index);
        const char32_t composed =
            follows_letter && !codes.empty() ? composed_letter(codes.back(), code) : 0;
        if (composed != 0) {
            codes.back() = composed;
            follows_letter = false;
            continue;
        }
        follows_letter = code != 0xFFFFFFFF && code != 127;
        codes.push_back(code);
    }
    for (const char32_t code : codes) {
        int key = 0;
        if (code == 0xFFFFFFFF) {
            ++bad_bytes;
            continue;
        }
        if (code == 0) {
            key = extended_key(scan_ctrl_at);
        } else if (code == 3) {
            key = key_break;
        } else if (code == 8 || code == 127) {
            key = 8;
        } else if (code == 10 || code == 13) {
            key = 13;
        } else if (code < 0x80) {
            key = static_cast<int>(code);
        } else {
            for (int byte = 0x80; byte < 0x100 && key == 0; ++byte) {
                key = cp437_to_unicode[byte] == code ? byte : 0;
            }
        }
        if (key == 0) {
            ++expected.rejected_least;
            ++expected.rejected_most;
        } else {
            expected.keys.push_back(key);
        }
    }
    expected.rejected_least += bad_bytes > 0 ? 1 : 0;
    expected.rejected_most += bad_bytes;
    return expected;
}

// The rest of a mouse report after its introducer, read as the keyboard service reads it: raw
// bytes, until the report is whole or the burst ends. What it asks for agrees with the report.
void check_pointer_report(PointerEncoding encoding) {
    PointerReading reading;
    pointer_reading_start(&reading, encoding);
    PointerOutcome outcome = pointer_unfinished;
    PointerClick click = {-1, -1, pointer_press};
    while (outcome == pointer_unfinished) {
        const int value = key_reader_next_byte();
        if (value == reader_none) {
            if (read_burst()) {
                continue;
            }
            // Only the end of the burst cuts a report short: its bytes are raw, whatever keys
            // they are the bytes of.
            require(burst_left == 0 && !key_reader_holds_bytes(), "a mouse report cut short");
            return;
        }
        const int before = reading.length;
        outcome = pointer_reading_take(&reading, static_cast<unsigned char>(value), &click);
        require(reading.length == before + 1 && reading.length <= pointer_report_capacity,
                "a mouse report's byte lost, or past its room");
    }
    PointerReport report;
    const bool parsed = parse_pointer_report(encoding, reading.body, reading.length, &report);
    if (parsed) {
        require(report.row >= 0 && report.column >= 0 && report.row < 100000 &&
                    report.column < 100000,
                "a mouse report's cell is out of range");
        // Shift, Meta, Ctrl and the move bit are taken off the button.
        require(report.button == -1 || (report.button >= 0 && (report.button & 0x3C) == 0),
                "a mouse report's button is out of range");
    }
    const bool asks = parsed && report.press && !report.motion &&
                      (report.button == 0 || report.button == 64 || report.button == 65);
    require((outcome == pointer_clicked) == asks, "a click taken wrongly, or lost");
    if (asks) {
        const PointerAction action = report.button == 0    ? pointer_press
                                     : report.button == 64 ? pointer_wheel_up
                                                           : pointer_wheel_down;
        require(click.row == report.row && click.column == report.column && click.action == action,
                "a click at another cell, or another action");
    }
}

// The bytes typed in one burst, read back as the keyboard service reads them: each result of
// the key reader decoded, until it has nothing more.
void check_typed(const std::uint8_t* data, std::size_t size) {
    if (!terminal_ready || size == 0 || size > 4096) {
        return;
    }
    burst = data;
    burst_left = size;
    int breaks_typed = 0;
    bool escape = false;
    // Escapes that may be keys of their own: an Escape and a printable character after it in
    // one read are Alt with that character, unless they begin a sequence (ESC [, ESC O).
    int lone_escapes = 0;
    for (std::size_t i = 0; i < size; ++i) {
        breaks_typed += data[i] == 3 ? 1 : 0;
        escape = escape || data[i] == 27;
        if (data[i] == 27) {
            const int next = i + 1 < size ? data[i + 1] : -1;
            lone_escapes += next < 0x20 || next >= 0x7F || next == '[' || next == 'O' ? 1 : 0;
        }
    }
    // The reader takes this much in one read; a longer burst comes in several.
    const bool one_read = size <= 256;

    KeyInput input;
    key_input_start(&input, true);
    std::vector<int> keys;
    int rejected = 0;
    int breaks = 0;
    std::size_t results = 0;
    read_burst();
    bool looked_after_end = false;
    for (;;) {
        const int value = key_reader_next();
        // Every result takes at least one byte of the burst.
        require(value == reader_none || ++results <= size, "more keys than bytes typed");
        const bool report = value > 0 && (value == pointer_x10_code || value == pointer_sgr_code);
        int decoded[4] = {0, 0, 0, 0x5A5A};
        // Before a report, what was typed before it.
        const int count =
            decode_input(&terminal_table, &input, report ? reader_none : value, decoded);
        require(count >= 0 && count <= 3 && decoded[3] == 0x5A5A, "more than three keys at once");
        for (int i = 0; i < count; ++i) {
            require(is_key_or_break(decoded[i]), "a key out of range");
            breaks += decoded[i] == key_break ? 1 : 0;
            if (decoded[i] == extended_key(scan_rejected)) {
                ++rejected;
            } else {
                keys.push_back(decoded[i]);
            }
        }
        if (report) {
            check_pointer_report(value == pointer_x10_code ? pointer_x10 : pointer_sgr);
            continue;
        }
        if (value == reader_none) {
            // Once the burst is all read, one look after its end settles what is held.
            if (!read_burst()) {
                if (looked_after_end) {
                    break;
                }
                looked_after_end = true;
            }
            continue;
        }
    }
    if (one_read) {
        int escapes = 0;
        for (const int key : keys) {
            escapes += key == 27 ? 1 : 0;
        }
        require(escapes <= lone_escapes, "Alt and a character taken for Escape");
    }
    require(breaks <= breaks_typed, "a break that was not typed");
    if (!escape) {
        const Expected expected = expected_keys(data, size);
        require(keys == expected.keys, "typed text does not arrive as its keys");
        require(rejected >= expected.rejected_least && rejected <= expected.rejected_most,
                "bad bytes do not give their rejected keys");
    }
    require(!key_reader_holds_bytes() && burst_left == 0, "bytes of the burst left unread");
}

void prepare() {
    static bool ready = false;
    if (!ready) {
        prepare_terminal();
        ready = true;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The replaying test build has no LLVMFuzzerInitialize call.
    prepare();
    Input input(data, size);

    // Bindings of the input's own: a code bound twice keeps its first key, and the table never
    // holds more than it can.
    KeyTable table = terminal_table;
    std::vector<std::pair<int, int>> bound;
    for (int i = 0; i < table.count; ++i) {
        bound.push_back({table.codes[i], table.keys[i]});
    }
    const unsigned additions = input.byte() % 128;
    for (unsigned i = 0; i < additions; ++i) {
        const int code = static_cast<int>(input.byte() << 8 | input.byte()) - 0x100;
        const int key = static_cast<int>((input.byte() << 8 | input.byte()) % 0x200);
        if (!is_key(key)) {
            continue;
        }
        const int before = table.count;
        key_table_add(&table, code, key);
        require(table.count <= key_table_capacity, "the table overflows");
        bool known = false;
        for (const auto& pair : bound) {
            known = known || pair.first == code;
        }
        const bool added = code > 0 && !known && before < key_table_capacity;
        require(table.count == before + (added ? 1 : 0), "a binding is added wrongly");
        if (added) {
            bound.push_back({code, key});
        }
    }
    for (const auto& pair : bound) {
        require(key_table_find(&table, pair.first) == pair.second, "a binding is lost");
    }

    // The stream: under 0x80 an ASCII character; 0x80-0xBF a key code (two bytes); 0xC0 and up
    // a code point (three bytes, well past Unicode's end).
    while (!input.empty()) {
        const unsigned lead = input.byte();
        if (lead < 0x80) {
            check_decoded_character(lead);
        } else if (lead < 0xC0) {
            const unsigned code = 0x100 + ((lead & 0x3F) << 8 | input.byte());
            check_decoded_code(table, static_cast<int>(code));
        } else {
            const unsigned high = lead & 0x3F;
            const unsigned middle = input.byte();
            const unsigned value = high << 16 | middle << 8 | input.byte();
            check_decoded_character(value);
        }
    }

    check_typed(data, size);
    return 0;
}
