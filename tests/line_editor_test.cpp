// The one-line editor: its keys in insert and overwrite mode, its cursor and its exits.
#include "console/cells.h"
#include "console/display_mode.h"
#include "platform/attention.h"
#include "platform/video.h"
#include "record_card/line_editor.h"
#include "support/scenario.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"

#include <cstring>

namespace {

// Types scripted keys into edit_line and checks the buffer, the result, the cells on the screen,
// the cursor, the sound and the attention. Each test queues its keys, runs the editor on the
// scripted screen through edit() or on_screen, and then reads back what was recorded. What shows
// only during editing, such as the cursor's shape or an open help box, is collected by a wait hook
// set before the run. The last cell's index is passed, so a field has one cell more than that
// number, and its buffer needs one more byte for the NUL.
class LineEditor : public Scenario {
  protected:
    // Edits buffer (cells 0 ... last at row 18, column 14) with the given keys.
    int edit(char* buffer, int last, const std::vector<int>& keys) {
        type_keys(keys);
        // 99 is neither of the editor's results, 0 and -1, so it remains when a quit ends the run
        // before the editor returns.
        int result = 99;
        status = on_screen([&] { result = edit_line(18, 14, buffer, last); });
        return result;
    }
    int status = 0; // of the last run: -2 when the editor returned
};

// Extended keys lie above 255, clear of the byte values, so one list of int can mix them with
// typed characters.
constexpr int ins = extended_key(scan_insert);
constexpr int del = extended_key(scan_delete);
constexpr int left = extended_key(scan_left);
constexpr int right = extended_key(scan_right);
constexpr int home = extended_key(scan_home);
constexpr int end = extended_key(scan_end);
constexpr int enter = 13;

// The cast keeps bytes from 0x80 up positive where char is signed; a negative value would not be
// the key that was meant.
std::vector<int> letters(const char* text) {
    std::vector<int> keys;
    for (int i = 0; text[i] != 0; ++i) {
        keys.push_back(static_cast<unsigned char>(text[i]));
    }
    return keys;
}

// Joins two key lists inside a case table. The first is taken by value, so the caller's list is
// not changed.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each case edits a field of 11 cells, so the expected text is padded with spaces to 11
// characters.
TEST_F(LineEditor, KeysInBothModes) {
    struct Case {
        const char* name;
        // A std::string and not a plain pointer, because one case has a NUL inside its text and
        // needs its length of 4 kept.
        std::string before;
        std::vector<int> keys;
        const char* after;
    };
    // The last cell has no room to its right, so typing there replaces it and the cursor stays:
    // End, X, Y on ABCDEFGHIJK gives ABCDEFGHIJY. Elsewhere Backspace closes the gap and moves the
    // cursor back: in ABCDEF, two Rights and Backspace remove B and leave the cursor on C, so X
    // then gives AXCDEF.
    const Case cases[] = {
        {"empty field padded", "", letters("ABCDEF") + std::vector<int>{enter}, "ABCDEF     "},
        {"insert on a full field pushes the last out", "ABCDEFGHIJK", {'X', enter}, "XABCDEFGHIJ"},
        {"insert in the middle", "ABC", {right, 'X', enter}, "AXBC       "},
        {"overwrite", "ABCDEFGHIJK", {ins, 'X', 'Y', enter}, "XYCDEFGHIJK"},
        {"Ins twice is insert again", "ABC", {ins, ins, 'X', enter}, "XABC       "},
        {"insert on the last cell stays there",
         "ABCDEFGHIJK",
         {end, 'X', 'Y', enter},
         "ABCDEFGHIJY"},
        {"overwrite on the last cell stays there",
         "ABCDEFGHIJK",
         {ins, end, 'X', 'Y', enter},
         "ABCDEFGHIJY"},
        {"typing past the end keeps the last cell", "", letters("ABCDEFGHIJKLMN") + letters("\r"),
         "ABCDEFGHIJN"},
        {"Backspace on the first cell", "ABC", {8, enter}, "ABC        "},
        {"Backspace removes the character before",
         "ABCDEF",
         {right, right, 8, 'X', enter},
         "AXCDEF     "},
        {"Backspace on the last cell", "ABCDEFGHIJK", {end, 8, enter}, "ABCDEFGHIK "},
        {"Del under the cursor", "ABCDEFGHIJK", {right, del, enter}, "ACDEFGHIJK "},
        {"Del on the last cell blanks it", "ABCDEFGHIJK", {end, del, enter}, "ABCDEFGHIJ "},
        {"Left on the first cell", "ABC", {left, 'X', enter}, "XABC       "},
        {"Right stops on the last cell", "ABC",
         std::vector<int>(12, right) + std::vector<int>{ins, 'X', enter}, "ABC       X"},
        {"End goes to the last cell, not the end of the text",
         "AB",
         {end, ins, 'X', enter},
         "AB        X"},
        {"Home", "ABC", {end, home, ins, 'X', enter}, "XBC        "},
        {"accented letters are text", "", {0x82, 0x8A, enter}, "\x82\x8A         "},
        {"text after a NUL is not kept", std::string("AB\0Z", 4), {enter}, "AB         "},
    };
    for (const Case& c : cases) {
        scripted_reset();
        // Zeroed, so the text copied in, at most 11 bytes without its NUL, is terminated.
        char buffer[15] = {};
        std::memcpy(buffer, c.before.data(), c.before.size());
        EXPECT_EQ(edit(buffer, 10, c.keys), 0) << c.name;
        EXPECT_EQ(std::string(buffer), c.after) << c.name;
        // A key left over would mean that the editor returned before the final Enter.
        EXPECT_EQ(scripted_keys_left(), 0) << c.name;
        EXPECT_EQ(row(18, 14, 11), c.after) << c.name << ": the field shows the buffer";
    }
}

// Enter and the line feed accept with 0; Escape and F5 give -1. The buffer is edited in place and
// padded to 8 cells in each case, so a caller can tell a cancelled entry only by the result.
TEST_F(LineEditor, ExitsAndTheirResults) {
    struct Case {
        std::vector<int> keys;
        int result;
    };
    const Case cases[] = {
        {{'A', 13}, 0},
        {{'A', 10}, 0},
        {{'A', 27}, -1},
        {{'A', extended_key(scan_f5)}, -1},
    };
    for (const Case& c : cases) {
        scripted_reset();
        char buffer[10] = "";
        EXPECT_EQ(edit(buffer, 7, c.keys), c.result);
        EXPECT_EQ(std::string(buffer), "A       ") << "the text is kept after any exit";
        EXPECT_EQ(scripted_cursor_shape(), cursor_hidden);
    }
}

TEST_F(LineEditor, FieldLooksAndNoClick) {
    char buffer[15] = "";
    edit(buffer, 12, letters("NOM") + std::vector<int>{enter});
    // With last at 12 the field has 13 cells, columns 14 to 26; column 27 must keep the look of
    // the empty screen.
    for (int c = 14; c <= 26; ++c) {
        EXPECT_EQ(scripted_attr(18, c), 30) << c;
    }
    EXPECT_EQ(scripted_attr(18, 27), 0x07) << "nothing beyond the last cell";
    EXPECT_TRUE(scripted_speaker().empty()) << "no key click in the editor";

    scripted_reset();
    // Set after the reset and before the edit, so that the field is drawn with the monochrome
    // look, 15 in place of 30.
    set_ui_mode(1);
    char mono[15] = "";
    edit(mono, 10, {enter});
    EXPECT_EQ(scripted_attr(18, 14), 15);
    EXPECT_EQ(scripted_attr(18, 24), 15);
}

TEST_F(LineEditor, CursorShapeAndPlace) {
    // A refused key buzzes before the help opens: the hook sees the editor's own cursor.
    struct Seen {
        int shape;
        int column;
    };
    std::vector<Seen> seen;
    // Records the cursor at each wait. Afterwards it would be too late, since the editor hides the
    // cursor when it returns.
    scripted_set_wait_hook([&] {
        seen.push_back({scripted_cursor_shape(), scripted_cursor_column()});
    });
    set_ui_mode(10); // quiet: one wait per tone
    char buffer[15] = "ABC";
    // Right puts the cursor on cell 1, column 15. Each 9 is refused, buzzes and opens the help,
    // and its Space closes it; Ins between them changes the mode, so the cursor goes from
    // underline to block and back.
    const int result = edit(buffer, 10, {right, 9, ' ', ins, 9, ' ', ins, 9, ' ', enter});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(buffer), "ABC        ") << "each Space closed a help box";
    // Each buzz is 60 tones with the editor's cursor; then the help waits for its Space with
    // the cursor hidden, and only then.
    const int expected_shapes[3] = {cursor_underline, cursor_block, cursor_underline};
    // Positions in seen of the waits with a hidden cursor, one for each help box. They mark where
    // each buzz ended, so the samples before them can be checked.
    std::vector<size_t> helps;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].shape == cursor_hidden) {
            helps.push_back(i);
        }
    }
    ASSERT_EQ(helps.size(), 3u) << "hidden while each help is open";
    for (int round = 0; round < 3; ++round) {
        // Keeps the subtraction below from running past the start of seen: the loop looks back
        // over the 60 waits of one buzz.
        ASSERT_GE(helps[round], 60u);
        for (size_t k = 1; k <= 60; ++k) {
            EXPECT_EQ(seen[helps[round] - k].shape, expected_shapes[round]) << round;
            EXPECT_EQ(seen[helps[round] - k].column, 15)
                << "the cursor stands on the cell it edits";
        }
    }
    EXPECT_EQ(scripted_cursor_shape(), cursor_hidden);
}

