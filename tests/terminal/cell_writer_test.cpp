// The bytes of screen updates, read back by a small terminal of our own: whatever came before,
// the terminal ends up showing exactly our cells.
#include "platform/cp437.h"
#include "platform/terminal/cell_writer.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Shared by the tests below. Each clears it before the output it wants to look at, so that it
// holds the bytes of that step alone.
std::string sent;

void capture(const char* bytes, int count) {
    sent.append(bytes, static_cast<size_t>(count));
}

// An xterm-like description.
CellTerminal xterm_like(ColourDepth depth) {
    CellTerminal terminal;
    terminal.depth = depth;
    terminal.blink_available = true;
    // %i makes both parameters count from one, so row 2, column 5 is sent as 3;6.
    terminal.move_to = "\033[%i%p1%d;%p2%dH";
    terminal.attributes_off = "\033[0m";
    terminal.bold = "\033[1m";
    terminal.reverse = "\033[7m";
    terminal.blink = "\033[5m";
    // Without colours these strings stay unset, and the reader's colours stay at -1, which is what
    // expected() asks for at that depth.
    if (depth != depth_mono) {
        terminal.foreground = "\033[38;5;%p1%dm";
        terminal.background = "\033[48;5;%p1%dm";
        terminal.default_colours = "\033[39;49m";
    }
    terminal.clear = "\033[H\033[2J";
    return terminal;
}

// What a cell of the reading terminal holds.
struct Shown {
    // The defaults describe a blank cell after an SGR 0, so a fresh Shown serves both as a cleared
    // cell and as a reset pen.
    char32_t glyph = ' ';
    int foreground = -1; // -1: the terminal's own
    int background = -1;
    bool bold = false, reverse = false, blink = false;
    bool operator==(const Shown&) const = default;
};

// Reads cursor moves (CSI H), SGR (0 1 5 7 38;5;n 48;5;n 39 49), clears (CSI 2J) and UTF-8 text.
struct Reader {
    // Larger than our screen, so that the screen can be placed away from the corner: at origin 2,5
    // it ends at row 26 and column 84.
    static constexpr int rows = 30;
    static constexpr int columns = 90;
    Shown cells[rows][columns];
    Shown pen;
    int row = 0, column = 0;
    int moves = 0;

    void sgr(const int* values, int count) {
        for (int i = 0; i < count; ++i) {
            const int v = values[i];
            if (v == 0) {
                pen = Shown();
            } else if (v == 1) {
                pen.bold = true;
            } else if (v == 5) {
                pen.blink = true;
            } else if (v == 7) {
                pen.reverse = true;
            } else if ((v == 38 || v == 48) && i + 2 < count && values[i + 1] == 5) {
                (v == 38 ? pen.foreground : pen.background) = values[i + 2];
                // Steps over the 5 and the colour number. In 38;5;7 they would otherwise be taken
                // for blink and reverse.
                i += 2;
            } else if (v == 39) {
                pen.foreground = -1;
            } else if (v == 49) {
                pen.background = -1;
            } else {
                ADD_FAILURE() << "unexpected SGR " << v;
            }
        }
    }

    // Applies the bytes to the cells, pen and cursor left by the previous call, so successive
    // updates build on each other as on a real terminal. A sequence the reader does not know is a
    // test failure rather than something skipped.
    void read(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\033') {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "at " << i;
                int values[16] = {0};
                int count = 0;
                size_t k = i + 2;
                // Collects the parameters digit by digit: "3;6" gives 3 and 6 with a count of 2.
                // With no digits at all, the count is 1 and the value 0, so a bare CSI m works as
                // a reset.
                for (; k < bytes.size() && (std::isdigit(bytes[k]) || bytes[k] == ';'); ++k) {
                    if (bytes[k] == ';') {
                        ++count;
                    } else {
                        values[count] = values[count] * 10 + (bytes[k] - '0');
                    }
                }
                ASSERT_LT(k, bytes.size());
                ++count;
                if (bytes[k] == 'm') {
                    sgr(values, count);
                } else if (bytes[k] == 'H') {
                    // A parameter left out or zero means 1, and the reader's own rows and columns
                    // start at 0.
                    row = (values[0] > 0 ? values[0] : 1) - 1;
                    column = (count > 1 && values[1] > 0 ? values[1] : 1) - 1;
                    ++moves;
                } else if (bytes[k] == 'J' && values[0] == 2) {
                    for (auto& line : cells) {
                        for (Shown& cell : line) {
                            cell = Shown();
                            // Erased cells take the pen's current background, as on terminals with
                            // background colour erase. The cursor stays where it is.
                            cell.background = pen.background;
                        }
                    }
                } else {
                    ADD_FAILURE() << "unexpected sequence ending " << bytes[k];
                }
                i = k + 1;
                continue;
            }
            int index = static_cast<int>(i);
            const char32_t code = utf8_decode(bytes.data(), static_cast<int>(bytes.size()), &index);
            i = static_cast<size_t>(index);
            // The reader does not wrap at the right edge, so a glyph sent past the last column
            // fails here instead of landing on the next row.
            ASSERT_TRUE(row < rows && column < columns) << row << "," << column;
            Shown cell = pen;
            cell.glyph = code;
            cells[row][column++] = cell;
        }
    }
};

