// From DOS text attributes (bits 0-3 foreground, 4-6 background, 7 blink) to what the
// terminal can show.
#pragma once

enum ColourDepth {
    depth_mono,    // no colour: bold, reverse and blink only
    depth_8,       // eight colours; a bright foreground is the base colour in bold
    depth_16,      // sixteen colours from the terminal's own palette
    depth_256,     // the 256-colour palette's entries nearest the VGA colours
    depth_palette, // 256 colours, entries 16-31 set to the VGA colours exactly while we run
    depth_direct,  // direct colour: the VGA colours exactly
};

// The palette entries that depth_palette sets (and gives back at the end).
constexpr int palette_first_entry = 16;

// VGA palette of the sixteen DOS colours, as 0xRRGGBB.
extern const int vga_rgb[16];

// can_redefine: the terminal can set its palette entries and give the user's back (terminfo
// ccc, initc and oc).
ColourDepth colour_depth_for(bool has_colours, int colours, int pairs, bool direct,
                             bool can_redefine);
// A palette component (0-255) on the 0-1000 scale of terminal descriptions, so that the
// terminal gets it back exactly.
int colour_component_1000(int component);
// The terminal's colour number for DOS colour 0-15.
int colour_number(int dos_colour, ColourDepth depth);
// Attribute flags of a cell on the terminal.
constexpr unsigned style_bold = 1;
constexpr unsigned style_reverse = 2;
constexpr unsigned style_blink = 4;
unsigned colour_style(int attribute, ColourDepth depth, bool blink_available);