TEST_F(LineEditor, HelpSoundAndRefusedKeys) {
    // A marker on the first line of the editor's help page, which appears on row 5 of the screen
    // when that page is open.
    std::strcpy(data_files().help_lines[15 * 5], "Aide de la saisie");
    int help_boxes = 0;
    // Counts waits and not boxes, so one box may add more than 1; the check further down therefore
    // asks for at least 12, one for F1 and 11 for the refused keys.
    scripted_set_wait_hook(
        [&] { help_boxes += row(5).find("Aide de la saisie") != std::string::npos; });
    // F1 shows the editor's page; each refused key buzzes and shows it too; the Space after
    // each one closes the box instead of being typed.
    const std::vector<int> refused = {9,
                                      1,
                                      0x1F,
                                      extended_key(scan_f3),
                                      extended_key(scan_f4),
                                      extended_key(scan_f6),
                                      extended_key(scan_f10),
                                      extended_key(scan_up),
                                      extended_key(scan_down),
                                      extended_key(scan_page_up),
                                      extended_key(scan_page_down)};
    std::vector<int> keys = {extended_key(scan_f1), ' '};
    for (int key : refused) {
        keys.push_back(key);
        keys.push_back(' ');
    }
    // F2 acts without help or buzz, so no Space follows it; an extra one would be typed into the
    // field.
    keys.push_back(extended_key(scan_f2));
    keys.push_back(enter);
    char buffer[15] = "";
    EXPECT_EQ(edit(buffer, 10, keys), 0);
    EXPECT_EQ(std::string(buffer), std::string(11, ' '));
    EXPECT_EQ(ui_mode(), 10) << "F2 switched the sound off";
    EXPECT_GE(help_boxes, 1 + static_cast<int>(refused.size()));
    int buzz_ends = 0;
    int previous = 0;
    // A buzz falls from 100 to 41, so 42 followed by 41 marks the end of one. Events of frequency
    // 0 are silences and are skipped, or they would separate the two tones. F1 opens the help
    // without a buzz, so the count is 11 and not 12.
    for (const SpeakerEvent& event : scripted_speaker()) {
        if (event.frequency != 0) {
            buzz_ends += event.frequency == 41 && previous == 42;
            previous = event.frequency;
        }
    }
    EXPECT_EQ(buzz_ends, static_cast<int>(refused.size()));
    EXPECT_EQ(row(18, 14, 11), std::string(11, ' ')) << "the help box is gone again";
}