// What a cell with this attribute must look like on the reading terminal.
Shown expected(unsigned char byte, int attribute, ColourDepth depth) {
    Shown cell;
    cell.glyph = cp437_to_unicode[byte];
    const unsigned style = colour_style(attribute, depth, true);
    cell.bold = (style & style_bold) != 0;
    cell.reverse = (style & style_reverse) != 0;
    cell.blink = (style & style_blink) != 0;
    if (depth != depth_mono) {
        // The low four bits are the foreground and bits 4 to 6 the background: 0x1E asks for
        // colours 14 and 1. On eight colours the foreground loses its bright bit, 14 becoming 6,
        // and the brightness has to show through the style instead.
        cell.foreground = colour_number(attribute & (depth == depth_8 ? 7 : 15), depth);
        cell.background = colour_number((attribute >> 4) & 7, depth);
    }
    return cell;
}

// Compares our screen with the part of the reader that begins at the origin. It returns at the
// first difference, so one bad update gives one message instead of one for each wrong cell.
void expect_screen(const Reader& reader, const unsigned char* cells, ColourDepth depth,
                   int origin_row, int origin_column, const char* when) {
    for (int row = 0; row < screen_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            // Each cell takes two bytes, the character and then its attribute.
            const int cell = row * screen_columns + column;
            const Shown want = expected(cells[cell * 2], cells[cell * 2 + 1], depth);
            const Shown& got = reader.cells[origin_row + row][origin_column + column];
            ASSERT_TRUE(got == want) << when << ": cell " << row << "," << column << " glyph "
                                     << static_cast<int>(got.glyph) << " fg " << got.foreground
                                     << " bg " << got.background;
        }
    }
}

void fill(unsigned char* cells, unsigned char byte, unsigned char attribute) {
    for (int i = 0; i < screen_rows * screen_columns; ++i) {
        cells[i * 2] = byte;
        cells[i * 2 + 1] = attribute;
    }
}

// Overwrites runs of 1 to 12 cells, each run with one glyph and one attribute. Runs may overlap or
// repeat what is already there, so the number of cells that really change can be smaller than the
// number written.
void random_screen(std::mt19937& random, unsigned char* cells, int changes) {
    // A few attributes and glyphs, so that runs of equal looks occur as on real screens.
    static const unsigned char attributes[] = {0x07, 0x1E, 0x30, 0x8F, 0x70, 0x4F, 0x0F, 0x02};
    // The bytes from 0x82 to 0xDF stand outside ASCII and take several bytes each in UTF-8, so a
    // glyph's length in bytes differs from its width on screen.
    static const unsigned char glyphs[] = {' ', 'A', 0x82, 0xB0, 0xB1, 0xDB, 0xDC, 0xDF, 0x00};
    for (int i = 0; i < changes; ++i) {
        const int cell = static_cast<int>(random() % (screen_rows * screen_columns));
        const int length = static_cast<int>(random() % 12) + 1;
        const unsigned char byte = glyphs[random() % sizeof glyphs];
        const unsigned char attribute = attributes[random() % sizeof attributes];
        // A run carries on over the end of a row but stops at the end of the screen: with 2000
        // cells, one of length 5 from cell 1998 writes two.
        for (int k = cell; k < cell + length && k < screen_rows * screen_columns; ++k) {
            cells[k * 2] = byte;
            cells[k * 2 + 1] = attribute;
        }
    }
}

