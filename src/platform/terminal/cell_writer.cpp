#include "platform/terminal/cell_writer.h"

#include "platform/terminal/description_text.h"
#include "platform/terminal/glyph_map.h"
#include "platform/video.h"

#include <climits>
#include <cstring>
#include <term.h>

namespace {

// Nearly every terminal moves the cursor with this: it is spelt here without the general
// formatter, which costs more than the rest of a row.
constexpr char common_move[] = "\033[%i%p1%d;%p2%dH";

// A look: the style bits and the DOS colours of foreground and background (-1: the
// terminal's own colour; -2: not known).
struct Look {
    unsigned style;
    int foreground;
    int background;
};
constexpr int own_colour = -1;
constexpr int unknown_colour = -2;

// The colour sequences, formatted once per colour.
constexpr int colour_text_size = 48;
struct ColourText {
    char text[colour_text_size];
    int length; // 0: not formatted yet; -1: too long to keep, formatted every time
};

// One update goes out in one write where it fits: a whole screen in changing colours is about
// 10 KB.
constexpr int buffer_size = 32768;

struct CellWriter {
    CellTerminal terminal;
    CellSink sink = nullptr;
    char buffer[buffer_size];
    int used = 0;
    bool move_is_common = false;
    // The look the terminal has now.
    Look current = {0, unknown_colour, unknown_colour};
    bool current_known = false;
    // Per attribute byte, made when a cell first has it.
    Look looks[256];
    bool look_ready[256];
    // The colour sequences, formatted once per colour.
    ColourText foreground_texts[16];
    ColourText background_texts[8];
    // Each code page 437 byte's glyph in the terminal's encoding.
    char glyph_bytes[256][MB_LEN_MAX];
    int glyph_length[256]; // 0: not encoded yet
};

CellWriter writer;

void put(const char* bytes, int count) {
    if (writer.used + count > static_cast<int>(sizeof writer.buffer)) {
        cell_writer_flush();
        if (count > static_cast<int>(sizeof writer.buffer)) {
            writer.sink(bytes, count);
            return;
        }
    }
    std::memcpy(writer.buffer + writer.used, bytes, static_cast<size_t>(count));
    writer.used += count;
}

// Formatted text, without its delays: they are meant for slow serial lines, and a terminal
// would show them.
void put_string(const char* text) {
    if (text == nullptr) {
        return;
    }
    for (;;) {
        const char* dollar = std::strchr(text, '$');
        if (dollar == nullptr) {
            put(text, static_cast<int>(std::strlen(text)));
            return;
        }
        const int skip = delay_length(dollar);
        put(text, static_cast<int>(dollar - text) + (skip > 0 ? 0 : 1));
        text = dollar + (skip > 0 ? skip : 1);
    }
}

// A string of the description that takes no parameters, worked out each time it is sent: an
// expression may keep state from one string to the next (bold sent only once after sgr0).
void put_capability(const char* text) {
    if (text != nullptr) {
        put_string(worked_out(text));
    }
}

int put_number(char* out, int value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = 0; i < count; ++i) {
        out[i] = digits[count - 1 - i];
    }
    return count;
}

const Look& look_of(int attribute) {
    if (!writer.look_ready[attribute]) {
        Look look;
        look.style =
            colour_style(attribute, writer.terminal.depth, writer.terminal.blink_available);
        if (writer.terminal.depth == depth_mono) {
            look.foreground = own_colour;
            look.background = own_colour;
        } else {
            look.foreground = attribute & (writer.terminal.depth == depth_8 ? 0x07 : 0x0F);
            look.background = (attribute >> 4) & 0x07;
        }
        writer.looks[attribute] = look;
        writer.look_ready[attribute] = true;
    }
    return writer.looks[attribute];
}

void put_colour(ColourText* texts, const char* format, int colour) {
    ColourText& entry = texts[colour];
    if (entry.length > 0) {
        put(entry.text, entry.length);
        return;
    }
    const char* text = tiparm(format, colour_number(colour, writer.terminal.depth));
    if (text == nullptr) {
        return;
    }
    const int length = static_cast<int>(std::strlen(text));
    if (entry.length == 0 && length > 0 && length < colour_text_size) {
        std::memcpy(entry.text, text, static_cast<size_t>(length));
        entry.length = length;
    } else {
        entry.length = -1;
    }
    put(text, length);
}

void set_look(const Look& wanted) {
    if (!writer.current_known || wanted.style != writer.current.style) {
        // Attributes are only ever all turned off; that may take the colours with them.
        put_capability(writer.terminal.attributes_off);
        if ((wanted.style & style_bold) != 0) {
            put_capability(writer.terminal.bold);
        }
        if ((wanted.style & style_reverse) != 0) {
            put_capability(writer.terminal.reverse);
        }
        if ((wanted.style & style_blink) != 0) {
            put_capability(writer.terminal.blink);
        }
        writer.current.style = wanted.style;
        writer.current.foreground = unknown_colour;
        writer.current.background = unknown_colour;
        writer.current_known = true;
    }
    if (wanted.foreground == writer.current.foreground &&
        wanted.background == writer.current.background) {
        return;
    }
    if ((wanted.foreground == own_colour && writer.current.foreground != own_colour) ||
        (wanted.background == own_colour && writer.current.background != own_colour)) {
        put_capability(writer.terminal.default_colours);
        writer.current.foreground = own_colour;
        writer.current.background = own_colour;
    }
    if (wanted.foreground >= 0 && wanted.foreground != writer.current.foreground) {
        put_colour(writer.foreground_texts, writer.terminal.foreground, wanted.foreground);
        writer.current.foreground = wanted.foreground;
    }
    if (wanted.background >= 0 && wanted.background != writer.current.background) {
        put_colour(writer.background_texts, writer.terminal.background, wanted.background);
        writer.current.background = wanted.background;
    }
}

