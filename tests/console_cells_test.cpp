// The cell writers and the shapes built from them.
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "support/scenario.h"

#include <cstring>

namespace {

class Cells : public Scenario {};

// Row 3 is written with column 20 as the target. first_column is where the leading sign must
// appear, and digits is the whole expected text from there on.
struct NumberCase {
    int value;
    int first_column;
    const char* digits;
};

TEST_F(Cells, NumbersEndOnTheirColumn) {
    // Up to three digits the number ends on column 20, so 42 starts at 20 - 2 + 1 = 19. 1995
    // starts at 18 as 150 does and runs on to column 21. -1 starts at 20 like a single digit,
    // which puts its 1 in column 21.
    const NumberCase cases[] = {
        {7, 20, "7"}, {42, 19, "42"}, {150, 18, "150"}, {1995, 18, "1995"}, {-1, 20, "-1"},
    };
    for (const NumberCase& c : cases) {
        on_screen([&] { put_number(3, 20, c.value, 0x1F); });
        const int length = static_cast<int>(std::string(c.digits).size());
        EXPECT_EQ(row(3, c.first_column, length), c.digits) << c.value;
        EXPECT_EQ(scripted_char(3, c.first_column - 1), ' ') << c.value;
        EXPECT_EQ(scripted_char(3, c.first_column + length), ' ') << c.value;
        EXPECT_EQ(scripted_attr(3, c.first_column), 0x1F);
    }
}

TEST_F(Cells, CentredTextAndSpans) {
    on_screen([] {
        put_centred(24, "Patience !", 0x30);
        fill_span(5, 0, 80, 'x', 0x12);
        // Two cells from column 78 end exactly at the row's edge. The next span, three cells from
        // column 79, has to run on into row 8: one z on row 7, two on row 8.
        fill_span(6, 78, 2, 'y', 0x13);
        fill_span(7, 79, 3, 'z', 0x14);
    });
    EXPECT_EQ(row(24, 35, 10), "Patience !");
    EXPECT_EQ(row(24, 34, 1), " ");
    EXPECT_EQ(row(5), std::string(80, 'x'));
    EXPECT_EQ(row(4), std::string(80, ' '));
    EXPECT_EQ(row(6, 76), "  yy");
    EXPECT_EQ(row(7, 79, 1), "z");
    EXPECT_EQ(row(8, 0, 3), "zz ");
    // The cursor stays where the last span began, not where its cells ended on row 8.
    EXPECT_EQ(scripted_cursor_row(), 7);
    EXPECT_EQ(scripted_cursor_column(), 79);
}

TEST_F(Cells, GlyphCodes) {
    on_screen([] {
        // The letters lie underneath so that a skipped cell can be told from a blanked one.
        put_text(2, 0, "abcdefghij", 0x21);
        put_glyph_text(2, 0, "A\xF9\xFA\xFB\xFC\xFD\xFE\xFF", 0x42);
    });
    // 0xF9 keeps the b below it, 0xFA to 0xFD become the codes 0x18 to 0x1B, 0xFE writes a blank,
    // and 0xFF is written as it is.
    const int expected[] = {'A', 'b', 0x18, 0x19, 0x1A, 0x1B, ' ', 0xFF};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(scripted_char(2, c), expected[c]) << c;
    }
    EXPECT_EQ(scripted_attr(2, 1), 0x21) << "0xF9 leaves the cell alone";
    EXPECT_EQ(scripted_attr(2, 2), 0x42);
}

TEST_F(Cells, EmptyTextPlacesNoCursor) {
    on_screen([] {
        // The cursor starts away from 3, 3, so that any move made for the empty text would show.
        set_cursor(9, 9);
        put_text(3, 3, "", 0x30);
    });
    EXPECT_EQ(scripted_cursor_row(), 9);
    EXPECT_EQ(scripted_cursor_column(), 9);
}

TEST_F(Cells, HelpBoxShape) {
    // The arguments run left, top, right, bottom and describe the inside: the frame lies on rows 4
    // and 20 and on columns 5 and 74. The left side has one blank column more, column 6.
    on_screen([] { draw_box(7, 5, 73, 19); });
    for (int r = 4; r <= 20; ++r) {
        EXPECT_EQ(scripted_char(r, 5), 0xDB) << r;
        EXPECT_EQ(scripted_char(r, 74), 0xDB) << r;
    }
    EXPECT_EQ(row(5, 6, 68), std::string(68, ' '));
    EXPECT_EQ(scripted_attr(5, 6), attr_frame());
    EXPECT_EQ(scripted_char(4, 6), 0xDF);
    EXPECT_EQ(scripted_char(20, 6), 0xDC);
    for (int r = 4; r <= 19; ++r) {
        EXPECT_EQ(scripted_char(r, 75), 0xB0) << r;
        EXPECT_EQ(scripted_char(r, 76), 0xB0) << r;
        EXPECT_EQ(scripted_attr(r, 76), 0x07) << r;
    }
    EXPECT_EQ(scripted_char(20, 75), ' ') << "nothing beside the bottom edge";
    // The shade lies above and to the right: 70 cells from column 7 to 76 here, two columns in
    // from the frame's left edge at 5.
    EXPECT_EQ(row(3, 7, 70), std::string(70, '\xB0'));
    EXPECT_EQ(scripted_char(3, 6), ' ');
}