TEST(CellWriter, EveryUpdateLeavesTheTerminalShowingTheCells) {
    for (const ColourDepth depth : {depth_mono, depth_8, depth_16, depth_256}) {
        // A fixed seed for each depth makes a failure come back with the same screens on the next
        // run.
        std::mt19937 random(7 + depth);
        sent.clear();
        cell_writer_start(xterm_like(depth), capture);
        // One reader lasts through all the updates of a depth, and the writer is not restarted
        // either. A wrong belief about the cursor or attributes left by one update can therefore
        // show up in a later one.
        Reader reader;
        unsigned char shown[screen_bytes];
        unsigned char cells[screen_bytes];
        fill(cells, ' ', 0x07);
        random_screen(random, cells, 300);
        cell_writer_clear();
        // There is no earlier screen to compare with yet, hence the null.
        cell_writer_cells(nullptr, cells, 2, 5, Reader::rows, Reader::columns);
        cell_writer_flush();
        reader.read(sent);
        expect_screen(reader, cells, depth, 2, 5, "first screen");
        for (int update = 0; update < 200; ++update) {
            // Must be taken before the new changes: it is the screen the reader shows now, against
            // which the writer works out what to send.
            std::memcpy(shown, cells, sizeof cells);
            // From 0 to 19 runs, so updates with no change at all are covered too.
            random_screen(random, cells, static_cast<int>(random() % 20));
            sent.clear();
            cell_writer_cells(shown, cells, 2, 5, Reader::rows, Reader::columns);
            cell_writer_flush();
            reader.read(sent);
            expect_screen(reader, cells, depth, 2, 5, "update");
        }
    }
}

TEST(CellWriter, SendsOnlyWhatChanged) {
    unsigned char cells[screen_bytes];
    fill(cells, ' ', 0x1E);
    unsigned char shown[screen_bytes];
    std::memcpy(shown, cells, sizeof cells);
    struct Case {
        const char* what;
        int changed[3]; // cells changed (-1: none)
        int moves;      // cursor moves sent
    };
    // Cells 100 and 108 lie on row 1 with seven unchanged cells between them, which are sent again
    // to save a move. Cell 109 leaves eight between, and there a second move is expected. Cell 180
    // is directly below cell 100, on row 2.
    const Case cases[] = {
        {"nothing", {-1, -1, -1}, 0},
        {"one cell", {100, -1, -1}, 1},
        {"two cells close together: the ones between are sent again", {100, 108, -1}, 1},
        {"two cells far apart on one row", {100, 109, -1}, 2},
        {"cells on two rows", {100, 180, -1}, 2},
    };
    for (const Case& c : cases) {
        unsigned char now[screen_bytes];
        std::memcpy(now, cells, sizeof cells);
        for (int cell : c.changed) {
            if (cell >= 0) {
                // The attribute stays as it was, so a changed glyph alone must be enough to have
                // the cell sent.
                now[cell * 2] = 'X';
            }
        }
        sent.clear();
        // A writer that assumes nothing of the terminal's attributes, each case afresh.
        cell_writer_start(xterm_like(depth_256), capture);
        cell_writer_cells(shown, now, 0, 0, 25, 80);
        cell_writer_flush();
        Reader reader;
        reader.read(sent);
        EXPECT_EQ(reader.moves, c.moves) << c.what;
        // A count of no moves would still let attribute strings through, so an unchanged screen
        // must give no bytes whatever.
        if (c.moves == 0) {
            EXPECT_EQ(sent, "") << c.what;
        }
    }
}

