// DOS attributes on terminals of every colour depth.
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ColourDepth, FollowsWhatTheDescriptionSays) {
    struct Case {
        bool has_colours;
        int colours;
        int pairs;
        bool direct;
        ColourDepth expected;
    };
    const Case cases[] = {
        {false, 0, 0, false, depth_mono},               // vt100
        {true, 8, 64, false, depth_8},                  // linux, xterm, screen
        {true, 8, 32, false, depth_mono},               // too few pairs for 8 x 8
        {true, 16, 256, false, depth_16},               // xterm-16color
        {true, 256, 0x10000, false, depth_256},         // xterm-256color, tmux-256color
        {true, 256, 64, false, depth_8},                // 256 colours but few pairs
        {true, 0x1000000, 0x10000, true, depth_direct}, // xterm-direct
        {true, 256, 0x10000, true, depth_256},          // RGB flag, 256 colours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_depth_for(c.has_colours, c.colours, c.pairs, c.direct), c.expected)
            << c.colours << " colours, " << c.pairs << " pairs";
    }
}

// A description that says the palette can be set is not believed until the terminal reads the
// palette back as set; 24-bit colour where the terminal or its description says so.
TEST(ColourPlan, PaletteOnlyOnTrialAndTwentyFourBitWhereSaid) {
    struct Case {
        const char* terminal;
        ColourFacts facts;
        ColourPlan expected;
    };
    ColourFacts xterm_256; // xterm-256color: ccc, initc in OSC 4 form
    xterm_256.has_colours = true;
    xterm_256.colours = 256;
    xterm_256.pairs = 0x10000;
    xterm_256.palette_asked = true;
    ColourFacts konsole = xterm_256; // the same description, and COLORTERM=truecolor
    konsole.says_24bit = true;
    ColourFacts xterm_8 = xterm_256; // TERM=xterm: eight colours, an xterm by name
    xterm_8.colours = 8;
    xterm_8.pairs = 64;
    ColourFacts tmux = xterm_256; // tmux-256color: no palette to set
    tmux.palette_asked = false;
    ColourFacts direct = tmux; // xterm-direct
    direct.colours = 0x1000000;
    direct.direct = true;
    direct.says_24bit = true;
    ColourFacts vt100; // no colours, whatever COLORTERM says
    vt100.says_24bit = true;
    const Case cases[] = {
        {"xterm-256color", xterm_256, {depth_palette, depth_256, false, false}},
        {"konsole", konsole, {depth_direct, depth_direct, true, false}},
        {"xterm", xterm_8, {depth_palette, depth_8, false, true}},
        {"tmux-256color", tmux, {depth_256, depth_256, false, false}},
        {"xterm-direct", direct, {depth_direct, depth_direct, false, false}},
        {"vt100", vt100, {depth_mono, depth_mono, false, false}},
    };
    for (const Case& c : cases) {
        const ColourPlan plan = colour_plan_for(c.facts);
        EXPECT_EQ(plan.depth, c.expected.depth) << c.terminal;
        EXPECT_EQ(plan.unconfirmed, c.expected.unconfirmed) << c.terminal;
        EXPECT_EQ(plan.own_direct, c.expected.own_direct) << c.terminal;
        EXPECT_EQ(plan.own_indexed, c.expected.own_indexed) << c.terminal;
    }
}

TEST(ColourPlan, OnlyTheCheckEntryInItsVgaColourConfirms) {
    EXPECT_TRUE(palette_answer_confirms(22, 0xAA5500));
    EXPECT_FALSE(palette_answer_confirms(22, 0x005F00)); // Konsole: the cube's own colour
    EXPECT_FALSE(palette_answer_confirms(22, -1));       // a colour in another form
    EXPECT_FALSE(palette_answer_confirms(21, 0xAA5500));
}

TEST(ColourNumber, BlueAndRedSwapAndBrightColoursDependOnDepth) {
    struct Case {
        int dos;
        ColourDepth depth;
        int expected;
    };
    const Case cases[] = {
        {0, depth_16, 0},
        {1, depth_16, 4},
        {2, depth_16, 2},
        {3, depth_16, 6},
        {4, depth_16, 1},
        {5, depth_16, 5},
        {6, depth_16, 3},
        {7, depth_16, 7},
        {9, depth_16, 12},
        {12, depth_16, 9},
        {14, depth_16, 11},
        {15, depth_16, 15},
        {9, depth_8, 4},
        {14, depth_8, 3},
        {6, depth_256, 130},
        {1, depth_256, 19},
        {7, depth_256, 248},
        {8, depth_256, 240},
        {6, depth_direct, 0xAA5500},
        {9, depth_direct, 0x5555FF},
        {7, depth_direct, 0xAAAAAA},
        {0, depth_palette, 16},
        {6, depth_palette, 22},
        {15, depth_palette, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_number(c.dos, c.depth), c.expected) << c.dos << " at depth " << c.depth;
    }
}

// Terminal descriptions scale 0-1000 back to 0-255 rounding down; every VGA component must survive.
TEST(ColourComponent, ComesBackExactlyThroughTheTerminalsScale) {
    for (const int component : {0x00, 0x55, 0xAA, 0xFF}) {
        EXPECT_EQ(colour_component_1000(component) * 255 / 1000, component) << component;
        EXPECT_LE(colour_component_1000(component), 1000);
    }
}

TEST(ColourStyle, BoldForBrightWithEightColoursBlinkWhereAvailableReverseInMono) {
    struct Case {
        int attribute;
        ColourDepth depth;
        bool blink_available;
        unsigned expected;
    };
    const Case cases[] = {
        {0x3E, depth_8, true, style_bold},
        {0x3E, depth_16, true, 0},
        {0x3E, depth_256, true, 0},
        {0x36, depth_8, true, 0},
        {0xBA, depth_256, true, style_blink},
        {0xBA, depth_256, false, 0},
        {0xBA, depth_8, true, style_bold | style_blink},
        {0x70, depth_mono, true, style_reverse},
        {0x0F, depth_mono, true, style_bold},
        {0x07, depth_mono, true, 0},
        {0x8F, depth_mono, false, style_bold},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_style(c.attribute, c.depth, c.blink_available), c.expected)
            << std::hex << c.attribute << " at depth " << c.depth;
    }
}

} // namespace