TEST_F(Cells, BoxedTexts) {
    on_screen([] {
        // The 22 signs fill columns 29 to 50. A blank on each side puts the frame on 27 and 52,
        // and the shade on 53 and 54.
        put_boxed_text(12, 29, "0123456789012345678901", attr_alert());
        put_boxed_centred(5, "123456789", attr_key());
    });
    EXPECT_EQ(scripted_char(12, 27), 0xDB);
    EXPECT_EQ(scripted_char(12, 52), 0xDB);
    EXPECT_EQ(row(12, 28, 1), " ");
    EXPECT_EQ(row(12, 29, 22), "0123456789012345678901");
    EXPECT_EQ(row(12, 51, 1), " ");
    EXPECT_EQ(scripted_char(11, 28), 0xDF);
    EXPECT_EQ(scripted_char(13, 28), 0xDC);
    EXPECT_EQ(row(10, 29, 26), std::string(26, '\xB0'));
    EXPECT_EQ(row(11, 53, 2), "\xB0\xB0");
    EXPECT_EQ(row(12, 53, 2), "\xB0\xB0");
    // Odd length: centred as an even one would be, the box one column wider on the right, so
    // that the text's last sign does not touch the frame.
    EXPECT_EQ(row(5, 35, 11), " 123456789 ");
    EXPECT_EQ(scripted_char(5, 34), 0xDB);
    EXPECT_EQ(scripted_char(5, 46), 0xDB);
    EXPECT_EQ(row(4, 35, 11), std::string(11, '\xDF'));
    EXPECT_EQ(row(5, 47, 2), "\xB0\xB0");
}

TEST_F(Cells, BackdropCoversEveryCellTheSameWayEachTime) {
    unsigned char first[4000];
    unsigned char second[4000];
    on_screen([&] {
        // 2000 cells are the whole screen of 25 rows by 80. Any cell the backdrop missed would
        // still hold q.
        fill_span(0, 0, 2000, 'q', 0x55);
        draw_backdrop();
        scripted_copy_screen(first);
        draw_backdrop();
        scripted_copy_screen(second);
    });
    // The copies hold a character byte and an attribute byte for each cell, so colours are
    // compared too. The characters are the even bytes.
    EXPECT_EQ(std::memcmp(first, second, 4000), 0);
    for (int cell = 0; cell < 2000; ++cell) {
        EXPECT_NE(first[cell * 2], 'q') << cell;
    }
    EXPECT_EQ(row(1), std::string(80, '\xDC'));
    EXPECT_EQ(row(23), std::string(80, '\xDF'));
    EXPECT_EQ(row(2, 0, 4), "\xDB\xB0\xB0\xB1");
    EXPECT_EQ(scripted_attr(2, 3), attr_select());
    EXPECT_EQ(row(22, 0, 3), "\xDB\xB0\xB0");
    EXPECT_EQ(scripted_char(22, 79), 0xDB);
}

TEST_F(Cells, StatusRowNotices) {
    on_screen([] {
        // The filling shows how far each notice clears: row 24 must lose every q around its text,
        // while row 12 keeps all of its own.
        fill_span(0, 0, 2000, 'q', 0x55);
        show_patience();
        show_escape_hint();
    });
    EXPECT_EQ(row(24), std::string(35, ' ') + "Patience !" + std::string(35, ' '));
    EXPECT_EQ(scripted_attr(24, 35), attr_frame());
    // The 32 signs are centred from column (80 - 32) / 2 = 24. They are counted in code page 437,
    // where É is one byte.
    EXPECT_EQ(row(0, 24, 32), cp437("Appuyer sur Échappe pour Annuler"));
    EXPECT_EQ(row(0, 0, 24), std::string(24, ' '));
    EXPECT_EQ(row(12), std::string(80, 'q'));
    // The hint is drawn last, so the cursor is left on its row and not on row 24.
    EXPECT_EQ(scripted_cursor_row(), 0);
}

} // namespace
