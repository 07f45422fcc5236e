// The bytes of a screen update, spelt as the terminal's description spells them: cursor
// moves, attributes and colours only where they change, and each cell's glyph. Written
// straight to the terminal: composing through the curses screen cost three quarters of the
// work before the first screen.
#pragma once

#include "platform/terminal/colour_map.h"

// What the writer needs of the terminal. The strings are its description's (nullptr where it
// has none); the colour strings take a colour number. The others are worked out each time they
// are sent, in the order they are sent, where they hold an expression.
struct CellTerminal {
    ColourDepth depth = depth_mono;
    bool blink_available = false;
    bool utf8 = true;
    // With automatic margins and no delayed wrap, writing the bottom-right cell scrolls the
    // whole screen up, so that cell is never written.
    bool last_cell_scrolls = false;
    const char* move_to = nullptr;        // cup
    const char* attributes_off = nullptr; // sgr0
    const char* bold = nullptr;
    const char* reverse = nullptr;
    const char* blink = nullptr;
    const char* foreground = nullptr;      // setaf (where depth is not depth_mono)
    const char* background = nullptr;      // setab
    const char* default_colours = nullptr; // op
    const char* clear = nullptr;           // clear
    const char* clear_to_end = nullptr;    // ed, where clear is missing
};

// Receives the bytes, in order, when the buffer is full and at each cell_writer_flush.
using CellSink = void (*)(const char* bytes, int count);

// A new terminal (take-over, a change of locale): forgets every cached string and glyph.
void cell_writer_start(const CellTerminal& terminal, CellSink sink);
// Attributes off, the terminal's own colours, every cell of the terminal blank.
void cell_writer_clear();
// Brings the terminal from the cells it shows (shown; nullptr: unknown, all are written) to
// cells (80x25 character/attribute pairs), placed with its top-left at origin_row,
// origin_column of a terminal of terminal_rows x terminal_columns.
void cell_writer_cells(const unsigned char* shown, const unsigned char* cells, int origin_row,
                       int origin_column, int terminal_rows, int terminal_columns);
// Code page 437 text in the terminal's own colours, from row, column (0-based).
void cell_writer_text(int row, int column, const unsigned char* text, int count);
void cell_writer_move(int row, int column);
// Attributes off and the terminal's own colours, as the terminal is given back.
void cell_writer_plain();
// A sequence of the description's that takes no parameters (or one already formatted), in its
// place among the rest: worked out where it holds an expression, without its delays.
void cell_writer_send(const char* sequence);
// Hands what waits in the buffer to the sink.
void cell_writer_flush();
