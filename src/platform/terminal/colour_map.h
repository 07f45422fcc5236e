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
constexpr int palette_entries = 16;
// The entry read back to learn whether the terminal took the palette: brown's, which the
// 256-colour cube has as 005F00, nothing like VGA's AA5500.
constexpr int palette_check_entry = palette_first_entry + 6;

// VGA palette of the sixteen DOS colours, as 0xRRGGBB.
extern const int vga_rgb[16];

// What the terminal's description says (direct: its colour strings take 0xRRGGBB values).
ColourDepth colour_depth_for(bool has_colours, int colours, int pairs, bool direct);

// What is known of a terminal before it is asked anything.
struct ColourFacts {
    bool has_colours = false; // setaf and setab
    int colours = 0;
    int pairs = 0;
    bool direct = false;        // terminfo RGB with 24-bit colour numbers
    bool says_24bit = false;    // terminfo Tc or RGB, or COLORTERM truecolor or 24bit
    bool palette_asked = false; // its palette entries can be set and read back (OSC 4)
};

// How the VGA colours are shown: depth to start with; where that is depth_palette, the palette
// is tried and read back, and unconfirmed is the depth when the terminal does not confirm it.
// own_direct: 24-bit SGR sequences of ours (the description's strings take palette numbers);
// own_indexed: 256-colour SGR sequences of ours (the description counts fewer colours).
struct ColourPlan {
    ColourDepth depth;
    ColourDepth unconfirmed;
    bool own_direct;
    bool own_indexed;
};
ColourPlan colour_plan_for(const ColourFacts& facts);
// True when the terminal's answer for a palette entry shows it took the colour it was given.
bool palette_answer_confirms(int entry, int rgb);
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
