// The key decoder on a stream of what ncurses may return: ordinary characters (any code point,
// valid or not) and key codes (bound, unbound, ncurses' own), with the table that a terminal
// gives plus bindings taken from the input.
#include "platform/cp437.h"
#include "platform/terminal/key_decoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <curses.h>
#include <vector>

namespace {

KeyTable terminal_table;

void require(bool good, const char* what) {
    if (!good) {
        std::fprintf(stderr, "key decoder: %s\n", what);
        std::abort();
    }
}

// The table of a real terminal: the standard codes and those that xterm's entry and the known
// sequences add. Without a terminal description, the standard codes alone.
void prepare_terminal_table() {
    key_table_clear(&terminal_table);
    key_table_add_standard(&terminal_table);
    std::FILE* out = std::fopen("/dev/null", "w");
    std::FILE* in = std::fopen("/dev/null", "r");
    SCREEN* screen = out != nullptr && in != nullptr ? newterm("xterm-256color", out, in) : nullptr;
    if (screen != nullptr) {
        key_table_add_terminal_keys(&terminal_table);
        endwin();
    }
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

void check_decoded(const KeyTable& table, int status, unsigned value) {
    unsigned char out[4] = {0xA5, 0xA5, 0xA5, 0xA5};
    const int count = decode_key(&table, status, value, out);
    require(out[2] == 0xA5 && out[3] == 0xA5, "bytes written past the key");
    if (status == KEY_CODE_YES) {
        const bool not_a_key =
            value == static_cast<unsigned>(KEY_RESIZE) || value == static_cast<unsigned>(KEY_MOUSE);
        require((count == decoded_nothing) == not_a_key, "a resize or a click taken for a key");
        if (not_a_key) {
            return;
        }
        const int bound = key_table_find(&table, static_cast<int>(value));
        const int key = bound >= 0 ? bound : extended_key(scan_rejected);
        require(count == (key >= 0x100 ? 2 : 1), "a key code gives the wrong length");
        require(out[0] == (key >= 0x100 ? 0 : key), "a key code gives another key");
        if (count == 2) {
            require(out[1] == (key & 0xFF), "a key code gives another scan code");
        }
        return;
    }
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

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    prepare_terminal_table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool ready = false;
    if (!ready) {
        // The replaying test build has no LLVMFuzzerInitialize call.
        prepare_terminal_table();
        ready = true;
    }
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
            check_decoded(table, OK, lead);
        } else if (lead < 0xC0) {
            const unsigned code = 0x100 + ((lead & 0x3F) << 8 | input.byte());
            check_decoded(table, KEY_CODE_YES, code);
        } else {
            const unsigned high = lead & 0x3F;
            const unsigned middle = input.byte();
            const unsigned value = high << 16 | middle << 8 | input.byte();
            check_decoded(table, OK, value);
        }
    }
    return 0;
}
