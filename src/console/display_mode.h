// The display-and-sound mode and the five palette roles that every drawing follows.
#pragma once

// The display-and-sound modes. The values are also the exit status of a normal end.
constexpr int mode_monochrome_quiet = 0;
constexpr int mode_monochrome_sound = 1;
constexpr int mode_colour_quiet = 10;
constexpr int mode_colour_sound = 11;
// Only during start-up: the LCD palette was asked for, over monochrome with sound or quiet.
// Adding lcd_mode_offset gives the monochrome mode.
constexpr int mode_lcd_sound = -1;
constexpr int mode_lcd_quiet = -2;
constexpr int lcd_mode_offset = 2;
// A colour mode is its monochrome mode plus this.
constexpr int colour_mode_offset = 10;

// One of the modes above.
int ui_mode();
// The command line or KORVANE.CFG chooses it at start-up; the keys change it with the toggles
// below.
void set_ui_mode(int mode);

// The five palette roles; the low byte is a text attribute.
int attr_frame();  // frames and titles
int attr_select(); // the backdrop's field and the selected bar entry
int attr_text();   // plain text and the status rows
int attr_key();    // key names and values that stand out
int attr_alert();  // alerts

constexpr int attr_shadow = 0x07;
constexpr int lcd_frame_attribute = 0x70;

bool sound_mode();
bool colour_mode();
void toggle_sound();
void toggle_colour();
// The palette of the mode (colour or monochrome), then the backdrop in it.
void apply_palette();
void apply_lcd_palette();
// L: the LCD palette, or from it back to the other of colour and monochrome.
void cycle_lcd_palette();
// F2, F3 and L change the mode; where the program may be ended without its exit, the start-up
// installs what keeps the new mode at once (the configuration file lives above the screens).
void install_mode_keeper(void (*keep)());
// Called once a key has changed the mode.
void keep_mode_change();
void reset_display_mode_state();
// Monochrome for this run only (NO_COLOR): the saved mode keeps the display it held unless the
// user switches between colour and monochrome during the run.
void use_monochrome_for_this_run();
// The mode that KORVANE.CFG is to hold.
int mode_to_save();
