// The function-key bars and the key scheme that the bar screens share.
#include "console/cells.h"
#include "console/display_mode.h"
#include "support/scenario.h"
#include "ui/data_files.h"
#include "ui/help.h"
#include "ui/key_bars.h"

#include <cstring>

namespace {

// Runs the key scheme on scripted keys and checks its outcome, the selection it leaves, the
// display mode and the colours; the last two tests draw the bars alone and read the cells back.
// Keys are queued first, then pass() runs the scheme once on the scripted screen. The mode and the
// palette outlive a pass, so a test either starts each case afresh or relies on what the pass
// before it left.
class KeyScheme : public Scenario {
  protected:
    // Keys this screen takes beyond the common ones. They come back as scheme_extra with the key
    // itself as the value, while a key not listed, such as 'x', buzzes and opens the help.
    static constexpr int extras[2] = {'+', extended_key(scan_insert)};
    static constexpr BarScreen screen = {labels_guide, help_record_card, extras, nullptr};

    // One pass from a selection with the given key; returns what the screen is told.
    static SchemeResult pass(BarSelection* selection) {
        // The -1 values stay if the run ends before the scheme returns, so a quit cannot pass for
        // one of the expected outcomes.
        SchemeResult result = {static_cast<SchemeOutcome>(-1), -1};
        on_screen([&] { result = run_key_scheme(&screen, selection); });
        return result;
    }
};

// One key press: the selection before it, its scan code and the selection expected after it.
// Entries count from 0 to 4 on either bar.
struct MoveCase {
    BarSelection from;
    int scan;
    BarSelection to;
};

// Left and Right treat the two bars as one ring of ten entries: Right from top 4 gives bottom 0,
// and from bottom 4 gives top 0. Up and Down change bars and keep the entry, also past the
// screen's edge. Page Up and Page Down name a bar, so they do nothing when already on it.
TEST_F(KeyScheme, SelectionRing) {
    const MoveCase cases[] = {
        {{top_bar, 4}, scan_right, {bottom_bar, 0}},
        {{bottom_bar, 4}, scan_right, {top_bar, 0}},
        {{top_bar, 0}, scan_left, {bottom_bar, 4}},
        {{bottom_bar, 0}, scan_left, {top_bar, 4}},
        {{top_bar, 2}, scan_right, {top_bar, 3}},
        {{top_bar, 2}, scan_left, {top_bar, 1}},
        {{top_bar, 2}, scan_up, {bottom_bar, 2}},
        {{bottom_bar, 2}, scan_down, {top_bar, 2}},
        {{top_bar, 2}, scan_page_up, {top_bar, 2}},
        {{bottom_bar, 3}, scan_page_up, {top_bar, 3}},
        {{bottom_bar, 2}, scan_page_down, {bottom_bar, 2}},
        {{top_bar, 1}, scan_page_down, {bottom_bar, 1}},
        {{bottom_bar, 3}, scan_home, {top_bar, 0}},
        {{top_bar, 2}, scan_end, {bottom_bar, 4}},
    };
    for (const MoveCase& c : cases) {
        scripted_reset();
        scripted_extended(c.scan);
        BarSelection selection = c.from;
        const SchemeResult result = pass(&selection);
        EXPECT_EQ(result.outcome, scheme_next_pass);
        EXPECT_EQ(selection.bar, c.to.bar) << c.scan << " from " << c.from.bar << c.from.entry;
        EXPECT_EQ(selection.entry, c.to.entry) << c.scan << " from " << c.from.bar << c.from.entry;
    }
}

// F8 is the third key of the bottom bar, so it returns value 2, and the selection stays on F2. The
// Enter that follows depends on this: it performs F2 because the first pass did not move the
// selection.
TEST_F(KeyScheme, FunctionKeysActWithoutMovingAndEnterPerformsTheSelection) {
    BarSelection selection = {top_bar, 1};
    scripted_extended(scan_f6 + 2);
    SchemeResult result = pass(&selection);
    EXPECT_EQ(result.outcome, scheme_action);
    EXPECT_EQ(result.value, 2);
    EXPECT_EQ(selection.bar, top_bar);
    EXPECT_EQ(selection.entry, 1);

    scripted_key(13);
    result = pass(&selection);
    EXPECT_EQ(result.outcome, scheme_next_pass);
    EXPECT_EQ(ui_mode(), 10) << "Enter on F2 switched the sound off";

    selection = {bottom_bar, 4};
    scripted_key(13);
    result = pass(&selection);
    EXPECT_EQ(result.outcome, scheme_action);
    EXPECT_EQ(result.value, 4);

    selection = {top_bar, 4};
    scripted_key(13);
    EXPECT_EQ(pass(&selection).outcome, scheme_leave);
}

// A key and the whole state expected after it. In the modes the tens digit is 1 for colour and the
// units digit is 1 for sound, so 10 is colour without sound.
struct OutcomeCase {
    int key; // a byte, or extended_key(scan)
    int outcome;
    int value;
    int mode_after;
    int frame_after;
};

// F2 changes only the sound, so the screen goes on with its next pass; F3 and L change the
// colours, so the screen is told to redraw itself. L changes the frame from 0x3E to 0x70 but
// leaves the mode at 11.
TEST_F(KeyScheme, CommonKeys) {
    const OutcomeCase cases[] = {
        {27, scheme_leave, 0, 11, 0x3E},
        {extended_key(scan_f5), scheme_leave, 0, 11, 0x3E},
        {extended_key(scan_f2), scheme_next_pass, 0, 10, 0x3E},
        {extended_key(scan_f3), scheme_redraw, 0, 1, 0x7F},
        {'L', scheme_redraw, 0, 11, 0x70},
        {'l', scheme_redraw, 0, 11, 0x70},
        {'+', scheme_extra, '+', 11, 0x3E},
        {extended_key(scan_insert), scheme_extra, extended_key(scan_insert), 11, 0x3E},
    };
    for (const OutcomeCase& c : cases) {
        // F2, F3 and L leave a changed mode or palette behind. Without a new start the '+' row,
        // which follows 'l', would find the frame at 0x70 and not at 0x3E.
        TearDown();
        SetUp();
        apply_palette();
        type_keys({c.key});
        BarSelection selection = {top_bar, 0};
        const SchemeResult result = pass(&selection);
        EXPECT_EQ(result.outcome, c.outcome) << c.key;
        EXPECT_EQ(result.value, c.value) << c.key;
        EXPECT_EQ(ui_mode(), c.mode_after) << c.key;
        EXPECT_EQ(attr_frame(), c.frame_after) << c.key;
    }
}

// The LCD colours come up twice in the cycle with the same frame, 0x70; the mode tells the two
// apart, 11 on the way to monochrome and 1 on the way back to colour. The passes share their state
// on purpose.
TEST_F(KeyScheme, LCyclesColourLcdMonochromeLcdColour) {
    const int frames[] = {0x70, 0x7F, 0x70, 0x3E};
    const int modes[] = {11, 1, 1, 11};
    BarSelection selection = {top_bar, 0};
    for (int i = 0; i < 4; ++i) {
        scripted_key('L');
        pass(&selection);
        EXPECT_EQ(attr_frame(), frames[i]) << i;
        EXPECT_EQ(ui_mode(), modes[i]) << i;
    }
}

TEST_F(KeyScheme, RejectedKeyBuzzesThenShowsTheScreensHelp) {
    std::strcpy(data_files().help_lines[45], "Aide de la fiche");
    scripted_key('x');
    std::string during_help;
    // The help is gone by the time the scheme returns, so it can be seen only from the hook, while
    // the program waits for the Space that closes it.
    scripted_set_wait_hook([&] {
        if (during_help.empty() && row(5).find("Aide de la fiche") != std::string::npos) {
            during_help = row(5);
        }
    });
    scripted_key(' ');
    unsigned char before[4000];
    unsigned char after[4000];
    BarSelection selection = {bottom_bar, 3};
    SchemeResult result = {static_cast<SchemeOutcome>(-1), -1};
    on_screen([&] {
        // The bars are drawn with the same selection before the first copy, so that the two copies
        // can be equal in all 4000 bytes: 80 by 25 cells of a character and an attribute.
        draw_key_bars(labels_guide, selection.bar, selection.entry);
        scripted_copy_screen(before);
        result = run_key_scheme(&screen, &selection);
        scripted_copy_screen(after);
    });
    EXPECT_EQ(result.outcome, scheme_next_pass);
    EXPECT_FALSE(during_help.empty()) << "the record card's help page was on screen";
    EXPECT_EQ(std::memcmp(before, after, 4000), 0);
    EXPECT_EQ(selection.bar, bottom_bar);
    EXPECT_EQ(selection.entry, 3);
    // Events 0 and 1 belong to the click, and the buzz starts at index 2 with its highest tone.
    // The size is asserted first so that the index is in range.
    ASSERT_GE(scripted_speaker().size(), 122u);
    EXPECT_EQ(scripted_speaker()[2].frequency, 100) << "the buzz follows the key's click";
}

TEST_F(KeyScheme, CtrlEndQuits) {
    scripted_extended(scan_ctrl_end);
    BarSelection selection = {top_bar, 0};
    EXPECT_EQ(on_screen([&] { run_key_scheme(&screen, &selection); }), 11);
    EXPECT_TRUE(scripted_screen_given_back());
}

struct LabelCase {
    int mode;
    const char* f2;
    const char* f3;
};

// F2 and F3 are labelled with what they would do next, not with the present state: mode 11 has
// sound and colour, so it offers " Calme " and " Noir/Blanc ".
TEST_F(KeyScheme, TopBarLabelsFollowTheMode) {
    const LabelCase cases[] = {
        {0, " Bruit ", " Couleurs "},
        {1, " Calme ", " Couleurs "},
        {10, " Bruit ", " Noir/Blanc "},
        {11, " Calme ", " Noir/Blanc "},
    };
    for (const LabelCase& c : cases) {
        on_screen([&] {
            set_ui_mode(c.mode);
            draw_key_bars(labels_main_menu, top_bar, 0);
        });
        EXPECT_EQ(row(0, 22, static_cast<int>(std::strlen(c.f2))), c.f2) << c.mode;
        EXPECT_EQ(row(0, 36, static_cast<int>(std::strlen(c.f3))), c.f3) << c.mode;
    }
}

TEST_F(KeyScheme, BarsAtTheirColumns) {
    on_screen([] {
        // Both rows get a plain background first, so that the gaps between keys and labels have a
        // known look to check.
        fill_span(0, 0, 80, ' ', attr_text());
        fill_span(24, 0, 80, ' ', attr_text());
        draw_key_bars(labels_record_card, bottom_bar, 4);
    });
    const char* const top[] = {"F1",           " Aide ", "F2",         " Calme ", "F3",
                               " Noir/Blanc ", "F4",     " A Propos ", "F5",      " Retour "};
    const int top_columns[] = {4, 7, 19, 22, 33, 36, 49, 52, 64, 67};
    const char* const bottom[] = {"F6",        " Nom ", "F7",         " Prénom ", "F8",
                                  " Fichier ", "F9",    " Écriture ", "F10",      " Impression "};
    const int bottom_columns[] = {4, 7, 18, 21, 34, 37, 48, 51, 63, 67};
    for (int i = 0; i < 10; ++i) {
        // Lengths are taken after the conversion, when a character is one byte and so one cell: "
        // Prénom " is 9 bytes in UTF-8 but fills 8 cells.
        const std::string top_text = cp437(top[i]);
        const std::string bottom_text = cp437(bottom[i]);
        EXPECT_EQ(row(0, top_columns[i], static_cast<int>(top_text.size())), top_text);
        EXPECT_EQ(row(24, bottom_columns[i], static_cast<int>(bottom_text.size())), bottom_text);
        const int key_attr = i % 2 == 0 ? attr_key() : attr_text();
        EXPECT_EQ(scripted_attr(0, top_columns[i]), key_attr) << i;
        // Items 8 and 9 of the bottom row are F10 and its label, the selected entry, whose label
        // has the selection colour and is checked below.
        if (i < 8) {
            EXPECT_EQ(scripted_attr(24, bottom_columns[i]), key_attr) << i;
        }
    }
    // F10 fills columns 63 to 65 and its label 67 to 78, so the selection colour must start after
    // the gap at 66.
    EXPECT_EQ(scripted_attr(24, 66), attr_text()) << "column 66 keeps its plain look";
    EXPECT_EQ(scripted_char(24, 66), ' ');
    EXPECT_EQ(scripted_attr(24, 67), attr_select());
    EXPECT_EQ(scripted_attr(24, 78), attr_select());
}

} // namespace