// While the editor waits for a key, the pupil's attention is on its field, also once the
// editor's help has come and gone; when it returns, on nothing.
TEST_F(LineEditor, AttentionIsOnTheFieldWhileItIsEdited) {
    std::vector<Attention> at_keys;
    scripted_set_wait_hook([&] {
        // The cursor is hidden while the help is open, so this keeps only the waits in which the
        // editor itself reads a key, before and after the help.
        if (scripted_cursor_shape() != cursor_hidden) {
            at_keys.push_back(attention_now());
        }
    });
    char buffer[15] = "";
    set_ui_mode(10);
    EXPECT_EQ(edit(buffer, 7, {'A', extended_key(scan_f1), ' ', 'B', enter}), 0);
    // Without a recorded wait the loop below would check nothing and still pass.
    ASSERT_FALSE(at_keys.empty());
    for (const Attention& a : at_keys) {
        EXPECT_EQ(a.kind, attention_field);
        EXPECT_EQ(a.row, 18);
        EXPECT_EQ(a.column, 14);
        // The width counts cells, so a last index of 7 gives 8.
        EXPECT_EQ(a.width, 8);
    }
    EXPECT_EQ(attention_now().kind, attention_none);
}

// The first call ends in overwrite mode on the last cell. If either were kept, the X of the second
// call would replace a letter, giving XBCDEFGHIJK or ABCDEFGHIJX; the expected text has it
// inserted in front and K pushed out.
TEST_F(LineEditor, EachCallStartsAfresh) {
    char buffer[15] = "ABCDEFGHIJK";
    scripted_extended(scan_insert);
    scripted_extended(scan_end);
    scripted_key(13);
    scripted_key('X');
    scripted_key(13);
    on_screen([&] {
        edit_line(18, 14, buffer, 10);
        edit_line(18, 14, buffer, 10);
    });
    EXPECT_EQ(std::string(buffer), "XABCDEFGHIJ") << "insert mode on the first cell";
}

// The quit does not return through edit_line, so the run's status is checked and not the result of
// edit().
TEST_F(LineEditor, CtrlEndQuits) {
    char buffer[15] = "";
    edit(buffer, 10, {'A', extended_key(scan_ctrl_end)});
    EXPECT_EQ(status, 11);
    EXPECT_TRUE(scripted_screen_given_back());
}

} // namespace