int encode_glyph(unsigned char byte) {
    writer.glyph_length[byte] = glyph_encode(byte, writer.terminal.utf8, writer.glyph_bytes[byte]);
    return writer.glyph_length[byte];
}

// Copied byte by byte: a call to copy one to three bytes cost more than the copy.
inline void put_glyph(unsigned char byte) {
    const int length =
        writer.glyph_length[byte] != 0 ? writer.glyph_length[byte] : encode_glyph(byte);
    if (writer.used + length > static_cast<int>(sizeof writer.buffer)) {
        cell_writer_flush();
    }
    const char* bytes = writer.glyph_bytes[byte];
    for (int i = 0; i < length; ++i) {
        writer.buffer[writer.used + i] = bytes[i];
    }
    writer.used += length;
}

// Unchanged cells between two changed ones on a row are written again rather than moved over
// while they are fewer than this: a move costs about as many bytes.
constexpr int rewritten_gap = 8;

void write_stretch(const unsigned char* cells, int count, int row, int column, int terminal_rows,
                   int terminal_columns) {
    if (writer.terminal.last_cell_scrolls && row == terminal_rows - 1 &&
        column + count >= terminal_columns) {
        count = terminal_columns - 1 - column;
        if (count <= 0) {
            return;
        }
    }
    cell_writer_move(row, column);
    int attribute = -1;
    for (int i = 0; i < count; ++i) {
        // Most cells look like the one before them.
        if (cells[i * 2 + 1] != attribute) {
            attribute = cells[i * 2 + 1];
            set_look(look_of(attribute));
        }
        put_glyph(cells[i * 2]);
    }
}

} // namespace

void cell_writer_start(const CellTerminal& description, CellSink output) {
    writer.terminal = description;
    writer.sink = output;
    writer.used = 0;
    writer.move_is_common = writer.terminal.move_to != nullptr &&
                            std::strcmp(writer.terminal.move_to, common_move) == 0;
    std::memset(writer.look_ready, 0, sizeof writer.look_ready);
    std::memset(writer.foreground_texts, 0, sizeof writer.foreground_texts);
    std::memset(writer.background_texts, 0, sizeof writer.background_texts);
    std::memset(writer.glyph_length, 0, sizeof writer.glyph_length);
    writer.current_known = false;
}

void cell_writer_plain() {
    put_capability(writer.terminal.attributes_off);
    put_capability(writer.terminal.default_colours);
    writer.current = {0, own_colour, own_colour};
    writer.current_known = true;
}

void cell_writer_clear() {
    cell_writer_plain();
    if (writer.terminal.clear != nullptr) {
        put_capability(writer.terminal.clear);
    } else {
        cell_writer_move(0, 0);
        put_capability(writer.terminal.clear_to_end);
    }
}

void cell_writer_move(int row, int column) {
    if (writer.move_is_common) {
        char text[32] = "\033[";
        int length = 2;
        length += put_number(text + length, row + 1);
        text[length++] = ';';
        length += put_number(text + length, column + 1);
        text[length++] = 'H';
        put(text, length);
    } else if (writer.terminal.move_to != nullptr) {
        put_string(tiparm(writer.terminal.move_to, row, column));
    }
}

void cell_writer_cells(const unsigned char* shown, const unsigned char* cells, int origin_row,
                       int origin_column, int terminal_rows, int terminal_columns) {
    constexpr int row_bytes = screen_columns * 2;
    for (int row = 0; row < screen_rows; ++row) {
        const unsigned char* now = cells + row * row_bytes;
        const unsigned char* before = shown != nullptr ? shown + row * row_bytes : nullptr;
        if (before != nullptr && std::memcmp(before, now, row_bytes) == 0) {
            continue;
        }
        const auto same = [&](int column) {
            return before != nullptr && before[column * 2] == now[column * 2] &&
                   before[column * 2 + 1] == now[column * 2 + 1];
        };
        int column = 0;
        while (column < screen_columns) {
            while (column < screen_columns && same(column)) {
                ++column;
            }
            if (column == screen_columns) {
                break;
            }
            int last = column;
            for (int next = column + 1; next < screen_columns && next - last <= rewritten_gap;
                 ++next) {
                if (!same(next)) {
                    last = next;
                }
            }
            write_stretch(now + column * 2, last - column + 1, origin_row + row,
                          origin_column + column, terminal_rows, terminal_columns);
            column = last + 1;
        }
    }
}

void cell_writer_text(int row, int column, const unsigned char* text, int count) {
    set_look({0, own_colour, own_colour});
    cell_writer_move(row, column);
    for (int i = 0; i < count; ++i) {
        put_glyph(text[i]);
    }
}

void cell_writer_send(const char* sequence) {
    put_capability(sequence);
}

void cell_writer_flush() {
    if (writer.used > 0 && writer.sink != nullptr) {
        writer.sink(writer.buffer, writer.used);
    }
    writer.used = 0;
}
