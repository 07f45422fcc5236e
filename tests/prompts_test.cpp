// The press-space prompt, the yes/no question and the help boxes over a screen.
#include "console/cells.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "platform/click_zones.h"
#include "support/scenario.h"
#include "ui/data_files.h"
#include "ui/help.h"
#include "ui/key_bars.h"
#include "ui/prompts.h"

#include <cstring>

namespace {

// The fixture adds nothing to Scenario. The usual order is to script the input, run the prompt
// inside on_screen, and read the screen, the speaker and the leftover keys once it has returned.
class Prompts : public Scenario {};

struct AnswerCase {
    std::vector<int> keys; // bytes, or extended_key(scan)
    int answer;
    // Keys the prompt must leave unread. After O the x still waits, so reading stops at the first
    // accepted key.
    int keys_left;
};

TEST_F(Prompts, YesOrNo) {
    // Refused keys are passed over until one answers: in the Y, 13, o case the first two are
    // refused and o gives 0, with nothing left. Scan code 0x3F is F5 and counts as no.
    const AnswerCase cases[] = {
        {{'O'}, 0, 0},          {{'o'}, 0, 0},
        {{'N'}, 1, 0},          {{'n'}, 1, 0},
        {{27}, 1, 0},           {{extended_key(0x3F)}, 1, 0},
        {{'Y', 13, 'o'}, 0, 0}, {{extended_key(0x3B), 'O'}, 0, 0},
        {{'O', 'x'}, 0, 1},
    };
    for (const AnswerCase& c : cases) {
        scripted_reset();
        type_keys(c.keys);
        int answer = -1;
        on_screen([&] { answer = confirm_yes_no(confirm_quit); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(scripted_keys_left(), c.keys_left);
        // The question stays on its row after the answer, while rows 0 and 24 are blank again.
        // cp437 gives è a single byte, so 22 characters compare with 22 cells.
        EXPECT_EQ(row(12, 29, 22), cp437("Retourner au Système ?"));
        EXPECT_EQ(row(24), std::string(80, ' '));
        EXPECT_EQ(row(0), std::string(80, ' '));
    }
}

// The instruction's words for each answer answer when clicked or tapped: "O ou o pour OUI" in
// columns 22-36, "N ou n ou Échappe pour NON" in columns 45-70; the rest of the row types
// nothing (the n after it then answers). The click comes after a refused key, once the prompt
// is up: one before it goes with the type-ahead.
TEST_F(Prompts, TheInstructionsAnswerWordsAreTheirKeys) {
    struct Case {
        int row, column;
        int key;
        int answer;
    };
    const Case cases[] = {
        {24, 22, 'O', answer_yes}, {24, 36, 'O', answer_yes}, {24, 45, 'N', answer_no},
        {24, 70, 'N', answer_no},  {24, 21, -1, answer_no},   {24, 40, -1, answer_no},
        {24, 71, -1, answer_no},   {12, 35, -1, answer_no},   {23, 30, -1, answer_no},
    };
    for (const Case& c : cases) {
        scripted_reset();
        scripted_key('x');
        scripted_pointer(c.row, c.column);
        scripted_key('n');
        int answer = -1;
        on_screen([&] { answer = confirm_yes_no(confirm_abandon_test); });
        EXPECT_EQ(scripted_last_pointer_key(), c.key) << c.row << "," << c.column;
        EXPECT_EQ(answer, c.answer) << c.row << "," << c.column;
        EXPECT_EQ(scripted_keys_left(), c.key < 0 ? 0 : 1) << c.row << "," << c.column;
        EXPECT_EQ(click_zone_key(24, 22, pointer_press), -1) << "no zone once answered";
    }
    // No key is scripted and the last case left none, so this prompt gets no answer and its
    // instruction is still on row 24 to be read; an answered prompt blanks that row.
    on_screen([] { confirm_yes_no(confirm_quit); });
    EXPECT_EQ(row(24, 22, 15), "O ou o pour OUI") << "the words the zones stand on";
    EXPECT_EQ(row(24, 45, 26), cp437("N ou n ou Échappe pour NON"));
}

TEST_F(Prompts, RejectedKeysBuzz) {
    type_keys({'Y', 13, extended_key(0x3B), 'o'});
    on_screen([] { confirm_yes_no(confirm_quit); });
    int buzzes = 0;
    for (const SpeakerEvent& event : scripted_speaker()) {
        // Counting the events at 41 leaves out other sounds and the silences that end them. Y,
        // Enter and F1 are refused, which makes three.
        buzzes += event.frequency == 41;
    }
    EXPECT_EQ(buzzes, 3);
}

TEST_F(Prompts, AbandonQuestionOverTheAnswerRows) {
    scripted_key('n');
    on_screen([] { confirm_yes_no(confirm_abandon_test); });
    EXPECT_EQ(row(12, 28, 26), "   Abandonner ce Test ?   ");
    EXPECT_EQ(scripted_attr(12, 28), attr_key());
}

TEST_F(Prompts, SpaceEscapeOrF5CloseAndTypeAheadIsDropped) {
    for (const std::vector<int>& keys : std::vector<std::vector<int>>{
             {' '}, {27}, {extended_key(0x3F)}, {'a', extended_key(0x40), ' '}}) {
        scripted_reset();
        scripted_key_at(0, ' '); // typed before the prompt: dropped
        type_keys(keys);
        on_screen([] {
            // The 2000 cells are the whole 80 by 25 screen. With q everywhere beforehand, the
            // blank rows 0 and 24 must be the prompt's work, and row 12 still full of q shows that
            // it kept off the middle.
            fill_span(0, 0, 2000, 'q', 0x55);
            wait_for_space();
        });
        // Had the early Space closed the prompt, the keys of the case would still be waiting here.
        EXPECT_EQ(scripted_keys_left(), 0);
        EXPECT_EQ(row(0), std::string(80, ' '));
        EXPECT_EQ(row(24), std::string(80, ' '));
        EXPECT_EQ(row(12), std::string(80, 'q'));
    }
}

TEST_F(Prompts, SoundAndQuitWorkInsidePrompts) {
    type_keys({extended_key(0x3C), ' '});
    on_screen([] { wait_for_space(); });
    EXPECT_EQ(ui_mode(), 10);
    // The click of the Space already follows the quiet mode: only the F2 key clicked.
    EXPECT_EQ(scripted_speaker().size(), 2u);

    // Nothing is reset after the first half, so mode 10 is still on and F2 takes it back to 11.
    type_keys({extended_key(0x3C), 'n'});
    on_screen([] { confirm_yes_no(confirm_quit); });
    EXPECT_EQ(ui_mode(), 11);

    type_keys({extended_key(0x75)});
    // This 11 is what on_screen gives back after a quit with Ctrl-End, not the mode of the same
    // number.
    EXPECT_EQ(on_screen([] { wait_for_space(); }), 11);
    EXPECT_TRUE(scripted_screen_given_back());
}

TEST_F(Prompts, ProblemsNotice) {
    scripted_key(' ');
    on_screen([] { show_problems(); });
    EXPECT_EQ(row(5, 50, 15), cp437(" Problème(s) ! "));
    EXPECT_EQ(scripted_attr(5, 50), attr_alert());
}

TEST_F(Prompts, HelpAndAboutRestoreTheScreen) {
    // These lines are set once, before the loop, and outlast the scripted_reset calls below.
    std::strcpy(data_files().help_lines[15 * 2], "Titre");
    std::strcpy(data_files().help_lines[15 * 2 + 1], "Sous-titre");
    std::strcpy(data_files().help_lines[15 * 2 + 2], "Touche \xFA");
    // 80 by 25 cells of two bytes, character and attribute, make 4000, so the comparison catches a
    // changed colour as well as a changed letter.
    unsigned char before[4000];
    unsigned char after[4000];
    for (HelpPage page : {help_lesson, help_about_box}) {
        scripted_reset();
        scripted_key(' ');
        on_screen([&] {
            draw_backdrop();
            scripted_copy_screen(before);
            show_help(page);
            scripted_copy_screen(after);
        });
        EXPECT_EQ(std::memcmp(before, after, 4000), 0) << page;
    }
    // What the help page shows.
    scripted_reset();
    scripted_key(' ');
    on_screen([&] {
        draw_box(7, 5, 73, 19);
        draw_help_page(help_lesson);
    });
    EXPECT_EQ(row(5, 38, 5), "Titre");
    EXPECT_EQ(scripted_attr(5, 38), attr_key());
    EXPECT_EQ(row(6, 20, 10), "Sous-titre");
    EXPECT_EQ(row(7, 7, 8), "Touche \x18");
    EXPECT_EQ(row(8, 7, 10), std::string(10, ' ')) << "an empty line leaves its row blank";
    // The colour draw_box gave the cell is still there, so the empty line wrote nothing, not even
    // blanks in the text colour.
    EXPECT_EQ(scripted_attr(8, 7), attr_frame());
}

TEST_F(Prompts, AboutBoxLayout) {
    on_screen([] {
        draw_box(7, 5, 73, 19);
        draw_help_page(help_about_box);
    });
    // Lines 3-13 of the legal notice start at column 7 and stay inside the box.
    for (int r = 8; r <= 18; ++r) {
        // The box is filled from column 7 to 73, so 0xDB at 74 is its right edge; a line of more
        // than 67 cells would overwrite it.
        EXPECT_EQ(scripted_char(r, 74), 0xDB) << r;
        EXPECT_EQ(scripted_attr(r, 7), attr_text()) << r;
    }
    EXPECT_EQ(row(8, 7, 3), "   ");
    EXPECT_NE(row(8, 10, 1), " ");
    EXPECT_EQ(scripted_attr(19, 20), attr_key());
    EXPECT_EQ(scripted_attr(6, 40), attr_alert());
}

} // namespace