TEST(CellWriter, DescriptionsSpeltTheirOwnWay) {
    unsigned char cells[screen_bytes];
    fill(cells, 'a', 0x07);
    unsigned char now[screen_bytes];
    std::memcpy(now, cells, sizeof cells);
    now[(24 * 80 + 79) * 2] = 'Z'; // the bottom-right cell
    now[(3 * 80 + 9) * 2] = 'Y';

    // A delay in a string is never sent; a move not in the common form goes through the
    // description's own formatting.
    CellTerminal slow = xterm_like(depth_mono);
    slow.move_to = "\033[%i%p1%d;%p2%df$<5>";
    slow.attributes_off = "\033[m$<2/>";
    sent.clear();
    cell_writer_start(slow, capture);
    cell_writer_cells(cells, now, 0, 0, 25, 80);
    cell_writer_flush();
    // None of the cells holds a dollar sign, so one found here could come only from a delay.
    EXPECT_EQ(sent.find('$'), std::string::npos) << sent;
    // Row 3, column 9 and row 24, column 79, each counted from one.
    EXPECT_NE(sent.find("\033[4;10f"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\033[25;80f"), std::string::npos) << sent;

    // Where writing the terminal's last cell would scroll it, that cell is left alone; a
    // larger terminal has no such cell under ours.
    CellTerminal scrolling = xterm_like(depth_mono);
    scrolling.last_cell_scrolls = true;
    sent.clear();
    cell_writer_start(scrolling, capture);
    cell_writer_cells(cells, now, 0, 0, 25, 80);
    cell_writer_flush();
    EXPECT_EQ(sent.find('Z'), std::string::npos) << sent;
    EXPECT_NE(sent.find('Y'), std::string::npos) << sent;
    // The same old screen is passed again, so Z still counts as changed. With 26 rows the
    // terminal's last cell lies one row lower, and Z has to be sent.
    sent.clear();
    cell_writer_cells(cells, now, 0, 0, 26, 80);
    cell_writer_flush();
    EXPECT_NE(sent.find('Z'), std::string::npos) << sent;

    // Without a clear of its own, the terminal is cleared from its top-left cell on.
    CellTerminal no_clear = xterm_like(depth_mono);
    no_clear.clear = nullptr;
    no_clear.clear_to_end = "\033[J";
    sent.clear();
    cell_writer_start(no_clear, capture);
    cell_writer_clear();
    cell_writer_flush();
    // This clear works from the cursor onwards, so the move to the top-left cell must come
    // directly before it.
    EXPECT_NE(sent.find("\033[1;1H\033[J"), std::string::npos) << sent;
}

// ctrm's strings keep in variables what was sent: each is worked out as it goes, so bold follows
// every sgr0 that needs it and no expression's text reaches the terminal.
TEST(CellWriter, DescriptionStringsWithExpressionsWorkedOutInOrder) {
    CellTerminal ctrm = xterm_like(depth_8);
    // Capital letters name terminfo's static variables, which keep their values from one string to
    // the next. This string sets H to 0, and bold sends its bytes only while H is 0, then sets it
    // to 1. If the strings were worked out in another order than they are sent, a bold could
    // vanish.
    ctrm.attributes_off = "\033&d@%{0}%PA%{0}%PB%{0}%PH";
    ctrm.bold = "%?%gH%{0}%=%t\033&dH%{1}%PH%;";
    // None of these strings sets D, so the condition fails and what remains is a bare CSI m,
    // looked for at the end.
    ctrm.default_colours = "\033[%?%gD%t2;%;m";
    unsigned char cells[screen_bytes];
    fill(cells, 'a', 0x07);
    cells[1] = 0x0F; // bright: bold on eight colours
    cells[4 * 2 + 1] = 0x0F;
    cells[8 * 2 + 1] = 0x0E;
    sent.clear();
    cell_writer_start(ctrm, capture);
    cell_writer_clear();
    cell_writer_cells(nullptr, cells, 0, 0, 25, 80);
    cell_writer_plain();
    cell_writer_flush();
    // The cells hold only the letter a, so a percent sign would be expression text that was not
    // worked out.
    EXPECT_EQ(sent.find('%'), std::string::npos) << sent;
    // Cell 0 bold, 1-3 plain, 4 bold, 5-7 plain, 8 bold: each bold after its own sgr0.
    size_t bolds = 0;
    // Counts a bold only where it directly follows an sgr0. The cells after 8 are all plain and
    // add none.
    for (size_t at = sent.find("\033&d@\033&dH"); at != std::string::npos;
         at = sent.find("\033&d@\033&dH", at + 1)) {
        ++bolds;
    }
    EXPECT_EQ(bolds, 3u) << sent;
    EXPECT_NE(sent.find("\033[m"), std::string::npos) << sent;
}

} // namespace
