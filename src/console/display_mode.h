// The display-and-sound mode and the five palette roles that every drawing follows.
#pragma once

// 0 monochrome quiet, 1 monochrome with sound, 10 colour quiet, 11 colour with sound;
// -1 and -2 only during start-up (the LCD palette was asked for). Also the exit status.
extern int ui_mode;

// The five palette roles; the low byte is a text attribute.
extern int attr_frame;
extern int attr_select;
extern int attr_text;
extern int attr_key;
extern int attr_alert;

constexpr int attr_shadow = 0x07;
constexpr int lcd_frame_attribute = 0x70;

bool sound_mode();
void toggle_sound();
void toggle_colour();
// The palette of the mode (colour or monochrome), then the backdrop in it.
void apply_palette();
void apply_lcd_palette();
// L: the LCD palette, or from it back to the other of colour and monochrome.
void cycle_lcd_palette();
void reset_display_mode_state();
// Monochrome for this run only (NO_COLOR): the saved mode keeps the display it held unless the
// user switches between colour and monochrome during the run.
void use_monochrome_for_this_run();
// The mode that KORVANE.CFG is to hold.
int mode_to_save();
